// Message boxes: modal, one OK button, the warning icon, the application name as caption,
// owned by the program window in front (disabled while the box is open).
#pragma once

#include <string_view>

namespace tq {

// helpId is the string number of the text; F1 in the box asks for help on it.
void MessageBox(std::string_view text, unsigned helpId);

} // namespace tq
