// A dialog described as data: its frame, its caption and font, and its controls in template order.
// Positions and sizes are in dialog units; the window layer turns them into pixels.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tq {

enum class ControlKind {
    Edit,
    DropDownList,
    PushButton,
    DefPushButton,
    AutoCheckBox,
    Label,
    GroupBox,
    UpDown,
};

// Control styles; a control takes only those that make sense for its kind.
namespace cs {
inline constexpr std::uint32_t TabStop = 1u << 0;
inline constexpr std::uint32_t Border = 1u << 1;
inline constexpr std::uint32_t ReadOnly = 1u
                                          << 2; // edit: shows results, can be selected and copied
inline constexpr std::uint32_t AutoScroll = 1u << 3; // edit: text may grow wider than the field
inline constexpr std::uint32_t Digits = 1u << 4;     // edit: typed input limited to digits
inline constexpr std::uint32_t Hidden = 1u << 5;     // not visible
inline constexpr std::uint32_t Centre = 1u << 6;     // label: centred text
inline constexpr std::uint32_t Notify = 1u << 7;     // label: receives mouse messages itself
inline constexpr std::uint32_t MultiLine = 1u << 8;  // label: text may break over lines
} // namespace cs

// Window styles of the dialog frame.
namespace ws {
inline constexpr std::uint32_t Popup = 1u << 0;
inline constexpr std::uint32_t Visible = 1u << 1;
inline constexpr std::uint32_t Caption = 1u << 2;
inline constexpr std::uint32_t SysMenu = 1u << 3;
inline constexpr std::uint32_t MinimizeBox = 1u << 4;
inline constexpr std::uint32_t ModalFrame = 1u << 5;
inline constexpr std::uint32_t Border = 1u << 6;
inline constexpr std::uint32_t ThreeD = 1u << 7;
inline constexpr std::uint32_t AppWindow = 1u << 8; // own task-bar entry
} // namespace ws

// A control number of 0 means the control has none (labels, group boxes).
struct ControlTemplate {
    int id;
    ControlKind kind;
    std::string_view text;
    int x, y, w, h;
    std::uint32_t style;
};

// Items a drop-down list receives when the dialog opens, before the first exchange.
struct ListInit {
    int control;
    std::span<const std::string_view> items;
};

struct DialogTemplate {
    int id;
    int x, y, w, h;
    std::uint32_t style;
    std::string_view caption;
    std::string_view fontFace;
    int pointSize;
    std::span<const ControlTemplate> controls;
    std::span<const ListInit> lists;
};

// Whether a control table holds exactly one control of this number and kind; templates check
// their control names with it at compile time.
constexpr bool HasOneControl(std::span<const ControlTemplate> controls, int id, ControlKind kind) {
    int found = 0;
    for (const ControlTemplate& control : controls) {
        if (control.id == id) {
            found += control.kind == kind ? 1 : 2;
        }
    }
    return found == 1;
}

// Dialog units to logical pixels: fixed base units of 6 x 13.
constexpr int DluToPixelsX(int dlu) {
    return (dlu * 6 + (dlu >= 0 ? 2 : -2)) / 4;
}
constexpr int DluToPixelsY(int dlu) {
    return (dlu * 13 + (dlu >= 0 ? 4 : -4)) / 8;
}

} // namespace tq
