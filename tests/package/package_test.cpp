// Each package, unpacked as a user would: the files it promises are there, the program in it runs
// at a terminal (three lines, a key, status 0), the licences of what is linked in are named, and
// SHA256SUMS vouches for every package. The source tarball builds the program on its own.

#include "expectations.h"
#include "files.h"

#include "case_names.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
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

// The program at `path` writes its lines, takes a key, exits 0 and gives the mode back.
void expect_program_runs(const std::string &path) {
    Launch launch;
    launch.argv = program_command(path);
    PtySession session(launch);
    EXPECT_EQ(session.screen_until("Exit\r\n"), "Hello World\r\n9\r\nPress ENTER TO Exit\r\n");
    press_and_expect_exit(session, keys::enter);
}

// What a command prints, and whether it succeeded.
bool output_of(const std::string &command, std::string &output) {
    const Folder folder;
    const bool ok = run_in(folder, "(" + command + ") > out 2>&1");
    output = read_file(folder / "out");
    return ok;
}

// A field's value as dpkg-deb -f prints it, without the line's end (a missing field prints an
// empty line).
std::string field_value(const std::string &printed) {
    return printed.substr(0, printed.find_last_not_of("\n") + 1);
}

bool contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

class Package : public testing::TestWithParam<PackageCase> {};

TEST_P(Package, HoldsItsFilesAndItsProgramRuns) {
    const PackageCase &c = GetParam();
    if (c.archive.empty()) GTEST_SKIP() << "no " << c.name << " is built here";
    const Folder folder;
    ASSERT_TRUE(run_in(folder, c.unpack)) << c.unpack;
    const std::string root = folder / c.root;
    for (const std::string &file : c.files) EXPECT_TRUE(exists(root + file)) << "no " << file;
    expect_program_runs(root + c.files[0]);
}

const std::string cmake = CMAKE_COMMAND;

INSTANTIATE_TEST_SUITE_P(
    Packages, Package,
    testing::Values(
        PackageCase{"tarball",
                    TARBALL,
                    "'" + cmake + "' -E tar xf '" TARBALL "'",
                    TARBALL_ROOT "/",
                    {"bin/greeting", "share/man/man1/greeting.1", "share/doc/greeting/README",
                     "share/doc/greeting/LICENSE", "share/doc/greeting/NEWS.md",
                     "share/doc/greeting/THIRD-PARTY-NOTICES"}},
        PackageCase{"deb",
                    DEB_PACKAGE,
                    "dpkg-deb -x '" DEB_PACKAGE "' .",
                    "usr/",
                    {"bin/greeting", "share/man/man1/greeting.1.gz", "share/doc/greeting/copyright",
                     "share/doc/greeting/changelog.gz"}}),
    CaseName());

// Each runtime linked in, by its Debian source package and the version configure found, and how
// it is linked, as it is.
TEST(Licences, NoticesNameEveryRuntimeAndHowItIsLinked) {
    const Folder folder;
    ASSERT_TRUE(run_in(folder, "'" + cmake + "' -E tar xf '" TARBALL "'"));
    const std::string notices =
        read_file(folder / TARBALL_ROOT "/share/doc/greeting/THIRD-PARTY-NOTICES");
    const char *linking = LINKED_STATICALLY ? "linked statically" : "linked dynamically";
    for (const char *part : {"GNU C Library", "LGPL-2.1", "libstdc++", "GCC Runtime Library",
                             LIBC_SOURCE " " LIBC_VERSION, GCC_SOURCE " " GCC_VERSION, linking})
        EXPECT_TRUE(contains(notices, part)) << "no " << part << " in:\n" << notices;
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

// The commands a block of `text` shows, four spaces in, in the first block after `heading`.
std::vector<std::string> commands_after(const std::string &text, const std::string &heading) {
    std::vector<std::string> commands;
    std::istringstream lines(text.substr(std::min(text.find("\n" + heading + "\n"), text.size())));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("    ", 0) == 0)
            commands.push_back(line.substr(4));
        else if (!commands.empty())
            break;
    }
    return commands;
}

// The tarball's README is a Linux user's, and its commands work as written: run in the folder
// that holds the tarball, with a home of the test's own, they put the program in ~/.local/bin
// and start it from there.
TEST(Readme, TarballCommandsWorkAsWritten) {
    const Folder folder;
    ASSERT_TRUE(run_in(folder, "'" + cmake + "' -E tar xf '" TARBALL "'"));
    const std::string readme = read_file(folder / TARBALL_ROOT "/share/doc/greeting/README");
    EXPECT_EQ(readme.find("cmake"), std::string::npos) << "a maintainer's matter:\n" << readme;
    const std::vector<std::string> commands = commands_after(readme, "Running it");
    ASSERT_EQ(commands.size(), 2u) << readme;
    const Folder home;
    std::string said;
    ASSERT_TRUE(
        output_of("cd '" PACKAGE_DIR "' && HOME='" + home.path() + "' && " + commands[0], said))
        << commands[0] << "\n"
        << said;
    EXPECT_EQ(commands[1], "~/.local/bin/greeting");
    expect_program_runs(home / ".local/bin/greeting");
    EXPECT_TRUE(exists(home / ".local/share/man/man1/greeting.1"));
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

TEST(ManualPage, FooterNamesTheProgramAndItsVersion) {
    if (std::string(MAN_RENDERER).empty()) GTEST_SKIP() << "no mandoc or groff here";
    const std::string renderer = MAN_RENDERER;
    const bool groff =
        renderer.size() >= 5 && renderer.compare(renderer.size() - 5, 5, "groff") == 0;
    std::string page;
    ASSERT_TRUE(output_of("'" + renderer + (groff ? "' -mdoc -Tascii '" : "' -T ascii '") +
                              SOURCE_DIR "/doc/greeting.1'",
                          page));
    std::istringstream lines(page);
    std::string line, last;
    while (std::getline(lines, line))
        if (line.find_first_not_of(" \b_") != std::string::npos) last = line;
    EXPECT_EQ(last.rfind("greeting " VERSION, 0), 0u) << "footer: " << last;
}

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
    for (const char *file :
         {"bin/greeting", "share/man/man1/greeting.1", "share/doc/greeting/README",
          "share/doc/greeting/LICENSE", "share/doc/greeting/NEWS.md",
          "share/doc/greeting/THIRD-PARTY-NOTICES"})
        EXPECT_TRUE(exists(folder / file)) << "no " << file;
    // Stripped: a strip that cannot read the image fails without failing the install.
    std::string sections;
    ASSERT_TRUE(output_of("'" READELF "' -SW '" + (folder / "bin/greeting") + "'", sections))
        << sections;
    EXPECT_FALSE(contains(sections, ".symtab")) << sections;
    expect_program_runs(folder / "bin/greeting");
}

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

// The lines of a command's output.
std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A path's names, one per level, so that paths compare folder by folder as `tar --sort=name`
// orders them.
std::vector<std::string> names_of(const std::string &path) {
    std::vector<std::string> names;
    std::istringstream in(path);
    for (std::string name; std::getline(in, name, '/');) names.push_back(name);
    return names;
}

struct TarballCase {
    const char *name;
    std::string path;
};

void PrintTo(const TarballCase &c, std::ostream *out) {
    *out << c.name;
}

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

} // namespace
