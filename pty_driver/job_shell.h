#pragma once

// A shell of the smallest kind, run in a pty session's child: the program runs as its job, in a
// process group of its own in the session, so that stop signals stop it as they would under a
// real shell. It reports the job's pid and then each of its wait statuses on one pipe, and takes
// 'f' (fg) and 'b' (bg) on another; when the test closes that one, it kills the job.

#include "exec_args.h"
#include "launch.h"

// Where the shell finds the terminal and its two pipes.
constexpr int job_shell_terminal = 3, job_shell_status = 4, job_shell_commands = 5;

// Starts `exec` as the job, in the foreground or the background as `job` says. Never returns.
[[noreturn]] void run_job_shell(Job job, const ExecArgs &exec);
