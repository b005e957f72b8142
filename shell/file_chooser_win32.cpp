// The open-file dialog on Windows: the common dialog GetOpenFileNameA, with no owner window, no
// filter and no options, titled "Open File".
#include <windows.h>
// After windows.h, whose types it uses:
#include <commdlg.h>

#include <cstring>

#include "shell/chosen_path.h"
#include "shell/file_chooser.h"

// The dialog's file-name buffer and the saved working directory: 511 characters and a zero each.
static const DWORD DIALOG_NAME_SIZE = 512;

int chooseFile(char path[CHOSEN_PATH_SIZE]) {
    path[0] = '\0';
    char fileName[DIALOG_NAME_SIZE];
    memset(fileName, 0, sizeof fileName);  // the dialog opens with an empty name
    OPENFILENAMEA dialog;
    memset(&dialog, 0, sizeof dialog);
    dialog.lStructSize = sizeof dialog;  // the record of this build: 152 bytes in 64-bit Windows
    dialog.lpstrFile = fileName;
    dialog.nMaxFile = DIALOG_NAME_SIZE;
    dialog.lpstrTitle = "Open File";

    // With no flag asked for, browsing in the dialog moves the working directory; it is put back on
    // every path, so the program's relative names (the texture files) resolve where it started. A
    // directory too long for the buffer is not saved and so not put back.
    char savedDirectory[DIALOG_NAME_SIZE];
    const DWORD savedLength = GetCurrentDirectoryA(DIALOG_NAME_SIZE, savedDirectory);
    const bool saved = savedLength > 0 && savedLength < DIALOG_NAME_SIZE;
    const BOOL chosen = GetOpenFileNameA(&dialog);
    if (saved) SetCurrentDirectoryA(savedDirectory);

    // Cancel, a closed dialog and a failed dialog alike give 0 and nothing is printed.
    if (!chosen) return 0;
    turnSlashesForward(fileName);
    return storeChosenPath(fileName, path);
}
