/*
 * Keeps the process-wide platform in a function-local static. SetPlatform destroys the previous
 * one, and PeekPlatform never creates one.
 */
#include "platform/api/Platform.h"

namespace qm::platform {

namespace {
std::unique_ptr<Platform>& Instance() {
    static std::unique_ptr<Platform> instance;
    return instance;
}
} // namespace

Platform* PeekPlatform() { return Instance().get(); }

void SetPlatform(std::unique_ptr<Platform> platform) { Instance() = std::move(platform); }

} // namespace qm::platform
