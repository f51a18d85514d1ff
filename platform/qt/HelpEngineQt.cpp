#include "platform/FileIO.h"
#include "platform/HelpEngine.h"

#include <QDesktopServices>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace tq {

// The desktop's handler is started on its own and never waited for: the window goes on at once.
bool DesktopHelpEngine::ShowHelp(const std::string& /*helpFile*/, unsigned /*context*/) {
    for (const std::string& path : FileCandidates(kHelpPageName, CurrentSearchPlaces())) {
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) {
            const std::filesystem::path page = std::filesystem::absolute(path, error);
            return !error && QDesktopServices::openUrl(QUrl::fromLocalFile(
                                 QString::fromStdString(page.lexically_normal().string())));
        }
    }
    return false;
}

} // namespace tq
