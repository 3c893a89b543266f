// The baselines of the start-up, memory and idle benchmarks, shown modally
// from OnInit the way kivora shows its own dialog, built and linked against
// the same toolkit:
// - with no argument, an empty wxDialog;
// - with --controls, kivora's 21 controls in kivora's sizers, all but the
//   buttons and the drive's line in a panel inside a scrolled window, with
//   their English texts and access keys, the preview's black picture in its
//   frame, the drive's path on the line under the buttons, text fields as
//   tall as kivora makes them, and
//   the settings kivora shows for the demo drive (VGA, 15 fps, 60 s,
//   timestamp and light on, the firmware text), set after the controls
//   are made as kivora sets them; and none of kivora's work: no camera
//   files, translations, locale, icon, clock or rules. What kivora costs
//   beyond it is kivora's own.
#include "dialog/Accessibility.h"
#include "dialog/FieldHeight.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/filefn.h>

#include <algorithm>
#include <initializer_list>

namespace
{

wxStaticText* AddLabel(wxWindow* parent, wxSizer* sizer, const char* text, int extraFlags = 0)
{
    auto* control = new wxStaticText(parent, wxID_ANY, text);
    sizer->Add(control, 1, wxALL | wxALIGN_CENTER_VERTICAL | extraFlags, 5);
    return control;
}

wxRadioBox* AddRadioBox(wxWindow* parent, wxSizer* sizer, std::initializer_list<const char*> texts)
{
    wxArrayString choices;
    for (const char* text : texts)
        choices.Add(text);
    auto* control = new wxRadioBox(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, choices, 1,
                                   wxRA_SPECIFY_ROWS);
    sizer->Add(control, 1, wxALL | wxEXPAND, 5);
    return control;
}

wxTextCtrl* AddTextCtrl(wxWindow* parent, wxSizer* sizer, long style, int extraFlags = 0)
{
    auto* control = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, style);
    sizer->Add(control, 1, wxALL | wxEXPAND | extraFlags, 5);
    return control;
}

constexpr int centred = wxALL | wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL;

