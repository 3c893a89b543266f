/*
 * Gives the GUI tests a throwaway drive folder, a language for the run, a checker for message
 * boxes and helpers that drive controls with simulated input. The drive becomes the process's
 * working directory, so a dialog built without a folder argument works on it. Nothing here runs
 * the event loop in the background: the click, typing and show helpers end in Pump or PumpUntil,
 * which let the application handle what was just queued.
 */
#include "GuiTestSupport.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/radiobox.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

ScratchDrive::ScratchDrive()
{
    static int made = 0;
    // The random number keeps parallel runs apart, the counter several drives within one run.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("kivora-drive-" + std::to_string(std::random_device{}()) + "-" +
                                        std::to_string(++made));
    EXPECT_TRUE(std::filesystem::create_directory(path));
    folder = path.string();
    previousFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(folder);
}

ScratchDrive::~ScratchDrive()
{
    // Leaves the folder before deleting it, since Windows refuses to remove a working directory.
    // Nested drives must therefore end in reverse order of creation.
    std::filesystem::current_path(previousFolder);
    std::filesystem::remove_all(folder);
}

std::string ScratchDrive::Folder() const
{
    return folder;
}

std::string ScratchDrive::Path(const std::string& name) const
{
    return folder + "/" + name;
}

void ScratchDrive::Write(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    std::ofstream out(Path(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << name;
}

// A file that can't be opened gives nullopt, while an empty one gives an empty vector, so tests
// can tell the two apart.
std::optional<std::vector<uint8_t>> ScratchDrive::Read(const std::string& name) const
{
    std::ifstream in(Path(name), std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> ScratchDrive::Names() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TestLanguage::TestLanguage(int language)
{
    if (language == wxLANGUAGE_UNKNOWN)
        return;
    locale = std::make_unique<wxLocale>();
    // The built-in translations need only the language, not the C locale.
    wxLogNull quiet;
    locale->Init(language, wxLOCALE_DONT_LOAD_DEFAULT);
}

ExpectMessageBox::ExpectMessageBox(const wxString& message, const wxString& caption, const wxString& ok)
    : message(message), caption(caption), ok(ok)
{
}

int ExpectMessageBox::OnInvoked(wxMessageDialog* box) const
{
    EXPECT_EQ(box->GetMessage(), message);
    EXPECT_EQ(box->GetCaption(), caption);
    // Masking out the other style bits leaves the buttons: equality with wxOK rules out Cancel and
    // Yes/No.
    EXPECT_EQ(box->GetMessageDialogStyle() & (wxOK | wxCANCEL | wxYES_NO), wxOK);
    EXPECT_EQ(box->GetMessageDialogStyle() & wxICON_MASK, caption == "Error" ? wxICON_ERROR : wxICON_INFORMATION)
        << message;
    EXPECT_EQ(box->GetOKLabel(), ok) << message;
    return wxID_OK;
}

bool PumpUntil(const std::function<bool()>& done)
{
    wxStopWatch watch;
    while (!done())
    {
        if (watch.Time() > 5000)
            return false;
        // With true, a call made from inside another yield returns quietly instead of raising a
        // toolkit assertion.
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

void Pump(int milliseconds)
{
    wxStopWatch watch;
    while (watch.Time() < milliseconds)
    {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
}

void ShowOnScreen(wxWindow* dialog)
{
    dialog->Show();
    ASSERT_TRUE(PumpUntil([dialog] { return dialog->IsShownOnScreen(); }));
    Pump(200);
}

void ClickOn(wxWindow* control, std::optional<wxPoint> offset)
{
    const wxSize size = control->GetSize();
    const wxPoint at = control->GetScreenPosition() + offset.value_or(wxPoint(size.x / 2, size.y / 2));
    wxUIActionSimulator simulator;
    simulator.MouseMove(at);
    // Lets the control see the pointer arrive before the button goes down.
    Pump(50);
    simulator.MouseClick();
    Pump(100);
}

void PressOkAndWait(wxDialog& dialog)
{
    auto* ok = dynamic_cast<wxButton*>(wxWindow::FindWindowByName("ID_BUTTONOK", &dialog));
    ClickOn(ok);
    // OK is off while the write runs, and on again once its box has gone.
    PumpUntil([&] { return !dialog.IsShown() || ok->IsEnabled(); });
}

void TypeInto(wxWindow* textCtrl, const wxString& text)
{
    // The click gives the field the keyboard focus, without which the keys would go elsewhere.
    ClickOn(textCtrl);
    wxUIActionSimulator simulator;
    simulator.Text(text.utf8_str());
    Pump(100);
}

void ChooseRadioItem(wxWindow* radioBox, int item)
{
    auto* radio = dynamic_cast<wxRadioBox*>(radioBox);
    ASSERT_NE(radio, nullptr);
    // SetSelection sends no event, so the dialog's handler would not run; the event is built by
    // hand after the selection is already in place.
    radio->SetSelection(item);
    wxCommandEvent event(wxEVT_RADIOBOX, radio->GetId());
    event.SetEventObject(radio);
    event.SetInt(item);
    radio->ProcessWindowEvent(event);
}

wxString NoFilesMessage(const std::string& folder)
{
    return "No configuration files\nThe dialog shows the factory settings; OK writes them to " + folder + ".";
}

std::vector<uint8_t> VersionFile(std::vector<uint8_t> head, const std::string& firmware)
{
    // The text follows the head directly: five head bytes and "big 1.0" fill bytes 0 to 11, and
    // zeros fill 12 to 31. Anything past 32 bytes is cut off.
    head.insert(head.end(), firmware.begin(), firmware.end());
    head.resize(32, 0);
    return head;
}
