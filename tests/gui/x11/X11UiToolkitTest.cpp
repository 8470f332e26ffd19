#include <gtest/gtest.h>

#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "platform/x11/X11UiToolkit.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace qm::test;
using qm::platform::ColorScheme;
using qm::platform::x11::X11UiToolkit;

namespace {

// A desktop portal on its own connection and thread, answering the colour-scheme question as told.
class FakePortal {
public:
    enum class Mode { Dark, Light, Silent };

    explicit FakePortal(const std::string& address) {
        m_context = g_main_context_new();
        m_loop = g_main_loop_new(m_context, FALSE);
        g_main_context_push_thread_default(m_context);
        m_connection =
            g_dbus_connection_new_for_address_sync(address.c_str(),
                                                   GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                   nullptr, nullptr, nullptr);
        static const char* xml = "<node><interface name='org.freedesktop.portal.Settings'>"
                                 "<method name='Read'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
                                 "<arg type='v' direction='out'/></method></interface></node>";
        m_info = g_dbus_node_info_new_for_xml(xml, nullptr);
        static const GDBusInterfaceVTable vtable{&FakePortal::OnCall, nullptr, nullptr, {}};
        g_dbus_connection_register_object(m_connection, "/org/freedesktop/portal/desktop", m_info->interfaces[0],
                                          &vtable, this, nullptr, nullptr);
        GVariant* reply = g_dbus_connection_call_sync(m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "RequestName",
                                                      g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4u),
                                                      nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
        if (reply)
            g_variant_unref(reply);
        g_main_context_pop_thread_default(m_context);
        m_thread = std::thread([this] {
            g_main_context_push_thread_default(m_context);
            g_main_loop_run(m_loop);
            g_main_context_pop_thread_default(m_context);
        });
    }
    ~FakePortal() {
        g_main_loop_quit(m_loop);
        m_thread.join();
        for (GDBusMethodInvocation* held : m_held)
            g_dbus_method_invocation_return_dbus_error(held, "org.freedesktop.DBus.Error.Failed", "ended");
        g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
        g_object_unref(m_connection);
        g_dbus_node_info_unref(m_info);
        g_main_loop_unref(m_loop);
        g_main_context_unref(m_context);
    }

    std::atomic<Mode> mode{Mode::Dark};

private:
    static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                       GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<FakePortal*>(data);
        const gchar* ns = nullptr;
        const gchar* key = nullptr;
        g_variant_get(parameters, "(&s&s)", &ns, &key);
        if (std::string(ns) != "org.freedesktop.appearance" || std::string(key) != "color-scheme") {
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound", "no");
            return;
        }
        switch (self->mode.load()) {
        case Mode::Silent:
            self->m_held.push_back(invocation); // never answered while the test waits
            return;
        case Mode::Dark:
        case Mode::Light:
            // Read wraps the value in a second variant, as the real portal does.
            g_dbus_method_invocation_return_value(
                invocation, g_variant_new("(v)", g_variant_new_variant(
                                                     g_variant_new_uint32(self->mode.load() == Mode::Dark ? 1u : 2u))));
            return;
        }
    }

    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    GDBusConnection* m_connection = nullptr;
    GDBusNodeInfo* m_info = nullptr;
    std::vector<GDBusMethodInvocation*> m_held;
    std::thread m_thread;
};

double SecondsOf(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

TEST(X11UiToolkit, PortalAnswersAndSilenceAreBounded) {
    X11UiToolkit toolkit;
    // No bus at all: no answer, and no bus is started for us.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(toolkit.ReadPortalColorScheme(500), std::nullopt);

    const std::filesystem::path socket = MakeTempDir("bus") / "bus";
    const std::string address = "unix:path=" + socket.string();
    Subprocess daemon({"dbus-daemon", "--session", "--nofork", "--address=" + address});
    ASSERT_TRUE(daemon.IsStarted());
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(socket); }, std::chrono::seconds(10)));
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);

    EXPECT_EQ(toolkit.ReadPortalColorScheme(500), std::nullopt) << "a bus without a portal";
    FakePortal portal(address);
    EXPECT_EQ(toolkit.ReadPortalColorScheme(500), ColorScheme::Dark);
    portal.mode = FakePortal::Mode::Light;
    EXPECT_EQ(toolkit.ReadPortalColorScheme(500), ColorScheme::Light);
    portal.mode = FakePortal::Mode::Silent;
    std::optional<ColorScheme> silent = ColorScheme::Dark;
    const double seconds = SecondsOf([&] { silent = toolkit.ReadPortalColorScheme(500); });
    EXPECT_EQ(silent, std::nullopt);
    EXPECT_LT(seconds, 3.0) << "a silent portal must not hold up the start";
    portal.mode = FakePortal::Mode::Dark;
    EXPECT_EQ(toolkit.ReadPortalColorScheme(500), ColorScheme::Dark) << "still usable after a time-out";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST(X11UiToolkit, ThemesAndSettingsReachGtk) {
    X11UiToolkit toolkit;
    EXPECT_TRUE(toolkit.IsThemeInstalled("Adwaita"));
    EXPECT_TRUE(toolkit.IsThemeInstalled("HighContrast"));
    EXPECT_FALSE(toolkit.IsThemeInstalled("No Such Theme"));
    EXPECT_FALSE(toolkit.IsThemeInstalled("../Adwaita"));
    EXPECT_FALSE(toolkit.IsThemeInstalled(""));
    EXPECT_FALSE(toolkit.GetThemeName().empty());

    GtkSettings* settings = gtk_settings_get_default();
    ASSERT_NE(settings, nullptr);
    auto boolSetting = [&](const char* name) {
        gboolean value = FALSE;
        g_object_get(settings, name, &value, nullptr);
        return value != FALSE;
    };
    toolkit.SetPreferDarkTheme(true);
    EXPECT_TRUE(boolSetting("gtk-application-prefer-dark-theme"));
    toolkit.SetPreferDarkTheme(false);
    EXPECT_FALSE(boolSetting("gtk-application-prefer-dark-theme"));
    toolkit.SetMenuImagesShown(true);
    EXPECT_TRUE(boolSetting("gtk-menu-images"));

    const std::string original = toolkit.GetThemeName();
    toolkit.SetThemeName("HighContrast");
    EXPECT_EQ(toolkit.GetThemeName(), "HighContrast");
    toolkit.SetThemeName("../evil");
    EXPECT_EQ(toolkit.GetThemeName(), "HighContrast") << "a name with a path is refused";
    toolkit.SetThemeName(original);
}
