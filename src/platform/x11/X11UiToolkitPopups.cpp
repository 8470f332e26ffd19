// Popups, toolbars and the first layout of a window: the GTK calls wx does not make for us.
#include "platform/x11/X11UiToolkit.h"

#include <gtk/gtk.h>

namespace qm::platform::x11 {

namespace {

GtkWidget* AsWidget(NativeWidget widget) {
    return widget && GTK_IS_WIDGET(widget) ? GTK_WIDGET(widget) : nullptr;
}

void DisableToolTipsRecursively(GtkWidget* widget, gpointer) {
    gtk_widget_set_has_tooltip(widget, FALSE);
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), DisableToolTipsRecursively, nullptr);
}

void FindButton(GtkWidget* widget, gpointer data) {
    auto** found = static_cast<GtkWidget**>(data);
    if (*found)
        return;
    if (GTK_IS_BUTTON(widget)) {
        *found = widget;
        return;
    }
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), FindButton, data);
}

void FindToolbar(GtkWidget* widget, gpointer data) {
    auto** found = static_cast<GtkToolbar**>(data);
    if (*found)
        return;
    if (GTK_IS_TOOLBAR(widget)) {
        *found = GTK_TOOLBAR(widget);
        return;
    }
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), FindToolbar, data);
}

} // namespace

void X11UiToolkit::SetNoActivate(NativeWidget window) {
    GtkWidget* widget = AsWidget(window);
    if (!widget || !GTK_IS_WINDOW(widget))
        return;
    gtk_window_set_accept_focus(GTK_WINDOW(widget), FALSE);
    gtk_window_set_focus_on_map(GTK_WINDOW(widget), FALSE);
}

void X11UiToolkit::RaiseWindow(NativeWidget window) {
    GtkWidget* widget = AsWidget(window);
    if (GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr)
        gdk_window_raise(gdkWindow);
}

void X11UiToolkit::SetEmptyInputShape(NativeWidget window) {
    GtkWidget* widget = AsWidget(window);
    if (!widget)
        return;
    // Kept by the widget and applied again whenever it is realized.
    cairo_region_t* empty = cairo_region_create();
    gtk_widget_input_shape_combine_region(widget, empty);
    cairo_region_destroy(empty);
}

void X11UiToolkit::PrepareFirstLayout(NativeWidget window) {
    GtkWidget* widget = AsWidget(window);
    if (!widget || !GTK_IS_WINDOW(widget) || gtk_widget_get_realized(widget))
        return;
    // wxGTK realizes the window on its first show and sends it to the window manager later: at an allocation of
    // its own size GTK makes the X window that size and keeps from laying it out while realizing, as wx wants; from
    // the unset allocation wx goes through 2x1 pixels, the size the first layout is then made at.
    int width = 0;
    int height = 0;
    gtk_window_get_size(GTK_WINDOW(widget), &width, &height);
    if (width <= 1 || height <= 1)
        return;
    GtkAllocation allocation{0, 0, width, height};
    gtk_widget_set_allocation(widget, &allocation);
}

void X11UiToolkit::DisableNativeToolTips(NativeWidget widget) {
    if (GtkWidget* w = AsWidget(widget))
        DisableToolTipsRecursively(w, nullptr);
}

std::vector<ScreenRect> X11UiToolkit::GetToolbarItemRects(NativeWidget widget) {
    std::vector<ScreenRect> rects;
    GtkWidget* w = AsWidget(widget);
    GtkToolbar* toolbar = nullptr;
    if (w)
        FindToolbar(w, &toolbar);
    if (!toolbar || !gtk_widget_get_mapped(GTK_WIDGET(toolbar)))
        return rects;
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(toolbar));
    GdkWindow* topWindow = top ? gtk_widget_get_window(top) : nullptr;
    if (!topWindow)
        return rects;
    int originX = 0, originY = 0;
    gdk_window_get_origin(topWindow, &originX, &originY);
    const int count = gtk_toolbar_get_n_items(toolbar);
    for (int i = 0; i < count; ++i) {
        GtkWidget* item = GTK_WIDGET(gtk_toolbar_get_nth_item(toolbar, i));
        ScreenRect r;
        int x = 0, y = 0;
        // Items in the overflow menu are not mapped: they keep their place in the list with an empty rectangle.
        if (item && gtk_widget_get_mapped(item) && gtk_widget_translate_coordinates(item, top, 0, 0, &x, &y)) {
            GtkAllocation allocation;
            gtk_widget_get_allocation(item, &allocation);
            r = {originX + x, originY + y, allocation.width, allocation.height};
        }
        rects.push_back(r);
    }
    return rects;
}

void X11UiToolkit::SetToolbarItemAccessibleNames(NativeWidget widget, const std::vector<std::string>& names) {
    GtkWidget* w = AsWidget(widget);
    GtkToolbar* toolbar = nullptr;
    if (w)
        FindToolbar(w, &toolbar);
    if (!toolbar)
        return;
    const int count = gtk_toolbar_get_n_items(toolbar);
    for (int i = 0; i < count && static_cast<size_t>(i) < names.size(); ++i) {
        if (names[i].empty())
            continue;
        // A reader lands on the button inside the tool item (a drop-down tool holds two: the first is the tool).
        GtkWidget* button = nullptr;
        FindButton(GTK_WIDGET(gtk_toolbar_get_nth_item(toolbar, i)), &button);
        if (AtkObject* accessible = button ? gtk_widget_get_accessible(button) : nullptr)
            atk_object_set_name(accessible, names[i].c_str());
    }
}

} // namespace qm::platform::x11
