// GTK: the accessible objects behind wxWidgets' widgets.
#include "dialog/Accessibility.h"

#include "dialog/GtkFunctions.h"

#include <wx/radiobox.h>
#include <wx/string.h>
#include <wx/window.h>

namespace
{

using kivora::gtk::Find;
using kivora::gtk::GType;

struct GList
{
    void* data;
    GList* next;
    GList* prev;
};

// The GTK functions, or null members when one of them is missing.
struct Gtk
{
    GType (*labelType)() = Find<GType()>("gtk_label_get_type");
    GType (*frameType)() = Find<GType()>("gtk_frame_get_type");
    GType (*gridType)() = Find<GType()>("gtk_grid_get_type");
    int (*isA)(void*, GType) = Find<int(void*, GType)>("g_type_check_instance_is_a");
    void (*setMnemonicWidget)(void*, void*) = Find<void(void*, void*)>("gtk_label_set_mnemonic_widget");
    void* (*mnemonicWidget)(void*) = Find<void*(void*)>("gtk_label_get_mnemonic_widget");
    void* (*frameLabel)(void*) = Find<void*(void*)>("gtk_frame_get_label_widget");
    void* (*binChild)(void*) = Find<void*(void*)>("gtk_bin_get_child");
    GList* (*children)(void*) = Find<GList*(void*)>("gtk_container_get_children");
    void (*freeList)(GList*) = Find<void(GList*)>("g_list_free");
    void (*childGet)(void*, void*, const char*,
                     ...) = Find<void(void*, void*, const char*, ...)>("gtk_container_child_get");
    void (*remove)(void*, void*) = Find<void(void*, void*)>("gtk_container_remove");
    void (*attach)(void*, void*, int, int, int, int) = Find<void(void*, void*, int, int, int, int)>("gtk_grid_attach");
    void* (*ref)(void*) = Find<void*(void*)>("g_object_ref");
    void (*unref)(void*) = Find<void(void*)>("g_object_unref");
    void* (*accessible)(void*) = Find<void*(void*)>("gtk_widget_get_accessible");
    void (*setName)(void*, const char*) = Find<void(void*, const char*)>("atk_object_set_name");
    void (*setDescription)(void*, const char*) = Find<void(void*, const char*)>("atk_object_set_description");
    int (*isActive)(void*) = Find<int(void*)>("gtk_toggle_button_get_active");
    void (*setActive)(void*, int) = Find<void(void*, int)>("gtk_toggle_button_set_active");
    unsigned long (*connect)(void*, const char*, void*, void*, void*, int) =
        Find<unsigned long(void*, const char*, void*, void*, void*, int)>("g_signal_connect_data");
    // A handler that is dropped when the object given with it goes.
    unsigned long (*connectObject)(void*, const char*, void*, void*, int) =
        Find<unsigned long(void*, const char*, void*, void*, int)>("g_signal_connect_object");
    int (*relationType)(const char*) = Find<int(const char*)>("atk_relation_type_for_name");
    int (*addRelationship)(void*, int, void*) = Find<int(void*, int, void*)>("atk_object_add_relationship");
    void* (*relationSet)(void*) = Find<void*(void*)>("atk_object_ref_relation_set");
    GType (*scrolledWindowType)() = Find<GType()>("gtk_scrolled_window_get_type");
    void (*setOverlayScrolling)(void*, int) = Find<void(void*, int)>("gtk_scrolled_window_set_overlay_scrolling");

    bool Complete() const
    {
        return kivora::gtk::AllFound({(void*)labelType,
                                      (void*)frameType,
                                      (void*)gridType,
                                      (void*)isA,
                                      (void*)setMnemonicWidget,
                                      (void*)mnemonicWidget,
                                      (void*)frameLabel,
                                      (void*)binChild,
                                      (void*)children,
                                      (void*)freeList,
                                      (void*)childGet,
                                      (void*)remove,
                                      (void*)attach,
                                      (void*)ref,
                                      (void*)unref,
                                      (void*)accessible,
                                      (void*)setName,
                                      (void*)setDescription,
                                      (void*)isActive,
                                      (void*)setActive,
                                      (void*)connect,
                                      (void*)connectObject,
                                      (void*)relationType,
                                      (void*)addRelationship,
                                      (void*)relationSet,
                                      (void*)scrolledWindowType,
                                      (void*)setOverlayScrolling});
    }
};

// Null when this GTK lacks one of the functions: then screen readers hear
// what the toolkit says by itself.
const Gtk* TheGtk()
{
    return kivora::gtk::Functions<Gtk>();
}

// The radio box's items are buttons of one group in a grid; none if the
// toolkit builds it another way.
void* RadioGrid(const Gtk* gtk, wxRadioBox* box)
{
    void* grid = gtk->binChild(box->GetHandle());
    return grid && gtk->isA(grid, gtk->gridType()) ? grid : nullptr;
}

template <typename Visit> void ForEachRadioItem(const Gtk* gtk, void* grid, Visit visit)
{
    if (!grid)
        return;
    GList* items = gtk->children(grid);
    for (GList* item = items; item; item = item->next)
        visit(item->data);
    gtk->freeList(items);
}

void* ChosenItem(const Gtk* gtk, void* grid)
{
    void* chosen = nullptr;
    ForEachRadioItem(gtk, grid, [&](void* item) {
        if (gtk->isActive(item))
            chosen = item;
    });
    return chosen;
}

void PointAt(const Gtk* gtk, void* label, void* widget)
{
    if (gtk->mnemonicWidget(label) != widget)
        gtk->setMnemonicWidget(label, widget);
}

// wxWidgets points every label at the next control that takes the keyboard
// whenever it rebuilds the tab order: at the first idle, and again each
// time a control is enabled, which made an empty radio-box title name the
// check box after it. These handlers put a label back at once.
void KeepPointingAt(void* label, void*, void* wanted)
{
    PointAt(TheGtk(), label, wanted);
}

void KeepPointingAtChosenItem(void* label, void*, void* grid)
{
    const Gtk* gtk = TheGtk();
    if (void* chosen = ChosenItem(gtk, grid))
        PointAt(gtk, label, chosen);
}

void FollowChoice(void* item, void* label)
{
    const Gtk* gtk = TheGtk();
    if (gtk->isActive(item))
        PointAt(gtk, label, item);
}

void Relate(const Gtk* gtk, void* label, void* control)
{
    void* labelObject = gtk->accessible(label);
    void* controlObject = gtk->accessible(control);
    // A radio item works out its group the first time its relations are
    // asked for, and fails an assertion if it finds a label's already there:
    // it is asked before anything points at it.
    gtk->unref(gtk->relationSet(controlObject));
    gtk->addRelationship(labelObject, gtk->relationType("label-for"), controlObject);
    gtk->addRelationship(controlObject, gtk->relationType("labelled-by"), labelObject);
}

// An item that the keyboard moves to is chosen. Tab enters a group at its
// chosen item, and a click chooses anyway, so only the arrows choose here.
int ChooseOnFocus(void* button, void*, void*)
{
    const Gtk* gtk = TheGtk();
    if (!gtk->isActive(button))
        gtk->setActive(button, 1);
    return 0;
}

}  // namespace

