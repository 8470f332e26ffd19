#include "platform/x11/X11KeyTable.h"
#include "platform/x11/X11UiToolkit.h"

#include <gdk/gdk.h>

namespace qm::platform::x11 {

int X11UiToolkit::GetVirtualKey(std::uint32_t rawKeyCode, std::uint32_t rawKeyFlags) {
    // GTK's raw key code is the keysym the key gave, its raw flags the hardware keycode.
    if (int vk = VirtualKeyOfKeysym(rawKeyCode))
        return vk;
    // A symbol of Shift ('!' on the '1' key) or of another layout (a Cyrillic letter): the key's symbol in the first
    // layout without modifiers, as Windows names the key whatever it types.
    GdkDisplay* display = gdk_display_get_default();
    GdkKeymap* keymap = display ? gdk_keymap_get_for_display(display) : nullptr;
    guint keyval = 0;
    if (keymap && gdk_keymap_translate_keyboard_state(keymap, rawKeyFlags, static_cast<GdkModifierType>(0), 0, &keyval,
                                                      nullptr, nullptr, nullptr))
        return VirtualKeyOfKeysym(keyval);
    return 0;
}

} // namespace qm::platform::x11
