/*
 * Changes a copy, so the caller's launch stays as it was.
 */
#include "launch.h"

Launch without_terminal(Launch launch) {
    launch.controlling_terminal = false;
    launch.input = Stream::null;
    launch.output = Stream::file;
    return launch;
}
