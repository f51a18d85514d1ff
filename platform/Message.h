// What the window layer hands a dialog before it acts on it: every keyboard and mouse message
// of the dialog and its controls (the hook a tool-tip relay or a key filter needs).
#pragma once

#include "Geometry.h"

#include <cstdint>

namespace tq {

enum class MessageKind {
    KeyDown,
    KeyUp,
    MouseMove,
    LButtonDown,
    LButtonUp,
    RButtonDown,
    RButtonUp,
    MouseLeave,
    Other,
};

namespace mk {
inline constexpr unsigned Shift = 1u << 0;
inline constexpr unsigned Control = 1u << 1;
inline constexpr unsigned Alt = 1u << 2;
} // namespace mk

// Key codes the system looks at; other keys arrive as Key::Other.
enum class Key { Other, F1, Enter, Escape, Tab, Up, Down, Space, F4, T, O };

struct Message {
    MessageKind kind = MessageKind::Other;
    int control =
        0; // number of the control it is meant for; 0: the dialog itself or an unnumbered control
    bool ownWindow =
        true; // false: a message of a window the dialog owns (a message box, another dialog)
    Key key = Key::Other;
    unsigned modifiers = 0;
    Point pos;       // in the dialog's client coordinates
    Point globalPos; // in screen coordinates
    // When the event happened, in milliseconds of the window system's clock (not when it is
    // handled): what a timing such as tap tempo must use. Only differences mean anything.
    std::uint64_t time = 0;
    bool autoRepeat = false; // a key press the keyboard repeats while the key is held
};

// Why a command reaches a dialog.
enum class Notification {
    Command,  // a menu, accelerator or keyboard command (Enter, Escape, close box)
    Clicked,  // a button or a notifying label was clicked
    Changed,  // an edit field's text changed
    SelChange // a drop-down list's selection changed
};

} // namespace tq
