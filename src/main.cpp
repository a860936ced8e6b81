/*
 * Prints a greeting and a number, then waits for one keystroke before exiting.
 */
#include "adjusted_number.h"
#include "keystroke.h"

#include <iostream>

int main(int, char **, char **) {
    keep_output_failures_quiet();

    std::cout << "Hello World\n";
    AdjustedNumber number;
    number.set(10);
    std::cout << number.get() << std::endl;
    std::cout << "Press ENTER TO Exit\n";

    (void)wait_for_keystroke();
    // Any key leads here, not only Enter, as does a failed wait.
    return 0;
}
