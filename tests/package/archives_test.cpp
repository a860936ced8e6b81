// Each package, unpacked as a user would: the files it promises are there and the program in it
// runs at a terminal (three lines, a key, status 0); every archive lists its entries by name and
// owned by root; SHA256SUMS vouches for every package.

#include "package_support.h"

#include "case_names.h"

#include <gtest/gtest.h>

namespace {

struct PackageCase {
    const char *name;
    std::string archive; // empty where this machine builds no such package
    std::string unpack;  // a command, run in the folder it unpacks into
    std::string root;    // where the installed tree starts inside it
    std::vector<std::string> files;
};

class Package : public testing::TestWithParam<PackageCase> {};

TEST_P(Package, HoldsItsFilesAndItsProgramRuns) {
    const PackageCase &c = GetParam();
    if (c.archive.empty()) GTEST_SKIP() << "no " << c.name << " is built here";
    const Folder folder;
    ASSERT_TRUE(run_in(folder, c.unpack)) << c.unpack;
    const std::string root = folder / c.root;
    ASSERT_FALSE(c.files.empty()) << "no files to look for";
    for (const std::string &file : c.files) EXPECT_TRUE(exists(root + file)) << "no " << file;
    expect_program_runs(root + c.files[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Packages, Package,
    testing::Values(PackageCase{"tarball", TARBALL, "'" + cmake + "' -E tar xf '" TARBALL "'",
                                TARBALL_ROOT "/", installed_files()},
                    PackageCase{"deb",
                                DEB_PACKAGE,
                                "dpkg-deb -x '" DEB_PACKAGE "' .",
                                "usr/",
                                {"bin/greeting", "share/man/man1/greeting.1.gz",
                                 "share/doc/greeting/copyright",
                                 "share/doc/greeting/changelog.gz"}}),
    CaseName());

struct TarballCase {
    const char *name;
    std::string path;
};

class Tarball : public testing::TestWithParam<TarballCase> {};

// Whatever the file system listed first and whoever built it.
TEST_P(Tarball, ListsItsEntriesByNameOwnedByRoot) {
    std::string listing;
    ASSERT_TRUE(output_of("tar --numeric-owner -tvzf '" + GetParam().path + "'", listing))
        << listing;
    std::vector<std::vector<std::string>> paths;
    for (const std::string &line : lines_of(listing)) {
        std::istringstream fields(line);
        std::string mode, owner, size, date, time, path;
        fields >> mode >> owner >> size >> date >> time >> path;
        EXPECT_EQ(owner, "0/0") << line;
        paths.push_back(names_of(path));
    }
    ASSERT_FALSE(paths.empty());
    EXPECT_TRUE(std::is_sorted(paths.begin(), paths.end())) << listing;
}

INSTANTIATE_TEST_SUITE_P(Packages, Tarball,
                         testing::Values(TarballCase{"binary", TARBALL},
                                         TarballCase{"source", SOURCE_TARBALL}),
                         CaseName());

TEST(Checksums, ListEveryPackageAndVerify) {
    const std::string sums = read_file(PACKAGE_DIR "/SHA256SUMS");
    std::vector<std::string> packages = {TARBALL, SOURCE_TARBALL};
    if (!std::string(DEB_PACKAGE).empty()) packages.push_back(DEB_PACKAGE);
    for (const std::string &package : packages) {
        const std::string name = package.substr(package.rfind('/') + 1);
        EXPECT_TRUE(contains(sums, "  " + name + "\n")) << name << " missing from:\n" << sums;
    }
    std::string checked;
    EXPECT_TRUE(output_of("cd '" PACKAGE_DIR "' && sha256sum -c SHA256SUMS", checked)) << checked;
}

} // namespace
