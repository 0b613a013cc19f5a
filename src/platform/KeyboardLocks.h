#pragma once
// The Caps Lock and Num Lock state, read from the window system's keyboard
// indicators. Nothing when the window system does not tell (Wayland, offscreen).

#include <optional>

struct LockState {
    std::optional<bool> caps;
    std::optional<bool> num;
};

LockState readKeyboardLocks();
