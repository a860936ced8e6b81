#pragma once

// What a child started by the driver (a pty session's, the X tests', the benchmark's) does
// between fork and exec: a session of its own, its three standard streams where the plan puts
// them, no other descriptor, no core file, and every signal at its default. Everything it needs
// is worked out before the fork.

#include "exec_args.h"
#include "launch.h"

#include <string>
#include <sys/types.h>
#include <vector>

struct ChildPlan {
    std::string terminal;             // the slave's name
    bool controlling_terminal = true; // opened as the session's controlling terminal
    Stream streams[3] = {};           // for descriptors 0, 1 and 2
    int pipe_ends[3] = {-1, -1, -1};  // the child's end, where a stream is a pipe
    std::string files[3];             // the file's path, where a stream is a file
    std::vector<int> ignored_signals; // left ignored, as nohup leaves them
    Job job = Job::none;
    int job_status = -1;      // a job's shell: where it reports
    int job_commands = -1;    // a job's shell: where it is told fg and bg
    bool search_path = false; // the program is named without a folder, to be found in PATH
};

// Runs in the child: sets it up as `plan` says and executes `exec`, directly or as the job of a
// small shell (job_shell.h). Never returns.
[[noreturn]] void run_child(const ChildPlan &plan, const ExecArgs &exec);

// Forks a child that runs `plan` with `exec`: its process ID, or -1 if the fork failed.
pid_t start_child(const ChildPlan &plan, const ExecArgs &exec);
