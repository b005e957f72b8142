// The matrices of the GL 1.x layer: 4 x 4 matrices in GL's column-major order, the transforms that
// glTranslatef, glRotatef, glScalef, gluPerspective and gluLookAt multiply onto the current matrix,
// and the fixed-depth stacks that glPushMatrix and glPopMatrix move on. Pure arithmetic, no GL.
#pragma once

// m[column * 4 + row], as glLoadMatrixf takes it.
struct Mat4 {
    float m[16];
};

Mat4 identityMatrix();
// a × b: b is applied to a vector first.
Mat4 multiplyMatrices(const Mat4& a, const Mat4& b);
Mat4 translationMatrix(float x, float y, float z);
Mat4 scaleMatrix(float x, float y, float z);
// A rotation by angle degrees about the axis (x, y, z), normalised here; a zero axis gives identity.
Mat4 rotationMatrix(float angleDegrees, float x, float y, float z);
// gluPerspective: vertical field of view in degrees, width ÷ height, near and far distances.
Mat4 perspectiveMatrix(double fovyDegrees, double aspect, double zNear, double zFar);
// gluLookAt: the eye, the point looked at, and the up direction.
Mat4 lookAtMatrix(double eyeX, double eyeY, double eyeZ, double centerX, double centerY, double centerZ,
                  double upX, double upY, double upZ);
// The matrix applied to (x, y, z, w); out gets four values.
void transformVector(const Mat4& matrix, const float in[4], float out[4]);
// The inverse transpose of the upper-left 3 × 3, column-major in out[9]: what turns normals into eye
// space. A singular matrix gives all zeros.
void normalMatrix(const Mat4& matrix, float out[9]);

// GL's matrix stacks: the top entry is the current matrix. glPushMatrix on a full stack and
// glPopMatrix on a stack of one change nothing and report GL_STACK_OVERFLOW / GL_STACK_UNDERFLOW.
constexpr int MAX_STACK_DEPTH = 32;
struct MatrixStack {
    Mat4 entries[MAX_STACK_DEPTH];
    int depth;  // entries in use, 1 or more
};

void resetStack(MatrixStack* stack);  // one entry, the identity
inline Mat4& topMatrix(MatrixStack& stack) { return stack.entries[stack.depth - 1]; }
inline const Mat4& topMatrix(const MatrixStack& stack) { return stack.entries[stack.depth - 1]; }
// The current matrix × m, as every glMultMatrix-like call does.
void multiplyTop(MatrixStack* stack, const Mat4& m);
// False (and nothing changed) when the stack is full, for push; at one entry, for pop.
bool pushMatrix(MatrixStack* stack);
bool popMatrix(MatrixStack* stack);
