// An environment variable set for as long as this lives, and given back as
// it was after, set or not.
#pragma once

#include <wx/string.h>
#include <wx/utils.h>

class ScopedVariable
{
public:
    ScopedVariable(const wxString& name, const wxString& value) : name(name), had(wxGetEnv(name, &previous))
    {
        wxSetEnv(name, value);
    }
    ~ScopedVariable()
    {
        if (had)
            wxSetEnv(name, previous);
        else
            wxUnsetEnv(name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    wxString name;
    wxString previous;
    bool had;
};
