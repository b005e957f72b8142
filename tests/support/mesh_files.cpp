// OBJ texts of closed shapes for the tests.
#include "support/mesh_files.h"

#include <cmath>
#include <cstdio>
#include <vector>

std::string ellipsoidObj(const double centre[3], const double radii[3], int slices, int stacks) {
    const double pi = 3.14159265358979323846;
    std::string text;
    char line[160];
    // A grid of (stacks + 1) rings of (slices + 1) vertices; the first and last rings are the poles.
    for (int ring = 0; ring <= stacks; ++ring) {
        const double polar = pi * ring / stacks;
        for (int step = 0; step <= slices; ++step) {
            const double around = 2.0 * pi * step / slices;
            const double unit[3] = {std::sin(polar) * std::cos(around), std::cos(polar),
                                    -std::sin(polar) * std::sin(around)};
            snprintf(line, sizeof line, "v %.9g %.9g %.9g\n", centre[0] + radii[0] * unit[0],
                     centre[1] + radii[1] * unit[1], centre[2] + radii[2] * unit[2]);
            text += line;
            // The ellipsoid's normal is the unit direction divided by the radii, normalised.
            double normal[3] = {unit[0] / radii[0], unit[1] / radii[1], unit[2] / radii[2]};
            const double length =
                std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
            snprintf(line, sizeof line, "vn %.6f %.6f %.6f\n", normal[0] / length, normal[1] / length,
                     normal[2] / length);
            text += line;
            snprintf(line, sizeof line, "vt %.6f %.6f\n", double(step) / slices, 1.0 - double(ring) / stacks);
            text += line;
        }
    }
    // Two triangles per grid cell, none at the poles where one edge has no length. Going down the
    // rings and around to +x then -z, (top left, bottom left, bottom right) runs counter-clockwise
    // seen from outside.
    auto corner = [&](int ring, int step) { return ring * (slices + 1) + step + 1; };
    auto face = [&](int a, int b, int c) {
        snprintf(line, sizeof line, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b, b, b, c, c, c);
        text += line;
    };
    for (int ring = 0; ring < stacks; ++ring) {
        for (int step = 0; step < slices; ++step) {
            const int topLeft = corner(ring, step), topRight = corner(ring, step + 1);
            const int bottomLeft = corner(ring + 1, step), bottomRight = corner(ring + 1, step + 1);
            if (ring > 0) face(topLeft, bottomLeft, topRight);
            if (ring < stacks - 1) face(topRight, bottomLeft, bottomRight);
        }
    }
    return text;
}
