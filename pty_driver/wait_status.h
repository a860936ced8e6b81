#pragma once

// A child's wait status, read.

#include <string>

// True when the wait status says the program exited normally with `code`.
bool exited_with(int status, int code);
std::string describe_status(int status);
