#pragma once

// Files for the end-to-end tests: a temporary folder that cleans up after itself, whatever
// assertion ends the test, and whole-file reads and writes.

#include <chrono>
#include <string>

// A new folder STEM-XXXXXX in the working directory; its path.
std::string fresh_folder(const std::string &stem);

// A fresh folder in the working directory, removed with everything in it at the end.
class Folder {
  public:
    Folder();
    ~Folder();
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    const std::string &path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

std::string read_file(const std::string &path); // "" when there is none
void write_file(const std::string &path, const std::string &text);
bool wait_for_file(const std::string &path, std::chrono::milliseconds timeout);

// Runs a shell command inside `folder`, as unpacking an archive there needs; true on status 0.
bool run_in(const Folder &folder, const std::string &command);
