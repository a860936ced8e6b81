// The .deb as dpkg and Debian see it: it installs, runs and goes away on a root of the test's own,
// says how big it is and for which architecture, carries a changelog entry for this version, and
// names what it links as Debian asks.

#include "package_support.h"

#include <gtest/gtest.h>

namespace {

// dpkg -i and dpkg -r, on a root and a package database of the test's own: the machine's own
// stays untouched.
TEST(DebPackage, InstallsRunsAndRemovesCleanly) {
    if (std::string(DEB_PACKAGE).empty()) GTEST_SKIP() << "no .deb is built here";
    const Folder root;
    // dpkg looks for ldconfig and start-stop-daemon on PATH, which is root's only for root.
    const std::string dpkg = "PATH=\"$PATH:/usr/local/sbin:/usr/sbin:/sbin\" dpkg --root='" +
                             root.path() +
                             "' --force-not-root --force-architecture --log=/dev/null ";
    // What the package depends on is recorded as installed there, at the version this machine
    // has, or, for another architecture, at the version of Debian's cross package that the
    // emulated tests run the program against: dpkg holds the Depends field to real versions.
    ASSERT_TRUE(run_in(
        root, "mkdir -p var/lib/dpkg/updates var/lib/dpkg/info && : > var/lib/dpkg/status && "
              "arch=$(dpkg-deb -f '" DEB_PACKAGE "' Architecture) && "
              "for name in $(dpkg-deb -f '" DEB_PACKAGE "' Depends | tr ',' '\\n' | "
              "sed 's/^ *//; s/[ (].*//'); do "
              "version=$(dpkg-query -W -f='${Version}' \"$name:$arch\" 2>/dev/null || "
              "dpkg-query -W -f='${Version}' \"$name-$arch-cross\") || exit 1; "
              "printf 'Package: %s\\nStatus: install ok installed\\nArchitecture: %s\\n"
              "Version: %s\\nMaintainer: none\\nDescription: as on this machine\\n\\n' "
              "\"$name\" \"$arch\" \"$version\" >> var/lib/dpkg/status; done"));
    std::string said;
    ASSERT_TRUE(output_of(dpkg + "-i '" DEB_PACKAGE "'", said)) << said;
    ASSERT_TRUE(output_of(dpkg + "-s greeting", said)) << said;
    EXPECT_TRUE(contains(said, "Status: install ok installed")) << said;
    expect_program_runs(root / "usr/bin/greeting");
    ASSERT_TRUE(output_of(dpkg + "-r greeting", said)) << said;
    std::string left;
    ASSERT_TRUE(
        output_of("cd '" + root.path() + "' && find . -path ./var -prune -o -type f -print", left));
    EXPECT_EQ(left, "") << "left behind by dpkg -r";
}

// What dpkg would count from the package's own contents: each file or link rounded up to a KiB,
// a KiB for every other entry and one for the top folder, whatever file system built it.
TEST(DebPackage, InstalledSizeIsWhatDpkgCountsFromItsContents) {
    if (std::string(DEB_PACKAGE).empty()) GTEST_SKIP() << "no .deb is built here";
    std::string contents, field;
    ASSERT_TRUE(output_of("dpkg-deb --contents '" DEB_PACKAGE "'", contents)) << contents;
    ASSERT_TRUE(output_of("dpkg-deb -f '" DEB_PACKAGE "' Installed-Size", field)) << field;
    long long kib = 0;
    bool top_listed = false;
    for (const std::string &line : lines_of(contents)) {
        std::istringstream fields(line);
        std::string mode, owner, path;
        long long bytes = 0;
        fields >> mode >> owner >> bytes;
        const auto name_at = line.find(" ./");
        if (name_at != std::string::npos) path = line.substr(name_at + 1);
        top_listed = top_listed || path == "./";
        kib += mode[0] == '-' || mode[0] == 'l' ? (bytes + 1023) / 1024 : 1;
    }
    if (!top_listed) kib += 1;
    EXPECT_EQ(field, std::to_string(kib) + "\n") << contents;
}

// The architecture the .deb says is the one its program is built for, and the one both package
// names carry. `file` and dpkg agree on the word size and byte order here; lintian's
// binary-from-other-architecture check (deb_lintian) compares the machine itself.
TEST(DebPackage, ArchitectureIsTheProgramsAndNamesBothPackages) {
    if (std::string(DEB_PACKAGE).empty()) GTEST_SKIP() << "no .deb is built here";
    std::string architecture, bits, endian, described;
    ASSERT_TRUE(output_of("dpkg-deb -f '" DEB_PACKAGE "' Architecture", architecture));
    architecture = lines_of(architecture).at(0);
    const std::string deb = DEB_PACKAGE, tarball = TARBALL;
    EXPECT_TRUE(contains(deb, "_" + architecture + ".deb")) << deb;
    EXPECT_TRUE(contains(tarball, "-linux-" + architecture + ".tar.gz")) << tarball;
    ASSERT_TRUE(output_of(
        "dpkg-architecture -a " + architecture + " -qDEB_HOST_ARCH_BITS 2>/dev/null", bits));
    ASSERT_TRUE(output_of(
        "dpkg-architecture -a " + architecture + " -qDEB_HOST_ARCH_ENDIAN 2>/dev/null", endian));
    ASSERT_TRUE(output_of("file -b '" GREETING_PATH "'", described)) << described;
    const std::string elf = "ELF " + lines_of(bits).at(0) + "-bit " +
                            (lines_of(endian).at(0) == "little" ? "LSB" : "MSB");
    EXPECT_EQ(described.rfind(elf, 0), 0u)
        << architecture << " is " << elf << ", but the program is " << described;
}

// A static program names the runtime it carries (Built-Using and the copyright file); a dynamic
// one depends on the packages of the libraries it loads, and carries no other licence.
TEST(Licences, DebianCopyrightAndFieldsSayHowTheProgramIsLinked) {
    if (std::string(DEB_PACKAGE).empty()) GTEST_SKIP() << "no .deb is built here";
    std::string built_using, depends;
    ASSERT_TRUE(output_of("dpkg-deb -f '" DEB_PACKAGE "' Built-Using", built_using));
    ASSERT_TRUE(output_of("dpkg-deb -f '" DEB_PACKAGE "' Depends", depends));
    const Folder folder;
    ASSERT_TRUE(run_in(folder, "dpkg-deb -x '" DEB_PACKAGE "' ."));
    const std::string copyright = read_file(folder / "usr/share/doc/greeting/copyright");
    const std::vector<const char *> runtime = {"License: LGPL-2.1+",
                                               "License: GPL-3+ with GCC-exception-3.1 exception",
                                               "/usr/share/common-licenses/LGPL-2.1",
                                               "/usr/share/common-licenses/GPL-3",
                                               LIBC_VERSION,
                                               GCC_VERSION};
    EXPECT_TRUE(contains(copyright, "License: Expat"));
    built_using = field_value(built_using);
    depends = field_value(depends);
    if (LINKED_STATICALLY) {
        EXPECT_EQ(built_using, BUILT_USING);
        EXPECT_EQ(depends, "");
        for (const char *part : runtime) EXPECT_TRUE(contains(copyright, part)) << "no " << part;
    } else {
        EXPECT_EQ(built_using, "");
        EXPECT_EQ(depends.rfind("libc6 (>= ", 0), 0u) << depends;
        EXPECT_TRUE(contains(depends, "libstdc++6")) << depends;
        for (const char *part : runtime) EXPECT_FALSE(contains(copyright, part)) << part;
    }
}

TEST(Changelog, HasAnEntryForThisVersion) {
    if (std::string(DEB_PACKAGE).empty()) GTEST_SKIP() << "no .deb is built here";
    const Folder folder;
    ASSERT_TRUE(run_in(folder, "dpkg-deb -x '" DEB_PACKAGE "' ."));
    std::string changelog;
    ASSERT_TRUE(
        output_of("gzip -dc '" + folder / "usr/share/doc/greeting/changelog.gz'", changelog));
    EXPECT_EQ(changelog.rfind("greeting (" VERSION ") unstable; urgency=medium\n", 0), 0u)
        << changelog;
}

} // namespace
