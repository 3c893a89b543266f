#include "app/ScriptMark.h"

#include "app/ProcessStart.h"
#include "device/MarkCodec.h"
#include "dialog/DefaultFont.h"
#include "dialog/MarkDrawing.h"
#include "dialog/MarkPixels.h"
#include "i18n/RunLanguage.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgout.h>

namespace kivora
{

namespace
{

// The drawing with the toolkit started: in the run's language and with the
// desktop's font settled, as the dialog draws, for the same font.
std::vector<uint8_t> DrawnMark(const wxString& text, int language)
{
    wxLocale locale;
    if (language != wxLANGUAGE_UNKNOWN)
        SetRunLocale(locale, language);
    SettleDefaultFont();
    const FittedMark mark = MarkAsPreviewed(text, MarkFont());
    if (mark.text.length() < text.length())
        PrintNote(wxString::Format("mark-text: only '%s', %zu of the %zu characters, fits the camera's %d pixels\n",
                                   mark.text, mark.text.length(), text.length(), kMarkPreviewWidth));
    return EncodeMark(mark.picture.GetData(), mark.picture.GetWidth(), mark.picture.GetHeight());
}

}  // namespace

std::optional<std::vector<uint8_t>> DrawMarkForScript(const char* program, const wxString& text, int language)
{
    // The toolkit's own options must not be read from the command line.
    int argc = 1;
    char* argv[] = {const_cast<char*>(program), nullptr};
    wxApp::SetInstance(new wxApp);
    bool started = false;
    {
        // Its own complaint is the one below, in the words of this command.
        const wxLogNull quiet;
        started = wxEntryStart(argc, argv);
    }
    if (!started)
    {
        wxMessageOutput::Get()->Output("mark-text needs a display, to draw the text in the dialog's font; "
                                       "nothing was written\n");
        return std::nullopt;
    }
    const std::vector<uint8_t> bytes = DrawnMark(text, ResolveLanguage(language));
    wxEntryCleanup();
    return bytes;
}

}  // namespace kivora
