/*
 * The fake platform is created on the first GetPlatform, and tests can replace it with
 * ResetFakePlatform. GetFakePlatform's cast depends on the installed platform being a
 * FakePlatform.
 */
#include "platform/fake/FakePlatform.h"

namespace qm::platform {

Platform& GetPlatform() {
    if (!PeekPlatform())
        SetPlatform(CreatePlatform());
    return *PeekPlatform();
}

std::unique_ptr<Platform> CreatePlatform() { return std::make_unique<FakePlatform>(); }

FakePlatform& GetFakePlatform() { return static_cast<FakePlatform&>(GetPlatform()); }

FakePlatform& ResetFakePlatform() {
    SetPlatform(std::make_unique<FakePlatform>());
    return GetFakePlatform();
}

} // namespace qm::platform
