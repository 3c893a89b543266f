#include "dialog/kivoraDialog.h"

#include "KivoraVersion.h"
#include "device/CameraFiles.h"
#include "device/DriveDiscovery.h"
#include "device/LocalTime.h"
#include "device/SettingsRecords.h"
#include "dialog/Accessibility.h"
#include "dialog/FieldHeight.h"
#include "dialog/LockAdvice.h"
#include "dialog/MarkDrawing.h"
#include "dialog/MarkPixels.h"
#include "dialog/MessageBox.h"
#include "dialog/NativeWindow.h"
#include "dialog/ProgramIcon.h"
#include "i18n/Translation.h"

#include <algorithm>
#include <array>
#include <cwchar>
#include <iterator>
#include <utility>

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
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

// The text in the run's language, as the toolkit takes it.
wxString Translated(const wchar_t* text)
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
    {L"Resolution", L"&Resolution"},
    {L"Frame Rate", L"&Frame Rate"},
    {L"Record Time", L"R&ecord Time"},
    {L"Description Mark", L"Description &Mark"},
};

// A label as shown: its translation, or in English with its access key.
wxString TranslatedOrWithAccessKey(const wchar_t* text)
{
    const wchar_t* shown = Translate(text);
    if (shown != text)
        return shown;
    for (const AccessKeyLabel& label : accessKeyLabels)
        if (std::wcscmp(label.text, text) == 0)
            return label.withKey;
    return text;
}

// The label, check box and button helpers take the English text, marked
// with wxTRANSLATE where it is written: the catalog's tests find the texts
// the program translates by Translate, Translated and that mark.
wxStaticText* AddLabel(wxWindow* parent, wxSizer* sizer, long id, const char* name, const wchar_t* text,
                       int extraFlags = 0)
{
    auto* control = new wxStaticText(parent, id, TranslatedOrWithAccessKey(text), wxDefaultPosition, wxDefaultSize, 0,
                                     name);
    sizer->Add(control, 1, label | extraFlags, parent->FromDIP(border));
    return control;
}

// One row of choices: major dimension 1 with wxRA_SPECIFY_ROWS, its items
// in the order they are seen.
template <size_t Items>
wxRadioBox* MakeRadioBox(wxWindow* parent, long id, const char* name, const std::array<const wchar_t*, Items>& texts)
{
    wxArrayString choices;
    for (const wchar_t* text : texts)
        choices.Add(Translated(text));
    // Given a size, the box is not measured before its items are put in
    // order: GTK would style the items added anew once more, and draw the
    // chosen item's dot again from the theme's picture, work that the
    // start-up then does twice for nothing.
    auto* box = new wxRadioBox(parent, id, wxEmptyString, wxDefaultPosition, wxSize(1, 1), choices, 1,
                               wxRA_SPECIFY_ROWS, wxDefaultValidator, name);
    kivora::PutRadioItemsInOrder(box);
    kivora::LeaveOutEmptyTitle(box);
    box->SetInitialSize();
    return box;
}

// The control at least `width` DIPs wide. A fixed width would cut a text
// that the desktop's font draws wider ("Description Mark" in a 10pt GTK
// font, the resolutions at 22 points), so a wider control keeps its own.
void Widen(wxWindow* control, int width)
{
    control->SetMinSize(wxSize(std::max(control->FromDIP(width), control->GetBestSize().x), -1));
}

// The label column is at least 90 pixels wide.
constexpr int labelWidth = 90;

wxCheckBox* AddCheckBox(wxWindow* parent, wxSizer* sizer, long id, const char* name, const wchar_t* text)
{
    auto* control = new wxCheckBox(parent, id, TranslatedOrWithAccessKey(text), wxDefaultPosition, wxDefaultSize, 0,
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
    return new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, style, wxDefaultValidator, name);
}

wxButton* AddButton(wxWindow* parent, wxSizer* sizer, long id, const char* name, const wchar_t* text, int buttonBorder)
{
    auto* control = new wxButton(parent, id, TranslatedOrWithAccessKey(text), wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, name);
    sizer->Add(control, 1, centred, parent->FromDIP(buttonBorder));
    return control;
}

