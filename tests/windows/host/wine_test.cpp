// The Windows build, run under Wine inside a pseudo-terminal: Wine gives a program a console
// only when its standard input is a terminal.

#include "expectations.h"
#include "files.h"
#include "program_lines.h"
#include "readme_commands.h"

#include "case_names.h"
#include "wine_environment.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace {

const std::string &lines = program_lines;

// Wine is the process really started; the Windows program is its first argument, and the program's
// own arguments follow in order.
Launch under_wine(const std::string &program, std::vector<std::string> arguments = {}) {
    Launch launch;
    launch.argv = {WINE_PROGRAM, program};
    launch.argv.insert(launch.argv.end(), arguments.begin(), arguments.end());
    launch.extra_environment = wine_environment;
    return launch;
}

Launch greeting(std::vector<std::string> arguments = {}) {
    return under_wine(GREETING_EXE, std::move(arguments));
}

// Wine's console draws the text with escape sequences of its own; compare what a person sees.
std::string shown(PtySession &session, const std::string &until) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    // Running out of time is no failure here: the caller gets whatever was drawn, and its
    // comparison then shows what is missing.
    while (visible_text(session.screen_after(20ms)).find(until) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
    }
    // Looks once more instead of keeping the text that ended the loop, so output that came after
    // `until` also reaches the caller's comparison.
    return visible_text(session.screen_after(0ms));
}

// Runs one of our Windows test programs, which report "N passed, M failed" on their last line.
void expect_windows_checks_pass(std::vector<std::string> arguments) {
    // The first entry is the program, so the list must not be empty; it is then removed so that
    // the program does not get its own path as an extra argument.
    const std::string program = arguments.front();
    arguments.erase(arguments.begin());
    PtySession session(under_wine(program, arguments));
    const auto status = session.wait_exit(120s);
    const std::string report = visible_text(session.screen_after(300ms));
    // Must stop the function on a timeout, since the next line dereferences the status.
    ASSERT_TRUE(status) << report;
    EXPECT_TRUE(exited_with(*status, 0)) << describe_status(*status) << "\n" << report;
    // Checked besides the exit status, so a program that ends with 0 before reaching its count
    // still fails. The comma and space before the 0 keep "8 passed, 10 failed" from matching.
    EXPECT_NE(report.find(" passed, 0 failed"), std::string::npos) << report;
}

TEST(WineConsole, EventsWrittenIntoTheConsoleEndTheWaitExactly) {
    expect_windows_checks_pass({CONSOLE_INPUT_TEST_EXE});
}

TEST(WineImage, CarriesItsVersionAndManifest) {
    expect_windows_checks_pass({IMAGE_INFO_TEST_EXE, GREETING_EXE});
}

// "a\r\n" passes; "a\n", "a\r\nb" and an empty text all fail. The last rule also makes a file that
// was read as empty fail.
bool every_line_ends_in_crlf(const std::string &text) {
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        if (at == 0 || text[at - 1] != '\r') return false;
    return !text.empty() && text.back() == '\n';
}

TEST(WinePackage, UnzippedHoldsTheProgramAndItsTextsAndRuns) {
    const Folder folder;
    // CMake's own tar command unpacks the zip, so no unzip tool is needed. Everything below reads
    // the unpacked files, hence the assertion.
    ASSERT_TRUE(run_in(folder, "'" CMAKE_COMMAND "' -E tar xf '" WINDOWS_ZIP "'"));
    const std::string root = folder / WINDOWS_ZIP_ROOT "/";
    for (const char *text : {"README.txt", "LICENSE.txt", "NEWS.txt", "THIRD-PARTY-NOTICES.txt"})
        EXPECT_TRUE(every_line_ends_in_crlf(read_file(root + text))) << text;
    EXPECT_NE(read_file(root + "LICENSE.txt").find("The greeting authors"), std::string::npos);
    const std::string notices = read_file(root + "THIRD-PARTY-NOTICES.txt");
    for (const char *runtime : {"libstdc++", "Runtime Library", "MinGW-w64 runtime", "ZPL-2.1"})
        EXPECT_NE(notices.find(runtime), std::string::npos) << "no " << runtime;
    // Packing writes nothing into the image, not even a time in its header.
    EXPECT_TRUE(read_file(root + "greeting.exe") == read_file(GREETING_EXE))
        << "the zip's greeting.exe is not the image that was built";

    PtySession session(under_wine(root + "greeting.exe"));
    EXPECT_EQ(shown(session, "Exit\n"), lines);
    session.type(keys::enter);
    expect_exit_zero(session, 60s);
}

