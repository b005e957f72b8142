// The GL 1.x layer's matrices against Mesa's: the same transforms multiplied onto Mesa's modelview
// stack (gluPerspective and gluLookAt from Mesa's GLU) and onto the layer's, and the light position
// that GL keeps in eye space.
#include "web/gl/matrix_stack.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>

#include "support/gl_window.h"
#include "web/gl/fixed_state.h"

namespace {

::testing::Environment* const glWindowEnvironment =
    ::testing::AddGlobalTestEnvironment(new GLWindowEnvironment("web_gl_mesa_tests"));

// Each test of this fixture begins with the modelview stack selected and the identity on it. GL
// state outlives a test within one context, so matrices left by an earlier test would otherwise be
// multiplied into the next one's results.
class MatricesAgainstMesa : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal assertion in SetUp makes gtest skip the test body, so no GL call runs without a
        // window.
        ASSERT_NE(GLWindowEnvironment::window, 0) << "these tests need an X server named by DISPLAY";
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
};

// Mesa's current modelview matrix.
Mat4 mesaModelview() {
    Mat4 m;
    // GL writes 16 floats column by column. Mat4 uses the same layout (a translation's y is at
    // m[13]), so elements compare index by index.
    glGetFloatv(GL_MODELVIEW_MATRIX, m.m);
    return m;
}

// The tolerance is absolute up to magnitude 1 and relative above it: an element of 0.25 may differ
// by 2e-6, one of -50 by 1e-4.
void expectNear(const Mat4& layer, const Mat4& mesa, const char* what) {
    for (int i = 0; i < 16; ++i) {
        const float scale = std::fmax(1.0f, std::fabs(mesa.m[i]));
        EXPECT_NEAR(layer.m[i], mesa.m[i], 2e-6f * scale) << what << ", element " << i;
    }
}

TEST_F(MatricesAgainstMesa, EachTransformMultipliesOntoTheCurrentMatrixAsGLDoes) {
    // The two functions of a step must be given the same arguments by hand. They are plain
    // function pointers, so their lambdas cannot capture shared values.
    struct Step {
        const char* what;
        void (*mesa)();
        Mat4 (*layer)();
    };
    const Step steps[] = {
        {"glTranslatef", [] { glTranslatef(1.5f, -2.0f, 0.25f); },
         [] { return translationMatrix(1.5f, -2.0f, 0.25f); }},
        {"glRotatef about x", [] { glRotatef(33.0f, 1, 0, 0); },
         [] { return rotationMatrix(33.0f, 1, 0, 0); }},
        {"glRotatef about an axis of any length", [] { glRotatef(-71.5f, 2.0f, -1.0f, 3.0f); },
         [] { return rotationMatrix(-71.5f, 2.0f, -1.0f, 3.0f); }},
        {"glRotatef of the shell's 0.001 degrees", [] { glRotatef(0.001f, 0, 1, 0); },
         [] { return rotationMatrix(0.001f, 0, 1, 0); }},
        {"glScalef", [] { glScalef(2.0f, 0.5f, -1.0f); }, [] { return scaleMatrix(2.0f, 0.5f, -1.0f); }},
        {"gluPerspective of the shell", [] { gluPerspective(45.0, 640.0 / 480.0, double(0.01f), 500.0); },
         [] { return perspectiveMatrix(45.0, 640.0 / 480.0, double(0.01f), 500.0); }},
        {"gluPerspective taller than wide", [] { gluPerspective(60.0, 0.5, 1.0, 10.0); },
         [] { return perspectiveMatrix(60.0, 0.5, 1.0, 10.0); }},
        {"gluLookAt of the shell", [] { gluLookAt(0, 1, 50, 0, 0, 0, 0, 1, 0); },
         [] { return lookAtMatrix(0, 1, 50, 0, 0, 0, 0, 1, 0); }},
        {"gluLookAt from aside with a tilted up", [] { gluLookAt(3, -2, 4, 1, 1, -1, 0.3, 1, 0.2); },
         [] { return lookAtMatrix(3, -2, 4, 1, 1, -1, 0.3, 1, 0.2); }},
    };
    // Each alone on the identity, then all of them one after another on one matrix.
    for (const Step& step : steps) {
        // Without this reset, Mesa's matrix would hold the product of the earlier steps while
        // step.layer() returns one transform alone.
        glLoadIdentity();
        step.mesa();
        expectNear(step.layer(), mesaModelview(), step.what);
    }
    // GL multiplies a new transform on the right of the current matrix. This pass fails if
    // multiplyTop uses the other order, which the first pass cannot show because the identity
    // commutes with everything. Both sides have to start from the identity.
    glLoadIdentity();
    MatrixStack stack;
    resetStack(&stack);
    for (const Step& step : steps) {
        step.mesa();
        multiplyTop(&stack, step.layer());
        expectNear(topMatrix(stack), mesaModelview(), step.what);
    }
}

