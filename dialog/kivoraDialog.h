// The program's one window: the camera's settings, the mark
// with its preview, the running clock, and OK / Quit / Set to Default.
#pragma once

#include "device/CameraFiles.h"
#include "device/CardTask.h"
#include "device/DrivePresence.h"
#include "device/DrivesInTurn.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/datetime.h>
#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/timer.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

class wxBoxSizer;
class wxFlexGridSizer;
class wxGridSizer;
class wxPanel;
class wxScrolledWindow;
class wxSizer;
class wxButton;
class wxCheckBox;
class wxRadioBox;
class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;

namespace kivora
{
struct CameraState;
class RestartCountdown;
}  // namespace kivora

// Whether the resolution check of the mark applies: while it
// is set, choosing QVGA locks the timestamp and the mark.
// The program clears it for -n/--no-check before the dialog is built; the
// dialog reads it once, when it is built.
extern bool g_qvgaCheck;

class kivoraDialog : public wxDialog
{
public:
    // The camera's files are named by `drive` whenever they are read or
    // written; an empty path names them relative to the working directory.
    // The dialog shows the settings of `drive`; OK writes them to it and
    // then to each of `moreDrives`, all with one clock.
    explicit kivoraDialog(wxWindow* parent, wxWindowID id = wxID_ANY, std::filesystem::path drive = {},
                          std::vector<std::filesystem::path> moreDrives = {});

    // The clock that the date and time field shows and OK stamps CONFIG.BIN
    // with; tests set their own.
    void SetClock(std::function<wxDateTime()> newClock);

    // The 96x64 picture of the mark as the camera burns it in:
    // the text as the preview last fitted it, outlined, on black.
    wxImage RenderMarkPicture();

    // A read or write of the camera's files, running on a thread of its own
    // (kivora::CardTask).
    struct CardWork
    {
        // Whether it has ended, waiting at most the time given.
        std::function<bool(std::chrono::milliseconds)> ended;
        // Takes its result, once ended.
        std::function<void()> finish;
        // The camera file it is at.
        std::function<const char*()> file;
        // How long it may take before the card counts as not answering.
        std::chrono::milliseconds limit;
    };

