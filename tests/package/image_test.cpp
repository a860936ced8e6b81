// The program's image as the tree links it, and as `cmake --install --strip` installs it.

#include "package_support.h"

#include <gtest/gtest.h>

namespace {

// The static image asks for no dynamic loader and has no dynamic section: it runs on any Linux of
// its architecture, whatever C library that has. The dynamic one is linked as distributions link
// theirs: position-independent, its relocations read-only and every symbol bound at start. Read
// with the tree's own readelf, in words that GNU's and LLVM's both print.
TEST(Image, IsLinkedAsTheTreeSays) {
    std::string header, segments, dynamic;
    ASSERT_TRUE(output_of("'" READELF "' -hW '" GREETING_PATH "'", header)) << header;
    ASSERT_TRUE(output_of("'" READELF "' -lW '" GREETING_PATH "'", segments)) << segments;
    ASSERT_TRUE(output_of("'" READELF "' -dW '" GREETING_PATH "'", dynamic)) << dynamic;
    ASSERT_TRUE(contains(segments, "LOAD")) << "no segments read:\n" << segments;
    if (LINKED_STATICALLY) {
        EXPECT_FALSE(contains(segments, "INTERP")) << segments;
        EXPECT_FALSE(contains(segments, "DYNAMIC")) << segments;
    } else {
        EXPECT_TRUE(contains(header, "DYN (")) << header;
        EXPECT_TRUE(contains(segments, "INTERP")) << segments;
        EXPECT_TRUE(contains(segments, "GNU_RELRO")) << segments;
        EXPECT_TRUE(contains(dynamic, "BIND_NOW")) << dynamic;
    }
}

// `cmake --install --strip` from the built tree, as the README has it, into a prefix of the
// test's own.
TEST(Install, PutsEveryFileUnderThePrefixAndTheProgramRuns) {
    const Folder folder;
    std::string installed;
    ASSERT_TRUE(output_of("'" + cmake + "' --install '" BINARY_DIR "' --prefix '" + folder.path() +
                              "' --strip",
                          installed))
        << installed;
    for (const std::string &file : installed_files())
        EXPECT_TRUE(exists(folder / file)) << "no " << file;
    // Stripped: a strip that cannot read the image fails without failing the install.
    std::string sections;
    ASSERT_TRUE(output_of("'" READELF "' -SW '" + (folder / "bin/greeting") + "'", sections))
        << sections;
    EXPECT_FALSE(contains(sections, ".symtab")) << sections;
    expect_program_runs(folder / "bin/greeting");
}

} // namespace
