// Test helpers for files, folders and commands, for the tests of every platform (the CPU tests run
// under Wine too): no window, no X.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

// The whole content of a file, or "" when it cannot be read.
std::string readFile(const std::string& path);
// Replaces the file's content with the bytes of content and gives it the permissions mode (on
// Windows only the owner's write bit counts: without it the file is read-only).
void writeFile(const std::string& path, const std::string& content, mode_t mode = 0644);
// Runs action with standard error going to the file at path, and returns what it wrote there.
std::string standardErrorOf(const std::string& path, const std::function<void()>& action);

// Runs command with the shell (cmd.exe on Windows) and returns what it wrote on standard output (on
// Windows with each CRLF read as a line feed); its wait status (its exit status on Windows) goes to
// *status.
std::string runCommand(const std::string& command, int* status);
#ifdef _WIN32
// Runs command with cmd.exe, its standard output into the file at outputPath byte for byte, and
// returns its exit status.
int runCommandInto(const std::string& command, const std::string& outputPath);
#endif
// The exit status in a status of runCommand, or -1 when the command did not exit (a signal ended it).
int exitStatusOf(int status);
// The end of a command of runCommand that sends its standard error nowhere.
extern const char* const DISCARD_STANDARD_ERROR;

// The current directory as the C library spells it, or "".
std::string currentDirectory();

// A fresh empty folder under the system's temporary folder, with forward slashes, removed with what it
// holds when the test program ends.
std::string makeTemporaryFolder();
