#include "app/DriveInstance.h"

#include <cstdint>
#include <cstdio>

// FNV-1a: the same in every run and build, as std::hash need not be.
std::string DriveInstanceKey(const std::string& canonicalPath)
{
    std::uint64_t hash = 14695981039346656037u;
    for (const unsigned char byte : canonicalPath)
        hash = (hash ^ byte) * 1099511628211u;
    char key[32];
    std::snprintf(key, sizeof key, "drive-%016llx", static_cast<unsigned long long>(hash));
    return key;
}

std::optional<int> DriveInstance::EndStatus() const
{
    return endStatus;
}
