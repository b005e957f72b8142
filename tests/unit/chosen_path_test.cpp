// The file chooser's last step, on every platform: the dialog's answer into the caller's 256-byte
// buffer, with backslashes turned into forward slashes where the platform's paths use them.
#include "shell/chosen_path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/test_files.h"

namespace {

std::string forward(std::string name) {
    turnSlashesForward(&name[0]);
    return name;
}

TEST(ChosenPath, BackslashesTurnIntoForwardSlashesAndNothingElseChanges) {
    const struct {
        const char* answer;
        const char* handedOn;
    } cases[] = {
        {"C:\\Users\\learner\\assets\\cube.obj", "C:/Users/learner/assets/cube.obj"},
        {"Z:\\work\\mixed/slashes\\\\twice.obj", "Z:/work/mixed/slashes//twice.obj"},
        {"\\\\server\\share\\torus.obj", "//server/share/torus.obj"},
        {"D:/already/forward.obj", "D:/already/forward.obj"},
        {"cube.obj", "cube.obj"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(forward(c.answer), c.handedOn) << c.answer;
}

// 255 characters and the zero fill the buffer; one more does not fit, and is refused like a cancel
// with one line on standard error and nothing written past the buffer.
TEST(ChosenPath, APathOfAtMost255CharactersIsStoredAndALongerOneRefused) {
    const std::string errors = makeTemporaryFolder() + "/stderr";
    for (size_t length : {size_t(3), size_t(254), size_t(255), size_t(256), size_t(511)}) {
        const std::string answer = "C:/" + std::string(length - 3, 'a');
        char buffer[CHOSEN_PATH_SIZE + 16];
        memset(buffer, '#', sizeof buffer);
        int result = -1;
        const std::string said =
            standardErrorOf(errors, [&] { result = storeChosenPath(answer.c_str(), buffer); });
        if (length <= 255) {
            EXPECT_EQ(result, 1) << length;
            EXPECT_EQ(std::string(buffer), answer) << length;
            EXPECT_EQ(said, "") << length;
        } else {
            EXPECT_EQ(result, 0) << length;
            EXPECT_EQ(buffer[0], '\0') << length;
            EXPECT_EQ(said, "[ERROR] The chosen path is too long (" + std::to_string(length) +
                                " characters, at most 255 fit); nothing was opened.\n")
                << length;
        }
        for (size_t i = CHOSEN_PATH_SIZE; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#') << length;
    }
}

}  // namespace
