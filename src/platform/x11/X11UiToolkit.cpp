#include "platform/x11/X11UiToolkit.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qm::platform::x11 {

namespace {

ColorScheme SchemeFromPortal(guint32 value) {
    // 0 no preference, 1 prefer dark, 2 prefer light.
    return value == 1 ? ColorScheme::Dark : value == 2 ? ColorScheme::Light : ColorScheme::NoPreference;
}

// True when a session bus can be reached without GIO starting one of its own (it would autolaunch a bus on X11).
bool HasSessionBus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime && g_file_test((std::string(runtime) + "/bus").c_str(), G_FILE_TEST_EXISTS);
}

// One portal request on a private main context. Heap-allocated: when the request outlives its deadline the state
// is left to the pending callbacks instead of being freed under them.
struct PortalRequest {
    GCancellable* cancellable = g_cancellable_new();
    GDBusConnection* connection = nullptr;
    std::optional<ColorScheme> answer;
    bool done = false;
    int timeoutMs = 0;
};

void OnPortalReply(GObject* source, GAsyncResult* result, gpointer data) {
    auto* request = static_cast<PortalRequest*>(data);
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply) {
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        // Read wraps the value in one more variant than ReadOne does.
        while (value && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
            GVariant* inner = g_variant_get_variant(value);
            g_variant_unref(value);
            value = inner;
        }
        if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32))
            request->answer = SchemeFromPortal(g_variant_get_uint32(value));
        if (value)
            g_variant_unref(value);
        g_variant_unref(reply);
    }
    g_clear_error(&error);
    request->done = true;
}

void OnBusReady(GObject*, GAsyncResult* result, gpointer data) {
    auto* request = static_cast<PortalRequest*>(data);
    request->connection = g_bus_get_finish(result, nullptr);
    if (!request->connection || g_cancellable_is_cancelled(request->cancellable)) {
        request->done = true;
        return;
    }
    g_dbus_connection_call(request->connection, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                           "org.freedesktop.portal.Settings", "Read",
                           g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
                           G_DBUS_CALL_FLAGS_NONE, request->timeoutMs, request->cancellable, &OnPortalReply, request);
}

// Iterates `context` until `done` or `ms` have passed; false on time-out.
bool IterateUntil(GMainContext* context, const bool& done, int ms) {
    bool timedOut = false;
    GSource* timer = g_timeout_source_new(static_cast<guint>(ms));
    g_source_set_callback(
        timer,
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &timedOut, nullptr);
    g_source_attach(timer, context);
    while (!done && !timedOut)
        g_main_context_iteration(context, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
    return done;
}

bool IsSafeThemeName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

GtkToolbar* FindToolbar(GtkWidget* widget) {
    if (!widget)
        return nullptr;
    if (GTK_IS_TOOLBAR(widget))
        return GTK_TOOLBAR(widget);
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkToolbar* found = nullptr;
    for (GList* child = children; child && !found; child = child->next)
        found = FindToolbar(GTK_WIDGET(child->data));
    g_list_free(children);
    return found;
}

} // namespace

std::optional<ColorScheme> X11UiToolkit::ReadPortalColorScheme(int timeoutMs) {
    if (!HasSessionBus())
        return std::nullopt;
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    auto* request = new PortalRequest;
    request->timeoutMs = timeoutMs;
    g_bus_get(G_BUS_TYPE_SESSION, request->cancellable, &OnBusReady, request);
    if (!IterateUntil(context, request->done, timeoutMs)) {
        g_cancellable_cancel(request->cancellable);
        // A cancelled call reports back at once; if even that does not come, leave the request to it.
        IterateUntil(context, request->done, 100);
    }
    g_main_context_pop_thread_default(context);
    if (!request->done) {
        g_main_context_unref(context);
        return std::nullopt;
    }
    const std::optional<ColorScheme> answer = request->answer;
    if (request->connection)
        g_object_unref(request->connection);
    g_object_unref(request->cancellable);
    delete request;
    g_main_context_unref(context);
    return answer;
}

