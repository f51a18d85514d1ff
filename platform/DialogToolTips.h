// The tool-tips of a running dialog window and what a screen reader says of its controls.
#pragma once

#include <string_view>

namespace tq {

struct Message;

class DialogToolTips {
public:
    virtual ~DialogToolTips() = default;

    // Each tool is a control's window as a whole. The tips see the mouse only through the relay.
    virtual void SetToolTipDelay(int milliseconds) = 0;
    virtual void ActivateToolTips(bool active) = 0;
    virtual void AddToolTip(int control, std::string_view text) = 0;
    virtual void RelayToolTipEvent(const Message& message) = 0;
    // What a screen reader calls a control whose text does not say what it does (a button "X").
    // A control's tool-tip is its description there.
    virtual void SetAccessibleName(int control, std::string_view name) = 0;
    // What a screen reader says of a control beyond its name (for a picture, what it shows);
    // empty: nothing. It replaces a tool-tip's description.
    virtual void SetAccessibleDescription(int control, std::string_view description) = 0;
};

} // namespace tq
