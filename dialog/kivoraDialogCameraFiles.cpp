// The dialog's side of the camera's files: VER.BIN into the controls,
// the mark drawn and stored as WM.BIN, and OK.
#include "dialog/kivoraDialog.h"

#include "device/CameraFiles.h"
#include "device/CardTask.h"
#include "device/CardWork.h"
#include "device/DrivesInTurn.h"
#include "device/DriveFile.h"
#include "device/DriveLock.h"
#include "device/MarkText.h"
#include "device/SettingsRecords.h"
#include "device/MarkCodec.h"
#include "dialog/MarkDrawing.h"
#include "dialog/MarkPixels.h"
#include "dialog/MessageBox.h"
#include "dialog/ProgramIcon.h"
#include "dialog/RestartCountdown.h"
#include "i18n/Translation.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <memory>

using namespace kivora;

namespace
{

// The preview shows the stored picture from this row on: one above the
// mark's top (kMarkTextTop), where WM.BIN's preview has always started, so
// that a stored mark looks as it always has. Deliberately, then, it shows
// one row lower than the live preview and loses its lowest outline row
// (MarkRenderingTest pins both).
constexpr int storedPreviewTop = kMarkTextTop - 1;

// A row set to the item it shows already stays as it is: under Wine each
// selection is slow, also one that changes nothing.
void SelectItem(wxRadioBox* row, int item)
{
    if (row->GetSelection() != item)
        row->SetSelection(item);
}

// A setting's value as the dialog words it; an index that names no item,
// as the camera may write one, as its number.
wxString SettingValue(CameraSetting setting, unsigned value)
{
    const wchar_t* const text = SettingValueText(setting, value);
    return text ? wxString(Translate(text)) : wxString::Format("%u", value);
}

// What the dialog loads: the shown camera's files, and how the others
// look.
struct Loaded
{
    CameraState state;
    std::vector<DriveAtLoad> more;
};

}  // namespace

struct kivoraDialog::CardWrite
{
    SettingsWrite written;
    std::chrono::steady_clock::time_point ended;
    // Read once CONFIG.BIN is written, also when WM.BIN then failed.
    std::optional<CameraState> holds;
};

void kivoraDialog::LoadInitialState()
{
    cardTimer.Bind(wxEVT_TIMER, &kivoraDialog::OnCardTimer, this);
    auto reading = std::make_shared<CardTask<Loaded>>([drive = drive, more = moreDrives](CardFile& file) {
        return Loaded{ReadCameraState(drive, true, file), LookAtDrives(more, file)};
    });
    WaitForCard(Awaited<Loaded>(reading, [this](const Loaded& loaded) {
        moreAtLoad = loaded.more;
        ApplyCameraState(loaded.state);
    }));
}

void kivoraDialog::WaitForCard(CardWork work)
{
    if (work.ended(kCardMoment))
    {
        work.finish();
        return;
    }
    cardWork = std::move(work);
    cardWorkStarted = std::chrono::steady_clock::now();
    AllowEditing(false);
    cardTimer.Start(100);
}

void kivoraDialog::OnCardTimer(wxTimerEvent&)
{
    if (!cardWork.ended({}))
    {
        const auto waited = std::chrono::steady_clock::now() - cardWorkStarted;
        if (waited >= cardWork.limit)
            ShowCardLine(
                wxString::Format(wxString(Translate(L"The camera's card does not answer (%s).")), cardWork.file()));
        else if (waited >= kCardWaitShown)
            ShowCardLine(wxString(Translate(L"Waiting for the camera's card…")));
        return;
    }
    cardTimer.Stop();
    const std::function<void()> finish = std::move(cardWork.finish);
    cardWork = {};
    AllowEditing(true);
    ShowCardLine(wxString());
    // A result that comes late is taken as it is, with what it adds.
    finish();
    FitWithinScreen();
}

void kivoraDialog::ShowCardLine(const wxString& text)
{
    if (!StaticTextCard)
    {
        if (text.empty())
            return;
        StaticTextCard = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                          "ID_STATICTEXTCARD");
        StaticTextCard->Hide();
        // Between the controls and the buttons, across the dialog.
        BoxSizerTop->Insert(1, StaticTextCard, 0, wxLEFT | wxRIGHT | wxEXPAND, FromDIP(10));
    }
    ShowLine(StaticTextCard, text);
}

