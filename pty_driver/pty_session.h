#pragma once

// Runs a program in a pseudo-terminal of its own, as a person at a terminal would, and lets a
// test type keys, read the screen, and look at the terminal's mode and queue afterwards. The
// driver's other parts, which the tests use beside it, come with it.

#include "launch.h"
#include "launcher.h"
#include "screen_text.h"
#include "wait_status.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <termios.h>
#include <vector>

struct ChildPlan;

using namespace std::chrono_literals;

class PtySession {
  public:
    explicit PtySession(const Launch &launch);
    ~PtySession();
    PtySession(const PtySession &) = delete;
    PtySession &operator=(const PtySession &) = delete;

    pid_t pid() const { return job_pid_ > 0 ? job_pid_ : pid_; }

    // Everything the program has written to the terminal so far, after waiting up to `timeout`
    // for `text` to appear in it (returns what there is if it does not).
    std::string screen_until(const std::string &text, std::chrono::milliseconds timeout = 30s);
    // Reads what the terminal shows for `settle` more.
    std::string screen_after(std::chrono::milliseconds settle);

    // Waits until the program has put the terminal in its reading mode: no echo, no lines.
    bool wait_for_reading_mode(std::chrono::milliseconds timeout = 30s);

    void type(const std::string &bytes);

    // The wait status once the program has ended, or nothing if it has not by `timeout`.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout = 30s);

    // The terminal's mode now, and the mode it had when the program started.
    termios mode() const;
    const termios &initial_mode() const { return initial_; }

    // Bytes still queued for the next reader of the terminal.
    std::string queued_input();

    // Hangs the terminal up, as closing a terminal window does.
    void hang_up();

    // For a program run as a job: whether it stops (or is continued) within `timeout`, and
    // continuing it in the foreground or, with the terminal back to the shell, in the
    // background, as a shell's fg and bg do.
    bool wait_stopped(std::chrono::milliseconds timeout = 30s);
    bool wait_continued(std::chrono::milliseconds timeout = 30s);
    void bring_to_foreground();
    void continue_in_background();

    std::string output_file() const; // for Stream::file output
    std::string error_file() const;  // for Stream::file errors
    std::string read_output_pipe();  // for Stream::pipe output, until the program closes it
    void send_input_pipe(const std::string &bytes, bool close_after);
    int master() const { return master_; }

  private:
    void start(const Launch &launch);
    ChildPlan plan_child(const Launch &launch);
    void await_job();
    // Ends and reaps the program (and a job's shell), closes and removes what it held; run by
    // the destructor and by a constructor that fails part way.
    void release();
    // Reads what the program wrote, once there is something, or until `deadline`.
    void drain(std::chrono::steady_clock::time_point deadline);
    void read_screen(); // one read, once the terminal is known to be readable
    // The next wait status the job's shell reports, if one comes within `timeout`.
    std::optional<int> next_job_status(std::chrono::milliseconds timeout);
    bool wait_job(bool (*reached)(int status), std::chrono::milliseconds timeout);

    int master_ = -1;
    int slave_ = -1; // held open so the queue outlives the program
    pid_t pid_ = -1;
    std::optional<int> status_;
    termios initial_{};
    std::string screen_;
    std::string directory_;
    int input_pipe_ = -1;
    int output_pipe_ = -1;
    pid_t job_pid_ = -1;
    int job_status_ = -1;   // the shell's reports: the job's pid, then each wait status
    int job_commands_ = -1; // to the shell: 'f' for fg, 'b' for bg
};
