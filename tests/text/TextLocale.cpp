/*
 * Switches the whole process between the classic locale and an installed one that writes a decimal
 * comma. The search tries candidate names by setting each one, then puts "C" back, and entering a
 * locale relies on its result. The locale is process-wide state, so each EnterLocale needs a
 * LeaveLocale before other code runs.
 */
#include "TextLocale.h"

#include <array>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale>
#include <stdexcept>

namespace tq::test {

std::string FindCommaDecimalLocale() {
    static constexpr std::array kCandidates = {"de_DE.UTF-8", "de_DE.utf8",  "de_DE",
                                               "fr_FR.UTF-8", "fr_FR.utf8",  "nl_NL.UTF-8",
                                               "it_IT.UTF-8", "es_ES.UTF-8", "ru_RU.UTF-8"};
    std::string found;
    for (const char* name : kCandidates) {
        // localeconv describes the current locale, so the name has to be set before its decimal
        // point can be checked.
        if (std::setlocale(LC_ALL, name) != nullptr &&
            std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
            found = name;
            break;
        }
    }
    std::setlocale(LC_ALL, "C");
    return found;
}

bool EnterLocale(TextLocale locale) {
    if (locale == TextLocale::Classic) {
        LeaveLocale();
        return true;
    }
    // An empty result is kept too, so later calls return false without searching again.
    static const std::string name = FindCommaDecimalLocale(); // looked for once per run
    if (name.empty()) {
        return false;
    }
    std::locale::global(std::locale(name)); // sets the C locale too
    // Make sure the locale really took: the C library now writes a comma.
    std::array<char, 16> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.1f", 1.5);
    EXPECT_STREQ(buffer.data(), "1,5") << "locale " << name << " did not take effect";
    return true;
}

void LeaveLocale() {
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
}

std::string LocaleTag(TextLocale locale) {
    return locale == TextLocale::Classic ? "C" : "Comma";
}

} // namespace tq::test
