// What assistive technologies (screen readers, through AT-SPI) see of the controls that Qt
// describes differently from what this program needs:
// - a drop-down list is named by its label, as a field is, and its chosen item is its value and
//   its text (Qt on Linux would name it by the chosen item);
// - the up-down control is a spin button named after its field, with its position as its value
//   and the arrows as actions.
// The interfaces are made only when an assistive technology asks for them.
#pragma once

namespace tq::qt {

// Registers the program's accessible interfaces with Qt; the first call does it, later ones
// nothing.
void InstallAccessibleInterfaces();

} // namespace tq::qt
