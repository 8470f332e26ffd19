/*
 * Saves a whole-screen capture as a PNG by running `import` on the X root window, creating the
 * screens folder first if needed.
 */
#include "common/Screenshot.h"

#include "common/Subprocess.h"

namespace qm::test {

std::filesystem::path ScreensFolder() {
    return QM_SCREENS_DIR;
}

bool SaveScreenshot(const std::string& name) {
    const std::filesystem::path folder = ScreensFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return false;
    // RunCommand gives nullopt on a non-zero exit or a time-out, and both count as no screenshot.
    return RunCommand({"import", "-window", "root", (folder / (name + ".png")).string()}).has_value();
}

} // namespace qm::test
