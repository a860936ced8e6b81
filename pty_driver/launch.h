#pragma once

// How a pty session starts its program: its command, where each standard stream goes, and
// whether it runs as a job under a small shell.

#include <string>
#include <vector>

enum class Stream {
    terminal, // the pseudo-terminal
    file,     // a fresh file in the temporary directory (stdin: one holding `input_text`)
    pipe,     // a pipe the test holds the other end of
    null,     // /dev/null
    full,     // /dev/full
    closed,   // no descriptor at all
};

enum class Job {
    none,       // the program leads a session of its own
    foreground, // the program is a job of a small shell, in the foreground of its terminal
    background, // the same, started in the background
};

struct Launch {
    std::vector<std::string> argv;
    Stream input = Stream::terminal;
    Stream output = Stream::terminal;
    Stream error = Stream::file;
    bool controlling_terminal = true; // false: a new session with no terminal at all
    std::string input_text;           // what an input file or pipe holds
    std::vector<int> ignored_signals; // dispositions the child starts with, as nohup sets them
    std::vector<std::string> extra_environment; // in place of the same names, or added
    bool close_output_pipe = false; // the reader of an output pipe is gone before the start
    Job job = Job::none;
};

// The same launch with no terminal at all: a new session, input from /dev/null, output to a
// file.
Launch without_terminal(Launch launch);
