// The calculation pass behind Calc: fills the results of every calculator whose inputs are set.
#pragma once

#include "core/CalculatorValues.h"
#include "core/PitchCompensation.h"

namespace tq {

// Runs the eight calculators on values. A calculator whose inputs are not set (0, -0 or NaN)
// leaves its results exactly as they were. Refreshes m_fPitchComp from pitchCompensation when a
// bytes-to-tempo result with compensation is computed. Never fails: division by zero gives an
// infinity or NaN, as IEEE arithmetic does with exceptions masked.
void Calculate(CalculatorValues& values, const PitchCompensation& pitchCompensation);

// The pitch figures after the cent-base mode has changed from previousCentBase to the mode
// values holds: recalculated from the two tempos when they are set, else the result shown
// converted to the new units, so that the figure always counts in the units its label names.
void ChangePitchUnits(CalculatorValues& values, BOOL previousCentBase);

} // namespace tq
