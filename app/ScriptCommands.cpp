#include "app/ScriptCommands.h"

#include "app/ProcessStart.h"
#include "device/CameraFiles.h"
#include "device/DriveFile.h"
#include "device/DrivePresence.h"
#include "device/SettingsReport.h"
#include "device/WatermarkCodec.h"

#include <wx/msgout.h>

#include <cstdlib>
#include <vector>

namespace kivora
{

namespace
{

// A command line that cannot be done, as command-line tools say it.
constexpr int kUsageError = 2;

// The drive of the choice, where it needed no question; a script has
// nobody to ask.
std::optional<std::filesystem::path> DriveWithoutQuestion(const DriveChoice& choice)
{
    if (choice.kind == DriveChoice::Kind::Ask)
    {
        wxString report = "Several cameras are connected; name one of them as DRIVE:\n";
        for (const std::filesystem::path& found : choice.found)
            report << "  " << PathText(found) << "\n";
        wxMessageOutput::Get()->Output(report);
        return std::nullopt;
    }
    if (choice.kind == DriveChoice::Kind::Browse)
    {
        wxMessageOutput::Get()->Output("No camera's drive is mounted; name its folder as DRIVE\n");
        return std::nullopt;
    }
    return choice.drive;
}

// Whether the camera took the settings of the CONFIG.BIN it started after;
// nothing while they wait, or without a valid record.
std::optional<bool> CameraTookLastSettings(const std::filesystem::path& drive, const VersionRecord& record,
                                           std::chrono::system_clock::time_point versionWritten)
{
    const std::optional<SettingsAfterStart> after = ReadSettingsAfterStart(drive, record, versionWritten);
    return after ? std::optional<bool>(after->Taken()) : std::nullopt;
}

int Show(const std::filesystem::path& drive, const VersionRecord& record,
         std::chrono::system_clock::time_point versionWritten, bool qvgaCheck)
{
    std::vector<uint8_t> watermark;
    const bool markPicture = ReadWatermarkFile(drive, watermark) &&
                             WatermarkShowsMark(watermark.data(), watermark.size());
    const std::optional<WaitingSettings> waiting = ReadWaitingSettings(drive, versionWritten);
    PrintResult(SettingsReport(SettingsFromVersion(record, qvgaCheck), record.firmware, markPicture) +
                WaitingReport(waiting ? std::optional<ConfigContents>(waiting->contents) : std::nullopt) +
                TookReport(CameraTookLastSettings(drive, record, versionWritten)));
    return EXIT_SUCCESS;
}

// The clock as OK reads it; BuildConfigRecord stamps it 20 s back. Only the
// clock is new: the settings are those the camera has, or those that still
// wait for its restart. The QVGA lock belongs to editing, and nothing is
// edited here. WM.BIN is never written.
int SetClock(const std::filesystem::path& drive, const VersionRecord& record,
             std::chrono::system_clock::time_point versionWritten)
{
    // As the dialog, taken with VER.BIN: the write goes only to this camera.
    const DrivePresence atLoad = LookAtDrive(drive);
    const std::optional<WaitingSettings> waiting = ReadWaitingSettings(drive, versionWritten);
    const CameraSettings settings = waiting ? waiting->contents.settings : SettingsFromVersion(record, false);
    const ConfigRecord config = BuildConfigRecord(wxDateTime::UNow(), settings);
    const SettingsWrite written = WriteCameraSettings(drive, atLoad, config, nullptr);
    if (!written.Done())
    {
        // Nobody presses OK here: the drive gone before the write is a
        // removed drive, as it is during it, and a write to try again is
        // this command's.
        const std::error_code error = written.driveLeft ? make_error_code(DriveError::DriveRemoved) : written.error;
        const wxString reason = error == DriveError::Unsynced
                                    ? wxString("the new file may not have reached the card; run --set-clock again")
                                    : ReasonText(error);
        wxMessageOutput::Get()->Printf("Cannot set the camera's clock in '%s': %s: %s\n", PathText(drive),
                                       kConfigFileName, reason);
        return EXIT_FAILURE;
    }
    // What the file now holds, as the camera reads it; a computer's clock
    // outside the years a record can hold makes a record it refuses.
    const std::optional<ConfigContents> holds = ParseConfigRecord(config.data(), config.size());
    PrintResult(wxString::Format("Wrote %s: %s%s; restart the camera within 20 seconds\n",
                                 PathText(CameraFile(drive, kConfigFileName)),
                                 holds ? ConfigRecordSummary(*holds) : wxString("a clock the camera refuses"),
                                 waiting ? ", the settings that wait for the camera kept" : ""));
    return EXIT_SUCCESS;
}

}  // namespace

bool IsScriptCommand(const StartOptions& options)
{
    return options.show || options.setClock;
}

int RunScriptCommand(const StartOptions& options, const StartDriveChooser& chooseDrive)
{
    if (options.show && options.setClock)
    {
        wxMessageOutput::Get()->Output("--show and --set-clock cannot be given together\n");
        return kUsageError;
    }
    const std::optional<DriveChoice> choice = chooseDrive(options);
    const std::optional<std::filesystem::path> drive = choice ? DriveWithoutQuestion(*choice) : std::nullopt;
    if (!drive)
        return EXIT_FAILURE;
    // Never settings of our own for a drive without them: the dialog's
    // defaults are for a user who sees them.
    std::chrono::system_clock::time_point versionWritten;
    const std::optional<VersionRecord> record = ReadVersionFile(*drive, &versionWritten);
    if (!record)
    {
        wxMessageOutput::Get()->Printf("Cannot read the camera's settings: '%s' is missing, unreadable or shorter "
                                       "than %u bytes\n",
                                       PathText(CameraFile(*drive, kVersionFileName)),
                                       static_cast<unsigned>(kVersionRecordSize));
        return EXIT_FAILURE;
    }
    return options.show ? Show(*drive, *record, versionWritten, !options.noCheck)
                        : SetClock(*drive, *record, versionWritten);
}

}  // namespace kivora
