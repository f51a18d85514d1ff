// What the tests of sample files in the calculator window do as a user would: drop files on it
// from outside, act in the file dialog, and see every field at once.
#pragma once

#include <QDialog>
#include <QString>

#include <filesystem>
#include <functional>
#include <map>
#include <vector>

class QFileDialog;

namespace tq::test {

// Every field's text and every list's selection, by control number.
std::map<QString, QString> Snapshot(QDialog* calc);

// Drags the files from outside onto the window and drops them over `over` (a control, or the
// window itself), through the window as the desktop's drag and drop reaches it. False when the
// window refused the drag or the drop.
bool DropFiles(QDialog* calc, QWidget* over, const std::vector<std::filesystem::path>& files);

// Acts in the file dialog once it is the innermost modal window.
void WhenFileDialogOpen(std::function<void(QFileDialog*)> step);

} // namespace tq::test