    static const long ID_STATICTEXT1;
    static const long ID_RADIOBOXRESOLUTION;
    static const long ID_STATICTEXT2;
    static const long ID_RADIOBOXFRAMERATE;
    static const long ID_STATICTEXT3;
    static const long ID_RADIOBOXRECORDTIME;
    static const long ID_CHECKBOXINDILIGHT;
    static const long ID_CHECKBOXTIMESTAMP;
    static const long ID_CHECKBOXDS;
    static const long ID_STATICTEXT7;
    static const long ID_TEXTCTRLWATERMARK;
    static const long ID_STATICTEXTDT;
    static const long ID_TEXTCTRLDATETIME;
    static const long ID_STATICTEXT5;
    static const long ID_TEXTCTRLVERSION;
    static const long ID_STATICTEXT4;
    static const long ID_STATICBITMAPWM;
    static const long ID_BUTTONOK;
    static const long ID_BUTTONQUIT;
    static const long ID_BUTTONDEFAULT;
    static const long ID_TIMERCLOCK;

private:
    void OnResolutionSelect(wxCommandEvent& event);
    void OnDescriptionMarkClick(wxCommandEvent& event);
    void OnWatermarkText(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);
    void OnQuitClick(wxCommandEvent& event);
    void OnDefaultClick(wxCommandEvent& event);
    void OnClockTimer(wxTimerEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnFirstIdle(wxIdleEvent& event);
    void OnDpiChanged(wxDPIChangedEvent& event);
    void OnControlsPaint(wxPaintEvent& event);
    void OnChildFocus(wxChildFocusEvent& event);

    // The steps of building the dialog (dialog/kivoraDialog.cpp). The Add
    // steps make a part of the window with its controls in their sizer, and
    // run in the order that the keyboard and a screen reader meet them.
    // The settings, the fields and the preview, in a view that scrolls.
    void AddScrolledControls();
    // The rows of choices, the check boxes and the line about the QVGA lock.
    void AddSettingsRows();
    void AddCheckBoxes();
    // The text fields with the preview beside them.
    void AddLowerPart();
    wxSizer* MakeTextFields();
    wxSizer* MakePreview();
    void AddButtons();
    // The drive's whole path, under the buttons.
    void AddDriveLine();
    void StartClock();
    // The dialog's controls and its clock to their handlers.
    void ConnectHandlers();
    // The window's own events: keys, the first idle moment, sizes, the
    // screen's scaling, painting and focus.
    void ConnectWindowEvents();
    // The translated title with the version and the drive's name.
    void ShowTitle();

    // Dialog behaviour (dialog/kivoraDialog.cpp).
    // The text fields as tall as their font needs, the clock's as wide as
    // the widest date and time it can show.
    void FitTextFields();
    // The dialog as large as its controls want, within the work area of its
    // screen: the check boxes and the lower part go on more rows when the
    // width is short, and the controls scroll when even that does not fit.
    // Call it again after showing, hiding or adding a line. The toolkit's
    // own fit cuts a dialog at the screen's edge, its layout adapter scrolls
    // but wraps nothing and moves every control into a window of its own,
    // and a wrap sizer wraps only at a width given to it, not at the width
    // of the screen.
    void FitWithinScreen();
    // One column less in the widest row that can wrap; false if there is none.
    bool WrapWidestRow();
    // Labels name their own controls, and keep doing so whatever the
    // toolkit guesses later; other labels name nothing.
    void RelateLabels();
    // Why the timestamp and the mark are off while QVGA locks them.
    void ExplainLock(bool locked);
    // Under the mark's field while the preview cuts the typed text: how
    // many of the typed characters fit; also the field's description.
    void ShowMarkFit(size_t fitted, size_t typed);
    // A line that shows `text`, hidden while it is empty; the dialog takes
    // the size it then needs.
    void ShowLine(wxStaticText* line, const wxString& text);
    void UpdateMarkControls();
    void ApplyDefaults();
    // The keyboard back on a control of the dialog after a button or a box
    // took it: on `had` while that can take it, or else on the first row.
    void GiveFocusBack(wxWindow* had);
    void LoadInitialState();

    // The camera's files and the mark picture (dialog/kivoraDialogCameraFiles.cpp).
    // Finishes `work` at once when it ends within kCardMoment; otherwise
    // the dialog goes on answering with its controls and OK off, and says
    // that it waits, then that the card does not answer, until it ends.
    void WaitForCard(CardWork work);
    void OnCardTimer(wxTimerEvent& event);
    // The line that tells of a card that keeps the dialog waiting.
    void ShowCardLine(const wxString& text);
    // The controls, OK and Set to Default on or off; Quit is always on.
    void AllowEditing(bool allowed);
    void ApplyCameraState(const kivora::CameraState& state);
    bool LoadSettingsFile(const kivora::CameraState& state);
    void LoadWatermarkFile(const std::vector<uint8_t>& bytes);
    // The dialog's view of a task: its end, its result handed to `finish`,
    // and its file.
    template <typename Result>
    static CardWork Awaited(std::shared_ptr<kivora::CardTask<Result>> task, std::function<void(const Result&)> finish,
                            std::chrono::milliseconds limit = kivora::kCardAnswerLimit)
    {
        return {[task](std::chrono::milliseconds wait) { return task->Ended(wait); },
                [task, finish] { finish(task->Take()); }, [task] { return task->File(); }, limit};
    }
    // Several cameras (dialog/kivoraDialogCameras.cpp): the drives' names,
    // first the shown one's, as `name` gives each, after one another.
    wxString DriveNames(wxString (*name)(const std::filesystem::path&)) const;
    // OK's write to every camera in turn, the shown one first; `reported`
    // then has what each came to.
    void WriteEveryCamera(const kivora::ConfigRecord& record, const std::vector<uint8_t>& markFile,
                          std::function<void(const std::vector<kivora::SettingsWrite>&)> reported);
    // The box that names each camera that failed and why, and those that
    // took the settings; false when all took them.
    bool ReportCamerasFailed(const std::vector<kivora::SettingsWrite>& written);
    // A write and what the card holds after it.
    struct CardWrite;
    // Writes `record`, and `mark` unless it is empty, as a CardWork;
    // once the write reached the card, reads what the card holds, as the
    // start does, and shows it in the dialog's lines. `reported` then has
    // what it came to.
    void WriteToCard(const kivora::ConfigRecord& record, std::vector<uint8_t> markFile,
                     std::function<void(const CardWrite&)> reported);
    // The dialog's lines as the card holds: the settings that wait.
    void ShowCardHolds(const kivora::CameraState& holds);
    // The box that tells how OK's write of `settings` went, closing the
    // dialog once done; after a failure the keyboard goes back to `had`.
    void ReportWrite(const CardWrite& write, const kivora::CameraSettings& settings, wxWindow* had);
    // The error box of a write that failed; false when it was done. `again`:
    // the write of Write again.
    bool ReportIfFailed(const kivora::SettingsWrite& written, bool again);
    // The success box, counting the seconds left for the restart from
    // `ended`; its Write again writes `settings` with a new clock.
    void CountRestart(const kivora::CameraSettings& settings, const wxDateTime& ended);
    void WriteAgain(kivora::RestartCountdown& box, const kivora::CameraSettings& settings);
    // When `write` ended, on the dialog's clock.
    wxDateTime WriteEnded(const CardWrite& write);
    // Tells the user that the camera's drive has left its place since it
    // was loaded, and which button to press once it is back.
    void ReportDriveLeft(bool again);
    // The error box of OK: which file failed, why, and whether CONFIG.BIN
    // was written before it.
    void ReportWriteFailure(const char* file, const std::error_code& error, bool settingsWritten);
    const wxFont& MeasuredMarkFont();
    // The preview shows what the camera will burn in: the typed text as far
    // as it fits, or with the mark on and nothing typed, the stored mark.
    void RedrawPreview();
    // The lines about the last settings written, hidden until they are
    // filled. Made before the buttons, which they stand above, so that a
    // screen reader reads them where they are seen: the accessibility tree
    // keeps the order of creation.
    void AddLinesAboveButtons();
    // Settings that wait for the camera's restart: what the dialog starts
    // with, and the line that says so.
    void ShowWaitingSettings(const kivora::WaitingSettings& waiting);
    // A line that says so when the camera started after the last settings
    // were written but shows others: they came too late, or it refused them.
    void ShowSettingsNotTaken(const kivora::SettingsAfterStart& after);
    // One of those lines, across the dialog between the controls and the
    // buttons, saying `text`.
    void ShowLineAboveButtons(wxStaticText* line, const wxString& text);
    // What a screen reader says the preview shows.
    enum class PreviewShows
    {
        nothing,
        typedMark,
        storedMark
    };
    void DescribePreview(PreviewShows shown);
    // Hands previewBitmap to StaticBitmapWM, scaled for the screen.
    void ShowPreview();

    wxTextCtrl* TextCtrlWatermark;
    wxCheckBox* CheckBoxTimestamp;
    wxCheckBox* CheckBoxDS;
    wxCheckBox* CheckBoxIndiLight;
    wxStaticText* StaticText2;
    wxStaticBitmap* StaticBitmapWM;
    wxRadioBox* RadioBoxRecordTime;
    wxButton* ButtonOK;
    wxStaticText* StaticText4;
    wxStaticText* StaticText1;
    wxBoxSizer* BoxSizerButtons;
    wxStaticText* StaticText3;
    wxRadioBox* RadioBoxResolution;
    wxRadioBox* RadioBoxFrameRate;
    wxTextCtrl* TextCtrlDateTime;
    wxStaticText* StaticText5;
    wxStaticText* StaticText7;
    wxButton* ButtonQuit;
    wxBoxSizer* BoxSizerTop;
    wxTextCtrl* TextCtrlVersion;
    wxStaticText* StaticTextDT;
    wxStaticText* StaticTextMarkFit;
    wxStaticText* StaticTextLock;
    wxStaticText* StaticTextWaiting;
    wxStaticText* StaticTextNotTaken;
    wxTimer clockTimer;
    wxButton* ButtonDefault;
    // Every control but the buttons and the lines across the dialog, in a
    // panel of their own inside a view that scrolls it as one: wxGTK would
    // move each hidden control too, which GTK refuses with a warning.
    wxScrolledWindow* controlsView;
    wxPanel* controlsPanel;
    // Which of the dialog, the view and the panel have had a size event
    // since FitWithinScreen last asked.
    std::set<const wxWindow*> resized;
    wxFlexGridSizer* FlexGridSizerSettings;
    wxGridSizer* GridSizerCheckBoxes;
    wxFlexGridSizer* FlexGridSizerLower;
    // How many times the preview magnifies the camera's pixels, besides the
    // display's scaling: more with a large desktop font.
    int previewMagnification = 1;
    // Measured the first time a mark is drawn: a dialog that only shows the
    // stored mark, or none, starts without loading the font.
    wxFont markFont;
    wxBitmap previewBitmap;
    // The strip of WM.BIN that the preview shows while the mark is on and
    // nothing is typed: OK then leaves WM.BIN as it is. Unset without one.
    wxBitmap storedStrip;
    bool qvgaCheck = true;
    wxString markText;
    std::function<wxDateTime()> clock;
    const std::filesystem::path drive;
    // The cameras that OK writes after `drive`, and how each was when the
    // dialog loaded.
    const std::vector<std::filesystem::path> moreDrives;
    std::vector<kivora::DriveAtLoad> moreAtLoad;
    // The drive as it was when its files were loaded; OK writes only while
    // it is still so.
    kivora::DrivePresence presence;
    // The read or write that keeps the dialog waiting, and since when.
    CardWork cardWork;
    std::chrono::steady_clock::time_point cardWorkStarted;
    wxTimer cardTimer;
    wxStaticText* StaticTextCard = nullptr;
};
