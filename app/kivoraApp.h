// The application: start-up of the toolkit, the locale and the dialog.
#pragma once

#include "app/CommandLine.h"
#include "app/DriveChoice.h"
#include "app/DriveClaims.h"

#include <wx/app.h>
#include <wx/intl.h>

#include <memory>

class kivoraApp : public wxApp
{
public:
    // The command line has been read and the drive chosen by then, as far
    // as that needs no question (see main()). `claims` holds a drive known
    // without a question, claimed before the toolkit started; it is empty
    // while a question is still to come.
    kivoraApp(const kivora::StartOptions& options, const kivora::DriveChoice& drive,
              std::unique_ptr<kivora::DriveClaims> claims);
    ~kivoraApp() override;
    // Runs the whole program: the question of the drive if one is due, then
    // the settings dialog, modally. False, so the process ends with status
    // -1 once the dialog has closed; true only when every drive the user
    // chose shows in another kivora already.
    bool OnInit() override;
    // The status of a run that ended without its dialog: that of the
    // claims on the drives the user chose.
    int OnRun() override;

protected:
    // kivoraAppTraits: the toolkit's reports go to standard error.
    wxAppTraits* CreateTraits() override;

private:
    const kivora::StartOptions options;
    const kivora::DriveChoice drive;
    // This run's claims on the drives of its dialog, while it is open.
    std::unique_ptr<kivora::DriveClaims> claims;
    // The locale of the run; the built-in translations follow its language.
    std::unique_ptr<wxLocale> appLocale;
};
