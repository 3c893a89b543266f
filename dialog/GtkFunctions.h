// GTK's functions, looked up in the GTK that wxWidgets has already loaded:
// GTK's headers are not among the build's dependencies. For the GTK files
// of this folder only.
#pragma once

#include <dlfcn.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>

namespace kivora::gtk
{

using GType = std::size_t;

// The function of this name, or null when this GTK has none.
template <typename Function> Function* Find(const char* name)
{
    return reinterpret_cast<Function*>(dlsym(RTLD_DEFAULT, name));
}

// Whether every one of the functions was found.
inline bool AllFound(std::initializer_list<const void*> functions)
{
    return std::none_of(functions.begin(), functions.end(), [](const void* function) { return !function; });
}

// A table of functions, a struct whose Complete() says whether all were
// found: looked up once, and null when one is missing.
template <typename Table> const Table* Functions()
{
    static const Table table;
    return table.Complete() ? &table : nullptr;
}

}  // namespace kivora::gtk
