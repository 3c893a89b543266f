#include "dialog/kivoraDialog.h"

#include "KivoraVersion.h"
#include "device/CameraFiles.h"
#include "device/LocalTime.h"
#include "device/SettingsRecords.h"
#include "dialog/Accessibility.h"
#include "dialog/FieldHeight.h"
#include "dialog/MarkPixels.h"
#include "dialog/MessageBox.h"
#include "dialog/ProgramIcon.h"
#include "i18n/Translation.h"

#include <algorithm>
#include <array>
#include <cwchar>

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

bool g_qvgaCheck = true;

const long kivoraDialog::ID_STATICTEXT1 = wxNewId();
const long kivoraDialog::ID_RADIOBOXRESOLUTION = wxNewId();
const long kivoraDialog::ID_STATICTEXT2 = wxNewId();
const long kivoraDialog::ID_RADIOBOXFRAMERATE = wxNewId();
const long kivoraDialog::ID_STATICTEXT3 = wxNewId();
const long kivoraDialog::ID_RADIOBOXRECORDTIME = wxNewId();
const long kivoraDialog::ID_CHECKBOXINDILIGHT = wxNewId();
const long kivoraDialog::ID_CHECKBOXTIMESTAMP = wxNewId();
const long kivoraDialog::ID_CHECKBOXDS = wxNewId();
const long kivoraDialog::ID_STATICTEXT7 = wxNewId();
const long kivoraDialog::ID_TEXTCTRLWATERMARK = wxNewId();
const long kivoraDialog::ID_STATICTEXTDT = wxNewId();
const long kivoraDialog::ID_TEXTCTRLDATETIME = wxNewId();
const long kivoraDialog::ID_STATICTEXT5 = wxNewId();
const long kivoraDialog::ID_TEXTCTRLVERSION = wxNewId();
const long kivoraDialog::ID_STATICTEXT4 = wxNewId();
const long kivoraDialog::ID_STATICBITMAPWM = wxNewId();
const long kivoraDialog::ID_BUTTONOK = wxNewId();
const long kivoraDialog::ID_BUTTONQUIT = wxNewId();
const long kivoraDialog::ID_BUTTONDEFAULT = wxNewId();
const long kivoraDialog::ID_TIMERCLOCK = wxNewId();