// The zip's README is a Windows user's, and the commands it gives work as written, typed in
// Wine's cmd in the folder the zip was unzipped in (Wine's drive Z: is /).
TEST(WinePackage, ReadmeCommandsWorkAsWritten) {
    const Folder folder;
    ASSERT_TRUE(run_in(folder, "'" CMAKE_COMMAND "' -E tar xf '" WINDOWS_ZIP "'"));
    std::string readme = read_file(folder / WINDOWS_ZIP_ROOT "/README.txt");
    // Without this a carriage return could stay on the end of each command taken from the text.
    readme.erase(std::remove(readme.begin(), readme.end(), '\r'), readme.end());
    EXPECT_EQ(readme.find("cmake"), std::string::npos) << "a maintainer's matter:\n" << readme;
    EXPECT_NE(readme.find("console window"), std::string::npos) << readme;
    std::string commands = "cd Z:" + folder.path();
    // Done before the README's commands are appended, so only the folder's path is changed: /tmp/a
    // gives cd Z:\tmp\a, and the commands keep their slashes as written.
    std::replace(commands.begin(), commands.end(), '/', '\\');
    const std::vector<std::string> given = commands_after(readme, "Running it");
    // With no commands the loop below would add nothing, and cmd would only change folder.
    ASSERT_FALSE(given.empty()) << "no commands under Running it:\n" << readme;
    // With && a command runs only if the one before it succeeded, so a failed cd does not let the
    // rest run in the wrong folder.
    for (const std::string &command : given) commands += " && " + command;
    // /c makes cmd end once the commands are done, which the exit check at the end needs.
    PtySession session(under_wine("cmd", {"/c", commands}));
    EXPECT_EQ(shown(session, "Exit\n"), lines) << commands;
    session.type(keys::enter);
    expect_exit_zero(session, 60s);
}

class WineKey : public testing::TestWithParam<KeyCase> {};

TEST_P(WineKey, ShowsTheLinesAndEndsOnTheKey) {
    PtySession session(greeting());
    EXPECT_EQ(shown(session, "Exit\n"), lines);
    // Shows that the program is really waiting; without it, one that ended by itself would pass
    // the exit check below.
    EXPECT_FALSE(session.wait_exit(200ms)) << "ended before a key";
    session.type(GetParam().bytes);
    expect_exit_zero(session, 60s);
    // Read after the exit and compared whole, so even one character added by the key fails.
    EXPECT_EQ(visible_text(session.screen_after(100ms)), lines) << "the key was echoed";
}

// Every key must lead to exit status 0, Ctrl+C included: it counts as a key here, not as an
// interruption.
INSTANTIATE_TEST_SUITE_P(Keys, WineKey,
                         testing::Values(KeyCase{"enter", keys::enter},
                                         KeyCase{"space", keys::space},
                                         KeyCase{"letter", keys::letter}, KeyCase{"up", keys::up},
                                         KeyCase{"f1", keys::f1}, KeyCase{"escape", keys::escape},
                                         KeyCase{"ctrl_c", keys::ctrl_c}),
                         CaseName());

TEST(WineGreeting, KeyTypedAheadEndsTheWaitAtOnce) {
    PtySession session(greeting());
    // Typed without waiting for the lines to show, so the key can arrive before the program begins
    // its wait and must not be lost.
    session.type("x");
    expect_exit_zero(session, 60s);
}

TEST(WineGreeting, IgnoresItsArguments) {
    // Two common ways to ask for help and one argument holding a space; the output must be the
    // same as with none.
    PtySession session(greeting({"/?", "--help", "two words"}));
    EXPECT_EQ(shown(session, "Exit\n"), lines);
    session.type(keys::enter);
    expect_exit_zero(session, 60s);
}

TEST(WineGreeting, OutputToAFileEndsLinesWithCarriageReturnNewline) {
    Launch launch = greeting();
    // Only the output is redirected; the program still waits for a key, which is why one is typed
    // below.
    launch.output = Stream::file;
    PtySession session(launch);
    session.type(keys::enter);
    expect_exit_zero(session, 60s);
    EXPECT_EQ(printable(session.output_file()), printable(program_lines_ending_with("\r\n")));
}

TEST(WineGreeting, WithoutAConsoleEndsAtOnce) {
    PtySession session(without_terminal(greeting()));
    // No key is typed, so a program that waited for one would run into the time limit.
    expect_exit_zero(session, 60s);
    EXPECT_EQ(printable(session.output_file()), printable(program_lines_ending_with("\r\n")));
}

} // namespace
