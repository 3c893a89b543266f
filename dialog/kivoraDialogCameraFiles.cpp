// The dialog's side of the camera's files: VER.BIN into the controls,
// the description mark drawn and stored as WM.BIN, and OK.
#include "dialog/kivoraDialog.h"

#include "device/CameraFiles.h"
#include "device/DriveFile.h"
#include "device/SettingsRecords.h"
#include "device/WatermarkCodec.h"
#include "dialog/MarkPixels.h"
#include "i18n/Translation.h"

#include <wx/bitmap.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace kivora;

namespace
{

// The preview, and the widest text the camera burns in.
constexpr int previewWidth = 96;
constexpr int previewHeight = 16;
// The preview shows the stored picture from this row on.
constexpr int storedPreviewTop = 27;

// Black ground; text paints only its glyph pixels.
void PrepareCanvas(wxMemoryDC& dc)
{
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
}

} // namespace

void kivoraDialog::ReportWriteFailure(const char* file, const std::error_code& error, bool settingsWritten)
{
    wxString message = wxString(Translate(L"Failed to write config"));
    if (settingsWritten)
        message << "\n" << Translate(L"The settings were written, but the description mark was not.");
    // The writer's own reasons are catalogued; the system's pass as they are.
    const wxString reason = ReasonText(error);
    message << "\n" << file << ": " << Translate(reason.wc_str());
    wxMessageBox(message, "Error", wxOK | wxCENTRE);
}

bool kivoraDialog::DriveStillInPlace()
{
    if (StillInPlace(presence, LookAtDrive(drive)))
        return true;
    const wxString text(
        Translate(L"The camera's drive is no longer at %s. Plug the camera back in there and press OK again."));
    wxMessageBox(wxString::Format(text, PathText(drive)), "Error", wxOK | wxCENTRE);
    return false;
}

bool kivoraDialog::LoadSettingsFile()
{
    const std::optional<VersionRecord> record = ReadVersionFile(drive);
    if (!record)
        return false;

    CameraSettings settings = SettingsFromVersion(*record, qvgaCheck);
    // The QVGA rule applies to them as to the camera's own, in the mark
    // rule below.
    if (const std::optional<WaitingSettings> waiting = ReadWaitingSettings(drive))
    {
        settings = waiting->contents.settings;
        ShowWaitingSettings(*waiting);
    }
    RadioBoxResolution->SetSelection(settings.resolution);
    RadioBoxFrameRate->SetSelection(settings.frameRate);
    RadioBoxRecordTime->SetSelection(settings.recordTime);
    CheckBoxTimestamp->SetValue(settings.timestamp);
    CheckBoxDS->SetValue(settings.descriptionMark);
    CheckBoxIndiLight->SetValue(settings.indicatorLight);
    TextCtrlVersion->SetValue(record->firmware);
    // The enabled states and the mark's text follow the values.
    UpdateMarkControls();
    return true;
}

void kivoraDialog::ShowWaitingSettings(const WaitingSettings& waiting)
{
    const wxDateTime written(std::chrono::system_clock::to_time_t(waiting.written));
    const wxString text = wxString::Format(
        wxString(Translate(L"The settings written on %s at %s wait for the camera's restart.")),
        written.Format("%x"), written.Format("%X"));
    auto* waitingLine = new wxStaticText(this, wxID_ANY, wxControl::EscapeMnemonics(text), wxDefaultPosition,
                                   wxDefaultSize, 0, "ID_STATICTEXTWAITING");
    // Between the controls and the buttons, across the dialog.
    BoxSizerTop->Insert(1, waitingLine, 0, wxLEFT | wxRIGHT | wxEXPAND, FromDIP(10));
    BoxSizerTop->SetSizeHints(this);
}

const wxFont& kivoraDialog::MeasuredMarkFont()
{
    if (!markFont.IsOk())
        markFont = MarkFont();
    return markFont;
}

void kivoraDialog::DrawMark(wxMemoryDC& dc, int top)
{
    dc.SetTextForeground(markOutline);
    for (const wxPoint& offset : {wxPoint(0, 1), wxPoint(1, 0), wxPoint(2, 1), wxPoint(1, 2)})
        dc.DrawText(markText, offset.x, top + offset.y);
    dc.SetTextForeground(markColour);
    dc.DrawText(markText, 1, top + 1);
}