// The widest text of the running locale's "%c", as the clock shows it:
// every month and weekday name, a morning and an evening hour (12-hour
// clocks add AM or PM, 24-hour ones two digits), two-digit days. The
// month's and the weekday's names and the hour stand apart in the text, so
// the widest month is found on one weekday in the evening, then the widest
// weekday in it, then the morning of that day: 20 texts measured instead of
// all 168.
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
    // The one of `first` to `last` whose text is widest, and its width.
    const auto widestOf = [](int first, int last, const auto& widthOf) {
        std::pair<int, int> widest{first, widthOf(first)};
        for (int item = first + 1; item <= last; ++item)
            if (const int itemWidth = widthOf(item); itemWidth > widest.second)
                widest = {item, itemWidth};
        return widest;
    };
    const int month = widestOf(wxDateTime::Jan, wxDateTime::Dec, [&](int each) {
                          return width(each, wednesday(each), 22);
                      }).first;
    const auto [day, evening] = widestOf(22, 22 + 6, [&](int each) { return width(month, each, 22); });
    return std::max(evening, width(month, day, 10));
}

// How many steps of `unit` pixels a view from `low` to `high` moves to
// show what lies from `from` to `to`, or its start if it is larger.
int StepsToShow(int from, int to, int low, int high, int unit)
{
    int pixels = 0;
    if (from < low)
        pixels = from - low;
    else if (to > high)
        pixels = std::min(to - high, from - low);
    return pixels < 0 ? -((unit - 1 - pixels) / unit) : (pixels + unit - 1) / unit;
}

}  // namespace

kivoraDialog::kivoraDialog(wxWindow* parent, wxWindowID id, std::filesystem::path drive,
                           std::vector<std::filesystem::path> moreDrives)
    : clock([] { return wxDateTime::UNow(); }), drive(std::move(drive)), moreDrives(std::move(moreDrives))
{
    // Every window is named by its id's name, as tests and the desktop's
    // accessibility tools find the controls by it; the program creates the
    // dialog with wxID_ANY.
    Create(parent, id, Translated(L"Config"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "wxID_ANY");
    BoxSizerTop = new wxBoxSizer(wxVERTICAL);
    AddScrolledControls();
    AddLinesAboveButtons();
    AddButtons();
    AddDriveLine();
    SetSizer(BoxSizerTop);
    StartClock();
    ConnectHandlers();
    ConnectWindowEvents();
    StaticText5->Show(false);
    TextCtrlVersion->Show(false);
    ShowTitle();
    // Drawn, shown and named by LoadInitialState, which always sets the
    // mark's controls.
    previewBitmap.Create(kivora::kMarkPreviewWidth, kivora::kMarkPreviewHeight, -1);
    qvgaCheck = g_qvgaCheck;
    kivora::GiveProgramIcon(this);
    LoadInitialState();
    // Last, with every line that the camera's files add.
    FitWithinScreen();
}

void kivoraDialog::AddScrolledControls()
{
    controlsView = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL,
                                        "ID_SCROLLEDCONTROLS");
    controlsView->SetScrollRate(FromDIP(2 * border), FromDIP(2 * border));
    kivora::ShowScrollBars(controlsView);
    controlsPanel = new wxPanel(controlsView, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                                "ID_PANELCONTROLS");
    auto* FlexGridSizerMain = new wxFlexGridSizer(3, 1, 0, 0);
    AddSettingsRows();
    FlexGridSizerMain->Add(FlexGridSizerSettings, 1, expanded, FromDIP(border));
    AddLowerPart();
    FlexGridSizerMain->Add(FlexGridSizerLower, 1, expanded, 0);
    controlsPanel->SetSizer(FlexGridSizerMain);
    auto* BoxSizerView = new wxBoxSizer(wxVERTICAL);
    BoxSizerView->Add(controlsPanel, 1, wxEXPAND);
    controlsView->SetSizer(BoxSizerView);
    BoxSizerTop->Add(controlsView, 1, expanded, FromDIP(border));
}

