// Each package, unpacked as a user would: the files it promises are there, and the program in
// it runs at a terminal: three lines, a key, status 0.

#include "expectations.h"
#include "files.h"

#include "case_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

struct PackageCase {
    const char *name;
    std::string archive; // empty where this machine builds no such package
    std::string unpack;  // a command, run in the folder it unpacks into
    std::string root;    // where the installed tree starts inside it
    std::vector<std::string> files;
};

void PrintTo(const PackageCase &c, std::ostream *out) {
    *out << c.name;
}

bool exists(const std::string &path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

class Package : public testing::TestWithParam<PackageCase> {};

TEST_P(Package, HoldsItsFilesAndItsProgramRuns) {
    const PackageCase &c = GetParam();
    if (c.archive.empty()) GTEST_SKIP() << "no " << c.name << " is built here";
    const Folder folder;
    ASSERT_TRUE(run_in(folder, c.unpack)) << c.unpack;
    const std::string root = folder / c.root;
    for (const std::string &file : c.files) EXPECT_TRUE(exists(root + file)) << "no " << file;

    Launch launch;
    launch.argv = {root + c.files[0]};
    PtySession session(launch);
    EXPECT_EQ(session.screen_until("Exit\r\n"), "Hello World\r\n9\r\nPress ENTER TO Exit\r\n");
    press_and_expect_exit(session, keys::enter);
}

const std::string cmake = CMAKE_COMMAND;

INSTANTIATE_TEST_SUITE_P(
    Packages, Package,
    testing::Values(PackageCase{"tarball",
                                TARBALL,
                                "'" + cmake + "' -E tar xf '" TARBALL "'",
                                TARBALL_ROOT "/",
                                {"bin/greeting", "share/man/man1/greeting.1",
                                 "share/doc/greeting/README.md", "share/doc/greeting/LICENSE"}},
                    PackageCase{"deb",
                                DEB_PACKAGE,
                                "dpkg-deb -x '" DEB_PACKAGE "' .",
                                "usr/",
                                {"bin/greeting", "share/man/man1/greeting.1.gz",
                                 "share/doc/greeting/copyright",
                                 "share/doc/greeting/changelog.gz"}}),
    CaseName());

} // namespace