void kivoraDialog::OnWatermarkText(wxCommandEvent&)
{
    markText = TextCtrlWatermark->GetValue();
    {
        wxMemoryDC dc(*previewBitmap);
        PrepareCanvas(dc);
        // An empty field, as at every start, only clears the preview.
        if (!markText.empty())
        {
            dc.SetFont(MeasuredMarkFont());
            while (dc.GetTextExtent(markText).x >= previewWidth)
                markText.RemoveLast();
            DrawMark(dc, 0);
        }
    }
    ShowPreview();
    DescribePreview(markText.empty() ? PreviewShows::nothing : PreviewShows::typedMark);
}

wxImage kivoraDialog::RenderMarkPicture()
{
    wxBitmap canvas(kMarkPictureWidth, kMarkPictureHeight, -1);
    {
        wxMemoryDC dc(canvas);
        PrepareCanvas(dc);
        dc.SetFont(MeasuredMarkFont());
        // The preview draws the same text at row 0, and shows only its 16
        // rows: a font that reaches lower (Wine's does) must not put in
        // the camera's picture what the preview never showed.
        dc.SetClippingRegion(0, kMarkTextTop, kMarkPictureWidth, kMarkTextRows);
        DrawMark(dc, kMarkTextTop);
    }
    return canvas.ConvertToImage();
}

// The camera's pixels stay as drawn; only what the screen shows is scaled.
void kivoraDialog::ShowPreview()
{
    StaticBitmapWM->SetBitmap(PictureForDisplay(previewBitmap->ConvertToImage(), StaticBitmapWM->GetDPIScaleFactor(),
                                                previewMagnification));
}

// Moved to a screen of other scaling.
void kivoraDialog::OnDpiChanged(wxDPIChangedEvent& event)
{
    ShowPreview();
    event.Skip();
}

bool kivoraDialog::LoadWatermarkFile()
{
    std::vector<uint8_t> bytes;
    if (!ReadWatermarkFile(drive, bytes))
        return false;
    std::vector<uint8_t> rgb = DecodeWatermark(bytes.data(), bytes.size());
    const wxImage picture(kWatermarkFileWidth, kWatermarkFileHeight, rgb.data(), true);
    const wxImage strip = picture.GetSubImage(wxRect(0, storedPreviewTop, previewWidth, previewHeight));
    delete previewBitmap;
    previewBitmap = new wxBitmap(strip, -1);
    ShowPreview();
    DescribePreview(PreviewShows::storedMark);
    return true;
}

bool kivoraDialog::WriteWatermarkFile(const wxImage& picture, std::error_code& error)
{
    const std::vector<uint8_t> bytes = EncodeWatermark(picture.GetData(), picture.GetWidth(), picture.GetHeight());
    return WriteCameraFile(drive, kWatermarkFileName, bytes.data(), bytes.size(), error);
}

void kivoraDialog::OnOkClick(wxCommandEvent&)
{
    if (!DriveStillInPlace())
        return;
    CameraSettings settings;
    const wxDateTime now = clock();
    settings.resolution = RadioBoxResolution->GetSelection();
    settings.frameRate = RadioBoxFrameRate->GetSelection();
    settings.recordTime = RadioBoxRecordTime->GetSelection();
    settings.timestamp = CheckBoxTimestamp->GetValue();
    settings.descriptionMark = CheckBoxDS->GetValue();
    settings.indicatorLight = CheckBoxIndiLight->GetValue();
    const ConfigRecord record = BuildConfigRecord(now, settings);

    std::error_code error;
    if (!WriteCameraFile(drive, kConfigFileName, record.data(), record.size(), error))
    {
        ReportWriteFailure(kConfigFileName, error, false);
        return;
    }
    if (settings.descriptionMark && !TextCtrlWatermark->IsEmpty() && !WriteWatermarkFile(RenderMarkPicture(), error))
    {
        ReportWriteFailure(kWatermarkFileName, error, true);
        return;
    }
    wxMessageBox(wxString(Translate(L"Please reboot the device in 20 seconds to bring the config into effect!")),
                 "Message", wxOK | wxCENTRE);
    Close(false);
}
