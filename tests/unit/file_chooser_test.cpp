// chooseFile on POSIX: the console prompt read from the real standard input, and the dialog programs
// replaced by small shell scripts of the test's own that print a crafted answer and exit with a chosen
// status. Nothing here connects to a display; DISPLAY only has to be set for the dialogs to be tried.
#include "shell/file_chooser.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// True when text is exactly one line that starts with "[ERROR] ".
bool isOneErrorLine(const std::string& text) {
    return text.rfind("[ERROR] ", 0) == 0 && text.find('\n') == text.size() - 1;
}

// What one call of chooseFile did.
struct Outcome {
    int result = -1;
    std::string path;
    bool terminated = false;  // the path buffer holds a terminating zero
    std::string output;       // what it wrote to standard output
    std::string errors;       // what it wrote to standard error
    std::string directoryAfter;
};

// What a case expects on standard error.
enum class Stderr { Silent, OneError };

// Points one standard stream at a file for the lifetime of the object.
class Redirect {
  public:
    Redirect(int fd, const std::string& file, int flags) : fd_(fd) {
        fflush(stdout);
        fflush(stderr);
        saved_ = dup(fd);
        const int opened = open(file.c_str(), flags, 0644);
        dup2(opened, fd);
        close(opened);
        if (fd == 0) resetStdin();
    }
    ~Redirect() {
        fflush(stdout);
        fflush(stderr);
        dup2(saved_, fd_);
        close(saved_);
        if (fd_ == 0) resetStdin();
    }
    Redirect(const Redirect&) = delete;
    Redirect& operator=(const Redirect&) = delete;

  private:
    // Drops whatever stdin buffered from the previous file and its end-of-file mark.
    static void resetStdin() {
        __fpurge(stdin);
        clearerr(stdin);
    }
    int fd_;
    int saved_;
};

// Each test runs in a fresh temporary folder: `work dir` is the current directory (its name has a
// space, so relative names are joined to a directory that needs care), `bin dir` is the only folder
// on PATH besides an empty one, and stand-in dialog programs go there.
class ChooseFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"PATH", "DISPLAY", "WAYLAND_DISPLAY"}) {
            const char* value = getenv(name);
            savedEnvironment_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
        savedDirectory_ = currentDirectory();

        char pattern[] = "/tmp/polyvista_chooser_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr) << strerror(errno);
        root_ = pattern;
        workDir_ = root_ + "/work dir";
        binDir_ = root_ + "/bin dir";
        for (const std::string& folder : {workDir_, binDir_, root_ + "/empty"}) {
            ASSERT_EQ(mkdir(folder.c_str(), 0755), 0) << folder;
        }
        ASSERT_EQ(chdir(workDir_.c_str()), 0);
        workDir_ = currentDirectory();  // as getcwd spells it, in case /tmp is a link

        setenv("PATH", (root_ + "/empty:" + binDir_).c_str(), 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }

