/*
 * Checks a number that keeps its argument plus one inside and reads back the argument minus one,
 * so that reading takes two off what is stored. The table goes through set() and get(), while the
 * later tests look at the stored field and at a number never set.
 */
#include "adjusted_number.h"

#include <cstdint>
#include <gtest/gtest.h>

struct SetGetCase {
    std::int32_t argument; // given to set()
    std::int32_t read_back;
};

class AdjustedNumberRoundTrip : public testing::TestWithParam<SetGetCase> {};

TEST_P(AdjustedNumberRoundTrip, ReadsBackOneLess) {
    AdjustedNumber number;
    number.set(GetParam().argument);
    EXPECT_EQ(number.get(), GetParam().read_back);
    EXPECT_EQ(number.get(), GetParam().read_back) << "get must leave the number unchanged";
}

INSTANTIATE_TEST_SUITE_P(Values, AdjustedNumberRoundTrip,
                         testing::Values(SetGetCase{10, 9}, SetGetCase{0, -1}, SetGetCase{-5, -6},
                                         // the ends of the range wrap as 32-bit arithmetic does
                                         SetGetCase{INT32_MAX, INT32_MAX - 1},
                                         SetGetCase{INT32_MAX - 1, INT32_MAX - 2},
                                         SetGetCase{INT32_MIN, INT32_MAX},
                                         SetGetCase{INT32_MIN + 1, INT32_MIN}));

TEST(AdjustedNumber, KeepsTheArgumentPlusOneInside) {
    AdjustedNumber number;
    number.set(10);
    EXPECT_EQ(number.stored, 11);
    // The addition wraps to INT32_MIN here; taking two off again wraps back to the INT32_MAX - 1
    // of the table above.
    number.set(INT32_MAX);
    EXPECT_EQ(number.stored, INT32_MIN);
}

// Reading -1 means that the field starts at 1, as set(0) leaves it.
TEST(AdjustedNumber, NeverSetReadsAsSetToZero) {
    const AdjustedNumber number;
    EXPECT_EQ(number.get(), -1);
}
