// Key hints on menu items: GTK shows only the accelerators it can bind at an item's right. For key texts that are no
// accelerator, the item's label goes into a box beside a dimmed label of its own, and comes back out when the hint
// goes, so that wx finds its label as the item's child again when it changes the text.
#include "platform/x11/X11UiToolkit.h"

#include <gtk/gtk.h>

namespace qm::platform::x11 {

namespace {

constexpr const char* kHintKey = "qm-key-hint"; // on our box: its hint label
constexpr int kHintSpacing = 24;                // between the item's text and the hint, as GTK leaves before keys
constexpr int kHintEndMargin = 3;               // GTK's own keys end this far before the item's edge

GtkBin* AsMenuItem(NativeWidget widget) {
    return widget && GTK_IS_MENU_ITEM(widget) ? GTK_BIN(widget) : nullptr;
}

// Our box inside the item, or null when the item holds its own child.
GtkWidget* HintBox(GtkBin* item) {
    GtkWidget* child = gtk_bin_get_child(item);
    return child && g_object_get_data(G_OBJECT(child), kHintKey) ? child : nullptr;
}

GtkWidget* FirstChild(GtkWidget* box) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(box));
    GtkWidget* first = children ? GTK_WIDGET(children->data) : nullptr;
    g_list_free(children);
    return first;
}

} // namespace

void X11UiToolkit::SetMenuItemKeyHint(NativeWidget menuItem, const std::string& hint) {
    GtkBin* item = AsMenuItem(menuItem);
    if (!item)
        return;
    GtkWidget* box = HintBox(item);
    if (hint.empty()) {
        if (!box)
            return;
        GtkWidget* label = FirstChild(box);
        if (label) {
            g_object_ref(label);
            gtk_container_remove(GTK_CONTAINER(box), label);
        }
        gtk_container_remove(GTK_CONTAINER(item), box); // the item held the box's only reference
        if (label) {
            gtk_container_add(GTK_CONTAINER(item), label);
            g_object_unref(label);
        }
        return;
    }
    if (box) {
        gtk_label_set_text(GTK_LABEL(g_object_get_data(G_OBJECT(box), kHintKey)), hint.c_str());
        return;
    }
    GtkWidget* label = gtk_bin_get_child(item);
    if (!label)
        return;
    box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, kHintSpacing);
    GtkWidget* hintLabel = gtk_label_new(hint.c_str());
    gtk_label_set_xalign(GTK_LABEL(hintLabel), 1.0f);
    gtk_widget_set_margin_end(hintLabel, kHintEndMargin);
    gtk_style_context_add_class(gtk_widget_get_style_context(hintLabel), GTK_STYLE_CLASS_DIM_LABEL);
    g_object_set_data(G_OBJECT(box), kHintKey, hintLabel);
    g_object_ref(label);
    gtk_container_remove(GTK_CONTAINER(item), label);
    gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
    g_object_unref(label);
    gtk_box_pack_end(GTK_BOX(box), hintLabel, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(item), box);
    gtk_widget_show_all(box);
}

std::string X11UiToolkit::GetMenuItemKeyHint(NativeWidget menuItem) {
    GtkBin* item = AsMenuItem(menuItem);
    GtkWidget* box = item ? HintBox(item) : nullptr;
    if (!box)
        return std::string();
    auto* hintLabel = GTK_WIDGET(g_object_get_data(G_OBJECT(box), kHintKey));
    return gtk_widget_get_visible(hintLabel) ? gtk_label_get_text(GTK_LABEL(hintLabel)) : std::string();
}

} // namespace qm::platform::x11
