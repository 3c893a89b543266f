// The baselines of the start-up, memory and idle benchmarks, shown modally
// from OnInit the way kivora shows its own dialog, built and linked against
// the same toolkit:
// - with no argument, an empty wxDialog;
// - with --controls, kivora's 21 controls in kivora's sizers, with their
//   English texts, the preview's black picture, the drive's path on the
//   line under the buttons, text fields as tall as kivora makes them, and
//   the settings kivora shows for the demo drive (VGA, 15 fps, 60 s,
//   timestamp and light on, the firmware text), set after the controls
//   are made as kivora sets them; and none of kivora's work: no camera
//   files, translations, locale, icon, clock or rules. What kivora costs
//   beyond it is kivora's own.
#include "dialog/FieldHeight.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>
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
    auto* main = new wxFlexGridSizer(3, 1, 0, 0);
    auto* settings = new wxFlexGridSizer(0, 2, 0, 0);
    AddLabel(&dialog, settings, "Resolution");
    // kivora's least widths, which set the dialog's size.
    AddRadioBox(&dialog, settings, {"VGA(640*480)", "QVGA(320*240)"})->SetMinSize(wxSize(432, -1));
    AddLabel(&dialog, settings, "Frame Rate");
    wxRadioBox* frameRate = AddRadioBox(&dialog, settings, {"10 fps", "15 fps", "30 fps"});
    wxStaticText* recordTimeLabel = AddLabel(&dialog, settings, "Record Time");
    recordTimeLabel->SetMinSize(wxSize(std::max(90, recordTimeLabel->GetBestSize().x), -1));
    wxRadioBox* recordTime = AddRadioBox(&dialog, settings, {"30s", "60s", "180s"});
    settings->Add(-1, -1, 1, centred, 5);
    auto* checks = new wxBoxSizer(wxHORIZONTAL);
    const auto addCheck = [&](const char* text) {
        auto* check = new wxCheckBox(&dialog, wxID_ANY, text);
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
    wxStaticText* mark = AddLabel(&dialog, texts, "Description Mark");
    mark->SetMinSize(wxSize(std::max(90, mark->GetBestSize().x), -1));
    wxTextCtrl* markText = AddTextCtrl(&dialog, texts, 0);
    markText->SetMaxLength(30);
    const int fieldHeight = kivora::FieldHeight(markText);
    markText->SetMinSize(wxSize(292, fieldHeight));
    AddLabel(&dialog, texts, "Date Time");
    wxTextCtrl* dateTime = AddTextCtrl(&dialog, texts, wxTE_READONLY);
    dateTime->SetValue("Tue 15 Dec 2026 10:37:55 AM UTC");
    dateTime->SetMinSize(wxSize(-1, fieldHeight));
    wxStaticText* versionLabel = AddLabel(&dialog, texts, "Version", wxRESERVE_SPACE_EVEN_IF_HIDDEN);
    wxTextCtrl* version = AddTextCtrl(&dialog, texts, wxTE_READONLY, wxRESERVE_SPACE_EVEN_IF_HIDDEN);
    version->SetMinSize(wxSize(-1, fieldHeight));
    lower->Add(texts, 1, wxALL | wxEXPAND, 5);
    auto* demo = new wxFlexGridSizer(0, 1, 0, 0);
    AddLabel(&dialog, demo, "Description Mark Demo:");
    wxBitmap preview(96, 16, -1);
    {
        wxMemoryDC dc(preview);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
    }
    demo->Add(new wxStaticBitmap(&dialog, wxID_ANY, preview, wxDefaultPosition, wxSize(96, 20)), 1, centred, 5);
    lower->Add(demo, 1, wxALL | wxEXPAND, 5);
    main->Add(lower, 1, wxALL | wxEXPAND, 0);
    top->Add(main, 1, wxALL | wxEXPAND, 5);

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

} // namespace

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