void kivoraDialog::AddSettingsRows()
{
    wxWindow* const panel = controlsPanel;
    FlexGridSizerSettings = new wxFlexGridSizer(0, 2, 0, 0);
    StaticText1 = AddLabel(panel, FlexGridSizerSettings, ID_STATICTEXT1, "ID_STATICTEXT1", wxTRANSLATE(L"Resolution"));
    RadioBoxResolution = MakeRadioBox(panel, ID_RADIOBOXRESOLUTION, "ID_RADIOBOXRESOLUTION", kivora::kResolutionTexts);
    Widen(RadioBoxResolution, 432);
    FlexGridSizerSettings->Add(RadioBoxResolution, 1, expanded, FromDIP(border));

    StaticText2 = AddLabel(panel, FlexGridSizerSettings, ID_STATICTEXT2, "ID_STATICTEXT2", wxTRANSLATE(L"Frame Rate"));
    RadioBoxFrameRate = MakeRadioBox(panel, ID_RADIOBOXFRAMERATE, "ID_RADIOBOXFRAMERATE", kivora::kFrameRateTexts);
    FlexGridSizerSettings->Add(RadioBoxFrameRate, 1, expanded, FromDIP(border));

    StaticText3 = AddLabel(panel, FlexGridSizerSettings, ID_STATICTEXT3, "ID_STATICTEXT3", wxTRANSLATE(L"Record Time"));
    Widen(StaticText3, labelWidth);
    RadioBoxRecordTime = MakeRadioBox(panel, ID_RADIOBOXRECORDTIME, "ID_RADIOBOXRECORDTIME", kivora::kRecordTimeTexts);
    FlexGridSizerSettings->Add(RadioBoxRecordTime, 1, expanded, FromDIP(border));

    for (wxRadioBox* box : {RadioBoxResolution, RadioBoxFrameRate, RadioBoxRecordTime})
        kivora::ChooseRadioItemsWithArrows(box);

    FlexGridSizerSettings->Add(-1, -1, 1, centred, FromDIP(border));
    AddCheckBoxes();
    FlexGridSizerSettings->Add(GridSizerCheckBoxes, 1, expanded, 0);
    FlexGridSizerSettings->AddSpacer(0);
    StaticTextLock = AddHiddenLine(panel, FlexGridSizerSettings, "ID_STATICTEXTLOCK");
}

void kivoraDialog::AddCheckBoxes()
{
    wxWindow* const panel = controlsPanel;
    // Side by side in cells of one width; FitWithinScreen puts them on more
    // rows when the screen is too narrow for that.
    GridSizerCheckBoxes = new wxGridSizer(0, 3, 0, 0);
    CheckBoxIndiLight = AddCheckBox(panel, GridSizerCheckBoxes, ID_CHECKBOXINDILIGHT, "ID_CHECKBOXINDILIGHT",
                                    wxTRANSLATE(L"Enable indicator light"));
    CheckBoxTimestamp = AddCheckBox(panel, GridSizerCheckBoxes, ID_CHECKBOXTIMESTAMP, "ID_CHECKBOXTIMESTAMP",
                                    wxTRANSLATE(L"Enable timestamp"));
    CheckBoxDS = AddCheckBox(panel, GridSizerCheckBoxes, ID_CHECKBOXDS, "ID_CHECKBOXDS",
                             wxTRANSLATE(L"Enable description mark"));
}

// The text fields, and beside them, or under them on a narrow screen,
// the preview.
void kivoraDialog::AddLowerPart()
{
    FlexGridSizerLower = new wxFlexGridSizer(0, 2, 0, 0);
    FlexGridSizerLower->Add(MakeTextFields(), 1, expanded, FromDIP(border));
    FlexGridSizerLower->Add(MakePreview(), 1, expanded, FromDIP(border));
}

