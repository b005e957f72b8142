// Matrix arithmetic of the GL 1.x layer, in single precision as GL keeps its matrices; GLU's two
// transforms are computed in double precision, as GLU computes them, then stored as floats.
#include "web/gl/matrix_stack.h"

#include <cassert>
#include <cmath>

// Builds 4 x 4 column-major matrices by value and keeps a fixed-depth stack of them. The builders
// start from the identity and overwrite only the elements that differ, and multiplyMatrices
// composes the results. multiplyTop puts the new matrix on the right of the top one, so the
// transform multiplied last is the first to reach a vector. resetStack has to run before the other
// stack calls, which assert a depth of at least 1 because the top sits at depth - 1.
Mat4 identityMatrix() {
    Mat4 r = {};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

Mat4 multiplyMatrices(const Mat4& a, const Mat4& b) {
    // Left uninitialised because the loops write all 16 elements; a separate local also lets a
    // caller assign the result over an operand.
    Mat4 r;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            // Steps along a row of a (stride 4) and down a column of b (stride 1). Element 12, for
            // example, is a0*b12 + a4*b13 + a8*b14 + a12*b15.
            for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[column * 4 + k];
            r.m[column * 4 + row] = sum;
        }
    }
    return r;
}

Mat4 translationMatrix(float x, float y, float z) {
    Mat4 r = identityMatrix();
    // Elements 12 to 14 form the last column, which is multiplied by w, so a direction with w = 0
    // is not moved.
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Mat4 scaleMatrix(float x, float y, float z) {
    Mat4 r = identityMatrix();
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    return r;
}

Mat4 rotationMatrix(float angleDegrees, float x, float y, float z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    // Without this return a zero axis would be divided by its zero length and fill the matrix with
    // NaN.
    if (length == 0.0f) return identityMatrix();
    x /= length;
    y /= length;
    z /= length;
    const float radians = angleDegrees * float(M_PI / 180.0);
    const float c = std::cos(radians), s = std::sin(radians), t = 1.0f - c;
    Mat4 r = identityMatrix();
    // With 90 degrees about z, c is about 0 and s is 1, so m[1] = 1 and m[4] = -1: (1, 0, 0) turns
    // to (0, 1, 0).
    r.m[0] = x * x * t + c;
    r.m[1] = y * x * t + z * s;
    r.m[2] = x * z * t - y * s;
    r.m[4] = x * y * t - z * s;
    r.m[5] = y * y * t + c;
    r.m[6] = y * z * t + x * s;
    r.m[8] = x * z * t + y * s;
    r.m[9] = y * z * t - x * s;
    r.m[10] = z * z * t + c;
    return r;
}

Mat4 perspectiveMatrix(double fovyDegrees, double aspect, double zNear, double zFar) {
    const double radians = fovyDegrees / 2.0 * M_PI / 180.0;
    const double depth = zFar - zNear;
    const double sine = std::sin(radians);
    Mat4 r = identityMatrix();
    // Degenerate values leave the matrix alone, as GLU does.
    if (depth == 0.0 || sine == 0.0 || aspect == 0.0) return r;
    // A 90 degree field of view gives a half angle of 45 degrees and a cotangent of 1; an aspect
    // of 2 then makes m[0] 0.5.
    const double cotangent = std::cos(radians) / sine;
    r.m[0] = float(cotangent / aspect);
    r.m[5] = float(cotangent);
    // Maps the near plane to -1 and the far plane to 1 after the divide by w. With near 1 and far
    // 3, m[10] = -2 and m[14] = -3: z = -1 gives -1 / 1, and z = -3 gives 3 / 3.
    r.m[10] = float(-(zFar + zNear) / depth);
    r.m[11] = -1.0f;
    r.m[14] = float(-2.0 * zNear * zFar / depth);
    r.m[15] = 0.0f;
    return r;
}

static void normalise(double v[3]) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length == 0.0) return;
    for (int i = 0; i < 3; ++i) v[i] /= length;
}

static void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

Mat4 lookAtMatrix(double eyeX, double eyeY, double eyeZ, double centerX, double centerY, double centerZ,
                  double upX, double upY, double upZ) {
    double forward[3] = {centerX - eyeX, centerY - eyeY, centerZ - eyeZ};
    double up[3] = {upX, upY, upZ};
    normalise(forward);
    double side[3];
    cross(forward, up, side);
    normalise(side);
    // Replaces the caller's up, which need not be perpendicular to the view, by one that is. cross
    // writes out while still reading its inputs, so out must not be one of them.
    cross(side, forward, up);
    Mat4 r = identityMatrix();
    for (int i = 0; i < 3; ++i) {
        // The axes go into the rows, which inverts the rotation; forward is negated because eye
        // space looks down -z.
        r.m[i * 4 + 0] = float(side[i]);
        r.m[i * 4 + 1] = float(up[i]);
        r.m[i * 4 + 2] = float(-forward[i]);
    }
    return multiplyMatrices(r, translationMatrix(float(-eyeX), float(-eyeY), float(-eyeZ)));
}

void transformVector(const Mat4& matrix, const float in[4], float out[4]) {
    for (int row = 0; row < 4; ++row) {
        // in is read again for each row, so out must not overlap it.
        out[row] = matrix.m[row] * in[0] + matrix.m[4 + row] * in[1] + matrix.m[8 + row] * in[2] +
                   matrix.m[12 + row] * in[3];
    }
}

void normalMatrix(const Mat4& matrix, float out[9]) {
    // a[row][column] of the upper-left 3 x 3.
    double a[3][3];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) a[row][column] = matrix.m[column * 4 + row];
    const double determinant = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                               a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    for (int i = 0; i < 9; ++i) out[i] = 0.0f;
    if (determinant == 0.0) return;
    // The inverse's transpose is the cofactor matrix over the determinant.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Taking the indices cyclically builds the cofactor's sign in. Row 0, column 1 gives
            // a12*a20 - a10*a22, already the negated minor.
            const int r0 = (row + 1) % 3, r1 = (row + 2) % 3, c0 = (column + 1) % 3, c1 = (column + 2) % 3;
            const double cofactor = a[r0][c0] * a[r1][c1] - a[r0][c1] * a[r1][c0];
            out[column * 3 + row] = float(cofactor / determinant);
        }
    }
}

void resetStack(MatrixStack* stack) {
    assert(stack);
    stack->entries[0] = identityMatrix();
    stack->depth = 1;
}

void multiplyTop(MatrixStack* stack, const Mat4& m) {
    assert(stack && stack->depth >= 1);
    topMatrix(*stack) = multiplyMatrices(topMatrix(*stack), m);
}

bool pushMatrix(MatrixStack* stack) {
    assert(stack && stack->depth >= 1);
    if (stack->depth == MAX_STACK_DEPTH) return false;
    // The new top starts as a copy, so the current matrix is unchanged until the next multiply.
    stack->entries[stack->depth] = stack->entries[stack->depth - 1];
    ++stack->depth;
    return true;
}

bool popMatrix(MatrixStack* stack) {
    assert(stack && stack->depth >= 1);
    if (stack->depth == 1) return false;
    --stack->depth;
    return true;
}
