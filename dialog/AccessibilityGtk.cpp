// GTK: the accessible objects behind wxWidgets' widgets.
#include "dialog/Accessibility.h"

#include <wx/radiobox.h>
#include <wx/string.h>
#include <wx/window.h>

#include <gtk/gtk.h>

namespace
{

// The radio box's items are buttons of one group in a grid; none if the
// toolkit builds it another way.
GtkGrid* RadioGrid(wxRadioBox* box)
{
    GtkWidget* grid = gtk_bin_get_child(GTK_BIN(box->GetHandle()));
    return GTK_IS_GRID(grid) ? GTK_GRID(grid) : nullptr;
}

template <typename Visit> void ForEachRadioItem(GtkGrid* grid, Visit visit)
{
    if (!grid)
        return;
    GList* items = gtk_container_get_children(GTK_CONTAINER(grid));
    for (GList* item = items; item; item = item->next)
        visit(GTK_WIDGET(item->data));
    g_list_free(items);
}

bool IsChosen(GtkWidget* item)
{
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(item));
}

GtkWidget* ChosenItem(GtkGrid* grid)
{
    GtkWidget* chosen = nullptr;
    ForEachRadioItem(grid, [&](GtkWidget* item) {
        if (IsChosen(item))
            chosen = item;
    });
    return chosen;
}

void PointAt(GtkLabel* label, GtkWidget* widget)
{
    if (gtk_label_get_mnemonic_widget(label) != widget)
        gtk_label_set_mnemonic_widget(label, widget);
}

void PointAtChosenItem(GtkLabel* label, GtkGrid* grid)
{
    if (GtkWidget* chosen = ChosenItem(grid))
        PointAt(label, chosen);
}

// wxWidgets points every label at the next control that takes the keyboard
// whenever it rebuilds the tab order: at the first idle, and again each
// time a control is enabled, which made an empty radio-box title name the
// check box after it. These handlers put a label back at once.
void KeepPointingAt(GObject* label, GParamSpec*, gpointer wanted)
{
    PointAt(GTK_LABEL(label), static_cast<GtkWidget*>(wanted));
}

void KeepPointingAtChosenItem(GObject* label, GParamSpec*, gpointer grid)
{
    PointAtChosenItem(GTK_LABEL(label), GTK_GRID(grid));
}

void FollowChoice(GtkToggleButton* item, gpointer label)
{
    if (gtk_toggle_button_get_active(item))
        PointAt(GTK_LABEL(label), GTK_WIDGET(item));
}

void Relate(GtkWidget* label, GtkWidget* control)
{
    AtkObject* labelObject = gtk_widget_get_accessible(label);
    AtkObject* controlObject = gtk_widget_get_accessible(control);
    // A radio item works out its group the first time its relations are
    // asked for, and fails an assertion if it finds a label's already there:
    // it is asked before anything points at it.
    g_object_unref(atk_object_ref_relation_set(controlObject));
    atk_object_add_relationship(labelObject, ATK_RELATION_LABEL_FOR, controlObject);
    atk_object_add_relationship(controlObject, ATK_RELATION_LABELLED_BY, labelObject);
}

// An item that the keyboard moves to is chosen. Tab enters a group at its
// chosen item, and a click chooses anyway, so only the arrows choose here.
gboolean ChooseOnFocus(GtkWidget* item, GdkEvent*, gpointer)
{
    if (!IsChosen(item))
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(item), TRUE);
    return GDK_EVENT_PROPAGATE;
}

}  // namespace

namespace kivora
{

void RelateLabel(wxWindow* label, wxWindow* control)
{
    GtkWidget* widget = label->GetHandle();
    // A radio box is a frame whose title is a label of its own.
    if (GTK_IS_FRAME(widget))
        widget = gtk_frame_get_label_widget(GTK_FRAME(widget));
    if (!GTK_IS_LABEL(widget))
        return;
    GtkLabel* title = GTK_LABEL(widget);
    auto* box = dynamic_cast<wxRadioBox*>(control);
    GtkGrid* grid = box ? RadioGrid(box) : nullptr;
    if (!grid)
    {
        GtkWidget* wanted = control ? control->GetHandle() : nullptr;
        PointAt(title, wanted);
        if (wanted)
            g_signal_connect_object(title, "notify::mnemonic-widget", G_CALLBACK(KeepPointingAt), wanted,
                                    G_CONNECT_DEFAULT);
        else
            g_signal_connect(title, "notify::mnemonic-widget", G_CALLBACK(KeepPointingAt), nullptr);
        return;
    }
    // The screen reader's relations name the row and each of its items,
    // whichever is chosen, so that they stay as they are while the choice
    // changes; the access key moves to the chosen item, as Tab does.
    Relate(widget, box->GetHandle());
    ForEachRadioItem(grid, [&](GtkWidget* item) {
        Relate(widget, item);
        g_signal_connect_object(item, "toggled", G_CALLBACK(FollowChoice), title, G_CONNECT_DEFAULT);
    });
    PointAtChosenItem(title, grid);
    g_signal_connect_object(title, "notify::mnemonic-widget", G_CALLBACK(KeepPointingAtChosenItem), grid,
                            G_CONNECT_DEFAULT);
}

void PutRadioItemsInOrder(wxRadioBox* box)
{
    // A grid lists its children last added first. Adding them again in
    // that order, each at its own cell, lists the first item first.
    GtkGrid* grid = RadioGrid(box);
    ForEachRadioItem(grid, [grid](GtkWidget* item) {
        int left = 0;
        int top = 0;
        gtk_container_child_get(GTK_CONTAINER(grid), item, "left-attach", &left, "top-attach", &top, nullptr);
        g_object_ref(item);
        gtk_container_remove(GTK_CONTAINER(grid), item);
        gtk_grid_attach(grid, item, left, top, 1, 1);
        g_object_unref(item);
    });
}

void ChooseRadioItemsWithArrows(wxRadioBox* box)
{
    ForEachRadioItem(RadioGrid(box), [](GtkWidget* item) {
        g_signal_connect(item, "focus-in-event", G_CALLBACK(ChooseOnFocus), nullptr);
    });
}

void DescribePicture(wxWindow* picture, const wxString& name, const wxString& description)
{
    AtkObject* accessible = gtk_widget_get_accessible(picture->GetHandle());
    if (!accessible)
        return;
    atk_object_set_name(accessible, name.utf8_str());
    atk_object_set_description(accessible, description.utf8_str());
}

void DescribeControl(wxWindow* control, const wxString& description)
{
    if (AtkObject* accessible = gtk_widget_get_accessible(control->GetHandle()))
        atk_object_set_description(accessible, description.utf8_str());
}

void ShowScrollBars(wxWindow* window)
{
    GtkWidget* widget = window->GetHandle();
    if (GTK_IS_SCROLLED_WINDOW(widget))
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(widget), FALSE);
}

}  // namespace kivora
