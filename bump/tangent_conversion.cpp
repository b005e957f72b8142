// Welding and tangent frames for the tangent stages.
#include "bump/tangent_conversion.h"

#include <cstdio>

#include "render/gl_entry_points.h"
#include "render/vertex_arrays.h"

// Turns a mesh into welded arrays, then computes the frames from those arrays, so the weld has to
// succeed first.
bool weldWithTangentFrames(TriangleMesh* mesh, WeldedMesh* welded, bool withLightColors,
                           TangentFrames* frames) {
    loadExtensions(EXTENSIONS_BUFFER_OBJECTS_AND_MULTITEXTURE);
    if (!weldForVertexArrays(mesh, welded)) return false;
    if (const char* failure = buildTangentFrames(welded, withLightColors, frames)) {
        fprintf(stderr, "[ERROR] Cannot give the mesh tangent frames: %s. It is drawn without them.\n",
                failure);
    }
    // Also reached without frames, so meshSetMode tests frames.tangents before it uploads the mesh
    // for the bump-mapped pass.
    return true;
}
