// Files dropped on a dialog window from the desktop. The window itself and every control that
// takes drops of its own (the edit fields take dragged text) hand a drag of local files to the
// dialog, so a file can be dropped anywhere on it; other drags reach the controls as before.
#pragma once

#include <QObject>

#include <string>
#include <vector>

class QMimeData;
class QWidget;

namespace tq::qt {

class TemplateDialog;

class FileDrops : public QObject {
public:
    explicit FileDrops(TemplateDialog& dialog);

    void Watch(QWidget& widget);

    // The local files a drag carries, as the file system spells their names; none when the drag
    // carries anything else as well (a web address, say), or a name that holds a NUL byte.
    static std::vector<std::string> LocalFiles(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TemplateDialog& m_dialog;
};

} // namespace tq::qt