wxSizer* kivoraDialog::MakeTextFields()
{
    wxWindow* const panel = controlsPanel;
    auto* FlexGridSizerTexts = new wxFlexGridSizer(0, 2, 0, 0);
    StaticText7 = AddLabel(panel, FlexGridSizerTexts, ID_STATICTEXT7, "ID_STATICTEXT7",
                           wxTRANSLATE(L"Description Mark"));
    Widen(StaticText7, labelWidth);
    TextCtrlWatermark = MakeTextCtrl(panel, ID_TEXTCTRLWATERMARK, "ID_TEXTCTRLWATERMARK", 0);
    TextCtrlWatermark->SetMaxLength(30);
    FlexGridSizerTexts->Add(TextCtrlWatermark, 1, expanded, FromDIP(border));
    FlexGridSizerTexts->AddSpacer(0);
    StaticTextMarkFit = AddHiddenLine(panel, FlexGridSizerTexts, "ID_STATICTEXTMARKFIT");
    StaticTextDT = AddLabel(panel, FlexGridSizerTexts, ID_STATICTEXTDT, "ID_STATICTEXTDT", wxTRANSLATE(L"Date Time"));
    TextCtrlDateTime = MakeTextCtrl(panel, ID_TEXTCTRLDATETIME, "ID_TEXTCTRLDATETIME", wxTE_READONLY);
    FlexGridSizerTexts->Add(TextCtrlDateTime, 1, expanded, FromDIP(border));
    // The version row is hidden, yet keeps its place: wxGTK 3 fits the
    // dialog once more when it is first shown.
    StaticText5 = AddLabel(panel, FlexGridSizerTexts, ID_STATICTEXT5, "ID_STATICTEXT5", wxTRANSLATE(L"Version"),
                           wxRESERVE_SPACE_EVEN_IF_HIDDEN);
    TextCtrlVersion = MakeTextCtrl(panel, ID_TEXTCTRLVERSION, "ID_TEXTCTRLVERSION", wxTE_READONLY);
    FlexGridSizerTexts->Add(TextCtrlVersion, 1, expanded | wxRESERVE_SPACE_EVEN_IF_HIDDEN, FromDIP(border));
    FitTextFields();
    return FlexGridSizerTexts;
}

wxSizer* kivoraDialog::MakePreview()
{
    auto* FlexGridSizerDemo = new wxFlexGridSizer(0, 1, 0, 0);
    StaticText4 = AddLabel(controlsPanel, FlexGridSizerDemo, ID_STATICTEXT4, "ID_STATICTEXT4",
                           wxTRANSLATE(L"Description Mark Demo:"));
    // Sized in DIPs: the preview shows the camera's 96x16 pixels magnified
    // by the display's scaling, and by whole pixels more beside a large
    // font. It is as large as its picture, so that the frame drawn around
    // it lies outside it on every platform.
    previewMagnification = kivora::PreviewMagnification(ToDIP(GetCharHeight()));
    StaticBitmapWM = new wxStaticBitmap(controlsPanel, ID_STATICBITMAPWM, wxNullBitmap, wxDefaultPosition,
                                        FromDIP(wxSize(96, 16) * previewMagnification), 0, "ID_STATICBITMAPWM");
    FlexGridSizerDemo->Add(StaticBitmapWM, 1, centred, FromDIP(border));
    return FlexGridSizerDemo;
}

void kivoraDialog::AddButtons()
{
    BoxSizerButtons = new wxBoxSizer(wxHORIZONTAL);
    ButtonOK = AddButton(this, BoxSizerButtons, ID_BUTTONOK, "ID_BUTTONOK", wxTRANSLATE(L"OK"), 4);
    ButtonOK->SetDefault();
    ButtonQuit = AddButton(this, BoxSizerButtons, ID_BUTTONQUIT, "ID_BUTTONQUIT", wxTRANSLATE(L"Quit"), 4);
    ButtonDefault = AddButton(this, BoxSizerButtons, ID_BUTTONDEFAULT, "ID_BUTTONDEFAULT",
                              wxTRANSLATE(L"Set to Default"), 5);
    BoxSizerTop->Add(BoxSizerButtons, 0, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL, 4);
}

void kivoraDialog::StartClock()
{
    clockTimer.SetOwner(this, ID_TIMERCLOCK);
    // The clock ticks in the dialog's event loop, and starts there: on
    // Windows its timer makes a hidden window first, which would keep the
    // dialog from the screen that much longer. A dialog destroyed before
    // its loop turns takes the queued start with it.
    CallAfter([this] { clockTimer.Start(500, wxTIMER_CONTINUOUS); });
}

