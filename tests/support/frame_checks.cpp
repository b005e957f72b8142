// The checks that hold for every result of the tangent passes.
#include "support/frame_checks.h"

#include <gtest/gtest.h>

#include <cmath>

// Checks tangent frames vertex by vertex, taking lengths and the normal-tangent dot product to
// within 1e-5 in single precision.
static float length3(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void expectSoundFrames(const float* normals, const float* tangents, const float* binormals,
                       size_t vertexCount) {
    for (size_t k = 0; k < vertexCount; ++k) {
        const float* n = &normals[3 * k];
        const float* t = &tangents[4 * k];
        const float* b = &binormals[3 * k];
        for (int c = 0; c < 3; ++c) {
            // ASSERT returns from this function at the first bad vertex, leaving later ones
            // unchecked; the EXPECTs below record a failure and go on.
            ASSERT_TRUE(std::isfinite(n[c]) && std::isfinite(t[c]) && std::isfinite(b[c])) << "vertex " << k;
        }
        EXPECT_NEAR(length3(n), 1.0f, 1e-5) << "normal of vertex " << k;
        EXPECT_NEAR(length3(t), 1.0f, 1e-5) << "tangent of vertex " << k;
        EXPECT_NEAR(length3(b), 1.0f, 1e-5) << "binormal of vertex " << k;
        EXPECT_NEAR(n[0] * t[0] + n[1] * t[1] + n[2] * t[2], 0.0f, 1e-5) << "vertex " << k;
        // Compared exactly because w is a sign; a NaN equals neither value and fails too.
        EXPECT_TRUE(t[3] == 1.0f || t[3] == -1.0f) << "w of vertex " << k << " is " << t[3];
    }
}
