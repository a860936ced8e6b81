// The release's source tarball on its own: it builds the program, and itself again.

#include "package_support.h"

#include <gtest/gtest.h>

namespace {

// The release tarball on its own: one top folder, the tracked files, their list and a date
// stamp. It builds the program, which runs, and, with a build tree and logs beside its files,
// the very same tarball again.
TEST(SourceTarball, BuildsTheProgramAndItselfAgain) {
    const Folder folder;
    ASSERT_TRUE(run_in(folder, "'" + cmake + "' -E tar xf '" SOURCE_TARBALL "'"));
    const std::string root = folder / SOURCE_ROOT;
    EXPECT_TRUE(exists(root + "/SOURCE_DATE_EPOCH"));
    EXPECT_TRUE(exists(root + "/MANIFEST"));
    EXPECT_FALSE(exists(root + "/.git"));
    std::string tracked, packed;
    // Only where the source is a checkout of its own; an unpacked tarball has no git.
    if (output_of("test \"$(git -C '" SOURCE_DIR
                  "' rev-parse --show-toplevel)\" = \"$(cd '" SOURCE_DIR
                  "' && pwd -P)\" && git -C '" SOURCE_DIR "' ls-files > list && LC_ALL=C sort list",
                  tracked)) {
        ASSERT_TRUE(output_of("cd '" + root +
                                  "' && find . -type f ! -name SOURCE_DATE_EPOCH ! -name MANIFEST "
                                  "| sed 's|^\\./||' | LC_ALL=C sort",
                              packed));
        EXPECT_EQ(packed, tracked) << "the tarball does not hold exactly the tracked files";
    }
    const std::string toolchain = TOOLCHAIN_FILE;
    const std::string compiler = toolchain.empty() ? "-DCMAKE_CXX_COMPILER='" CXX_COMPILER "'"
                                                   : "-DCMAKE_TOOLCHAIN_FILE='" + toolchain + "'";
    // Not source, whatever their names: neither may reach the tarball made here.
    write_file(root + "/notes.txt", "a file of the builder's own\n");
    ASSERT_TRUE(run_in(folder, "mkdir -p '" + root + "/build-logs' && echo log > '" + root +
                                   "/build-logs/default.log'"));
    const std::string tree = root + "/b";
    std::string built;
    ASSERT_TRUE(output_of("'" + cmake + "' -S '" + root + "' -B '" + tree + "' " + compiler +
                              " -DBUILD_TESTING=OFF -DGREETING_BENCH=OFF && '" + cmake +
                              "' --build '" + tree + "' --target greeting package_source",
                          built))
        << built;
    expect_program_runs(tree + "/greeting");
    EXPECT_EQ(read_file(tree + "/" SOURCE_ROOT ".tar.gz"), read_file(SOURCE_TARBALL))
        << "the tarball made from the unpacked one differs from it";
}

} // namespace
