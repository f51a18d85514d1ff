// Runs number text tests under the classic "C" locale and under a comma-decimal locale, so that
// a conversion that leaned on the process locale would show.
#pragma once

#include "support/RowName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

namespace tq::test {

enum class TextLocale { Classic, CommaDecimal };

// The name of an installed locale whose decimal point is ",", or "" when there is none.
std::string FindCommaDecimalLocale();

// Sets the process's C and C++ locales; false when the locale is not installed.
bool EnterLocale(TextLocale locale);
void LeaveLocale();

std::string LocaleTag(TextLocale locale);

inline void PrintTo(TextLocale locale, std::ostream* os) {
    *os << LocaleTag(locale);
}

// Rows print as their names in test listings and failure messages.
template <class Row>
requires requires(const Row& r) {
    r.name;
}
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

// A data-driven test whose rows each run under both locales; the test is skipped, with the
// reason, when no comma-decimal locale is installed.
template <class Row>
class LocaleTableTest : public testing::TestWithParam<std::tuple<TextLocale, Row>> {
protected:
    void SetUp() override {
        if (!EnterLocale(std::get<0>(this->GetParam()))) {
            GTEST_SKIP() << "no comma-decimal locale is installed (on Debian: the package "
                            "locales-all, or de_DE.UTF-8 generated with locale-gen)";
        }
    }
    void TearDown() override { LeaveLocale(); }
    const Row& row() const { return std::get<1>(this->GetParam()); }
};

// Test names "<row>_C" and "<row>_Comma".
struct LocaleRowName {
    template <class Param> std::string operator()(const testing::TestParamInfo<Param>& info) const {
        return std::string(std::get<1>(info.param).name) + "_" + LocaleTag(std::get<0>(info.param));
    }
};

#define TQ_INSTANTIATE_LOCALE_TABLE(Fixture, rows)                                                 \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        Table, Fixture,                                                                            \
        testing::Combine(testing::Values(::tq::test::TextLocale::Classic,                          \
                                         ::tq::test::TextLocale::CommaDecimal),                    \
                         testing::ValuesIn(rows)),                                                 \
        ::tq::test::LocaleRowName())

} // namespace tq::test
