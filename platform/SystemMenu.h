// The system menu of a running dialog window: the window's own commands and the entries the
// program adds, whose commands reach the dialog as system commands.
#pragma once

#include <string_view>

namespace tq {

class SystemMenu {
public:
    virtual ~SystemMenu() = default;

    virtual void AppendSystemMenuSeparator() = 0;
    virtual void AppendSystemMenuItem(unsigned command, std::string_view text) = 0;
    // An entry of the submenu named `submenu`: the entries of one name make one submenu, which
    // stands where its first entry was appended.
    virtual void AppendSystemSubmenuItem(std::string_view submenu, unsigned command,
                                         std::string_view text) = 0;
    // An entry shown with a check mark while `checked`; it can be checked from the start.
    virtual void CheckSystemMenuItem(unsigned command, bool checked) = 0;
    // What the window does with a command of its own: move, size, minimise, restore, close.
    virtual void DefaultSysCommand(unsigned command) = 0;
};

// System commands (the low four bits are the window system's own).
inline constexpr unsigned SC_SIZE = 0xF000;
inline constexpr unsigned SC_MOVE = 0xF010;
inline constexpr unsigned SC_MINIMIZE = 0xF020;
inline constexpr unsigned SC_MAXIMIZE = 0xF030;
inline constexpr unsigned SC_CLOSE = 0xF060;
inline constexpr unsigned SC_RESTORE = 0xF120;

} // namespace tq
