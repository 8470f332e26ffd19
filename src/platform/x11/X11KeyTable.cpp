/*
 * Translates between Windows-style virtual-key codes and X keysyms in both directions, and keeps a
 * process-wide set of keycodes marked as borrowed. Each direction handles the contiguous letter,
 * digit, keypad-digit and function-key ranges by arithmetic before it consults any table. The
 * forward table also drives the reverse lookup: after its own alias table, VirtualKeyOfKeysym
 * searches virtual keys through KeysymsOfVirtualKey. The borrowed set is one static shared by
 * SetKeycodeBorrowed and IsKeycodeBorrowed, and no lock guards it.
 */
#include "platform/x11/X11KeyTable.h"

#include "platform/api/VirtualKeys.h"

#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <initializer_list>
#include <set>

namespace qm::platform::x11 {

// Range arithmetic relies on both code sets being contiguous: VK_A + 2 gives XK_a + 2, the
// lowercase keysym, never the uppercase one.
std::vector<unsigned long> KeysymsOfVirtualKey(int vk) {
    if (vk >= VK_A && vk <= VK_Z)
        return {static_cast<unsigned long>(XK_a + (vk - VK_A))};
    if (vk >= VK_0 && vk <= VK_9)
        return {static_cast<unsigned long>(XK_0 + (vk - VK_0))};
    // Numpad digits map to the XK_KP_ digit keysyms, not to the plain digits of VK_0 to VK_9.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return {static_cast<unsigned long>(XK_KP_0 + (vk - VK_NUMPAD0))};
    if (vk >= VK_F1 && vk <= VK_F24)
        return {static_cast<unsigned long>(XK_F1 + (vk - VK_F1))};

    struct Entry {
        int vk;
        std::initializer_list<unsigned long> keysyms;
    };
    // Order inside an entry matters: the first keysym is the one a key is pressed through. Generic
    // modifiers list both sides, so VK_SHIFT counts as held when either Shift is down.
    static const Entry kTable[] = {
        {VK_CANCEL, {XK_Break}},
        {VK_BACK, {XK_BackSpace}},
        {VK_TAB, {XK_Tab}},
        {VK_CLEAR, {XK_Clear}},
        {VK_RETURN, {XK_Return}},
        {VK_SHIFT, {XK_Shift_L, XK_Shift_R}},
        {VK_CONTROL, {XK_Control_L, XK_Control_R}},
        {VK_MENU, {XK_Alt_L, XK_Alt_R}},
        {VK_PAUSE, {XK_Pause}},
        {VK_CAPITAL, {XK_Caps_Lock}},
        {VK_ESCAPE, {XK_Escape}},
        {VK_SPACE, {XK_space}},
        {VK_PRIOR, {XK_Prior}},
        {VK_NEXT, {XK_Next}},
        {VK_END, {XK_End}},
        {VK_HOME, {XK_Home}},
        {VK_LEFT, {XK_Left}},
        {VK_UP, {XK_Up}},
        {VK_RIGHT, {XK_Right}},
        {VK_DOWN, {XK_Down}},
        {VK_SELECT, {XK_Select}},
        {VK_PRINT, {XK_Print}},
        {VK_EXECUTE, {XK_Execute}},
        {VK_SNAPSHOT, {XK_Print}},
        {VK_INSERT, {XK_Insert}},
        {VK_DELETE, {XK_Delete}},
        {VK_HELP, {XK_Help}},
        {VK_LWIN, {XK_Super_L}},
        {VK_RWIN, {XK_Super_R}},
        {VK_APPS, {XK_Menu}},
        {VK_SLEEP, {XF86XK_Sleep}},
        {VK_MULTIPLY, {XK_KP_Multiply}},
        {VK_ADD, {XK_KP_Add}},
        {VK_SEPARATOR, {XK_KP_Separator}},
        {VK_SUBTRACT, {XK_KP_Subtract}},
        {VK_DECIMAL, {XK_KP_Decimal}},
        {VK_DIVIDE, {XK_KP_Divide}},
        {VK_NUMLOCK, {XK_Num_Lock}},
        {VK_SCROLL, {XK_Scroll_Lock}},
        {VK_LSHIFT, {XK_Shift_L}},
        {VK_RSHIFT, {XK_Shift_R}},
        {VK_LCONTROL, {XK_Control_L}},
        {VK_RCONTROL, {XK_Control_R}},
        {VK_LMENU, {XK_Alt_L}},
        {VK_RMENU, {XK_Alt_R, XK_ISO_Level3_Shift}}, // AltGr on many layouts
        {VK_BROWSER_BACK, {XF86XK_Back}},
        {VK_BROWSER_FORWARD, {XF86XK_Forward}},
        {VK_BROWSER_REFRESH, {XF86XK_Refresh}},
        {VK_BROWSER_STOP, {XF86XK_Stop}},
        {VK_BROWSER_SEARCH, {XF86XK_Search}},
        {VK_BROWSER_FAVORITES, {XF86XK_Favorites}},
        {VK_BROWSER_HOME, {XF86XK_HomePage}},
        {VK_VOLUME_MUTE, {XF86XK_AudioMute}},
        {VK_VOLUME_DOWN, {XF86XK_AudioLowerVolume}},
        {VK_VOLUME_UP, {XF86XK_AudioRaiseVolume}},
        {VK_MEDIA_NEXT_TRACK, {XF86XK_AudioNext}},
        {VK_MEDIA_PREV_TRACK, {XF86XK_AudioPrev}},
        {VK_MEDIA_STOP, {XF86XK_AudioStop}},
        {VK_MEDIA_PLAY_PAUSE, {XF86XK_AudioPlay}},
        {VK_LAUNCH_MAIL, {XF86XK_Mail}},
        {VK_OEM_1, {XK_semicolon}},
        {VK_OEM_PLUS, {XK_equal}},
        {VK_OEM_COMMA, {XK_comma}},
        {VK_OEM_MINUS, {XK_minus}},
        {VK_OEM_PERIOD, {XK_period}},
        {VK_OEM_2, {XK_slash}},
        {VK_OEM_3, {XK_grave}},
        {VK_OEM_4, {XK_bracketleft}},
        {VK_OEM_5, {XK_backslash}},
        {VK_OEM_6, {XK_bracketright}},
        {VK_OEM_7, {XK_apostrophe}},
        {VK_OEM_102, {XK_less}},
    };
    // A linear scan where the first entry with the code wins; a code found in no range and no
    // entry falls through to the empty result.
    for (const auto& e : kTable) {
        if (e.vk == vk)
            return {e.keysyms.begin(), e.keysyms.end()};
    }
    return {};
}

int VirtualKeyOfKeysym(unsigned long keysym) {
    if (keysym >= XK_a && keysym <= XK_z)
        return static_cast<int>(VK_A + (keysym - XK_a));
    // Uppercase letters fold onto the same virtual keys as lowercase, so XK_B gives VK_A + 1,
    // exactly as XK_b does.
    if (keysym >= XK_A && keysym <= XK_Z)
        return static_cast<int>(VK_A + (keysym - XK_A));
    if (keysym >= XK_0 && keysym <= XK_9)
        return static_cast<int>(VK_0 + (keysym - XK_0));
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return static_cast<int>(VK_NUMPAD0 + (keysym - XK_KP_0));
    if (keysym >= XK_F1 && keysym <= XK_F24)
        return static_cast<int>(VK_F1 + (keysym - XK_F1));

    // Where the keysym differs from the one a virtual key is pressed through, or two virtual keys share it.
    struct Entry {
        unsigned long keysym;
        int vk;
    };
    // Checked before the search below, so these choices hold whatever that search would find:
    // XK_Print gives VK_SNAPSHOT although VK_PRINT also lists it, and XK_ISO_Level3_Shift gives
    // VK_MENU although the forward table lists it only under VK_RMENU.
    static const Entry kExtra[] = {
        {XK_Print, VK_SNAPSHOT},   {XK_ISO_Left_Tab, VK_TAB}, {XK_KP_Enter, VK_RETURN},
        {XK_Meta_L, VK_MENU},      {XK_Meta_R, VK_MENU},      {XK_ISO_Level3_Shift, VK_MENU},
        {XK_Super_L, VK_LWIN},     {XK_Super_R, VK_RWIN},     {XK_KP_Insert, VK_INSERT},
        {XK_KP_Delete, VK_DELETE}, {XK_KP_End, VK_END},       {XK_KP_Down, VK_DOWN},
        {XK_KP_Next, VK_NEXT},     {XK_KP_Left, VK_LEFT},     {XK_KP_Begin, VK_CLEAR},
        {XK_KP_Right, VK_RIGHT},   {XK_KP_Home, VK_HOME},     {XK_KP_Up, VK_UP},
        {XK_KP_Prior, VK_PRIOR},   {XK_less, VK_OEM_102},     {XK_greater, VK_OEM_102},
    };
    for (const auto& e : kExtra) {
        if (e.keysym == keysym)
            return e.vk;
    }
    // The first virtual key that is pressed through the keysym (VK_SHIFT before VK_LSHIFT).
    for (int vk = 1; vk <= 0xFE; ++vk) {
        for (unsigned long k : KeysymsOfVirtualKey(vk)) {
            if (k == keysym)
                return vk;
        }
    }
    // 0 is also the answer for any keysym no range, alias or table entry covers.
    return 0;
}

namespace {
// A function-local static is built on first use, so the set exists before any caller touches it,
// regardless of static initialisation order.
std::set<int>& BorrowedKeycodes() {
    static std::set<int> keycodes;
    return keycodes;
}
} // namespace

// A set, not a count: inserting twice or erasing an absent keycode changes nothing, and one
// release undoes any number of borrows.
void SetKeycodeBorrowed(int keycode, bool borrowed) {
    if (borrowed)
        BorrowedKeycodes().insert(keycode);
    else
        BorrowedKeycodes().erase(keycode);
}

bool IsKeycodeBorrowed(int keycode) {
    return BorrowedKeycodes().count(keycode) != 0;
}

} // namespace qm::platform::x11