namespace
{

// Sizer flags. wxWidgets 2.8 let wxEXPAND win over alignment flags; 3.2
// lets alignment win and asserts on the mix, so expanded items carry
// wxEXPAND alone, which lays them out as before.
constexpr int expanded = wxALL | wxEXPAND;
constexpr int centred = wxALL | wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL;
constexpr int label = wxALL | wxALIGN_CENTER_VERTICAL;

// The border around each control, in pixels at 100 % scaling.
constexpr int border = 5;

wxString Tr(const wchar_t* text)
{
    return wxString(Translate(text));
}

// The English labels with their access keys. The catalog is keyed by the
// plain English texts, so a translated label keeps its exact text and only
// a run that shows English gets the keys.
struct AccessKeyLabel
{
    const wchar_t* text;
    const wchar_t* withKey;
};

const AccessKeyLabel accessKeyLabels[] = {
    {L"OK", L"&OK"},
    {L"Quit", L"&Quit"},
    {L"Set to Default", L"&Set to Default"},
    {L"Enable indicator light", L"Enable indicator &light"},
    {L"Enable timestamp", L"Enable &timestamp"},
    {L"Enable description mark", L"Enable &description mark"},
};

wxString TrWithAccessKey(const wchar_t* text)
{
    const wchar_t* shown = Translate(text);
    if (shown != text)
        return shown;
    for (const AccessKeyLabel& label : accessKeyLabels)
        if (std::wcscmp(label.text, text) == 0)
            return label.withKey;
    return text;
}

wxStaticText* AddLabel(wxWindow* parent, wxSizer* sizer, long id, const char* name, const wchar_t* text,
                       int extraFlags = 0)
{
    auto* control = new wxStaticText(parent, id, Tr(text), wxDefaultPosition, wxDefaultSize, 0, name);
    sizer->Add(control, 1, label | extraFlags, parent->FromDIP(border));
    return control;
}

// One row of choices: major dimension 1 with wxRA_SPECIFY_ROWS.
template <size_t Items>
wxRadioBox* MakeRadioBox(wxWindow* parent, long id, const char* name, const std::array<const wchar_t*, Items>& texts)
{
    wxArrayString choices;
    for (const wchar_t* text : texts)
        choices.Add(Tr(text));
    return new wxRadioBox(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, choices, 1,
                          wxRA_SPECIFY_ROWS, wxDefaultValidator, name);
}

// The label column is at least 90 pixels wide. A fixed 90 would cut a
// label that the desktop's font draws wider ("Description Mark" in a 10pt
// GTK font), so a wider label keeps its own width.
void WidenLabel(wxStaticText* label)
{
    label->SetMinSize(wxSize(std::max(label->FromDIP(90), label->GetBestSize().x), -1));
}

wxCheckBox* AddCheckBox(wxWindow* parent, wxSizer* sizer, long id, const char* name, const wchar_t* text)
{
    auto* control = new wxCheckBox(parent, id, TrWithAccessKey(text), wxDefaultPosition, wxDefaultSize, 0,
                                   wxDefaultValidator, name);
    control->SetValue(false);
    sizer->Add(control, 1, centred, parent->FromDIP(border));
    return control;
}

// A line under the control before it, shown only while it has something
// to say; hidden, it takes no room.
wxStaticText* AddHiddenLine(wxWindow* parent, wxSizer* sizer, const char* name)
{
    auto* line = new wxStaticText(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, name);
    line->Hide();
    sizer->Add(line, 0, wxLEFT | wxRIGHT | wxBOTTOM, parent->FromDIP(border));
    return line;
}

wxTextCtrl* MakeTextCtrl(wxWindow* parent, long id, const char* name, long style)
{
    return new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, style,
                          wxDefaultValidator, name);
}

wxButton* AddButton(wxWindow* parent, wxSizer* sizer, long id, const char* name, const wchar_t* text,
                    int buttonBorder)
{
    auto* control = new wxButton(parent, id, TrWithAccessKey(text), wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, name);
    sizer->Add(control, 1, centred, parent->FromDIP(buttonBorder));
    return control;
}

// The widest text of the running locale's "%c", as the clock shows it:
// every month and weekday name, a morning and an evening hour (12-hour
// clocks add AM or PM, 24-hour ones two digits), two-digit days. The
// month's and the weekday's names stand apart in the text, so the widest
// month is found on one weekday, and then every weekday and both hours in
// it: 26 texts measured instead of all 168.
int WidestClockText(const wxWindow* field)
{
    const auto width = [field](int month, int day, int hour) {
        const wxDateTime at(day, static_cast<wxDateTime::Month>(month), 2026, hour, 58, 58);
        return field->GetTextExtent(at.Format()).x;
    };
    // The 22nd to the 28th of a month hold each weekday once.
    const auto wednesday = [](int month) {
        const wxDateTime first(22, static_cast<wxDateTime::Month>(month), 2026);
        return 22 + (wxDateTime::Wed - first.GetWeekDay() + 7) % 7;
    };
    int widestMonth = wxDateTime::Jan;
    int widest = width(widestMonth, wednesday(widestMonth), 22);
    for (int month = wxDateTime::Feb; month <= wxDateTime::Dec; ++month)
        if (const int monthWidth = width(month, wednesday(month), 22); monthWidth > widest)
        {
            widest = monthWidth;
            widestMonth = month;
        }
    for (int day = 22; day < 22 + 7; ++day)
        for (int hour : {10, 22})
            widest = std::max(widest, width(widestMonth, day, hour));
    return widest;
}

