/*
 * Sets and reads a GTK widget's accessible name through its ATK object; a null pointer or an
 * object that is not a GTK widget is ignored, and a missing name reads as empty.
 */
#include "platform/x11/X11UiToolkit.h"

#include <gtk/gtk.h>

namespace qm::platform::x11 {

void X11UiToolkit::SetAccessibleName(NativeWidget widget, const std::string& name) {
    if (!widget || !GTK_IS_WIDGET(widget))
        return;
    if (AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(widget)))
        atk_object_set_name(accessible, name.c_str());
}

std::string X11UiToolkit::GetAccessibleName(NativeWidget widget) {
    if (!widget || !GTK_IS_WIDGET(widget))
        return {};
    AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(widget));
    const char* name = accessible ? atk_object_get_name(accessible) : nullptr;
    return name ? name : "";
}

} // namespace qm::platform::x11
