// The render mode that a meshSetMode request asks for.
#pragma once

// The mode asked for by meshSetMode's int argument: only its low 8 bits count, so 259 asks for 3 and
// -1 for 255, which is no mode.
inline unsigned char requestedMode(int renderMode) { return static_cast<unsigned char>(renderMode & 0xff); }
