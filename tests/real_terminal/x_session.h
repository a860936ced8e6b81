#pragma once

// Programs on an X display of the suite's own, as a person's desktop runs them, driven by real
// key and pointer events through xdotool. Every wait is bounded, and every program started here is
// ended by its own process id.

#include "files.h"

#include <chrono>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/types.h>
#include <vector>

using namespace std::chrono_literals;

// The display, as ":N": where X_DISPLAY_FILE is defined, the one the suite's fixture started;
// otherwise one of this test process's own, started on first use.
const std::string &x_display();

// Runs a program to its end with the display set; a program still running after `timeout` is
// killed. Returns its wait status (-1 when it had to be killed) and its standard output.
struct Ran {
    int status;
    std::string output;
};
Ran run(const std::vector<std::string> &argv, std::chrono::milliseconds timeout = 20s);

// Runs `xdotool arguments...` and returns whether it succeeded.
bool xdotool(std::vector<std::string> arguments);

// Presses and releases each of `keys` in turn (xdotool's key names), as a person types them.
bool press(const std::vector<std::string> &keys);

namespace { // a table case, as case_names.h has them

// Keys for a table of cases.
struct KeysCase {
    const char *name;
    std::vector<std::string> keys;
};

// The keys that end the wait in every terminal here, and those that do not: modifiers and locks
// pressed alone, the locks twice, so that the display's lock state is as it was for the next
// test. Each terminal's table adds its own to these.
inline const std::vector<KeysCase> ending_keys = {
    {"return", {"Return"}}, {"space", {"space"}}, {"letter", {"a"}},     {"escape", {"Escape"}},
    {"up", {"Up"}},         {"f1", {"F1"}},       {"ctrl_c", {"ctrl+c"}}};
inline const std::vector<KeysCase> silent_keys = {{"shift", {"Shift_L"}},
                                                  {"control", {"Control_L"}},
                                                  {"alt", {"Alt_L"}},
                                                  {"caps_lock", {"Caps_Lock", "Caps_Lock"}},
                                                  {"num_lock", {"Num_Lock", "Num_Lock"}}};

// `table`, and `more` after it.
inline std::vector<KeysCase> with(std::vector<KeysCase> table, const std::vector<KeysCase> &more) {
    table.insert(table.end(), more.begin(), more.end());
    return table;
}

// What every terminal here proves of each key of its tables, given its own started_waiting() and
// expect_clean_end() (found where the Terminal is declared): a key that produces input ends the
// wait cleanly, and one that does not keeps the program waiting until a real key.
template <typename Terminal> void expect_key_ends_the_wait(const KeysCase &key) {
    Terminal terminal;
    ASSERT_TRUE(started_waiting(terminal));
    ASSERT_TRUE(press(key.keys));
    expect_clean_end(terminal);
}

template <typename Terminal> void expect_key_keeps_it_waiting(const KeysCase &key) {
    Terminal terminal;
    ASSERT_TRUE(started_waiting(terminal));
    ASSERT_TRUE(press(key.keys));
    EXPECT_TRUE(terminal.still_waiting()) << "ended on a key that produces no input";
    ASSERT_TRUE(press({"a"}));
    expect_clean_end(terminal);
}

} // namespace

// The id of the first window on screen whose title is `title`, or "" when none appears in time.
std::string find_window(const std::string &title, std::chrono::milliseconds timeout = 30s);

// A program left running with the display set, in a process group of its own; the group is
// killed when this goes out of scope, unless the program ended first.
class Background {
  public:
    explicit Background(const std::vector<std::string> &argv,
                        const std::vector<std::string> &environment = {});
    ~Background();
    Background(const Background &) = delete;
    Background &operator=(const Background &) = delete;

    // Whether the program ended within `timeout`.
    bool ended(std::chrono::milliseconds timeout);

  private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};
