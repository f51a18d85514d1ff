// Names the rows of a parameterized test after their own `name` member, so a failing row says
// which it is: INSTANTIATE_TEST_SUITE_P(..., ::testing::ValuesIn(kRows), RowName()).
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace tq::test {

struct RowName {
    template <class Row> std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return info.param.name;
    }
};

} // namespace tq::test
