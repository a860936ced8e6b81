#pragma once

// Table cases carry a `name`; these give GoogleTest that name for the test and its messages.

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>

struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case> &info) const {
        return info.param.name;
    }
};

// Every table case is declared in its file's unnamed namespace, as those below are, so that
// GoogleTest finds this there (by argument-dependent lookup) and prints a case by its name: in
// failure messages, and in the test names CTest lists.
namespace {

template <typename Case, typename = decltype(std::declval<const Case &>().name)>
std::ostream &operator<<(std::ostream &out, const Case &c) {
    return out << c.name;
}

// Keys as bytes, named for the table they stand in.
struct KeyCase {
    const char *name;
    std::string bytes;
};

} // namespace
