#include "app/ScriptCommands.h"

#include "app/ProcessStart.h"
#include "device/CameraFiles.h"
#include "device/CardTask.h"
#include "device/CardWork.h"
#include "device/DriveFile.h"
#include "device/DriveLock.h"
#include "device/SettingsReport.h"
#include "device/WatermarkCodec.h"

#include <wx/msgout.h>

#include <cstdlib>
#include <optional>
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

// What the card gave within `limit`; nothing, said as a failure to
// `action` naming the file the card holds, when it did not answer.
template <typename Result>
std::optional<Result> WithinLimit(CardTask<Result>& task, const std::filesystem::path& drive, const char* action,
                                  std::chrono::milliseconds limit = kCardAnswerLimit)
{
    if (task.Ended(limit))
        return task.Take();
    wxMessageOutput::Get()->Printf("%s in '%s': %s: the camera's card does not answer\n", action, PathText(drive),
                                   task.File());
    return std::nullopt;
}

// Whether the camera's settings were read; says so when they were not.
// Never settings of our own for a drive without them: the dialog's
// defaults are for a user who sees them.
bool HasSettings(const std::filesystem::path& drive, const CameraState& state)
{
    if (state.record)
        return true;
    wxMessageOutput::Get()->Printf("Cannot read the camera's settings: '%s' is missing, unreadable or shorter "
                                   "than %u bytes\n",
                                   PathText(CameraFile(drive, kVersionFileName)),
                                   static_cast<unsigned>(kVersionRecordSize));
    return false;
}

int Show(const std::filesystem::path& drive, bool qvgaCheck)
{
    CardTask<CameraState> reading([drive](CardFile& file) { return ReadCameraState(drive, true, file); });
    const std::optional<CameraState> state = WithinLimit(reading, drive, "Cannot read the camera's settings");
    if (!state || !HasSettings(drive, *state))
        return EXIT_FAILURE;
    const bool markPicture = state->watermark && WatermarkShowsMark(state->watermark->data(), state->watermark->size());
    return PrintResult(
               SettingsReport(SettingsFromVersion(*state->record, qvgaCheck), state->record->firmware, markPicture) +
               WaitingReport(state->waiting ? std::optional<ConfigContents>(state->waiting->contents) : std::nullopt) +
               TookReport(state->afterStart ? std::optional<bool>(state->afterStart->Taken()) : std::nullopt))
               ? EXIT_SUCCESS
               : EXIT_FAILURE;
}

// --set-clock's work on the card, on one thread from VER.BIN to the last
// sync, so that one limit covers it all.
struct ClockSetting
{
    CameraState state;
    ConfigRecord config;
    SettingsWrite written;
};

// The clock as OK reads it; BuildConfigRecord stamps it 20 s back. Only the
// clock is new: the settings are those the camera has, or those that still
// wait for its restart. The QVGA lock belongs to editing, and nothing is
// edited here. WM.BIN is never written. As the dialog, the write goes only
// to the camera whose VER.BIN was read (state.presence). VER.BIN and
// CONFIG.BIN are read in this writer's turn: the settings that wait are
// those that wait now, also when the dialog's OK wrote them a moment ago.
ClockSetting SetCameraClock(const std::filesystem::path& drive, CardFile& file)
{
    const DriveLock turn(drive);
    ClockSetting setting;
    setting.state = ReadCameraState(drive, false, file);
    if (!setting.state.record)
        return setting;
    const std::optional<WaitingSettings>& waiting = setting.state.waiting;
    const CameraSettings settings = waiting ? waiting->contents.settings
                                            : SettingsFromVersion(*setting.state.record, false);
    setting.config = BuildConfigRecord(wxDateTime::UNow(), settings);
    setting.written = WriteCameraSettings(turn, setting.state.presence, setting.config, nullptr, file);
    return setting;
}

int SetClock(const std::filesystem::path& drive)
{
    constexpr char action[] = "Cannot set the camera's clock";
    CardTask<ClockSetting> setting([drive](CardFile& file) { return SetCameraClock(drive, file); });
    const std::optional<ClockSetting> set = WithinLimit(setting, drive, action, kCardWriteLimit);
    if (!set || !HasSettings(drive, set->state))
        return EXIT_FAILURE;
    if (!set->written.Done())
    {
        // Nobody presses OK here: the drive gone before the write is a
        // removed drive, as it is during it, and a write to try again is
        // this command's.
        const std::error_code error = set->written.driveLeft ? make_error_code(DriveError::DriveRemoved)
                                                             : set->written.error;
        const wxString reason = error == DriveError::Unsynced
                                    ? wxString("the new file may not have reached the card; run --set-clock again")
                                    : ReasonText(error);
        wxMessageOutput::Get()->Printf("%s in '%s': %s: %s\n", action, PathText(drive), kConfigFileName, reason);
        return EXIT_FAILURE;
    }
    // What the file now holds, as the camera reads it; a computer's clock
    // outside the years a record can hold makes a record it refuses.
    const std::optional<ConfigContents> holds = ParseConfigRecord(set->config.data(), set->config.size());
    return PrintResult(wxString::Format("Wrote %s: %s%s; restart the camera within 20 seconds\n",
                                        PathText(CameraFile(drive, kConfigFileName)),
                                        holds ? ConfigRecordSummary(*holds) : wxString("a clock the camera refuses"),
                                        set->state.waiting ? ", the settings that wait for the camera kept" : ""))
               ? EXIT_SUCCESS
               : EXIT_FAILURE;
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
    return options.show ? Show(*drive, !options.noCheck) : SetClock(*drive);
}

}  // namespace kivora