// "CAM" for /media/me/CAM and /media/me/CAM/; the root keeps its path.
wxString DriveName(const std::filesystem::path& drive)
{
    const std::filesystem::path normal = drive.lexically_normal();
    const std::filesystem::path name = normal.has_filename() ? normal.filename() : normal.parent_path().filename();
    return kivora::PathText(name.empty() ? normal : name);
}

} // namespace

kivoraDialog::kivoraDialog(wxWindow* parent, wxWindowID, std::filesystem::path drive)
    : clock([] { return wxDateTime::UNow(); }), drive(std::move(drive))
{
    BuildTranslationCatalogs();
    Create(parent, wxID_ANY, Tr(L"Config"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
           "wxID_ANY");

    BoxSizerTop = new wxBoxSizer(wxVERTICAL);
    auto* FlexGridSizerMain = new wxFlexGridSizer(3, 1, 0, 0);
    auto* FlexGridSizerSettings = new wxFlexGridSizer(0, 2, 0, 0);

    StaticText1 = AddLabel(this, FlexGridSizerSettings, ID_STATICTEXT1, "ID_STATICTEXT1", L"Resolution");
    RadioBoxResolution = MakeRadioBox(this, ID_RADIOBOXRESOLUTION, "ID_RADIOBOXRESOLUTION", kivora::kResolutionTexts);
    RadioBoxResolution->SetMinSize(FromDIP(wxSize(432, -1)));
    FlexGridSizerSettings->Add(RadioBoxResolution, 1, expanded, FromDIP(border));

    StaticText2 = AddLabel(this, FlexGridSizerSettings, ID_STATICTEXT2, "ID_STATICTEXT2", L"Frame Rate");
    RadioBoxFrameRate = MakeRadioBox(this, ID_RADIOBOXFRAMERATE, "ID_RADIOBOXFRAMERATE", kivora::kFrameRateTexts);
    FlexGridSizerSettings->Add(RadioBoxFrameRate, 1, expanded, FromDIP(border));

    StaticText3 = AddLabel(this, FlexGridSizerSettings, ID_STATICTEXT3, "ID_STATICTEXT3", L"Record Time");
    WidenLabel(StaticText3);
    RadioBoxRecordTime = MakeRadioBox(this, ID_RADIOBOXRECORDTIME, "ID_RADIOBOXRECORDTIME", kivora::kRecordTimeTexts);
    FlexGridSizerSettings->Add(RadioBoxRecordTime, 1, expanded, FromDIP(border));

    for (wxRadioBox* box : {RadioBoxResolution, RadioBoxFrameRate, RadioBoxRecordTime})
        kivora::ChooseRadioItemsWithArrows(box);

    FlexGridSizerSettings->Add(-1, -1, 1, centred, FromDIP(border));
    auto* BoxSizerCheckBoxes = new wxBoxSizer(wxHORIZONTAL);
    CheckBoxIndiLight = AddCheckBox(this, BoxSizerCheckBoxes, ID_CHECKBOXINDILIGHT, "ID_CHECKBOXINDILIGHT",
                                    L"Enable indicator light");
    CheckBoxTimestamp = AddCheckBox(this, BoxSizerCheckBoxes, ID_CHECKBOXTIMESTAMP, "ID_CHECKBOXTIMESTAMP",
                                    L"Enable timestamp");
    CheckBoxDS = AddCheckBox(this, BoxSizerCheckBoxes, ID_CHECKBOXDS, "ID_CHECKBOXDS",
                             L"Enable description mark");
    FlexGridSizerSettings->Add(BoxSizerCheckBoxes, 1, expanded, 0);
    FlexGridSizerSettings->AddSpacer(0);
    StaticTextLock = AddHiddenLine(this, FlexGridSizerSettings, "ID_STATICTEXTLOCK");
    FlexGridSizerMain->Add(FlexGridSizerSettings, 1, expanded, FromDIP(border));

    auto* FlexGridSizerLower = new wxFlexGridSizer(0, 2, 0, 0);
    auto* FlexGridSizerTexts = new wxFlexGridSizer(0, 2, 0, 0);
    StaticText7 = AddLabel(this, FlexGridSizerTexts, ID_STATICTEXT7, "ID_STATICTEXT7", L"Description Mark");
    WidenLabel(StaticText7);
    TextCtrlWatermark = MakeTextCtrl(this, ID_TEXTCTRLWATERMARK, "ID_TEXTCTRLWATERMARK", 0);
    TextCtrlWatermark->SetMaxLength(30);
    FlexGridSizerTexts->Add(TextCtrlWatermark, 1, expanded, FromDIP(border));
    FlexGridSizerTexts->AddSpacer(0);
    StaticTextMarkFit = AddHiddenLine(this, FlexGridSizerTexts, "ID_STATICTEXTMARKFIT");
    StaticTextDT = AddLabel(this, FlexGridSizerTexts, ID_STATICTEXTDT, "ID_STATICTEXTDT", L"Date Time");
    TextCtrlDateTime = MakeTextCtrl(this, ID_TEXTCTRLDATETIME, "ID_TEXTCTRLDATETIME", wxTE_READONLY);
    FlexGridSizerTexts->Add(TextCtrlDateTime, 1, expanded, FromDIP(border));
    // The version row is hidden once the size is fitted, yet keeps its
    // place: wxGTK 3 fits the dialog once more when it is first shown.
    StaticText5 = AddLabel(this, FlexGridSizerTexts, ID_STATICTEXT5, "ID_STATICTEXT5", L"Version",
                           wxRESERVE_SPACE_EVEN_IF_HIDDEN);
    TextCtrlVersion = MakeTextCtrl(this, ID_TEXTCTRLVERSION, "ID_TEXTCTRLVERSION", wxTE_READONLY);
    FlexGridSizerTexts->Add(TextCtrlVersion, 1, expanded | wxRESERVE_SPACE_EVEN_IF_HIDDEN, FromDIP(border));
    FitTextFields();
    FlexGridSizerLower->Add(FlexGridSizerTexts, 1, expanded, FromDIP(border));

    auto* FlexGridSizerDemo = new wxFlexGridSizer(0, 1, 0, 0);
    StaticText4 = AddLabel(this, FlexGridSizerDemo, ID_STATICTEXT4, "ID_STATICTEXT4", L"Description Mark Demo:");
    // Sized in DIPs: the preview shows the camera's 96x16 pixels magnified
    // by the display's scaling.
    StaticBitmapWM = new wxStaticBitmap(this, ID_STATICBITMAPWM, wxNullBitmap, wxDefaultPosition,
                                        FromDIP(wxSize(96, 20)), 0, "ID_STATICBITMAPWM");
    FlexGridSizerDemo->Add(StaticBitmapWM, 1, centred, FromDIP(border));
    FlexGridSizerLower->Add(FlexGridSizerDemo, 1, expanded, FromDIP(border));
    FlexGridSizerMain->Add(FlexGridSizerLower, 1, expanded, 0);
    BoxSizerTop->Add(FlexGridSizerMain, 1, expanded, FromDIP(border));

    BoxSizerButtons = new wxBoxSizer(wxHORIZONTAL);
    ButtonOK = AddButton(this, BoxSizerButtons, ID_BUTTONOK, "ID_BUTTONOK", L"OK", 4);
    ButtonOK->SetDefault();
    ButtonQuit = AddButton(this, BoxSizerButtons, ID_BUTTONQUIT, "ID_BUTTONQUIT", L"Quit", 4);
    ButtonDefault = AddButton(this, BoxSizerButtons, ID_BUTTONDEFAULT, "ID_BUTTONDEFAULT", L"Set to Default", 5);
    BoxSizerTop->Add(BoxSizerButtons, 0, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL, 4);
    AddDriveLine();

    SetSizer(BoxSizerTop);
    clockTimer.SetOwner(this, ID_TIMERCLOCK);
    clockTimer.Start(500, wxTIMER_CONTINUOUS);
    BoxSizerTop->SetSizeHints(this);

    Bind(wxEVT_RADIOBOX, &kivoraDialog::OnResolutionSelect, this, ID_RADIOBOXRESOLUTION);
    Bind(wxEVT_CHECKBOX, &kivoraDialog::OnDescriptionMarkClick, this, ID_CHECKBOXDS);
    Bind(wxEVT_TEXT, &kivoraDialog::OnWatermarkText, this, ID_TEXTCTRLWATERMARK);
    Bind(wxEVT_BUTTON, &kivoraDialog::OnOkClick, this, ID_BUTTONOK);
    Bind(wxEVT_BUTTON, &kivoraDialog::OnQuitClick, this, ID_BUTTONQUIT);
    Bind(wxEVT_BUTTON, &kivoraDialog::OnDefaultClick, this, ID_BUTTONDEFAULT);
    Bind(wxEVT_TIMER, &kivoraDialog::OnClockTimer, this, ID_TIMERCLOCK);
    Bind(wxEVT_DPI_CHANGED, &kivoraDialog::OnDpiChanged, this);
    // wxWidgets 2.8 ended a dialog on Escape whatever its buttons; 3.2 only
    // clicks a Cancel or OK button, and this dialog's carry ids of their own.
    Bind(wxEVT_CHAR_HOOK, &kivoraDialog::OnCharHook, this);
    Bind(wxEVT_IDLE, &kivoraDialog::OnFirstIdle, this);

    // Hidden only now, so that the fitted size counts their row.
    StaticText5->Show(false);
    TextCtrlVersion->Show(false);
    SetTitle(GetTitle() + " V" + programVersion);
    ShowDrive();

    markColour = wxColour(200, 191, 48);
    markOutline = wxColour(43, 43, 43);
    previewBitmap = new wxBitmap(96, 16, -1);
    {
        // A new bitmap's pixels are undefined; the preview starts black.
        wxMemoryDC dc(*previewBitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
    }
    ShowPreview();
    DescribePreview(PreviewShows::nothing);
    qvgaCheck = g_qvgaCheck;
    SetIcons(ProgramIcon());

    LoadInitialState();
}

kivoraDialog::~kivoraDialog()
{
    delete previewBitmap;
}

// The title names the drive after the version, so that the window says
// which camera OK will write to; the line under the buttons has the whole
// path. A plain hyphen: X titles beyond Latin-1 go through Xlib's locale
// converters, which cost a third of a megabyte and a few milliseconds.
void kivoraDialog::ShowDrive()
{
    if (drive.empty())
        return;
    SetTitle(GetTitle() + " - " + DriveName(drive));
}

void kivoraDialog::AddDriveLine()
{
    if (drive.empty())
        return;
    const wxString path = kivora::PathText(drive);
    // An "&" in the path is shown, not taken for an access key.
    auto* line = new wxStaticText(this, wxID_ANY, wxControl::EscapeMnemonics(path), wxDefaultPosition,
                                  wxDefaultSize, wxST_ELLIPSIZE_MIDDLE, "ID_STATICTEXTDRIVE");
    // A long path is shortened in its middle rather than widening the
    // dialog; then, and only then, the line's own tooltip has it whole.
    line->SetMinSize(wxSize(FromDIP(60), -1));
    line->Bind(wxEVT_SIZE, [line, path](wxSizeEvent& event) {
        event.Skip();
        const bool shortened = line->GetTextExtent(path).x > event.GetSize().x;
        if (shortened && !line->GetToolTip())
            line->SetToolTip(path);
        else if (!shortened && line->GetToolTip())
            line->UnsetToolTip();
    });
    BoxSizerTop->Add(line, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, FromDIP(2 * border));
}

void kivoraDialog::FitTextFields()
{
    // The toolkit's own height of a field in the desktop's font; the best
    // size that wxWidgets gives is a fixed one that a large font outgrows.
    const int height = kivora::FieldHeight(TextCtrlWatermark);
    TextCtrlWatermark->SetMinSize(wxSize(FromDIP(292), height));
    TextCtrlVersion->SetMinSize(wxSize(-1, height));
    TextCtrlDateTime->SetMinSize(
        wxSize(TextCtrlDateTime->GetSizeFromTextSize(WidestClockText(TextCtrlDateTime)).x, height));
}

// Once on screen: GTK knows a field's full margins and height only when it
// has styled the field there, so the fields are fitted once more; and the
// toolkit has related labels and controls by its own guess by then.
void kivoraDialog::OnFirstIdle(wxIdleEvent& event)
{
    event.Skip();
    if (!IsShownOnScreen())
        return;
    Unbind(wxEVT_IDLE, &kivoraDialog::OnFirstIdle, this);
    // The keyboard starts at the first control, so that Escape leaves from
    // the first moment: with no control focused, only Enter did something.
    // A control that the user or the toolkit has focused by now keeps it;
    // putting a row's items in order takes it from them, so they get it
    // back. GTK places it among a row's items only once they are shown.
    wxWindow* const focused = FindFocus();
    RelateLabels();
    if (!focused)
        RadioBoxResolution->SetFocus();
    else if (dynamic_cast<wxRadioBox*>(focused))
        focused->SetFocus();
    FitTextFields();
    BoxSizerTop->SetSizeHints(this);
    // A field that grew inside a dialog of unchanged size is placed anew
    // only by a layout of its own: no size event comes.
    Layout();
}

void kivoraDialog::RelateLabels()
{
    // The toolkit lets a label, or a radio box's empty title, name the
    // next control that takes the keyboard: the preview's label named OK,
    // the last radio box's title the indicator light's box.
    kivora::RelateLabel(StaticText4, StaticBitmapWM);
    for (wxRadioBox* box : {RadioBoxResolution, RadioBoxFrameRate, RadioBoxRecordTime})
    {
        kivora::RelateLabel(box, nullptr);
        kivora::PutRadioItemsInOrder(box);
    }
}

// A visible line, as neither the keyboard nor Windows reaches the tooltip
// of a disabled control; the tooltips tell it to the mouse and, through
// GTK, to screen readers on the boxes themselves.
void kivoraDialog::ExplainLock(bool locked)
{
    const wxString why = Tr(L"QVGA records without the timestamp and the description mark.\n"
                            L"To allow them, start kivora with -n (the README says how).");
    for (wxCheckBox* box : {CheckBoxTimestamp, CheckBoxDS})
    {
        if (locked)
            box->SetToolTip(why);
        else
            box->UnsetToolTip();
    }
    ShowLine(StaticTextLock, locked ? why : wxString());
}

void kivoraDialog::ShowMarkFit(size_t fitted, size_t typed)
{
    const wxString text = fitted < typed ? wxString::Format(Tr(L"%d of %d characters fit"), static_cast<int>(fitted),
                                                            static_cast<int>(typed))
                                         : wxString();
    if (text == StaticTextMarkFit->GetLabel())
        return;
    kivora::DescribeControl(TextCtrlWatermark, text);
    ShowLine(StaticTextMarkFit, text);
}

void kivoraDialog::ShowLine(wxStaticText* line, const wxString& text)
{
    line->SetLabel(text);
    if (line->IsShown() == !text.empty())
        return;
    line->Show(!text.empty());
    BoxSizerTop->SetSizeHints(this);
}

void kivoraDialog::DescribePreview(PreviewShows shown)
{
    switch (shown)
    {
    case PreviewShows::nothing:
        kivora::DescribePicture(StaticBitmapWM, Tr(L"Description mark preview: empty"),
                                Tr(L"The camera burns no description mark into the video."));
        break;
    case PreviewShows::typedMark:
        kivora::DescribePicture(StaticBitmapWM,
                                wxString::Format(Tr(L"Description mark preview: %s"), markText),
                                Tr(L"The text as the camera will burn it into the video."));
        break;
    case PreviewShows::storedMark:
        kivora::DescribePicture(StaticBitmapWM, Tr(L"Description mark preview: the mark stored on the camera"),
                                Tr(L"The picture in WM.BIN, as the camera burns it into the video."));
        break;
    }
}

void kivoraDialog::SetClock(std::function<wxDateTime()> newClock)
{
    clock = std::move(newClock);
}

void kivoraDialog::UpdateMarkControls()
{
    const bool locked = kivora::QvgaLocksMark(RadioBoxResolution->GetSelection(), qvgaCheck);
    ExplainLock(locked);
    if (locked)
    {
        CheckBoxDS->Enable(false);
        CheckBoxDS->SetValue(false);
        CheckBoxTimestamp->Enable(false);
        CheckBoxTimestamp->SetValue(false);
        TextCtrlWatermark->Enable(false);
    }
    else
    {
        CheckBoxDS->Enable(true);
        CheckBoxTimestamp->Enable(true);
        TextCtrlWatermark->Enable(true);
    }

    if (CheckBoxDS->GetValue())
    {
        TextCtrlWatermark->Enable(true);
        // The field may be empty, and the stored mark then shows.
        RedrawPreview();
    }
    else
    {
        TextCtrlWatermark->Enable(false);
        // SetValue, unlike Clear, reports the change also when the text
        // was empty already, so the preview is redrawn every time.
        TextCtrlWatermark->SetValue(wxEmptyString);
    }
}

void kivoraDialog::ApplyDefaults()
{
    RadioBoxResolution->SetSelection(0);
    RadioBoxFrameRate->SetSelection(1);
    RadioBoxRecordTime->SetSelection(0);
    CheckBoxIndiLight->SetValue(true);
    CheckBoxTimestamp->SetValue(false);
    CheckBoxTimestamp->Enable(true);
    CheckBoxDS->SetValue(false);
    UpdateMarkControls();
}

void kivoraDialog::LoadInitialState()
{
    presence = kivora::LookAtDrive(drive);
    LoadWatermarkFile();
    if (LoadSettingsFile())
        return;
    // Which folder, and what comes next.
    std::error_code error;
    const std::filesystem::path folder = drive.empty() ? std::filesystem::current_path(error) : drive;
    const wxString next = wxString::Format(Tr(L"The dialog shows the factory settings; OK writes them to %s."),
                                           kivora::PathText(folder));
    kivora::ShowMessageBox(Tr(L"No configuration files") + "\n" + next, "Message", wxOK | wxCENTRE);
    ApplyDefaults();
}

void kivoraDialog::OnResolutionSelect(wxCommandEvent&)
{
    UpdateMarkControls();
}

void kivoraDialog::OnDescriptionMarkClick(wxCommandEvent&)
{
    UpdateMarkControls();
}

void kivoraDialog::OnDefaultClick(wxCommandEvent&)
{
    ApplyDefaults();
}

void kivoraDialog::OnQuitClick(wxCommandEvent&)
{
    Close(false);
}

void kivoraDialog::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE)
        Close(false);
    else
        event.Skip();
}

// The wall-clock time OK would stamp, in the same time zone. It ticks
// twice a second, so that the field never lags by more than half a second,
// and is rewritten only when its text changes, at most once a second: a
// screen reader hears no more, and the caret and a selection stay, so that
// the time can be read and copied.
void kivoraDialog::OnClockTimer(wxTimerEvent&)
{
    const wxString shown = wxDateTime().Set(kivora::LocalTime(clock())).Format();
    if (shown == TextCtrlDateTime->GetValue())
        return;
    long from = 0;
    long to = 0;
    TextCtrlDateTime->GetSelection(&from, &to);
    const bool caretAtStart = TextCtrlDateTime->GetInsertionPoint() == from;
    TextCtrlDateTime->ChangeValue(shown);
    const long end = TextCtrlDateTime->GetLastPosition();
    from = std::min(from, end);
    to = std::min(to, end);
    // The caret goes where the first position given puts it.
    if (caretAtStart)
        TextCtrlDateTime->SetSelection(from, to);
    else
        TextCtrlDateTime->SetSelection(to, from);
}
