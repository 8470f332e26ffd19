#include "common/Screenshot.h"

#include "common/Subprocess.h"

#include <filesystem>

namespace qm::test {

bool SaveScreenshot(const std::string& name) {
    const std::filesystem::path folder = QM_SCREENS_DIR;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return false;
    return RunCommand({"import", "-window", "root", (folder / (name + ".png")).string()}).has_value();
}

} // namespace qm::test
