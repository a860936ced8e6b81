/*
 * Gives tests a temporary folder of their own and simple ways to read, write and await files.
 * Folder ties the life of the directory to an object, so leaving the scope removes it.
 */
#include "files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>

std::string fresh_folder(const std::string &stem) {
    // In the working directory, which CTest makes the test's own folder in the build tree: a
    // test killed before it can clean up leaves nothing in /tmp.
    std::string name = std::filesystem::current_path().string() + "/" + stem + "-XXXXXX";
    // mkdtemp replaces the XXXXXX inside `name` itself.
    if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp " + name + " failed");
    return name;
}

Folder::Folder() : path_(fresh_folder("greeting-test")) {}

Folder::~Folder() {
    // A destructor must not throw, so a failed removal is passed over.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

bool wait_for_file(const std::string &path, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Tells that the file exists, not that its writer is done. It looks once even with no time to
    // wait.
    while (::access(path.c_str(), F_OK) != 0) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool run_in(const Folder &folder, const std::string &command) {
    // If cd fails, the command is not run.
    return std::system(("cd '" + folder.path() + "' && " + command).c_str()) == 0;
}