void kivoraDialog::ConnectHandlers()
{
    Bind(wxEVT_RADIOBOX, &kivoraDialog::OnResolutionSelect, this, ID_RADIOBOXRESOLUTION);
    Bind(wxEVT_CHECKBOX, &kivoraDialog::OnDescriptionMarkClick, this, ID_CHECKBOXDS);
    Bind(wxEVT_TEXT, &kivoraDialog::OnWatermarkText, this, ID_TEXTCTRLWATERMARK);
    Bind(wxEVT_BUTTON, &kivoraDialog::OnOkClick, this, ID_BUTTONOK);
    Bind(wxEVT_BUTTON, &kivoraDialog::OnQuitClick, this, ID_BUTTONQUIT);
    Bind(wxEVT_BUTTON, &kivoraDialog::OnDefaultClick, this, ID_BUTTONDEFAULT);
    Bind(wxEVT_TIMER, &kivoraDialog::OnClockTimer, this, ID_TIMERCLOCK);
}

void kivoraDialog::ConnectWindowEvents()
{
    Bind(wxEVT_DPI_CHANGED, &kivoraDialog::OnDpiChanged, this);
    // wxWidgets 2.8 ended a dialog on Escape whatever its buttons; 3.2 only
    // clicks a Cancel or OK button, and this dialog's carry ids of their own.
    // Not SetEscapeId(ID_BUTTONQUIT): the close box would then click Quit,
    // whose Close comes back to the toolkit's close handler, which ends
    // nothing while it is already closing.
    Bind(wxEVT_CHAR_HOOK, &kivoraDialog::OnCharHook, this);
    Bind(wxEVT_IDLE, &kivoraDialog::OnFirstIdle, this);
    for (wxWindow* window :
         {static_cast<wxWindow*>(this), static_cast<wxWindow*>(controlsView), static_cast<wxWindow*>(controlsPanel)})
        window->Bind(wxEVT_SIZE, [this, window](wxSizeEvent& event) {
            event.Skip();
            resized.insert(window);
        });
    controlsPanel->Bind(wxEVT_PAINT, &kivoraDialog::OnControlsPaint, this);
    controlsView->Bind(wxEVT_CHILD_FOCUS, &kivoraDialog::OnChildFocus, this);
}

// The title names the version, then the drive, so that the window says
// which camera OK will write to, or every camera it writes to; the line
// under the buttons has the whole paths. A plain hyphen: an X title beyond
// Latin-1 goes through Xlib's locale converters, which an English title
// then need not load.
void kivoraDialog::ShowTitle()
{
    wxString title = GetTitle() + " V" + programVersion;
    if (!drive.empty())
        title += " - " + DriveNames(kivora::DriveTitleName);
    SetTitle(title);
}

void kivoraDialog::AddDriveLine()
{
    if (drive.empty())
        return;
    const wxString path = DriveNames(kivora::PathText);
    // An "&" in the path is shown, not taken for an access key.
    auto* line = new wxStaticText(this, wxID_ANY, wxControl::EscapeMnemonics(path), wxDefaultPosition, wxDefaultSize,
                                  wxST_ELLIPSIZE_MIDDLE, "ID_STATICTEXTDRIVE");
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
    // Measured before the dialog is shown, so that its size is final then:
    // a window manager may answer a change of a shown window's size hints
    // with a size of its own, which a dialog without a resize border keeps
    // (openbox made it one pixel wide).
    for (wxWindow* field : {TextCtrlWatermark, TextCtrlDateTime})
        kivora::PrepareForMeasuring(field);
    const int fieldHeight = std::max(kivora::FieldHeight(TextCtrlWatermark), kivora::FieldHeight(TextCtrlDateTime));
    // Chinese and Japanese characters come from a font taller than the one
    // the field counts, and GTK counts them only once the field is on
    // screen: the field grows by what the clock's text stands taller.
    const int textHeight = TextCtrlDateTime->GetTextExtent(wxDateTime::Now().Format()).y;
    const int height = fieldHeight + std::max(0, textHeight - TextCtrlDateTime->GetCharHeight());
    TextCtrlWatermark->SetMinSize(wxSize(FromDIP(292), height));
    TextCtrlVersion->SetMinSize(wxSize(-1, height));
    TextCtrlDateTime->SetMinSize(
        wxSize(TextCtrlDateTime->GetSizeFromTextSize(WidestClockText(TextCtrlDateTime)).x, height));
}

// Once on screen the toolkit has related labels and controls by its own
// guess, and the keyboard can be given.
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
    if (!focused || focused == ButtonOK)
        RadioBoxResolution->SetFocus();
    else if (dynamic_cast<wxRadioBox*>(focused))
        focused->SetFocus();
}

