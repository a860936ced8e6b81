#pragma once

// Table cases carry a `name`; these give GoogleTest that name for the test and its messages.

#include <gtest/gtest.h>
#include <string>

struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case> &info) const {
        return info.param.name;
    }
};

// Keys as bytes, named for the table they stand in.
struct KeyCase {
    const char *name;
    std::string bytes;
};

inline void PrintTo(const KeyCase &c, std::ostream *out) {
    *out << c.name;
}