void kivoraDialog::AllowEditing(bool allowed)
{
    controlsPanel->Enable(allowed);
    ButtonOK->Enable(allowed);
    ButtonDefault->Enable(allowed);
}

void kivoraDialog::ApplyCameraState(const CameraState& state)
{
    presence = state.presence;
    if (state.markFile)
        LoadWatermarkFile(*state.markFile);
    if (LoadSettingsFile(state))
        return;
    // Which folder, and what comes next.
    std::error_code error;
    const std::filesystem::path folder = drive.empty() ? std::filesystem::current_path(error) : drive;
    const wxString next = wxString::Format(
        wxString(Translate(L"The dialog shows the factory settings; OK writes them to %s.")), PathText(folder));
    ShowMessageBox(wxString(Translate(L"No configuration files")) + "\n" + next, "Message", wxOK | wxCENTRE);
    ApplyDefaults();
}

void kivoraDialog::ReportWriteFailure(const char* file, const std::error_code& error, bool settingsWritten)
{
    wxString message = wxString(Translate(L"Failed to write config"));
    if (settingsWritten)
        message << "\n" << Translate(L"The settings were written, but the description mark was not.");
    // The writer's own reasons are catalogued; the system's pass as they are.
    const wxString reason = ReasonText(error);
    message << "\n" << file << ": " << Translate(reason.wc_str());
    ShowMessageBox(message, "Error", wxOK | wxCENTRE | wxICON_ERROR);
}

void kivoraDialog::ReportDriveLeft(bool again)
{
    const wxString text(
        again ? Translate(L"The camera's drive is no longer at %s. Plug the camera back in there and press Write "
                          L"again.")
              : Translate(L"The camera's drive is no longer at %s. Plug the camera back in there and press OK again."));
    ShowMessageBox(wxString::Format(text, PathText(drive)), "Error", wxOK | wxCENTRE | wxICON_ERROR);
}

bool kivoraDialog::LoadSettingsFile(const CameraState& state)
{
    const std::optional<VersionRecord>& record = state.record;
    if (!record)
        return false;

    CameraSettings settings = SettingsFromVersion(*record, qvgaCheck);
    // The QVGA rule applies to them as to the camera's own, in the mark
    // rule below.
    if (state.waiting)
    {
        settings = state.waiting->contents.settings;
        ShowWaitingSettings(*state.waiting);
    }
    else if (state.afterStart && !state.afterStart->Taken())
        ShowSettingsNotTaken(*state.afterStart);
    SelectItem(RadioBoxResolution, settings.resolution);
    SelectItem(RadioBoxFrameRate, settings.frameRate);
    SelectItem(RadioBoxRecordTime, settings.recordTime);
    CheckBoxTimestamp->SetValue(settings.timestamp);
    CheckBoxDS->SetValue(settings.mark);
    CheckBoxIndiLight->SetValue(settings.indicatorLight);
    TextCtrlVersion->SetValue(record->firmware);
    // The enabled states and the mark's text follow the values.
    UpdateMarkControls();
    return true;
}

void kivoraDialog::AddLinesAboveButtons()
{
    // Created here, hidden, so that a screen reader reads them where they
    // are seen: after the controls, before the buttons; between them across
    // the dialog.
    for (auto [line, name] : {std::pair{&StaticTextWaiting, "ID_STATICTEXTWAITING"},
                              std::pair{&StaticTextNotTaken, "ID_STATICTEXTNOTTAKEN"}})
    {
        *line = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, name);
        (*line)->Hide();
        BoxSizerTop->Add(*line, 0, wxLEFT | wxRIGHT | wxEXPAND, FromDIP(10));
    }
}

void kivoraDialog::ShowWaitingSettings(const WaitingSettings& waiting)
{
    const wxDateTime written(std::chrono::system_clock::to_time_t(waiting.written));
    ShowLineAboveButtons(StaticTextWaiting,
                         wxString::Format(wxString(Translate(L"The settings written on %s at %s wait for the camera's "
                                                             L"restart.")),
                                          written.Format("%x"), written.Format("%X")));
}

