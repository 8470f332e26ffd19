#include "platform/x11/X11UiToolkit.h"

#include <gtk/gtk.h>

namespace qm::platform::x11 {

void X11UiToolkit::MakeEntryFrameless(NativeWidget entry) {
    if (!entry || !GTK_IS_ENTRY(entry))
        return;
    // A frameless GtkEntry still gets the theme's focus frame (Adwaita: a coloured border and inner shadow), may get
    // a background image and keeps the theme's padding at its sides; the box around it draws all of that itself and
    // keeps its own margins, which a hint needs whole.
    static GtkCssProvider* provider = [] {
        GtkCssProvider* css = gtk_css_provider_new();
        gtk_css_provider_load_from_data(css,
                                        "entry, entry:focus, entry:backdrop, entry:disabled, entry:hover {"
                                        " border-style: none; border-width: 0; border-radius: 0; box-shadow: none;"
                                        " outline-style: none; background-image: none;"
                                        " padding-left: 0; padding-right: 0; }",
                                        -1, nullptr);
        return css;
    }();
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(entry)), GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

} // namespace qm::platform::x11