    void TearDown() override {
        for (const auto& [name, value] : savedEnvironment_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        if (!savedDirectory_.empty()) {
            EXPECT_EQ(chdir(savedDirectory_.c_str()), 0);
        }
        if (!root_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(root_, ignored);
        }
    }

    // Installs a stand-in for a dialog program: it records its arguments one per line in
    // <root>/<name>.args, prints the bytes of answer and exits with status, or kills itself with
    // SIGKILL when status is negative.
    void installDialog(const std::string& name, const std::string& answer, int status) {
        const std::string state = root_ + "/" + name;
        writeFile(state + ".answer", answer);
        std::string script = "#!/bin/sh\n";
        script += ": > '" + state + ".args'\n";
        script += "for argument in \"$@\"; do printf '%s\\n' \"$argument\" >> '" + state + ".args'; done\n";
        script += "/bin/cat '" + state + ".answer'\n";
        script += status < 0 ? "kill -KILL $$\n" : "exit " + std::to_string(status) + "\n";
        writeFile(binDir_ + "/" + name, script, 0755);
    }

    std::string dialogArguments(const std::string& name) const {
        return readFile(root_ + "/" + name + ".args");
    }
    bool dialogRan(const std::string& name) const { return exists(root_ + "/" + name + ".args"); }

    // Calls chooseFile with standard input reading the bytes of input and standard output and
    // standard error captured. The path buffer starts with a stale name, which a cancel must clear.
    Outcome choose(const std::string& input) {
        const std::string inputFile = root_ + "/stdin";
        const std::string outputFile = root_ + "/stdout";
        const std::string errorFile = root_ + "/stderr";
        writeFile(inputFile, input);
        Outcome outcome;
        char path[CHOSEN_PATH_SIZE];
        memset(path, 'Z', sizeof path);
        strcpy(path, "/stale/previous.obj");
        {
            Redirect in(0, inputFile, O_RDONLY);
            Redirect out(1, outputFile, O_WRONLY | O_CREAT | O_TRUNC);
            Redirect err(2, errorFile, O_WRONLY | O_CREAT | O_TRUNC);
            outcome.result = chooseFile(path);
        }
        outcome.terminated = memchr(path, '\0', sizeof path) != nullptr;
        if (outcome.terminated) outcome.path = path;
        outcome.output = readFile(outputFile);
        outcome.errors = readFile(errorFile);
        outcome.directoryAfter = currentDirectory();
        return outcome;
    }

    // The checks every case shares: the result and path agree with the expectation, the current
    // directory is untouched, and standard error holds nothing or exactly one error line.
    void expectOutcome(const Outcome& outcome, int result, const std::string& path, Stderr errors) {
        EXPECT_EQ(outcome.result, result);
        ASSERT_TRUE(outcome.terminated);
        EXPECT_EQ(outcome.path, result ? path : "");
        EXPECT_EQ(outcome.directoryAfter, workDir_);
        if (errors == Stderr::Silent) {
            EXPECT_EQ(outcome.errors, "");
        } else {
            EXPECT_TRUE(isOneErrorLine(outcome.errors)) << "standard error: " << outcome.errors;
        }
    }

    // A name that would create files named INJECTED* if any part of it ever reached a shell.
    std::string injectionName() const {
        const std::string mark = root_ + "/INJECTED";
        return "x; /bin/touch " + mark + " $(/bin/touch " + mark + "2) `/bin/touch " + mark + "3`.obj";
    }
    void expectNothingInjected() const {
        for (const std::string& mark :
             {root_ + "/INJECTED", root_ + "/INJECTED2", root_ + "/INJECTED3", workDir_ + "/INJECTED"}) {
            EXPECT_FALSE(exists(mark)) << mark;
        }
    }

    std::string root_;
    std::string workDir_;
    std::string binDir_;

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnvironment_;
    std::string savedDirectory_;
};

// A name of every awkward sort at once: quotes, a semicolon, command substitutions, backslashes,
// a tab and non-ASCII letters. None of it means anything to a file name.
const std::string awkwardName =
    "/tmp/it's a \"model\"; $(id) `id` & | > < * ? ~ \\back\\slash\tÜnïcødé 名前.obj";

// Without a display the chooser prompts on standard output and takes one line of standard input.
TEST_F(ChooseFileTest, ConsoleTakesOneTypedLine) {
    const std::string longest = "/" + std::string(254, 'a');  // 255 characters, the most that fit
    // The relative name that makes the joined path exactly 255 characters long.
    const std::string longestRelative(CHOSEN_PATH_SIZE - 1 - workDir_.size() - 1, 'r');
    const std::string injection = injectionName();
    struct Case {
        const char* label;
        std::string input;
        int result;
        std::string path;  // a relative one is expected joined to the current directory
        Stderr errors;
    };
    const Case cases[] = {
        {"absolute name", "/data/models/cube.obj\n", 1, "/data/models/cube.obj", Stderr::Silent},
        {"last line without line feed", "/data/cube.obj", 1, "/data/cube.obj", Stderr::Silent},
        {"relative name", "cube.obj\n", 1, "cube.obj", Stderr::Silent},
        {"relative name in a subfolder", "models/cube.obj\n", 1, "models/cube.obj", Stderr::Silent},
        {"spaces around the name are kept", "  spaced.obj  \n", 1, "  spaced.obj  ", Stderr::Silent},
        {"awkward characters", awkwardName + "\n", 1, awkwardName, Stderr::Silent},
        {"relative backslashes are not separators", "dir\\sub\\cube.obj\n", 1, "dir\\sub\\cube.obj",
         Stderr::Silent},
        {"injection attempt", injection + "\n", 1, injection, Stderr::Silent},
        {"only the first line is read", "/first.obj\n/second.obj\n", 1, "/first.obj", Stderr::Silent},
        {"empty line cancels", "\n", 0, "", Stderr::Silent},
        {"empty line cancels without reading on", "\n/second.obj\n", 0, "", Stderr::Silent},
        {"end of input cancels", "", 0, "", Stderr::Silent},
        {"NUL in the line is refused", std::string("/data/cu\0be.obj\n", 16), 0, "", Stderr::OneError},
        {"NUL at the start is refused", std::string("\0/data/cube.obj\n", 16), 0, "", Stderr::OneError},
        {"255 characters fit", longest + "\n", 1, longest, Stderr::Silent},
        {"256 characters are refused", longest + "b\n", 0, "", Stderr::OneError},
        {"joined relative name of 255 fits", longestRelative + "\n", 1, longestRelative, Stderr::Silent},
        {"joined relative name of 256 is refused", longestRelative + "r\n", 0, "", Stderr::OneError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Outcome outcome = choose(c.input);
        const std::string expected = c.path.empty() || c.path[0] == '/' ? c.path : workDir_ + "/" + c.path;
        expectOutcome(outcome, c.result, expected, c.errors);
        EXPECT_EQ(outcome.output, "Open File: ");
    }
    expectNothingInjected();
}

// The dialog's standard output is the chosen name; its exit status tells a choice from a cancel and
// a failure. Standard input holds a console answer that must never be taken instead.
TEST_F(ChooseFileTest, DialogAnswerAndExitStatus) {
    setenv("DISPLAY", ":0", 1);
    const std::string longest = "/" + std::string(254, 'a');
    const std::string injection = injectionName();
    struct Case {
        const char* label;
        std::string printed;
        int status;  // negative: killed by a signal
        int result;
        std::string path;  // a relative one is expected joined to the current directory
        Stderr errors;
    };
    const Case cases[] = {
        {"chosen name", "/data/cube.obj\n", 0, 1, "/data/cube.obj", Stderr::Silent},
        {"name without line feed", "/data/cube.obj", 0, 1, "/data/cube.obj", Stderr::Silent},
        {"name holding a line feed", "/data/two\nlines.obj\n", 0, 1, "/data/two\nlines.obj", Stderr::Silent},
        {"name ending in a line feed", "/data/trailing\n\n", 0, 1, "/data/trailing\n", Stderr::Silent},
        {"awkward characters", awkwardName + "\n", 0, 1, awkwardName, Stderr::Silent},
        {"backslashes are kept", "/data/back\\slash\\name.obj\n", 0, 1, "/data/back\\slash\\name.obj",
         Stderr::Silent},
        {"injection attempt", injection + "\n", 0, 1, injection, Stderr::Silent},
        {"relative answer is made absolute", "relative.obj\n", 0, 1, "relative.obj", Stderr::Silent},
        {"255 characters fit", longest + "\n", 0, 1, longest, Stderr::Silent},
        {"256 characters are refused", longest + "b\n", 0, 0, "", Stderr::OneError},
        {"empty answer", "\n", 0, 0, "", Stderr::Silent},
        {"no answer", "", 0, 0, "", Stderr::Silent},
        {"status 1 is a silent cancel", "", 1, 0, "", Stderr::Silent},
        {"status 1 ignores a printed name", "/data/cube.obj\n", 1, 0, "", Stderr::Silent},
        {"status 2 is a failure", "/data/cube.obj\n", 2, 0, "", Stderr::OneError},
        {"status 5 is a failure", "", 5, 0, "", Stderr::OneError},
        {"status 255 is a failure", "/data/cube.obj\n", 255, 0, "", Stderr::OneError},
        {"killed by a signal", "/data/cube.obj\n", -1, 0, "", Stderr::OneError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        installDialog("zenity", c.printed, c.status);
        const Outcome outcome = choose("/chosen/on console.obj\n");
        const std::string expected = c.path.empty() || c.path[0] == '/' ? c.path : workDir_ + "/" + c.path;
        expectOutcome(outcome, c.result, expected, c.errors);
        EXPECT_EQ(outcome.output, "");  // no console prompt after the dialog
        EXPECT_EQ(dialogArguments("zenity"),
                  "--file-selection\n--title=Open File\n--filename=" + workDir_ + "/\n");
    }
    expectNothingInjected();
}

// zenity when there is a display and it is on PATH, else kdialog, else the console; each stand-in
// answers a name of its own, so the chosen path tells which one was asked.
TEST_F(ChooseFileTest, PicksTheDialogProgram) {
    enum Zenity { Absent, Runnable, NotExecutable, Folder };
    struct Case {
        const char* label;
        const char* display;  // null: unset
        const char* wayland;
        Zenity zenity;
        bool kdialog;
        const char* asked;  // "zenity", "kdialog" or "console"
    };
    const Case cases[] = {
        {"X display, both programs", ":0", nullptr, Runnable, true, "zenity"},
        {"Wayland display, both programs", nullptr, "wayland-0", Runnable, true, "zenity"},
        {"both displays, both programs", ":0", "wayland-0", Runnable, true, "zenity"},
        {"X display, only kdialog", ":0", nullptr, Absent, true, "kdialog"},
        {"Wayland display, only kdialog", nullptr, "wayland-0", Absent, true, "kdialog"},
        {"zenity without execute permission", ":0", nullptr, NotExecutable, true, "kdialog"},
        {"zenity is a folder", ":0", nullptr, Folder, true, "kdialog"},
        {"display, no dialog program", ":0", nullptr, Absent, false, "console"},
        {"display, no runnable dialog program", ":0", nullptr, NotExecutable, false, "console"},
        {"no display, both programs", nullptr, nullptr, Runnable, true, "console"},
        {"empty display names, both programs", "", "", Runnable, true, "console"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(binDir_);
        std::filesystem::create_directory(binDir_);
        std::filesystem::remove(root_ + "/zenity.args");
        std::filesystem::remove(root_ + "/kdialog.args");
        c.display ? setenv("DISPLAY", c.display, 1) : unsetenv("DISPLAY");
        c.wayland ? setenv("WAYLAND_DISPLAY", c.wayland, 1) : unsetenv("WAYLAND_DISPLAY");
        if (c.zenity == Runnable) installDialog("zenity", "/chosen/by zenity.obj\n", 0);
        if (c.zenity == NotExecutable) writeFile(binDir_ + "/zenity", "#!/bin/sh\necho /x\n", 0644);
        if (c.zenity == Folder) std::filesystem::create_directory(binDir_ + "/zenity");
        if (c.kdialog) installDialog("kdialog", "/chosen/by kdialog.obj\n", 0);

        const Outcome outcome = choose("/chosen/on console.obj\n");
        const std::string asked = c.asked;
        expectOutcome(outcome, 1,
                      asked == "console" ? "/chosen/on console.obj" : "/chosen/by " + asked + ".obj",
                      Stderr::Silent);
        EXPECT_EQ(outcome.output, asked == "console" ? "Open File: " : "");
        EXPECT_EQ(dialogRan("zenity"), asked == "zenity");
        EXPECT_EQ(dialogRan("kdialog"), asked == "kdialog");
        if (asked == "kdialog") {
            EXPECT_EQ(dialogArguments("kdialog"),
                      "--title\nOpen File\n--getopenfilename\n" + workDir_ + "\n");
        }
    }
}

// kdialog's answer is handled like zenity's: status 1 cancels quietly, others fail loudly.
TEST_F(ChooseFileTest, KdialogExitStatus) {
    setenv("DISPLAY", ":0", 1);
    struct Case {
        const char* label;
        std::string printed;
        int status;
        int result;
        Stderr errors;
    };
    const Case cases[] = {
        {"chosen name", "/data/kd\nname.obj\n", 0, 1, Stderr::Silent},
        {"status 1 is a silent cancel", "", 1, 0, Stderr::Silent},
        {"status 3 is a failure", "/data/kd\nname.obj\n", 3, 0, Stderr::OneError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        installDialog("kdialog", c.printed, c.status);
        expectOutcome(choose(""), c.result, "/data/kd\nname.obj", c.errors);
    }
}

// A dialog program that is on PATH but cannot be run is a failure, not a reason to ask elsewhere.
TEST_F(ChooseFileTest, DialogThatCannotStartIsReportedAndCancels) {
    setenv("DISPLAY", ":0", 1);
    writeFile(binDir_ + "/zenity",
              std::string("\x7f"
                          "ELF\x01\x02garbage",
                          12),
              0755);
    const Outcome outcome = choose("/chosen/on console.obj\n");
    expectOutcome(outcome, 0, "", Stderr::OneError);
    EXPECT_EQ(outcome.output, "");
}

}  // namespace
