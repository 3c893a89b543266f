// The application: start-up of the toolkit, the locale and the dialog.
#pragma once

#include "app/CommandLine.h"
#include "app/DriveChoice.h"
#include "app/DriveClaims.h"
#include "app/DriveInstance.h"

#include <wx/app.h>
#include <wx/intl.h>

#include <memory>
#include <optional>
#include <vector>

class kivoraApp : public wxApp
{
public:
    // The command line has been read and the drive chosen by then, as far
    // as that needs no question, and claimed for this run's dialog (see
    // main()); `instance` is empty while a question is still to come.
    kivoraApp(const kivora::StartOptions& options, const kivora::DriveChoice& drive,
              std::unique_ptr<kivora::DriveInstance> instance);
    ~kivoraApp() override;
    // Runs the whole program: the settings dialog, modally. False, so the
    // process ends with status -1 once the dialog has closed; true only
    // when every drive the user chose shows in another kivora already.
    bool OnInit() override;
    // The status of a run that ended without its dialog.
    int OnRun() override;

protected:
    // kivoraAppTraits: the toolkit's reports go to standard error.
    wxAppTraits* CreateTraits() override;

private:
    // The drives the choice names, after asking the user where it needs an
    // answer: one, or every camera when the user chooses them all; none
    // when the user cancels.
    std::vector<std::filesystem::path> AskForDrive() const;

    const kivora::StartOptions options;
    const kivora::DriveChoice drive;
    // This run's hold on the drive, while its dialog is open; after a
    // question, on each drive of the answer.
    std::unique_ptr<kivora::DriveInstance> instance;
    std::unique_ptr<kivora::DriveClaims> claims;
    std::optional<int> endStatus;
    // The locale of the run; the built-in translations follow its language.
    std::unique_ptr<wxLocale> appLocale;
};
