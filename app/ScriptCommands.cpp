#include "app/ScriptCommands.h"

#include "app/ProcessStart.h"
#include "device/CameraFiles.h"
#include "device/CardTask.h"
#include "device/CardWork.h"
#include "device/DriveFile.h"
#include "device/DriveLock.h"
#include "device/ReportJson.h"
#include "device/SettingChoices.h"
#include "device/SettingsReport.h"
#include "device/MarkCodec.h"

#include <wx/msgout.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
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
        for (const std::filesystem::path& camera : choice.cameras)
            report << "  " << PathText(camera) << "\n";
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

// What the card gave by `deadline`; nothing, said as a failure to `action`
// naming the file the card holds, when it did not answer.
template <typename Result>
std::optional<Result> WithinLimit(CardTask<Result>& task, const std::filesystem::path& drive, const char* action,
                                  std::chrono::steady_clock::time_point deadline)
{
    if (task.Ended(std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration{})))
        return task.Take();
    wxMessageOutput::Get()->Printf("%s in '%s': %s: the camera's card does not answer\n", action, PathText(drive),
                                   task.File());
    return std::nullopt;
}

// `work` for each drive, all at once, each on its own thread and each
// within `limit`: one card that does not answer holds up none of the
// others. The results in the drives' order.
template <typename Result, typename Work>
std::vector<std::optional<Result>> OnEveryDrive(const std::vector<std::filesystem::path>& drives, const Work& work,
                                                const char* action, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::vector<std::unique_ptr<CardTask<Result>>> tasks;
    for (const std::filesystem::path& drive : drives)
        tasks.push_back(
            std::make_unique<CardTask<Result>>([drive, work](CardFile& file) { return work(drive, file); }));
    std::vector<std::optional<Result>> results;
    for (size_t n = 0; n < drives.size(); ++n)
        results.push_back(WithinLimit(*tasks[n], drives[n], action, deadline));
    return results;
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

// The camera's report as --show prints it; nothing, said why, when the
// settings could not be read.
std::optional<wxString> Report(const std::filesystem::path& drive, const std::optional<CameraState>& state,
                               bool qvgaCheck)
{
    if (!state || !HasSettings(drive, *state))
        return std::nullopt;
    const bool markPicture = state->markFile && MarkFileShowsMark(state->markFile->data(), state->markFile->size());
    return SettingsReport(SettingsFromVersion(*state->record, qvgaCheck), state->record->firmware, markPicture) +
           WaitingReport(state->waiting ? std::optional<ConfigContents>(state->waiting->contents) : std::nullopt) +
           TookReport(state->afterStart ? std::optional<bool>(state->afterStart->Taken()) : std::nullopt);
}

// The reports as text: with --all one block a camera, opened by its drive
// and apart from the next by an empty line.
wxString ReportsText(const std::vector<std::pair<wxString, wxString>>& reports, bool all)
{
    wxString text;
    for (const auto& [drive, report] : reports)
    {
        if (all)
            text << (text.empty() ? "" : "\n") << "drive: " << drive << "\n";
        text << report;
    }
    return text;
}

int Show(const std::vector<std::filesystem::path>& drives, const StartOptions& options)
{
    const auto states = OnEveryDrive<CameraState>(
        drives, [](const std::filesystem::path& drive, CardFile& file) { return ReadCameraState(drive, true, file); },
        "Cannot read the camera's settings", kCardAnswerLimit);
    std::vector<std::pair<wxString, wxString>> reports;
    for (size_t n = 0; n < drives.size(); ++n)
        if (const std::optional<wxString> report = Report(drives[n], states[n], !options.noCheck))
            reports.emplace_back(PathText(drives[n]), *report);
    bool printed = true;
    if (options.json && options.all)
        printed = PrintResult(ReportsJson(reports));
    else if (options.json && !reports.empty())
        printed = PrintResult(ReportJson(reports.front().first, reports.front().second));
    else if (!reports.empty())
        printed = PrintResult(ReportsText(reports, options.all));
    return printed && reports.size() == drives.size() ? EXIT_SUCCESS : EXIT_FAILURE;
}

// What a write of the settings starts from: the same for every camera, so
// that cameras restarted together agree on the time.
struct SettingsOrder
{
    // The clock as OK reads it; BuildConfigRecord stamps it 20 s back.
    wxDateTime now;
    SettingChoices choices;
    // The QVGA rule, which belongs to editing: only --set edits.
    bool qvgaCheck = false;
    // WM.BIN's bytes, with a mark-text.
    std::optional<std::vector<uint8_t>> markFile;
};

// --set-clock's and --set's work on the card, on one thread from VER.BIN to
// the last sync, so that one limit covers it all.
struct ClockSetting
{
    CameraState state;
    // Why the choices cannot be written to this camera, or nothing.
    wxString refused;
    ConfigRecord config;
    SettingsWrite written;
};

// The settings are those the camera has, or those that still wait for its
// restart, with the choices made. As the dialog, the write goes only to the
// camera whose VER.BIN was read (state.presence). VER.BIN and CONFIG.BIN
// are read in this writer's turn: the settings that wait are those that
// wait now, also when the dialog's OK wrote them a moment ago.
ClockSetting SetCameraClock(const std::filesystem::path& drive, const SettingsOrder& order, CardFile& file)
{
    const DriveLock turn(drive);
    ClockSetting setting;
    setting.state = ReadCameraState(drive, false, file);
    if (!setting.state.record)
        return setting;
    const std::optional<WaitingSettings>& waiting = setting.state.waiting;
    const CameraSettings base = waiting ? waiting->contents.settings
                                        : SettingsFromVersion(*setting.state.record, order.qvgaCheck);
    const std::optional<CameraSettings> settings = ApplySettingChoices(base, order.choices, order.qvgaCheck,
                                                                       setting.refused);
    if (!settings)
        return setting;
    setting.config = BuildConfigRecord(order.now, *settings);
    setting.written = WriteCameraSettings(turn, setting.state.presence, setting.config,
                                          order.markFile ? &*order.markFile : nullptr, file);
    return setting;
}

// The words of --set-clock's or --set's lines.
struct WriteWords
{
    const char* action;
    const char* command;
    const char* waitingKept;
};

// Says how the write to one camera went; whether it was done.
bool ReportSetting(const std::filesystem::path& drive, const std::optional<ClockSetting>& set,
                   const SettingsOrder& order, const WriteWords& words)
{
    if (!set || !HasSettings(drive, set->state))
        return false;
    if (!set->refused.empty())
    {
        wxMessageOutput::Get()->Printf("%s in '%s': %s\n", words.action, PathText(drive), set->refused);
        return false;
    }
    if (!set->written.Done())
    {
        // Nobody presses OK here: the drive gone before the write is a
        // removed drive, as it is during it, and a write to try again is
        // this command's.
        const std::error_code error = set->written.driveLeft ? make_error_code(DriveError::DriveRemoved)
                                                             : set->written.error;
        const wxString reason = error == DriveError::Unsynced
                                    ? wxString::Format("the new file may not have reached the card; run %s again",
                                                       words.command)
                                    : ReasonText(error);
        const char* failed = set->written.failedFile ? set->written.failedFile : kConfigFileName;
        const wxString written = set->written.settingsWritten ? wxString::Format("; %s was written", kConfigFileName)
                                                              : wxString();
        wxMessageOutput::Get()->Printf("%s in '%s': %s: %s%s\n", words.action, PathText(drive), failed, reason,
                                       written);
        return false;
    }
    // What the file now holds, as the camera reads it; a computer's clock
    // outside the years a record can hold makes a record it refuses.
    const std::optional<ConfigContents> holds = ParseConfigRecord(set->config.data(), set->config.size());
    return PrintResult(wxString::Format("Wrote %s%s: %s%s; restart the camera within 20 seconds\n",
                                        PathText(CameraFile(drive, kConfigFileName)),
                                        order.markFile ? wxString(" and ") + kMarkFileName : wxString(),
                                        holds ? ConfigRecordSummary(*holds) : wxString("a clock the camera refuses"),
                                        set->state.waiting ? words.waitingKept : ""));
}

// --set-clock and --set: the clock read once for all the cameras.
int SetClock(const std::vector<std::filesystem::path>& drives, const SettingsOrder& order, const WriteWords& words)
{
    const auto settings = OnEveryDrive<ClockSetting>(
        drives,
        [order](const std::filesystem::path& drive, CardFile& file) { return SetCameraClock(drive, order, file); },
        words.action, kCardWriteLimit);
    bool done = true;
    for (size_t n = 0; n < drives.size(); ++n)
        done = ReportSetting(drives[n], settings[n], order, words) && done;
    return done ? EXIT_SUCCESS : EXIT_FAILURE;
}

// What --set-clock or --set writes; nothing, said why, for choices that
// are no settings or a mark that cannot be drawn.
std::optional<SettingsOrder> OrderOf(const StartOptions& options, const MarkDrawer& drawMark)
{
    SettingsOrder order;
    wxString error;
    const std::optional<SettingChoices> choices = ParseSettingChoices(options.settings, error);
    if (!choices)
    {
        wxMessageOutput::Get()->Printf("--set %s; nothing was written\n", error);
        return std::nullopt;
    }
    order.choices = *choices;
    order.qvgaCheck = !options.settings.empty() && !options.noCheck;
    if (order.choices.markText)
    {
        order.markFile = drawMark ? drawMark(*order.choices.markText) : std::nullopt;
        if (!order.markFile)
            return std::nullopt;
    }
    return order;
}

// Options that do not go together, said as such; nothing when they do.
std::optional<wxString> Misuse(const StartOptions& options)
{
    if (int(options.show) + int(options.setClock) + int(!options.settings.empty()) > 1)
        return wxString("Only one of --show, --set-clock and --set can be given");
    if (!options.show && !options.setClock && options.settings.empty())
        return wxString("--all and --json go with a command: --show, --set-clock or --set");
    if (options.json && !options.show)
        return wxString("--json goes with --show");
    if (options.all && options.drive)
        return wxString("--all takes no DRIVE: it acts on every camera drive mounted");
    return std::nullopt;
}

// The drives the command acts on; nothing, said why, when there are none.
std::optional<std::vector<std::filesystem::path>> DrivesOf(const StartOptions& options,
                                                           const StartDriveChooser& chooseDrive)
{
    const std::optional<DriveChoice> choice = chooseDrive(options);
    if (!choice)
        return std::nullopt;
    if (!options.all)
    {
        const std::optional<std::filesystem::path> drive = DriveWithoutQuestion(*choice);
        return drive ? std::optional<std::vector<std::filesystem::path>>({*drive}) : std::nullopt;
    }
    if (choice->cameras.empty())
    {
        wxMessageOutput::Get()->Output("No camera's drive is mounted\n");
        return std::nullopt;
    }
    return choice->cameras;
}

}  // namespace

bool IsScriptCommand(const StartOptions& options)
{
    return options.show || options.setClock || !options.settings.empty() || options.all || options.json;
}

int RunScriptCommand(const StartOptions& options, const StartDriveChooser& chooseDrive, const MarkDrawer& drawMark)
{
    if (const std::optional<wxString> misuse = Misuse(options))
    {
        wxMessageOutput::Get()->Output(*misuse + "\n");
        return kUsageError;
    }
    std::optional<SettingsOrder> order;
    if (!options.show)
    {
        order = OrderOf(options, drawMark);
        if (!order)
            return EXIT_FAILURE;
    }
    const std::optional<std::vector<std::filesystem::path>> drives = DrivesOf(options, chooseDrive);
    if (!drives)
        return EXIT_FAILURE;
    if (options.show)
        return Show(*drives, options);
    // Once the drives are known, as OK reads it once its drive is.
    order->now = wxDateTime::UNow();
    if (options.setClock)
        return SetClock(
            *drives, *order,
            {"Cannot set the camera's clock", "--set-clock", ", the settings that wait for the camera kept"});
    return SetClock(*drives, *order,
                    {"Cannot write the camera's settings", "--set",
                     ", the settings that wait for the camera kept where not given"});
}

}  // namespace kivora
