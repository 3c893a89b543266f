// The baseline of the start-up, memory and idle benchmarks: an empty
// wxDialog, shown modally from OnInit the way kivora shows its own, built
// and linked against the same toolkit.
// With --controls it holds one label, one radio box and one checked check
// box: the least a dialog needs to make the toolkit load its text and
// theme machinery (fonts, shaping, the theme's SVG indicators), which an
// empty dialog never touches.
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

class BareApp : public wxApp
{
public:
    bool OnInit() override
    {
        wxDialog dialog(nullptr, wxID_ANY, "Bare");
        if (argc > 1 && argv[1] == "--controls")
        {
            auto* sizer = new wxBoxSizer(wxVERTICAL);
            sizer->Add(new wxStaticText(&dialog, wxID_ANY, "Label"));
            const wxString choices[] = {"One", "Two"};
            sizer->Add(new wxRadioBox(&dialog, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 2, choices));
            auto* check = new wxCheckBox(&dialog, wxID_ANY, "Check");
            check->SetValue(true);
            sizer->Add(check);
            dialog.SetSizerAndFit(sizer);
        }
        dialog.ShowModal();
        return false;
    }
};

wxIMPLEMENT_APP(BareApp);
