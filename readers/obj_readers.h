// The OBJ readers of the five reading stages in one include, for the code that picks a reader by
// stage (objstat, the tests, the fuzzers): the reading interface and each stage's filling pass.
// Errors come back through results (false with ObjReadReport::failure, skippedFaces); nothing is
// printed.
#pragma once

#include "core/obj_fill.h"
#include "readers/fan_reader.h"
#include "readers/points_reader.h"
#include "readers/polygons_reader.h"
#include "readers/tokens_reader.h"
#include "readers/triangles_reader.h"
