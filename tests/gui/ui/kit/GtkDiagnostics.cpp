// GTK's criticals and warnings about our windows fail the test that opened them: a size below -1 handed to a widget,
// or a widget given less room than it asks for, is printed and otherwise ignored by the toolkit. Only what GTK sends
// through the classic log call is seen here (its checks of arguments); its structured messages go to the writer
// function, which the toolkit's own filters may hold and which can be set once in a process.
#include <glib.h>
#include <gtest/gtest.h>


namespace {

void OnGtkMessage(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
    g_log_default_handler(domain, level, message, nullptr);
    if (!message)
        return;
    if (testing::UnitTest::GetInstance()->current_test_info())
        ADD_FAILURE() << "Gtk-" << ((level & G_LOG_LEVEL_CRITICAL) ? "CRITICAL" : "WARNING") << ": " << message;
}

class GtkDiagnostics : public testing::Environment {
public:
    // After the toolkit is up (the test main starts it before running the tests).
    void SetUp() override {
        handler = g_log_set_handler("Gtk", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                                    OnGtkMessage, nullptr);
    }
    void TearDown() override { g_log_remove_handler("Gtk", handler); }

private:
    guint handler = 0;
};

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new GtkDiagnostics);

} // namespace
