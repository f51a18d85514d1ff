// The calculator window's remembered values: its input fields and list choices are stored in the
// settings file when the window closes and given back when it opens the next time. A stored text
// that is no valid value of its field is passed over, and that field opens as it would without.
#pragma once

#include "core/CalculatorValues.h"
#include "platform/DialogControls.h"

namespace tq {

// Puts every valid remembered value into the record; true when at least one was there.
bool RestoreRememberedValues(CalculatorValues& values);

// Stores what the input fields show and the lists have chosen, read straight from the controls:
// nothing is saved into the record and no message can come up. A field whose text is no valid
// value, or that shows its opening value, forgets its remembered value.
void StoreRememberedValues(const DialogControls& window);

// Forgets every remembered value.
void ForgetRememberedValues();

} // namespace tq
