// Every test of the suite: no worker may outlive it, even one whose caller was killed.
#include "support/NoProcessLeft.h"

#include <gtest/gtest.h>

namespace {

[[maybe_unused]] const auto* const kNoProcessLeft =
    ::testing::AddGlobalTestEnvironment(new tq::test::NoProcessLeft);

} // namespace
