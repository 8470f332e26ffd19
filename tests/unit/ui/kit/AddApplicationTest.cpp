#include "platform/fake/FakePlatform.h"
#include "ui/kit/CAddApplicationButton.h"

#include <gtest/gtest.h>

using qm::platform::RunningApplication;

TEST(AddApplication, RunningProgramsByNameNeverLoseAReadablePath) {
    const std::vector<RunningApplication> apps = {
        {"zenity", "/usr/bin/zenity", ""},
        {"bash", "/usr/bin/bash", ""},
        {"Bash", "/opt/Bash", ""},         // letter case makes another name, sorted before lower case
        {"bash", "", ""},                  // unreadable: keeps the path seen before
        {"python3", "", ""},               // unreadable and nothing before: listed without a path
        {"zenity", "/opt/new/zenity", ""}, // a later readable path replaces the earlier
    };
    const auto map = MakeRunningApplicationMap(apps);
    std::vector<std::pair<wxString, wxString>> entries(map.begin(), map.end());
    const std::vector<std::pair<wxString, wxString>> expected = {
        {"Bash", "/opt/Bash"}, {"bash", "/usr/bin/bash"}, {"python3", ""}, {"zenity", "/opt/new/zenity"}};
    EXPECT_EQ(entries, expected);

    auto& fake = qm::platform::ResetFakePlatform();
    fake.processes.SetRunningApplications(apps);
    EXPECT_EQ(GetAllRunningApplication(), map);
}

TEST(AddApplication, WindowAppInfoNamesTheProgramAndItsTitle) {
    auto& fake = qm::platform::ResetFakePlatform();
    fake.processes.AddProcess(41, "/usr/bin/gedit");
    fake.processes.AddProcess(42, "/opt/wine/NOTEPAD.EXE");
    fake.windows.AddWindow(7, {std::string(300, 't'), 41});
    fake.windows.AddWindow(8, {"", 42}); // a hidden window without a title
    fake.windows.AddWindow(9, {"Notes - Notepad", 42});
    fake.windows.SetForegroundWindow(9);

    wxString name, title;
    GetWindowAppInfo(7, name, &title);
    EXPECT_EQ(name, "gedit");
    EXPECT_EQ(title, wxString(256, 't'));
    // Without a title of its own: the foreground window of the same program; ".exe" goes in any letter case.
    GetWindowAppInfo(8, name, &title);
    EXPECT_EQ(name, "NOTEPAD");
    EXPECT_EQ(title, "Notes - Notepad");
    GetWindowAppInfo(7, name, nullptr);
    EXPECT_EQ(name, "gedit");
    // No window, or one that is gone.
    for (qm::platform::WindowId gone : {0, 1234}) {
        name = title = "old";
        GetWindowAppInfo(gone, name, &title);
        EXPECT_EQ(name, "");
        EXPECT_EQ(title, "");
    }
}
