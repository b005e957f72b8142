// The framing key's bounds in every stage's mesh module, in a real GL context: a mesh loaded and
// converted as the shell converts it (buffer objects asked for) tells the sphere around the positions
// it was read with, whatever its conversion freed or replaced since.
#include <gtest/gtest.h>

#include <string>

#include "bump/bumpmap_mesh.h"
#include "bump/tangents_mesh.h"
#include "readers/fan_mesh.h"
#include "readers/points_mesh.h"
#include "readers/polygons_mesh.h"
#include "readers/tokens_mesh.h"
#include "readers/triangles_mesh.h"
#include "render/modes_mesh.h"
#include "render/vbo_mesh.h"
#include "shell/empty_mesh.h"
#include "support/gl_window.h"
#include "support/mesh_files.h"

namespace {

struct Stage {
    const char* name;
    const MeshModule* module;
};
const Stage STAGES_WITH_BOUNDS[] = {
    {"example_points", &points_mesh::module},     {"example_triangles", &triangles_mesh::module},
    {"example_polygons", &polygons_mesh::module}, {"example_fan", &fan_mesh::module},
    {"example_tokens", &tokens_mesh::module},     {"example_modes", &modes_mesh::module},
    {"example_vbo", &vbo_mesh::module},           {"example_tangents", &tangents_mesh::module},
    {"example_bumpmap", &bumpmap_mesh::module},
};

::testing::Environment* const glWindowEnvironment =
    ::testing::AddGlobalTestEnvironment(new GLWindowEnvironment("framing_gl_tests"));

using FramingModules = OffscreenGLTest;

std::string writeMesh(const std::string& name, const std::string& text) {
    const std::string path = GLWindowEnvironment::folder + "/" + name;
    writeFile(path, text);
    return path;
}

TEST_F(FramingModules, EveryReadingModuleTellsTheBoundsOfTheMeshAsRead) {
    // Half-axes 4, 5 and 6 about (1, -2, 3): the box's middle is the centre, the farthest position is
    // at the end of the longest half-axis.
    const double centre[3] = {1.0, -2.0, 3.0}, radii[3] = {4.0, 5.0, 6.0};
    const std::string ellipsoid = writeMesh("ellipsoid.obj", ellipsoidObj(centre, radii));
    const std::string damaged = writeMesh("non-finite.obj", "v nan 0 0\nv 0 inf 0\n");
    for (const Stage& stage : STAGES_WITH_BOUNDS) {
        SCOPED_TRACE(stage.name);
        const MeshModule& module = *stage.module;
        ASSERT_NE(module.meshBounds, nullptr);
        const int id = module.meshLoad(ellipsoid.c_str());
        ASSERT_NE(id, 0);
        module.meshSetMode(id, RENDER_BUFFER_OBJECTS);
        float found[3] = {0, 0, 0}, radius = 0;
        ASSERT_TRUE(module.meshBounds(id, found, &radius));
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(found[axis], centre[axis], 1e-5);
        EXPECT_NEAR(radius, 6.0, 1e-5);

        const float untouched[3] = {7, 8, 9};
        float kept[3] = {7, 8, 9}, keptRadius = 10;
        EXPECT_FALSE(module.meshBounds(id + 1000, kept, &keptRadius)) << "an unknown id";
        // Positions alone load in the point stage and in those that draw meshes without faces.
        const int broken = module.meshLoad(damaged.c_str());
        if (broken != 0) {
            EXPECT_FALSE(module.meshBounds(broken, kept, &keptRadius)) << "no finite position";
        }
        for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(kept[axis], untouched[axis]);
        EXPECT_EQ(keptRadius, 10);
    }
    EXPECT_EQ(empty_mesh::module.meshBounds, nullptr) << "example_shell never reads a file";
}

}  // namespace
