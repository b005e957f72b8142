// The open-file dialog on Linux and other POSIX desktops: the desktop's own dialog program (zenity,
// else kdialog) run as a child process, or a prompt on the console when there is neither a dialog
// program nor a display.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/chosen_path.h"
#include "shell/file_chooser.h"

extern char** environ;

namespace {

enum class Answer { Chosen, Cancelled };

// The full path of an executable file called name in one of PATH's folders, or "".
std::string findOnPath(const char* name) {
    const char* path = getenv("PATH");
    if (!path) return "";
    std::string folders = path;
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(start, end - start);
        if (folder.empty()) folder = ".";
        std::string candidate = folder + "/" + name;
        struct stat info;
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return "";
}

bool hasDisplay() {
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

std::string currentDirectory() {
    std::vector<char> buffer(512);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return "";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// Runs the dialog program with a fixed argument list and no shell, and reads the chosen name from
// its standard output. Exit status 0 with a name is a choice, 1 a cancel; anything else is a
// failure, reported and then treated like a cancel.
Answer runDialog(const std::string& program, std::vector<const char*> arguments, std::string& name) {
    arguments.push_back(nullptr);
    int output[2];
    if (pipe(output) != 0) {
        fprintf(stderr, "[ERROR] The file dialog could not be started: %s\n", strerror(errno));
        return Answer::Cancelled;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    // The toolkit's warnings would only clutter the console.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addclose(&actions, output[1]);
    pid_t child = 0;
    const int spawnError = posix_spawn(&child, program.c_str(), &actions, nullptr,
                                       const_cast<char* const*>(arguments.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawnError != 0) {
        close(output[0]);
        fprintf(stderr, "[ERROR] The file dialog %s could not be started: %s\n", program.c_str(),
                strerror(spawnError));
        return Answer::Cancelled;
    }

    name.clear();
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(output[0], chunk, sizeof chunk);
        if (got > 0) {
            name.append(chunk, static_cast<size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(output[0]);

    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 1) return Answer::Cancelled;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "[ERROR] The file dialog %s failed (%s %d); nothing was opened.\n", program.c_str(),
                WIFEXITED(status) ? "exit status" : "signal",
                WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
        return Answer::Cancelled;
    }
    // The dialog ends the name with one line feed; a name may itself hold line feeds.
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return name.empty() ? Answer::Cancelled : Answer::Chosen;
}

// Asks on the console for one line; an empty line or the end of input is a cancel.
Answer askOnConsole(std::string& name) {
    printf("Open File: ");
    fflush(stdout);
    char* line = nullptr;
    size_t capacity = 0;
    const ssize_t length = getline(&line, &capacity, stdin);
    if (length > 0) name.assign(line, static_cast<size_t>(length));
    free(line);
    if (length <= 0) return Answer::Cancelled;
    if (name.back() == '\n') name.pop_back();
    if (name.find('\0') != std::string::npos) {
        fprintf(stderr, "[ERROR] A file name cannot hold a NUL character; nothing was opened.\n");
        return Answer::Cancelled;
    }
    return name.empty() ? Answer::Cancelled : Answer::Chosen;
}

// Asks with a dialog program when there is one, else on the console. A dialog opens in directory
// (when known), where the program's own relative names resolve: the samples sit beside the textures.
Answer askUser(const std::string& directory, std::string& name) {
    if (hasDisplay()) {
        const std::string zenity = findOnPath("zenity");
        if (!zenity.empty()) {
            std::vector<const char*> arguments = {"zenity", "--file-selection", "--title=Open File"};
            // A trailing slash makes zenity open the folder rather than preselect a file called so.
            const std::string start = "--filename=" + directory + "/";
            if (!directory.empty()) arguments.push_back(start.c_str());
            return runDialog(zenity, arguments, name);
        }
        const std::string kdialog = findOnPath("kdialog");
        if (!kdialog.empty()) {
            std::vector<const char*> arguments = {"kdialog", "--title", "Open File", "--getopenfilename"};
            if (!directory.empty()) arguments.push_back(directory.c_str());
            return runDialog(kdialog, arguments, name);
        }
    }
    return askOnConsole(name);
}

}  // namespace

int chooseFile(char path[CHOSEN_PATH_SIZE]) {
    path[0] = '\0';
    const std::string savedDirectory = currentDirectory();
    std::string name;
    const Answer answer = askUser(savedDirectory, name);
    // The dialog runs in a child process, but the current directory is put back on every path all
    // the same, so relative names such as the texture files keep resolving where the program started.
    if (!savedDirectory.empty() && chdir(savedDirectory.c_str()) != 0) {
        fprintf(stderr, "[ERROR] Could not return to the directory %s\n", savedDirectory.c_str());
    }
    if (answer != Answer::Chosen) return 0;
    // Backslashes are ordinary characters of a file name here, not separators: they are kept.
    if (name[0] != '/') name = savedDirectory + "/" + name;
    return storeChosenPath(name.c_str(), path);
}
