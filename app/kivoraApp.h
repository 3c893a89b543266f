// The application: start-up of the toolkit, the locale and the dialog.
#pragma once

#include "app/CommandLine.h"

#include <wx/app.h>
#include <wx/intl.h>

#include <memory>

class kivoraApp : public wxApp
{
public:
    // The command line has been read by then: see main().
    explicit kivoraApp(const StartOptions& options);
    ~kivoraApp() override;
    // Runs the whole program: the settings dialog, modally. Always false,
    // so the process ends with status -1 once the dialog has closed.
    bool OnInit() override;

protected:
    // kivoraAppTraits: the toolkit's reports go to standard error.
    wxAppTraits* CreateTraits() override;

private:
    const StartOptions options;
    // The locale of the run; the built-in translations follow its language.
    std::unique_ptr<wxLocale> appLocale;
};
