// Collects what the program reports through wxMessageOutput instead of
// printing it, for as long as it lives.
#pragma once

#include <wx/msgout.h>

class CapturedOutput : public wxMessageOutput
{
public:
    CapturedOutput() : previous(wxMessageOutput::Set(this)) {}
    ~CapturedOutput() override { wxMessageOutput::Set(previous); }
    void Output(const wxString& text) override { captured += text; }
    wxString captured;

private:
    wxMessageOutput* previous;
};
