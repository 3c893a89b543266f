/*
 * Shows a modal-style box whose second line counts down the time for restarting the camera, then
 * offers another write. CountFrom sets the moment to count from and starts the timer, and each
 * tick works out the rest from the clock until none is left. The timer then stops and the Write
 * again button appears. A click on it hands this box to the caller's function, and the box waits
 * with the button off until CountFrom or OfferWriteAgain is called. The box starts no count
 * itself, so CountFrom must follow the constructor.
 */
#include "dialog/RestartCountdown.h"

#include "device/RestartCount.h"
#include "i18n/Translation.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>

namespace kivora
{

namespace
{

// How often the count looks at the clock: each new second shows within
// this much of its start.
constexpr int tickMilliseconds = 200;

// The text in the run's language, as the toolkit takes it.
wxString Translated(const wchar_t* text)
{
    return wxString(Translate(text));
}

wxString SecondsLeftText(int seconds)
{
    // The singular is a text of its own, so 1 never goes through the plural's format.
    if (seconds == 1)
        return Translated(L"Restart the camera now: 1 second left");
    return wxString::Format(Translated(L"Restart the camera now: %d seconds left"), seconds);
}

wxString PassedText()
{
    return Translated(L"The 20 seconds have passed: press Write again before you restart the camera.");
}

wxString WritingText()
{
    return Translated(L"Writing CONFIG.BIN again…");
}

}  // namespace

RestartCountdown::RestartCountdown(wxWindow* parent, std::function<wxDateTime()> clock,
                                   std::function<void(RestartCountdown&)> writeAgain)
    : wxDialog(parent, wxID_ANY, "Message", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "ID_DIALOGRESTART"),
      clock(std::move(clock)), writeAgain(std::move(writeAgain))
{
    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(new wxStaticText(this, wxID_ANY,
                                Translated(L"Please reboot the device in 20 seconds to bring the config into effect!"),
                                wxDefaultPosition, wxDefaultSize, 0, "ID_STATICTEXTMESSAGE"));
    countLine = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE,
                                 "ID_STATICTEXTCOUNT");
    texts->Add(countLine, 0, wxTOP | wxEXPAND, FromDIP(10));
    // Before SetSizerAndFit below, which takes the box's size from this minimum width.
    WidenCountLine();

    auto* message = new wxBoxSizer(wxHORIZONTAL);
    message->Add(
        new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmapBundle(wxART_INFORMATION, wxART_MESSAGE_BOX)), 0,
        wxRIGHT, FromDIP(10));
    message->Add(texts, 1, wxEXPAND);

    auto* buttons = new wxStdDialogButtonSizer;
    // Not wxID_OK: wxGTK words a button of that id "OK" as GTK's stock
    // button, "OK(O)" in Japanese, whatever the label.
    okButton = new wxButton(this, wxWindow::NewControlId(), wxString(Translate(L"question", L"OK")), wxDefaultPosition,
                            wxDefaultSize, 0, wxDefaultValidator, "ID_BUTTONRESTARTOK");
    // With an id of its own the button closes the box only because the dialog is told that it is
    // the affirmative one.
    SetAffirmativeId(okButton->GetId());
    buttons->SetAffirmativeButton(okButton);
    writeAgainButton = new wxButton(this, wxID_APPLY, Translated(L"Write again"), wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, "ID_BUTTONWRITEAGAIN");
    buttons->AddButton(writeAgainButton);
    // Realize puts the buttons into the sizer; before it, GetItem below would find no item for
    // Write again.
    buttons->Realize();
    // Offered only once the count has passed, in room the box has from the
    // start.
    wxSizerItem* room = buttons->GetItem(writeAgainButton, true);
    room->SetFlag(room->GetFlag() | wxRESERVE_SPACE_EVEN_IF_HIDDEN);
    writeAgainButton->Hide();
    okButton->SetDefault();

    auto* whole = new wxBoxSizer(wxVERTICAL);
    whole->Add(message, 1, wxALL | wxEXPAND, FromDIP(10));
    whole->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, FromDIP(10));
    SetSizerAndFit(whole);
    Centre();

    // A timer without another owner sends its events to itself, so the handler is bound on the
    // timer, not on the dialog.
    ticks.Bind(wxEVT_TIMER, &RestartCountdown::OnTick, this);
    Bind(wxEVT_BUTTON, &RestartCountdown::OnWriteAgainClick, this, wxID_APPLY);
    okButton->SetFocus();
}

void RestartCountdown::WidenCountLine()
{
    int widest = GetTextExtent(PassedText()).x;
    widest = std::max(widest, GetTextExtent(WritingText()).x);
    // Each number is measured, as digits can differ in width and the singular text differs too.
    for (int seconds = 1; seconds <= kRestartWindow.count(); ++seconds)
        widest = std::max(widest, GetTextExtent(SecondsLeftText(seconds)).x);
    countLine->SetMinSize(wxSize(widest, -1));
}

void RestartCountdown::CountFrom(const wxDateTime& ended)
{
    writeEnded = ended;
    // Focus moves before the button is hidden, or the keyboard would be left on a control that is
    // gone from view.
    if (FindFocus() == writeAgainButton)
        okButton->SetFocus();
    writeAgainButton->Hide();
    // A tick made by hand shows the count at once instead of after the first 200 ms.
    wxTimerEvent first(ticks);
    OnTick(first);
    ticks.Start(tickMilliseconds);
}

void RestartCountdown::OnTick(wxTimerEvent&)
{
    // Taken from the clock each time rather than by counting ticks, so late or lost ticks do not
    // stretch the count.
    const wxLongLong since = (clock() - writeEnded).GetMilliseconds();
    const int left = RestartSecondsLeft(std::chrono::milliseconds(since.GetValue()));
    if (left > 0)
    {
        ShowCount(SecondsLeftText(left));
        return;
    }
    ticks.Stop();
    OfferWriteAgain();
}

void RestartCountdown::OfferWriteAgain()
{
    ShowCount(PassedText());
    // A click on Write again left the button disabled, and after a failed write this is what turns
    // it on again.
    writeAgainButton->Enable();
    writeAgainButton->Show();
}

void RestartCountdown::OnWriteAgainClick(wxCommandEvent&)
{
    // The keyboard stays in the box while the button is off.
    okButton->SetFocus();
    // Disabled and reworded before the call, so that no second click starts another write, and so
    // that an answer given during the call is not overwritten by the waiting text.
    writeAgainButton->Disable();
    ShowCount(WritingText());
    writeAgain(*this);
}

void RestartCountdown::ShowCount(const wxString& text)
{
    if (countLine->GetLabel() != text)
        countLine->SetLabel(text);
}

}  // namespace kivora
