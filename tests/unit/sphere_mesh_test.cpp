// The light marker's sphere as the web build's GLUT draws it, without GL: a closed surface of
// counter-clockwise triangles on the sphere, as culling back faces needs.
#include "web/glut/sphere_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

// Builds spheres into plain arrays and checks their geometry without drawing anything. make sizes
// the arrays from the two count functions, lets makeSphere fill them, and hands them to the test
// by value. The test then checks each vertex against the radius, each triangle for its facing, and
// finally the edges gathered from all triangles of one sphere.
struct Sphere {
    std::vector<float> positions, normals;
    std::vector<unsigned int> indices;
};

Sphere make(float radius, int slices, int stacks) {
    Sphere sphere;
    sphere.positions.resize(3 * sphereVertexCount(slices, stacks));
    sphere.normals.resize(sphere.positions.size());
    sphere.indices.resize(3 * sphereTriangleCount(slices, stacks));
    const int written = makeSphere(radius, slices, stacks, sphere.positions.data(), sphere.normals.data(),
                                   sphere.indices.data());
    // Resizing filled the indices with zeros, so a tail left unwritten would also show up later as
    // degenerate triangles 0, 0, 0.
    EXPECT_EQ(written, static_cast<int>(sphere.indices.size()));
    return sphere;
}

TEST(SphereMesh, IsAClosedSurfaceOfOutwardTrianglesOnTheSphere) {
    struct Case {
        float radius;
        int slices, stacks;
    };
    // The light marker's, the smallest there is, and an odd one.
    const Case cases[] = {{0.2f, 10, 10}, {1.0f, 3, 2}, {2.5f, 7, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.radius << " " << c.slices << "x" << c.stacks);
        const Sphere sphere = make(c.radius, c.slices, c.stacks);
        const size_t vertexCount = sphere.positions.size() / 3;
        for (size_t v = 0; v < vertexCount; ++v) {
            const float* p = &sphere.positions[3 * v];
            const float* n = &sphere.normals[3 * v];
            EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), c.radius, 1e-5);
            // A normal is the position divided by the radius: at radius 0.2 the point (0, 0, 0.2)
            // needs (0, 0, 1).
            for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(n[axis] * c.radius, p[axis], 1e-5);
        }
        // Every edge, directed as its triangle runs, appears once, and its reverse once: the surface is
        // closed and consistently wound.
        std::map<std::pair<unsigned, unsigned>, int> edges;
        for (size_t t = 0; t < sphere.indices.size(); t += 3) {
            const unsigned* corner = &sphere.indices[t];
            // Fatal, because the corners index positions just below.
            for (int k = 0; k < 3; ++k) ASSERT_LT(corner[k], vertexCount);
            const float* a = &sphere.positions[3 * corner[0]];
            const float* b = &sphere.positions[3 * corner[1]];
            const float* d = &sphere.positions[3 * corner[2]];
            const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double ad[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
            const double cross[3] = {ab[1] * ad[2] - ab[2] * ad[1], ab[2] * ad[0] - ab[0] * ad[2],
                                     ab[0] * ad[1] - ab[1] * ad[0]};
            // Three times the centroid; only the sign of the dot product matters, and the sphere
            // is centred on the origin.
            const double middle[3] = {a[0] + b[0] + d[0], a[1] + b[1] + d[1], a[2] + b[2] + d[2]};
            EXPECT_GT(cross[0] * middle[0] + cross[1] * middle[1] + cross[2] * middle[2], 0.0)
                << "triangle " << t / 3 << " is degenerate or faces inwards";
            // Corners 4, 7, 9 add 4-7, 7-9 and 9-4. Edges are keyed by index, so vertices
            // duplicated along a seam would leave it open.
            for (int k = 0; k < 3; ++k) ++edges[{corner[k], corner[(k + 1) % 3]}];
        }
        for (const auto& [edge, count] : edges) {
            // A count of 2 means two triangles run along the edge in the same direction, so one is
            // wound the wrong way.
            EXPECT_EQ(count, 1) << edge.first << "-" << edge.second;
            EXPECT_EQ(edges.count({edge.second, edge.first}), 1u)
                << edge.first << "-" << edge.second << " is open";
        }
    }
}

}  // namespace