void kivoraDialog::FitWithinScreen()
{
    const int display = wxDisplay::GetFromWindow(this);
    const wxSize room = WindowToClientSize(
        wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea().GetSize());
    // A line across the dialog, such as the one that says that settings
    // wait for the camera, breaks where the screen is too narrow for it.
    for (wxSizerItem* item : BoxSizerTop->GetChildren())
        if (auto* line = dynamic_cast<wxStaticText*>(item->GetWindow()); line && !line->IsEllipsized())
            line->Wrap(room.x - 2 * item->GetBorder());
    // First every row whole, side by side.
    for (wxGridSizer* grid : {GridSizerCheckBoxes, static_cast<wxGridSizer*>(FlexGridSizerLower)})
        grid->SetCols(int(grid->GetItemCount()));
    wxSize controls;
    wxSize whole;
    do
    {
        controls = controlsPanel->GetSizer()->GetMinSize();
        controlsPanel->SetMinSize(controls);
        controlsView->SetMinSize(controls);
        whole = BoxSizerTop->GetMinSize();
    } while (whole.x > room.x && WrapWidestRow());
    // Centred in one row, as the columns of a table once wrapped.
    for (wxSizerItem* item : GridSizerCheckBoxes->GetChildren())
        item->SetFlag(GridSizerCheckBoxes->GetCols() == int(GridSizerCheckBoxes->GetItemCount()) ? centred : label);

    // What does not fit scrolls, with a scroll bar that takes room of its own.
    // The check boxes' flags above keep their borders, and so every size.
    const wxSize limit(room.x - 2 * FromDIP(border), room.y - (whole.y - controls.y));
    bool down = false;
    bool across = false;
    int barWidth = 0;
    int barHeight = 0;
    // Asking GTK for a scroll bar's size is work of its own, which controls
    // that fit both ways skip: they need no bar, whatever its size.
    if (controls.x > limit.x || controls.y > limit.y)
    {
        barWidth = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, controlsView);
        barHeight = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, controlsView);
        for (int pass = 0; pass < 2; ++pass)
        {
            down = controls.y + (across ? barHeight : 0) > limit.y;
            across = controls.x + (down ? barWidth : 0) > limit.x;
        }
    }
    controlsView->SetMinSize(wxSize(std::min(controls.x + (down ? barWidth : 0), limit.x),
                                    std::min(controls.y + (across ? barHeight : 0), limit.y)));
    resized.clear();
    BoxSizerTop->SetSizeHints(this);
    // A window that this resized has laid itself out in its size event: the
    // dialog placed the view, the view fitted its scrolled area to the
    // panel, the panel placed the controls; each again would only repeat
    // that work, which is slow under Wine. A control that grew inside a
    // window of unchanged size is placed anew only by a layout of its own:
    // no size event comes.
    if (!resized.count(this))
        Layout();
    if (!resized.count(controlsView))
        controlsView->FitInside();
    if (!resized.count(controlsPanel))
        controlsPanel->Layout();
}

bool kivoraDialog::WrapWidestRow()
{
    const bool settingsWider = FlexGridSizerSettings->GetMinSize().x >= FlexGridSizerLower->GetMinSize().x;
    wxGridSizer* const grid = settingsWider ? GridSizerCheckBoxes : FlexGridSizerLower;
    if (grid->GetCols() == 1)
        return false;
    grid->SetCols(grid->GetCols() - 1);
    return true;
}

void kivoraDialog::RelateLabels()
{
    // The toolkit lets a label, or a radio box's empty title, name the
    // next control that takes the keyboard: the preview's label named OK,
    // the last radio box's title the indicator light's box. Labels that
    // name no control, such as lines of text, name nothing.
    const std::pair<wxWindow*, wxWindow*> named[] = {
        {StaticText1, RadioBoxResolution}, {StaticText2, RadioBoxFrameRate}, {StaticText3, RadioBoxRecordTime},
        {StaticText7, TextCtrlWatermark},  {StaticTextDT, TextCtrlDateTime}, {StaticText5, TextCtrlVersion},
        {StaticText4, StaticBitmapWM},
    };
    for (wxRadioBox* box : {RadioBoxResolution, RadioBoxFrameRate, RadioBoxRecordTime})
        kivora::RelateLabel(box, nullptr);
    for (const auto& [label, control] : named)
        kivora::RelateLabel(label, control);
    for (wxWindow* parent : {static_cast<wxWindow*>(this), static_cast<wxWindow*>(controlsPanel)})
        for (wxWindow* child : parent->GetChildren())
        {
            const bool isNamed = std::any_of(std::begin(named), std::end(named),
                                             [child](const auto& pair) { return pair.first == child; });
            if (dynamic_cast<wxStaticText*>(child) && !isNamed)
                kivora::RelateLabel(child, nullptr);
        }
}