TEST_F(MatricesAgainstMesa, TheLightPositionIsKeptInEyeSpaceAsGLKeepsIt) {
    // GL transforms a light position by the modelview matrix current when glLightfv is called, so
    // these transforms have to come first. With w = 1 the translation counts too.
    gluLookAt(0, 1, 50, 0, 0, 0, 0, 1, 0);
    glTranslatef(3.0f, -1.0f, 2.0f);
    glRotatef(40.0f, 0.0f, 1.0f, 0.0f);
    const float position[4] = {0.0f, 10.0f, 0.5f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    float mesa[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, mesa);
    FixedState state;
    resetFixedState(&state, 640, 480);
    // The layer takes over Mesa's finished matrix, so a difference below comes from setLight's own
    // transform and not from building the matrix.
    topMatrix(state.modelview) = mesaModelview();
    setLight(&state, GL_LIGHT0, GL_POSITION, position);
    // The light's eye-space z is about -47.4, so 1e-4 is about 2e-6 of the largest component.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(state.light0.positionEye[i], mesa[i], 1e-4f) << i;
}

TEST(Matrices, TheNormalMatrixIsTheInverseTransposeOfTheUpperThreeByThree) {
    // The uneven scale matters: for a rotation alone the inverse transpose equals the matrix
    // itself, and a plain copy would pass.
    Mat4 m = multiplyMatrices(rotationMatrix(30.0f, 1, 2, 3), scaleMatrix(2.0f, 0.5f, 3.0f));
    // The translation lies outside the upper 3x3 and must leave the result unchanged.
    m = multiplyMatrices(translationMatrix(4, 5, 6), m);
    float n[9];
    normalMatrix(m, n);
    // (M3)ᵀ · N = I when N is the inverse transpose of M3.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            float sum = 0.0f;
            // Both arrays are column-major, so this is the dot product of column `row` of M3 with
            // column `column` of N, which is one element of the product.
            for (int k = 0; k < 3; ++k) sum += m.m[row * 4 + k] * n[column * 3 + k];
            EXPECT_NEAR(sum, row == column ? 1.0f : 0.0f, 1e-5f) << row << ", " << column;
        }
    }
    // A zero scale on y makes the determinant 0. The expected result is nine zeros, not the
    // infinities or NaNs of a division by it.
    normalMatrix(scaleMatrix(1.0f, 0.0f, 1.0f), n);
    for (float value : n) EXPECT_EQ(value, 0.0f);  // a singular matrix
}

TEST(MatrixStacks, PushCopiesTheTopAndTheEndsOfTheStackChangeNothing) {
    MatrixStack stack;
    resetStack(&stack);
    // The last matrix cannot be popped: the call reports false and the depth stays 1, so topMatrix
    // still has a matrix to return.
    EXPECT_FALSE(popMatrix(&stack));
    EXPECT_EQ(stack.depth, 1);
    multiplyTop(&stack, translationMatrix(1, 2, 3));
    ASSERT_TRUE(pushMatrix(&stack));
    EXPECT_EQ(topMatrix(stack).m[13], 2.0f);
    multiplyTop(&stack, scaleMatrix(5, 5, 5));
    ASSERT_TRUE(popMatrix(&stack));
    // The scale by 5 touched only the pushed copy. Had push shared the matrix, m[0] would now be
    // 5.
    EXPECT_EQ(topMatrix(stack).m[0], 1.0f);
    while (stack.depth < MAX_STACK_DEPTH) ASSERT_TRUE(pushMatrix(&stack));
    // The stack is full here. The ASSERT in the loop above ends the test at an early refusal,
    // where an EXPECT would loop forever because depth would stop growing.
    EXPECT_FALSE(pushMatrix(&stack));
    EXPECT_EQ(stack.depth, MAX_STACK_DEPTH);
}

}  // namespace
