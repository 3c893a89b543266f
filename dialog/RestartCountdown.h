// The box after a write that reached the camera: the request to restart it,
// and under it the seconds left for that. Once they have passed, Write
// again gives CONFIG.BIN a new clock and the count begins anew.
#pragma once

#include <wx/datetime.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>

class wxButton;
class wxStaticText;

namespace kivora
{

class RestartCountdown : public wxDialog
{
public:
    // `clock` is the settings dialog's. `writeAgain` starts the write of
    // Write again; its end comes back as CountFrom or OfferWriteAgain.
    RestartCountdown(wxWindow* parent, std::function<wxDateTime()> clock,
                     std::function<void(RestartCountdown&)> writeAgain);

    // The count from the start, for a write that ended at `ended`.
    void CountFrom(const wxDateTime& ended);
    // Write again once more, after one that failed.
    void OfferWriteAgain();

private:
    void OnTick(wxTimerEvent& event);
    void OnWriteAgainClick(wxCommandEvent& event);
    // The count line says `text`, changed only when it changes: a screen
    // reader hears no more than the seconds.
    void ShowCount(const wxString& text);
    // The line as wide as the widest thing it says, so that the box keeps
    // its size while the line changes.
    void WidenCountLine();

    std::function<wxDateTime()> clock;
    std::function<void(RestartCountdown&)> writeAgain;
    wxDateTime writeEnded;
    wxStaticText* countLine;
    wxButton* okButton;
    wxButton* writeAgainButton;
    wxTimer ticks;
};

}  // namespace kivora