void AddControls(wxDialog& dialog)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* view = new wxScrolledWindow(&dialog, wxID_ANY);
    view->SetScrollRate(10, 10);
    kivora::ShowScrollBars(view);
    auto* panel = new wxPanel(view);
    auto* main = new wxFlexGridSizer(3, 1, 0, 0);
    auto* settings = new wxFlexGridSizer(0, 2, 0, 0);
    AddLabel(panel, settings, "&Resolution");
    // kivora's least widths, which set the dialog's size.
    wxRadioBox* resolution = AddRadioBox(panel, settings, {"VGA(640*480)", "QVGA(320*240)"});
    resolution->SetMinSize(wxSize(std::max(432, resolution->GetBestSize().x), -1));
    AddLabel(panel, settings, "&Frame Rate");
    wxRadioBox* frameRate = AddRadioBox(panel, settings, {"10 fps", "15 fps", "30 fps"});
    wxStaticText* recordTimeLabel = AddLabel(panel, settings, "R&ecord Time");
    recordTimeLabel->SetMinSize(wxSize(std::max(90, recordTimeLabel->GetBestSize().x), -1));
    wxRadioBox* recordTime = AddRadioBox(panel, settings, {"30s", "60s", "180s"});
    settings->Add(-1, -1, 1, centred, 5);
    auto* checks = new wxGridSizer(0, 3, 0, 0);
    const auto addCheck = [&](const char* text) {
        auto* check = new wxCheckBox(panel, wxID_ANY, text);
        checks->Add(check, 1, centred, 5);
        return check;
    };
    wxCheckBox* light = addCheck("Enable indicator &light");
    wxCheckBox* timestamp = addCheck("Enable &timestamp");
    addCheck("Enable &description mark");
    settings->Add(checks, 1, wxALL | wxEXPAND, 0);
    main->Add(settings, 1, wxALL | wxEXPAND, 5);

    auto* lower = new wxFlexGridSizer(0, 2, 0, 0);
    auto* texts = new wxFlexGridSizer(0, 2, 0, 0);
    wxStaticText* mark = AddLabel(panel, texts, "Description &Mark");
    mark->SetMinSize(wxSize(std::max(90, mark->GetBestSize().x), -1));
    wxTextCtrl* markText = AddTextCtrl(panel, texts, 0);
    markText->SetMaxLength(30);
    const int fieldHeight = kivora::FieldHeight(markText);
    markText->SetMinSize(wxSize(292, fieldHeight));
    AddLabel(panel, texts, "Date Time");
    wxTextCtrl* dateTime = AddTextCtrl(panel, texts, wxTE_READONLY);
    dateTime->SetValue("Tue 15 Dec 2026 10:37:55 AM UTC");
    dateTime->SetMinSize(wxSize(-1, fieldHeight));
    wxStaticText* versionLabel = AddLabel(panel, texts, "Version", wxRESERVE_SPACE_EVEN_IF_HIDDEN);
    wxTextCtrl* version = AddTextCtrl(panel, texts, wxTE_READONLY, wxRESERVE_SPACE_EVEN_IF_HIDDEN);
    version->SetMinSize(wxSize(-1, fieldHeight));
    lower->Add(texts, 1, wxALL | wxEXPAND, 5);
    auto* demo = new wxFlexGridSizer(0, 1, 0, 0);
    wxStaticText* demoLabel = AddLabel(panel, demo, "Description Mark Demo:");
    wxBitmap picture(96, 16, -1);
    {
        wxMemoryDC dc(picture);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
    }
    auto* preview = new wxStaticBitmap(panel, wxID_ANY, picture, wxDefaultPosition, wxSize(96, 16));
    demo->Add(preview, 1, centred, 5);
    lower->Add(demo, 1, wxALL | wxEXPAND, 5);
    main->Add(lower, 1, wxALL | wxEXPAND, 0);
    panel->SetSizer(main);
    // The frame around the preview's picture.
    panel->Bind(wxEVT_PAINT, [panel, preview, demoLabel](wxPaintEvent&) {
        wxPaintDC dc(panel);
        dc.SetPen(wxPen(demoLabel->GetForegroundColour()));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(preview->GetRect().Inflate(1));
    });
    auto* inView = new wxBoxSizer(wxVERTICAL);
    inView->Add(panel, 1, wxEXPAND);
    view->SetSizer(inView);
    const wxSize controls = main->GetMinSize();
    panel->SetMinSize(controls);
    view->SetMinSize(controls);
    top->Add(view, 1, wxALL | wxEXPAND, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (const char* text : {"&OK", "&Quit", "&Set to Default"})
        buttons->Add(new wxButton(&dialog, wxID_ANY, text), 1, centred, 4);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL, 4);
    auto* path = new wxStaticText(&dialog, wxID_ANY, wxGetCwd(), wxDefaultPosition, wxDefaultSize,
                                  wxST_ELLIPSIZE_MIDDLE);
    path->SetMinSize(wxSize(60, -1));
    top->Add(path, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 10);
    dialog.SetSizerAndFit(top);
    versionLabel->Show(false);
    version->Show(false);

    // The demo drive's settings, as kivora shows them.
    frameRate->SetSelection(1);
    recordTime->SetSelection(1);
    for (wxCheckBox* check : {light, timestamp})
        check->SetValue(true);
    version->SetValue("DEMO 1.0");
    markText->Enable(false);
}

}  // namespace

class BareApp : public wxApp
{
public:
    bool OnInit() override
    {
        wxDialog dialog(nullptr, wxID_ANY, "Bare");
        if (argc > 1 && argv[1] == "--controls")
            AddControls(dialog);
        dialog.ShowModal();
        return false;
    }
};

wxIMPLEMENT_APP(BareApp);