void kivoraDialog::ShowSettingsNotTaken(const SettingsAfterStart& after)
{
    wxString differences;
    for (const SettingDifference& difference : after.notTaken)
    {
        if (!differences.empty())
            differences << Translate(L"list", L", ");
        differences << wxString::Format(wxString(Translate(L"%s instead of %s")),
                                        SettingValue(difference.setting, difference.shown),
                                        SettingValue(difference.setting, difference.written));
    }
    const wxDateTime written(std::chrono::system_clock::to_time_t(after.last.written));
    ShowLineAboveButtons(StaticTextNotTaken,
                         wxString::Format(wxString(Translate(L"The camera started after the settings of %s, %s were "
                                                             L"written, but shows other settings (%s).\nPress OK and "
                                                             L"restart it within 20 seconds.")),
                                          written.Format("%x"), written.Format("%X"), differences));
}

void kivoraDialog::ShowCardHolds(const CameraState& holds)
{
    if (holds.waiting)
        ShowWaitingSettings(*holds.waiting);
    else
        ShowLine(StaticTextWaiting, wxString());
    // Written just now: nothing the camera did not take yet.
    ShowLine(StaticTextNotTaken, wxString());
}

void kivoraDialog::ShowLineAboveButtons(wxStaticText* line, const wxString& text)
{
    line->SetLabel(wxControl::EscapeMnemonics(text));
    // As wide as the controls, not the screen (FitWithinScreen): a long
    // sentence breaks at its spaces.
    line->Wrap(controlsPanel->GetSizer()->GetMinSize().x);
    ShowLine(line, line->GetLabel());
}

const wxFont& kivoraDialog::MeasuredMarkFont()
{
    if (!markFont.IsOk())
        markFont = MarkFont();
    return markFont;
}

void kivoraDialog::OnWatermarkText(wxCommandEvent&)
{
    RedrawPreview();
}

void kivoraDialog::RedrawPreview()
{
    // Spaces alone draw nothing: the field counts as empty.
    const wxString field = TextCtrlWatermark->GetValue();
    const wxString typed = IsBlankMarkText(field) ? wxString() : field;
    markText = typed;
    PreviewShows shown = PreviewShows::nothing;
    {
        wxMemoryDC dc(previewBitmap);
        PrepareMarkCanvas(dc);
        if (!markText.empty())
        {
            dc.SetFont(MeasuredMarkFont());
            markText = FitMarkText(dc, typed);
            DrawMarkText(dc, markText, 0);
            shown = PreviewShows::typedMark;
        }
        // OK leaves WM.BIN as it is while nothing is typed, so the camera
        // goes on burning the stored mark.
        else if (CheckBoxDS->GetValue() && storedStrip.IsOk())
        {
            dc.DrawBitmap(storedStrip, 0, 0);
            shown = PreviewShows::storedMark;
        }
    }
    ShowPreview();
    DescribePreview(shown);
    ShowMarkFit(markText.length(), typed.length());
}

wxImage kivoraDialog::RenderMarkPicture()
{
    return kivora::RenderMarkPicture(markText, MeasuredMarkFont());
}

// The camera's pixels stay as drawn; only what the screen shows is scaled.
void kivoraDialog::ShowPreview()
{
    StaticBitmapWM->SetBitmap(
        PictureForDisplay(previewBitmap.ConvertToImage(), StaticBitmapWM->GetDPIScaleFactor(), previewMagnification));
}

// Moved to a screen of other scaling.
void kivoraDialog::OnDpiChanged(wxDPIChangedEvent& event)
{
    ShowPreview();
    SetIcons(kivora::ProgramIcon(this));
    event.Skip();
}

void kivoraDialog::LoadWatermarkFile(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> rgb = DecodeMark(bytes.data(), bytes.size());
    const wxImage picture(kMarkFileWidth, kMarkFileHeight, rgb.data(), true);
    // Shown once the settings have put the mark on.
    storedStrip = wxBitmap(picture.GetSubImage(wxRect(0, storedPreviewTop, kMarkPreviewWidth, kMarkPreviewHeight)), -1);
}

