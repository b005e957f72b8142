// keepFreedMemory on Windows: nothing to do. The process heap keeps the blocks it frees for its next
// allocations by itself, and there is no setting of the C library's that would change it.
#include "core/process_memory.h"

void keepFreedMemory() {}
