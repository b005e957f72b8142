// The chosen name into the caller's path buffer, with the slashes the shell hands on.
#include "shell/chosen_path.h"

#include <cstdio>
#include <cstring>

void turnSlashesForward(char* name) {
    for (char* c = name; *c; ++c) {
        if (*c == '\\') *c = '/';
    }
}

int storeChosenPath(const char* name, char path[CHOSEN_PATH_SIZE]) {
    const size_t length = strlen(name);
    if (length >= size_t(CHOSEN_PATH_SIZE)) {
        path[0] = '\0';
        fprintf(stderr,
                "[ERROR] The chosen path is too long (%zu characters, at most %d fit); nothing was opened.\n",
                length, CHOSEN_PATH_SIZE - 1);
        return 0;
    }
    memcpy(path, name, length + 1);
    return 1;
}