void kivoraDialog::OnOkClick(wxCommandEvent&)
{
    CameraSettings settings;
    const wxDateTime now = clock();
    settings.resolution = RadioBoxResolution->GetSelection();
    settings.frameRate = RadioBoxFrameRate->GetSelection();
    settings.recordTime = RadioBoxRecordTime->GetSelection();
    settings.timestamp = CheckBoxTimestamp->GetValue();
    settings.mark = CheckBoxDS->GetValue();
    settings.indicatorLight = CheckBoxIndiLight->GetValue();
    const ConfigRecord record = BuildConfigRecord(now, settings);
    std::vector<uint8_t> markFile;
    if (settings.mark && !IsBlankMarkText(TextCtrlWatermark->GetValue()))
    {
        const wxImage picture = RenderMarkPicture();
        markFile = EncodeMark(picture.GetData(), picture.GetWidth(), picture.GetHeight());
    }

    // The dialog stays after a failure: the keyboard goes back where it was.
    wxWindow* const had = FindFocus();
    if (!moreDrives.empty())
    {
        WriteEveryCamera(record, markFile, [this, settings, had](const std::vector<SettingsWrite>& written) {
            if (ReportCamerasFailed(written))
            {
                GiveFocusBack(had);
                return;
            }
            CountRestart(settings, clock());
            Close(false);
        });
        return;
    }
    WriteToCard(record, std::move(markFile),
                [this, settings, had](const CardWrite& write) { ReportWrite(write, settings, had); });
}

void kivoraDialog::WriteToCard(const ConfigRecord& record, std::vector<uint8_t> markFile,
                               std::function<void(const CardWrite&)> reported)
{
    // The task owns copies: the dialog may be gone before the card answers.
    auto writing = std::make_shared<CardTask<CardWrite>>(
        [drive = drive, presence = presence, record, markFile = std::move(markFile)](CardFile& file) {
            // OK writes the user's choices whatever another writer wrote, but
            // only in its turn, so that neither write lands in the middle of the
            // other; the turn ends with the read after it, before any box.
            const DriveLock turn(drive);
            CardWrite write;
            write.written = WriteCameraSettings(turn, presence, record, markFile.empty() ? nullptr : &markFile, file);
            write.ended = std::chrono::steady_clock::now();
            if (write.written.settingsWritten)
                write.holds = ReadCameraState(drive, false, file);
            return write;
        });
    WaitForCard(Awaited<CardWrite>(
        writing,
        [this, reported = std::move(reported)](const CardWrite& write) {
            if (write.holds)
                ShowCardHolds(*write.holds);
            reported(write);
        },
        kCardWriteLimit));
}

void kivoraDialog::ReportWrite(const CardWrite& write, const CameraSettings& settings, wxWindow* had)
{
    if (ReportIfFailed(write.written, false))
    {
        GiveFocusBack(had);
        return;
    }
    CountRestart(settings, WriteEnded(write));
    Close(false);
}

bool kivoraDialog::ReportIfFailed(const SettingsWrite& written, bool again)
{
    if (written.driveLeft)
        ReportDriveLeft(again);
    else if (written.failedFile)
        ReportWriteFailure(written.failedFile, written.error, written.settingsWritten);
    return !written.Done();
}

// The read that followed the write is not part of the count.
wxDateTime kivoraDialog::WriteEnded(const CardWrite& write)
{
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                             write.ended);
    return clock() - wxTimeSpan::Milliseconds(since.count());
}

void kivoraDialog::CountRestart(const CameraSettings& settings, const wxDateTime& ended)
{
    RestartCountdown box(
        this, [this] { return clock(); }, [this, settings](RestartCountdown& asking) { WriteAgain(asking, settings); });
    box.CountFrom(ended);
    box.ShowModal();
}

// The same settings with the clock taken anew, to every camera OK wrote;
// WM.BIN stays as OK left it.
void kivoraDialog::WriteAgain(RestartCountdown& box, const CameraSettings& settings)
{
    const wxWeakRef<RestartCountdown> asking(&box);
    if (!moreDrives.empty())
    {
        WriteEveryCamera(BuildConfigRecord(clock(), settings), {},
                         [this, asking](const std::vector<SettingsWrite>& written) {
                             if (!asking)
                                 return;
                             if (ReportCamerasFailed(written))
                                 asking->OfferWriteAgain();
                             else
                                 asking->CountFrom(clock());
                         });
        return;
    }
    WriteToCard(BuildConfigRecord(clock(), settings), {}, [this, asking](const CardWrite& write) {
        // Ended while the card worked, the box ends the run.
        if (!asking)
            return;
        if (ReportIfFailed(write.written, true))
            asking->OfferWriteAgain();
        else
            asking->CountFrom(WriteEnded(write));
    });
}
