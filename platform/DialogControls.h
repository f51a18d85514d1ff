// The controls of a running dialog window, by their numbers: what the field exchange and the
// control wrappers read and write. Asking for a number the window lacks, or for a control of
// another kind, does nothing and reads as empty, 0 or -1.
#pragma once

#include <string>
#include <string_view>

namespace tq {

class DialogControls {
public:
    virtual ~DialogControls() = default;

    virtual bool HasControl(int id) const = 0;
    virtual std::string GetText(int id) const = 0;
    virtual void SetText(int id, std::string_view text) = 0;
    virtual void SelectAllText(int id) = 0; // an edit field: select from 0 to the end
    virtual void SetFocus(int id) = 0;
    virtual int FocusedControl() const = 0; // 0 when no numbered control has the focus
    // What a screen reader calls the control: for a field, its label and the title of its group
    // ("Bpm, DDL Calculator"); empty when it has no name.
    virtual std::string AccessibleName(int id) const = 0;

    virtual int ListCount(int id) const = 0;
    virtual std::string ListItemText(int id, int index) const = 0;
    virtual int ListSelection(int id) const = 0;          // -1 for none
    virtual void SetListSelection(int id, int index) = 0; // -1 or out of range: none
    virtual int GetCheck(int id) const = 0;               // 0, 1 or 2
    virtual void SetCheck(int id, int state) = 0;

    virtual void SetUpDownRange(int id, int lower, int upper) = 0;
    virtual void SetUpDownPos(int id, int pos) = 0;
    virtual int UpDownPos(int id) const = 0;
};

} // namespace tq
