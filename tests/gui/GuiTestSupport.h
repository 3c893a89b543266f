// Shared helpers of the GUI tests: a scratch camera drive, the run's
// language, expected message boxes, finding and driving controls.
#pragma once

#include <gtest/gtest.h>

#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/window.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class kivoraDialog;

// A fresh empty folder, the working directory while the object lives.
class ScratchDrive
{
public:
    ScratchDrive();
    ~ScratchDrive();
    ScratchDrive(const ScratchDrive&) = delete;
    ScratchDrive& operator=(const ScratchDrive&) = delete;

    std::string Folder() const;
    std::string Path(const std::string& name) const;
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    std::optional<std::vector<uint8_t>> Read(const std::string& name) const;
    // The names in the folder, sorted.
    std::vector<std::string> Names() const;

private:
    std::string folder;
    std::string previousFolder;
};

// Makes `language` the run's language (wxLANGUAGE_UNKNOWN: no locale).
class TestLanguage
{
public:
    explicit TestLanguage(int language);

private:
    std::unique_ptr<wxLocale> locale;
};

// Expects a message box with this text and caption, and answers OK. A box
// captioned "Error" tells of a failure and carries the error icon, any
// other the information icon. Its one button says `ok`, the run's word.
class ExpectMessageBox : public wxExpectModalBase<wxMessageDialog, ExpectMessageBox>
{
public:
    ExpectMessageBox(const wxString& message, const wxString& caption, const wxString& ok = "OK");

protected:
    int OnInvoked(wxMessageDialog* box) const override;

private:
    wxString message;
    wxString caption;
    wxString ok;
};

// The control of the dialog with this window name, of type T; fails the
// test when there is none.
template <typename T> T* Control(wxWindow* dialog, const char* name)
{
    T* control = dynamic_cast<T*>(wxWindow::FindWindowByName(name, dialog));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Runs the event loop until `done` holds or about five seconds pass.
bool PumpUntil(const std::function<bool()>& done);
// Runs the event loop for a while.
void Pump(int milliseconds = 100);

// Shows the dialog and waits until it is on screen.
void ShowOnScreen(wxWindow* dialog);
// A real mouse click in the middle of the control (or at `offset` from its
// top-left corner).
void ClickOn(wxWindow* control, std::optional<wxPoint> offset = std::nullopt);

// Clicks the dialog's OK and waits while its write runs: the box that tells
// how it went comes at once, or from the card's timer on a busy machine.
void PressOkAndWait(wxDialog& dialog);
// Clicks into a text control and types `text` with real key events.
void TypeInto(wxWindow* textCtrl, const wxString& text);
// Picks a radio item the way a click on it is reported.
void ChooseRadioItem(wxWindow* radioBox, int item);

// The English box that says that the camera's files in `folder` are missing.
wxString NoFilesMessage(const std::string& folder);

// The 32 bytes of a VER.BIN.
std::vector<uint8_t> VersionFile(std::vector<uint8_t> head, const std::string& firmware = "");
