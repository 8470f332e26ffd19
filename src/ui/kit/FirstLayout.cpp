/*
 * Forwards the window's native handle to the platform toolkit; a null window or a missing toolkit
 * does nothing.
 */
#include "ui/kit/FirstLayout.h"

#include "platform/api/Platform.h"

#include <wx/window.h>

void PrepareFirstLayout(wxWindow* window) {
    if (auto* toolkit = qm::platform::GetPlatform().GetUiToolkit(); window && toolkit)
        toolkit->PrepareFirstLayout(window->GetHandle());
}
