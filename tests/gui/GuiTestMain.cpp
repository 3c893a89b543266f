// Runs the GUI tests inside a real wx application under a (virtual) display.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

namespace
{

// A toolkit assertion fails the running test instead of opening a box.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion in " << func << ": " << cond << " " << msg;
}

// Consulted after any test's own expectations: a message box that no test
// expected fails the test and is cancelled, so nothing waits for a user.
class UnexpectedModalHook : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (!box)
            return wxID_NONE;
        ADD_FAILURE() << "unexpected message box: " << box->GetMessage();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

class GuiTestApp : public wxApp
{
public:
    bool OnInit() override
    {
        wxSetAssertHandler(FailOnAssert);
        delete wxLog::SetActiveTarget(new wxLogStderr);
        wxInitAllImageHandlers();
        modalHook.Register();
        return true;
    }

    int OnRun() override
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        return RUN_ALL_TESTS();
    }

    int OnExit() override
    {
        modalHook.Unregister();
        return wxApp::OnExit();
    }

private:
    UnexpectedModalHook modalHook;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(GuiTestApp);

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return wxEntry(argc, argv);
}
