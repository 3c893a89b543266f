// The application: start-up of the toolkit, the locale and the dialog.
#pragma once

#include "app/CommandLine.h"
#include "app/DriveChoice.h"

#include <wx/app.h>
#include <wx/intl.h>

#include <memory>
#include <optional>

class kivoraApp : public wxApp
{
public:
    // The command line has been read and the drive chosen by then, as far
    // as that needs no question: see main().
    kivoraApp(const StartOptions& options, const DriveChoice& drive);
    ~kivoraApp() override;
    // Runs the whole program: the settings dialog, modally. Always false,
    // so the process ends with status -1 once the dialog has closed.
    bool OnInit() override;

protected:
    // kivoraAppTraits: the toolkit's reports go to standard error.
    wxAppTraits* CreateTraits() override;

private:
    // The drive the choice names, after asking the user where it needs an
    // answer; nothing when the user cancels.
    std::optional<std::filesystem::path> AskForDrive() const;

    const StartOptions options;
    const DriveChoice drive;
    // The locale of the run; the built-in translations follow its language.
    std::unique_ptr<wxLocale> appLocale;
};
