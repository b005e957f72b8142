// mapFileBytes in the browser: no mapping (the files live in the page's memory already), so
// readFileBytes reads every file.
#include "core/file_map.h"

char* mapFileBytes(FILE*, size_t) { return nullptr; }

void unmapFileBytes(char*, size_t) {}

void releaseFileBytes(char*, size_t, size_t) {}

bool mappingShortened(const char*) { return false; }
