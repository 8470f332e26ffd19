/*
 * Opens the display through X11Platform and expects the XFixes, XTest, XInput2 and XRes extensions
 * to be found, then expects a display built on a name with no server to report itself not open.
 */
#include "platform/x11/X11Platform.h"

#include <gtest/gtest.h>

using qm::platform::x11::X11Platform;

TEST(X11Display, OpensAndFindsTheExtensions) {
    X11Platform platform;
    auto* display = platform.GetDisplay();
    ASSERT_NE(display, nullptr) << "no X display";
    const auto& ext = display->GetExtensions();
    EXPECT_TRUE(ext.xfixes);
    EXPECT_TRUE(ext.xtest);
    EXPECT_TRUE(ext.xinput2);
    EXPECT_TRUE(ext.xres);
}

TEST(X11Display, ReportsAMissingDisplay) {
    qm::platform::x11::X11Display display(":999");
    EXPECT_FALSE(display.IsOpen());
}