namespace kivora
{

void RelateLabel(wxWindow* label, wxWindow* control)
{
    const Gtk* gtk = TheGtk();
    if (!gtk)
        return;
    void* widget = label->GetHandle();
    // A radio box is a frame whose title is a label of its own.
    if (gtk->isA(widget, gtk->frameType()))
        widget = gtk->frameLabel(widget);
    if (!widget || !gtk->isA(widget, gtk->labelType()))
        return;
    auto* box = dynamic_cast<wxRadioBox*>(control);
    void* grid = box ? RadioGrid(gtk, box) : nullptr;
    if (!grid)
    {
        void* wanted = control ? control->GetHandle() : nullptr;
        PointAt(gtk, widget, wanted);
        void* handler = reinterpret_cast<void*>(&KeepPointingAt);
        if (wanted)
            gtk->connectObject(widget, "notify::mnemonic-widget", handler, wanted, 0);
        else
            gtk->connect(widget, "notify::mnemonic-widget", handler, nullptr, nullptr, 0);
        return;
    }
    // The screen reader's relations name the row and each of its items,
    // whichever is chosen, so that they stay as they are while the choice
    // changes; the access key moves to the chosen item, as Tab does.
    Relate(gtk, widget, box->GetHandle());
    ForEachRadioItem(gtk, grid, [&](void* item) {
        Relate(gtk, widget, item);
        gtk->connectObject(item, "toggled", reinterpret_cast<void*>(&FollowChoice), widget, 0);
    });
    KeepPointingAtChosenItem(widget, nullptr, grid);
    gtk->connectObject(widget, "notify::mnemonic-widget", reinterpret_cast<void*>(&KeepPointingAtChosenItem), grid, 0);
}

void PutRadioItemsInOrder(wxRadioBox* box)
{
    const Gtk* gtk = TheGtk();
    if (!gtk)
        return;
    // A grid lists its children last added first. Adding them again in
    // that order, each at its own cell, lists the first item first.
    void* grid = RadioGrid(gtk, box);
    ForEachRadioItem(gtk, grid, [gtk, grid](void* item) {
        int left = 0;
        int top = 0;
        gtk->childGet(grid, item, "left-attach", &left, "top-attach", &top, nullptr);
        gtk->ref(item);
        gtk->remove(grid, item);
        gtk->attach(grid, item, left, top, 1, 1);
        gtk->unref(item);
    });
}

void ChooseRadioItemsWithArrows(wxRadioBox* box)
{
    const Gtk* gtk = TheGtk();
    if (!gtk)
        return;
    ForEachRadioItem(gtk, RadioGrid(gtk, box), [gtk](void* item) {
        gtk->connect(item, "focus-in-event", reinterpret_cast<void*>(&ChooseOnFocus), nullptr, nullptr, 0);
    });
}

void DescribePicture(wxWindow* picture, const wxString& name, const wxString& description)
{
    const Gtk* gtk = TheGtk();
    if (!gtk)
        return;
    void* accessible = gtk->accessible(picture->GetHandle());
    if (!accessible)
        return;
    gtk->setName(accessible, name.utf8_str());
    gtk->setDescription(accessible, description.utf8_str());
}

void DescribeControl(wxWindow* control, const wxString& description)
{
    const Gtk* gtk = TheGtk();
    if (!gtk)
        return;
    if (void* accessible = gtk->accessible(control->GetHandle()))
        gtk->setDescription(accessible, description.utf8_str());
}

void ShowScrollBars(wxWindow* window)
{
    const Gtk* gtk = TheGtk();
    if (gtk && gtk->isA(window->GetHandle(), gtk->scrolledWindowType()))
        gtk->setOverlayScrolling(window->GetHandle(), 0);
}

}  // namespace kivora
