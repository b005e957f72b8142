// The conversion that the tangent stages share: the extension entry points, the weld, and the
// tangent frames of the welded mesh.
#pragma once

#include "bump/tangent_frames.h"
#include "core/obj_mesh.h"
#include "render/weld.h"

// Fetches the buffer-object and multitexture entry points (loadExtensions, which ends the process
// without them), welds mesh into *welded and builds its frames into *frames (buildTangentFrames).
// False when the weld fails: mesh then stays as read, with one "[ERROR] " line on standard error. A
// mesh whose frames cannot be built is still welded (true), with one "[ERROR] " line on standard error
// and *frames left empty.
bool weldWithTangentFrames(TriangleMesh* mesh, WeldedMesh* welded, bool withLightColors,
                           TangentFrames* frames);