std::optional<ColorScheme> X11UiToolkit::ReadDesktopColorScheme() {
    // Looked up first: creating settings for a schema that is not installed ends the program.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return std::nullopt;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE);
    if (!schema)
        return std::nullopt;
    std::optional<ColorScheme> answer;
    if (g_settings_schema_has_key(schema, "color-scheme")) {
        GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
        gchar* value = g_settings_get_string(settings, "color-scheme");
        const std::string scheme = value ? value : "";
        g_free(value);
        g_object_unref(settings);
        answer = scheme == "prefer-dark"    ? ColorScheme::Dark
                 : scheme == "prefer-light" ? ColorScheme::Light
                                            : ColorScheme::NoPreference;
    }
    g_settings_schema_unref(schema);
    return answer;
}

std::string X11UiToolkit::GetThemeName() {
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings)
        return {};
    gchar* name = nullptr;
    g_object_get(settings, "gtk-theme-name", &name, nullptr);
    std::string result = name ? name : "";
    g_free(name);
    return result;
}

bool X11UiToolkit::IsThemeInstalled(const std::string& name) {
    if (!IsSafeThemeName(name))
        return false;
    // GTK's built-in themes, then the folders GTK searches.
    const std::string resource = "/org/gtk/libgtk/theme/" + name + "/gtk-contained.css";
    if (g_resources_get_info(resource.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr, nullptr))
        return true;
    std::vector<std::string> folders{std::string(g_get_user_data_dir()) + "/themes",
                                     std::string(g_get_home_dir()) + "/.themes"};
    for (const gchar* const* dir = g_get_system_data_dirs(); *dir; ++dir)
        folders.push_back(std::string(*dir) + "/themes");
    for (const std::string& folder : folders) {
        const std::string css = folder + "/" + name + "/gtk-3.0/gtk.css";
        if (g_file_test(css.c_str(), G_FILE_TEST_IS_REGULAR))
            return true;
    }
    return false;
}

void X11UiToolkit::SetThemeName(const std::string& name) {
    if (GtkSettings* settings = gtk_settings_get_default(); settings && IsSafeThemeName(name))
        g_object_set(settings, "gtk-theme-name", name.c_str(), nullptr);
}

void X11UiToolkit::SetPreferDarkTheme(bool dark) {
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_set(settings, "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
}

void X11UiToolkit::SetMenuImagesShown(bool shown) {
    // wx makes items with a picture GtkImageMenuItems, which show it only with this setting on.
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_set(settings, "gtk-menu-images", shown ? TRUE : FALSE, nullptr);
}

void X11UiToolkit::SetToolbarStyle(NativeWidget toolbar, std::uint32_t background, int horizontalPadding,
                                   int verticalPadding) {
    GtkToolbar* bar = FindToolbar(static_cast<GtkWidget*>(toolbar));
    GdkScreen* screen = bar ? gtk_widget_get_screen(GTK_WIDGET(bar)) : nullptr;
    if (!screen)
        return;
    // One screen-wide rule per style, selected by a class on the toolbar, so tools added later get it too.
    static std::map<std::string, GtkCssProvider*> providers;
    char colour[8];
    g_snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(background & 0xFFFFFF));
    const std::string cssClass = "qm-toolbar-" + std::string(colour) + "-" + std::to_string(horizontalPadding) + "-" +
                                 std::to_string(verticalPadding);
    auto [it, added] = providers.emplace(cssClass, nullptr);
    if (added) {
        it->second = gtk_css_provider_new();
        // GTK's own minimum button size would swallow small paddings: the tool is its icon plus the padding.
        const std::string css =
            "toolbar." + cssClass + " { background: #" + colour + "; }\n" + "toolbar." + cssClass +
            " toolbutton > button { min-height: 0; min-width: 0; padding: " + std::to_string(verticalPadding / 2) +
            "px " + std::to_string(horizontalPadding / 2) + "px; }";
        gtk_css_provider_load_from_data(it->second, css.c_str(), -1, nullptr);
        gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(it->second),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(bar));
    GList* classes = gtk_style_context_list_classes(style);
    for (GList* c = classes; c; c = c->next) {
        const std::string existing = static_cast<const char*>(c->data);
        if (existing.rfind("qm-toolbar-", 0) == 0 && existing != cssClass)
            gtk_style_context_remove_class(style, existing.c_str());
    }
    g_list_free(classes);
    gtk_style_context_add_class(style, cssClass.c_str());
}

} // namespace qm::platform::x11