// A frame of the labels' colour around the preview's picture, so that its
// black shows on a dark theme as on a light one.
void kivoraDialog::OnControlsPaint(wxPaintEvent&)
{
    wxPaintDC dc(controlsPanel);
    dc.SetPen(wxPen(StaticText4->GetForegroundColour()));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(StaticBitmapWM->GetRect().Inflate(1));
}

// The control that takes the keyboard scrolls into view. wxWidgets' own
// scrolling leaves alone whatever lies in a panel inside the scrolled window.
void kivoraDialog::OnChildFocus(wxChildFocusEvent& event)
{
    event.Skip();
    wxWindow* const focused = FindFocus();
    if (!focused || !controlsPanel->IsDescendant(focused))
        return;
    const wxRect control(controlsView->ScreenToClient(focused->GetScreenPosition()), focused->GetSize());
    const wxSize shown = controlsView->GetClientSize();
    int unitX = 0;
    int unitY = 0;
    controlsView->GetScrollPixelsPerUnit(&unitX, &unitY);
    const wxPoint start = controlsView->GetViewStart();
    controlsView->Scroll(start.x + StepsToShow(control.GetLeft(), control.GetRight() + 1, 0, shown.x, unitX),
                         start.y + StepsToShow(control.GetTop(), control.GetBottom() + 1, 0, shown.y, unitY));
}

// A visible line, as neither the keyboard nor Windows reaches the tooltip
// of a disabled control; the tooltips tell it to the mouse and, through
// GTK, to screen readers on the boxes themselves.
void kivoraDialog::ExplainLock(bool locked)
{
    const wxString why = Translated(kivora::QvgaLockAdvice());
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
    const wxString text = fitted < typed ? wxString::Format(Translated(L"%d of %d characters fit"),
                                                            static_cast<int>(fitted), static_cast<int>(typed))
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
    // The line's room comes from the scrolled settings, which must be
    // measured again for it, not only the dialog around them.
    FitWithinScreen();
    // Drawn anew as a whole: under Wine the buttons stayed drawn where they
    // stood before the dialog grew.
    Refresh();
}

void kivoraDialog::DescribePreview(PreviewShows shown)
{
    switch (shown)
    {
    case PreviewShows::nothing:
        kivora::DescribePicture(StaticBitmapWM, Translated(L"Description mark preview: empty"),
                                Translated(L"The camera burns no description mark into the video."));
        break;
    case PreviewShows::typedMark:
        kivora::DescribePicture(StaticBitmapWM, wxString::Format(Translated(L"Description mark preview: %s"), markText),
                                Translated(L"The text as the camera will burn it into the video."));
        break;
    case PreviewShows::storedMark:
        kivora::DescribePicture(StaticBitmapWM, Translated(L"Description mark preview: the mark stored on the camera"),
                                Translated(L"The picture in WM.BIN, as the camera burns it into the video."));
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
    // Pressed by its access key from the mark's field, which the defaults
    // disable, the button would leave the keyboard nowhere.
    wxWindow* const had = FindFocus();
    ApplyDefaults();
    GiveFocusBack(had);
}

void kivoraDialog::GiveFocusBack(wxWindow* had)
{
    const bool canTake = had && IsDescendant(had) && had->IsEnabled() && had->IsShownOnScreen();
    (canTake ? had : static_cast<wxWindow*>(RadioBoxResolution))->SetFocus();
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

// The local wall-clock time now, in the time zone OK stamps CONFIG.BIN in
// (OK stamps it 20 s earlier than the moment it is pressed). It ticks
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
