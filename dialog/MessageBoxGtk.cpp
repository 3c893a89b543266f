// GTK: wxWidgets leaves a message box untitled when its caption is the
// toolkit's default one, "Message". The caption is put on such a box as
// GTK shows it, from a hook on the "show" signal that lives only while the
// box does.
#include "dialog/MessageBox.h"

#include "dialog/GtkFunctions.h"

#include <wx/msgdlg.h>

namespace
{

using kivora::gtk::Find;
using kivora::gtk::GType;

// The GTK functions, or null members when one of them is missing.
struct Gtk
{
    GType (*widgetType)() = Find<GType()>("gtk_widget_get_type");
    GType (*messageDialogType)() = Find<GType()>("gtk_message_dialog_get_type");
    int (*isA)(void*, GType) = Find<int(void*, GType)>("g_type_check_instance_is_a");
    unsigned (*lookUp)(const char*, GType) = Find<unsigned(const char*, GType)>("g_signal_lookup");
    unsigned long (*addHook)(unsigned, unsigned, void*, void*, void*) =
        Find<unsigned long(unsigned, unsigned, void*, void*, void*)>("g_signal_add_emission_hook");
    void (*removeHook)(unsigned, unsigned long) = Find<void(unsigned, unsigned long)>("g_signal_remove_emission_hook");
    void* (*object)(const void*) = Find<void*(const void*)>("g_value_get_object");
    const char* (*title)(void*) = Find<const char*(void*)>("gtk_window_get_title");
    void (*setTitle)(void*, const char*) = Find<void(void*, const char*)>("gtk_window_set_title");

    bool Complete() const
    {
        return kivora::gtk::AllFound({(void*)widgetType, (void*)messageDialogType, (void*)isA, (void*)lookUp,
                                      (void*)addHook, (void*)removeHook, (void*)object, (void*)title, (void*)setTitle});
    }
};

// Null when this GTK lacks one of the functions: then the box is as
// wxWidgets makes it.
const Gtk* TheGtk()
{
    return kivora::gtk::Functions<Gtk>();
}

// Called for every widget shown while the box is up; the first value is
// the widget. GTK gives a message box an empty title of its own.
int TitleUntitledBox(void*, unsigned, const void* values, void* caption)
{
    const Gtk* gtk = TheGtk();
    void* widget = gtk->object(values);
    if (!gtk->isA(widget, gtk->messageDialogType()))
        return 1;
    const char* title = gtk->title(widget);
    if (!title || !*title)
        gtk->setTitle(widget, static_cast<const char*>(caption));
    return 1;
}

}  // namespace

namespace kivora
{

int ShowMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    const Gtk* gtk = TheGtk();
    if (!gtk)
        return ShowWordedMessageBox(message, caption, style, parent);
    const wxScopedCharBuffer title = caption.utf8_str();
    const unsigned show = gtk->lookUp("show", gtk->widgetType());
    const unsigned long hook = gtk->addHook(show, 0, reinterpret_cast<void*>(&TitleUntitledBox),
                                            const_cast<char*>(title.data()), nullptr);
    const int answer = ShowWordedMessageBox(message, caption, style, parent);
    gtk->removeHook(show, hook);
    return answer;
}

}  // namespace kivora
