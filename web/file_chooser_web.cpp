// The open-file dialog of a web page: the page's file picker. A page cannot wait for the user inside
// a key's event, so chooseFile only opens the picker; the page's script (web/page.js) copies the
// picked file into the program's file system and hands its path to webFileChosen.
#include <emscripten.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "shell/chosen_path.h"
#include "shell/file_chooser.h"
#include "shell/viewer.h"

// Inside a key's event the browser lets the page open its picker.
EM_JS(void, openPicker, (), { Module.polyvistaOpenPicker(); });

int chooseFile(char path[CHOSEN_PATH_SIZE]) {
    path[0] = '\0';
    openPicker();
    return 0;
}

// name: the picked file's copy, or a name typed into the page's address (?load=NAME.obj), relative
// to the working folder. Loaded as a file chosen in the dialog, with its full path.
extern "C" EMSCRIPTEN_KEEPALIVE void webFileChosen(const char* name) {
    std::string full = name;
    if (full.empty() || full[0] != '/') {
        char folder[CHOSEN_PATH_SIZE];
        if (getcwd(folder, sizeof folder)) full = std::string(folder) + (folder[1] ? "/" : "") + full;
    }
    char path[CHOSEN_PATH_SIZE];
    if (!storeChosenPath(full.c_str(), path)) return;
    viewer::loadFileChosenLater(path);
}
