// What the packages tell their users: the notices name every runtime linked in, the tarball's
// README's commands work as written, the manual page's footer names this version.

#include "package_support.h"
#include "readme_commands.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

// The notices name the runtime the image carries, read from the image itself, and how it is
// linked, as it is; the other C library and its licences, never. glibc marks its images with its
// name, and musl with its locale variable.
TEST(Licences, NoticesNameEveryRuntimeAndHowItIsLinked) {
    const Folder folder;
    ASSERT_TRUE(run_in(folder, "'" + cmake + "' -E tar xf '" TARBALL "'"));
    const std::string notices =
        read_file(folder / TARBALL_ROOT "/share/doc/greeting/THIRD-PARTY-NOTICES");
    const std::string image = read_file(folder / TARBALL_ROOT "/bin/greeting");
    const bool glibc = contains(image, "glibc") || contains(image, "GLIBC");
    const bool musl = contains(image, "MUSL_LOCPATH");
    ASSERT_NE(glibc, musl) << "the image is on neither C library, or on both";
    // Each runtime's names, then what only its own notices say: the versions linked.
    const std::vector<std::string> glibc_names = {"GNU C Library", "LGPL", "libstdc++",
                                                  "GCC Runtime Library"};
    const std::vector<std::string> musl_names = {"musl", "libc++abi", "libunwind", "LLVM"};
    std::vector<std::string> named = glibc ? glibc_names : musl_names;
    if (glibc)
        named.insert(named.end(), {LIBC_SOURCE " " LIBC_VERSION, GCC_SOURCE " " GCC_VERSION});
    else
        named.insert(named.end(), {"musl " MUSL_VERSION, "LLVM " LLVM_VERSION,
                                   "Licence: MIT licence", "Apache-2.0 WITH LLVM-exception"});
    for (const std::string &part : named)
        EXPECT_TRUE(contains(notices, part)) << "no " << part << " in:\n" << notices;
    for (const std::string &part : glibc ? musl_names : glibc_names)
        EXPECT_FALSE(contains(notices, part)) << part << " in:\n" << notices;
    EXPECT_TRUE(contains(notices, LINKED_STATICALLY ? "linked statically" : "linked dynamically"));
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

// The page's date is the day NEWS.md gives this version's release, so that the two cannot part
// when the version changes.
TEST(ManualPage, DateIsThisVersionsRelease) {
    const std::string page = read_file(SOURCE_DIR "/doc/greeting.1");
    const std::string news = read_file(SOURCE_DIR "/NEWS.md");
    std::smatch release;
    ASSERT_TRUE(std::regex_search(news, release,
                                  std::regex("\n## " VERSION R"( \S+ (\d{4})-(\d{2})-(\d{2}))")))
        << "NEWS.md has no section for " VERSION;
    static const char *const months[] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
    const std::string date = std::string(months[std::stoi(release[2]) - 1]) + " " +
                             std::to_string(std::stoi(release[3])) + ", " + release[1].str();
    EXPECT_EQ(page.substr(0, page.find('\n')), ".Dd " + date);
}

} // namespace
