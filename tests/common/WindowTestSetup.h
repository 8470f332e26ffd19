// The state a test of real windows in this process starts from.
#pragma once

#include "core/LiveOptions.h"
#include "gui/ui/kit/KitTestSupport.h"
#include "platform/api/Platform.h"
#include "platform/x11/X11Platform.h"
#include "ui/kit/ThemePalette.h"

#include <wx/image.h>

#include <memory>

namespace qm::test {

// The built resources and the image handlers (once), the default options, the light palette and the X11 desktop.
inline void PrepareWindowTest() {
    kit::UseBuiltResources();
    static bool images = false;
    if (!images) {
        wxInitAllImageHandlers();
        images = true;
    }
    qm::GetLiveOptions() = qm::LiveOptions{};
    SetThemePalette(FillThemePalette(false));
    qm::platform::SetPlatform(std::make_unique<qm::platform::x11::X11Platform>());
}

} // namespace qm::test
