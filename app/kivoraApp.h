#pragma once

#include <wx/app.h>
#include <wx/intl.h>

#include <memory>

class kivoraApp : public wxApp
{
public:
    ~kivoraApp() override;
    // Runs the whole program: the settings dialog, modally. Always false,
    // so the process ends with status -1 once the dialog has closed.
    bool OnInit() override;

private:
    // The locale of the run; the built-in translations follow its language.
    std::unique_ptr<wxLocale> appLocale;
};
