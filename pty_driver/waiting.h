#pragma once

// Waiting without spinning: for descriptors to become readable and for children to end, each
// wait bounded by a deadline and woken by the event itself, never by a clock tick.

#include <chrono>
#include <optional>
#include <sys/types.h>

using Deadline = std::chrono::steady_clock::time_point;

// Waits until one of the `count` descriptors `fds` can be read (negative ones are left out) or
// `deadline` passes, and sets `ready[i]` for each that can. False at the deadline or on an
// error other than an interruption, which only makes it wait on. select() on macOS, whose
// poll() cannot wait on a terminal device; poll() elsewhere.
bool wait_until_readable(const int *fds, bool *ready, int count, Deadline deadline);

// A descriptor that becomes readable whenever a child of this process ends: the first call puts
// in a SIGCHLD handler that writes a byte to it. clear_child_ended() reads what is there.
int child_ended_fd();
void clear_child_ended();

// Reaps `pid` if it has ended. `running`: not yet; `ended`: `status` is its wait status;
// `gone`: it is no child of this process (any more), so there is nothing to wait for.
enum class Child { running, ended, gone };
Child reap_child(pid_t pid, int &status);

// The wait status of the child `pid` once it ends, or nothing if it has not by `deadline`. A
// child that is already gone (reaped elsewhere) returns nothing at once.
std::optional<int> wait_for_child(pid_t pid, Deadline deadline);

// The deadline `timeout` from now.
Deadline deadline_after(std::chrono::milliseconds timeout);
