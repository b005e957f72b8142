// Writes the sample textures of assets/ for the bump-mapped pass: bump.tga, the normal map of a brick wall,
// and base.tga, its colours. Run as: make_textures OUTPUT_FOLDER
//
// Both come from one height field of 256 x 256 texels: bricks in running bond (every other course shifted
// by half a brick) with bevelled edges, standing out of recessed mortar joints. The field wraps at its
// edges, so the textures tile under GL_REPEAT.
//
// Texel (i, j) is column i and row j of the picture as the TGA reader hands it out, top row first; the GL
// takes that row 0 as t = 0, so s grows with i and t grows with j. The files store their rows bottom-up:
// file row k holds picture row 255 - k.
//
// bump.tga holds per texel n = normalize(-k dh/ds, -k dh/dt, 1) as (n * 0.5 + 0.5) * 255, red along +s,
// green along +t and blue out of the surface, run-length encoded (image type 10). base.tga is uncompressed
// (image type 2). Any variation comes from an integer hash of our own, so every run writes the same bytes
// on every platform. Nothing is printed unless something fails.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int SIZE = 256;

// The brick layout in texels: BRICKS_PER_ROW bricks across and COURSES courses down the texture, an even
// number so that the half-brick shift of the odd courses wraps. A course is SIZE / COURSES = 21.33 texels
// high; the positions are computed in continuous texel units and sampled several times per texel, so the
// joints need not fall on texel edges.
const int BRICKS_PER_ROW = 4;
const int COURSES = 12;
const double BRICK_LENGTH = static_cast<double>(SIZE) / BRICKS_PER_ROW;
const double COURSE_HEIGHT = static_cast<double>(SIZE) / COURSES;

const double JOINT_WIDTH = 3.2;   // mortar between two bricks, texels
const double BEVEL_WIDTH = 2.6;   // the rounded edge of a brick, texels
const double BRICK_HEIGHT = 1.0;  // brick face above the mortar, in height units
const int SAMPLES = 4;            // samples per texel along each axis

// Normal-map strength: the height differences per texel are multiplied by this before the normal is
// formed. With it the bevels tilt about 45 to 55 degrees, which shows the joints clearly.
const double STRENGTH = 2.4;

struct Rgb {
    double r, g, b;
};

// A 32-bit hash of three integers: they are mixed by multiplying with odd constants, then the bits are
// spread by rounds of xor-shift and multiply.
uint32_t hash3(uint32_t a, uint32_t b, uint32_t c) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// A value in [0, 1) from a hash.
double unit(uint32_t h) { return (h >> 8) * (1.0 / 16777216.0); }

int wrap(int value, int period) { return ((value % period) + period) % period; }

double smoothstep(double low, double high, double x) {
    double t = (x - low) / (high - low);
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return t * t * (3.0 - 2.0 * t);
}

// Value noise in [0, 1) on a lattice of the given cell size in texels, which must divide SIZE so that the
// noise wraps with the texture; seed picks an independent pattern.
double valueNoise(double x, double y, int cell, uint32_t seed) {
    const int period = SIZE / cell;
    const double fx = x / cell;
    const double fy = y / cell;
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = static_cast<int>(std::floor(fy));
    const double tx = smoothstep(0.0, 1.0, fx - x0);
    const double ty = smoothstep(0.0, 1.0, fy - y0);
    auto at = [&](int xi, int yi) {
        return unit(
            hash3(static_cast<uint32_t>(wrap(xi, period)), static_cast<uint32_t>(wrap(yi, period)), seed));
    };
    const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
    const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
    return top + (bottom - top) * ty;
}

// Where a point of the texture falls in the brick layout.
struct Place {
    int course, brick;  // which brick, both wrapped into the texture
    double inside;      // distance in texels from the brick's rounded outline, negative in the mortar
    double u, v;        // position within the brick's cell, 0 to 1 along and down
};

Place place(double x, double y) {
    Place p;
    const int course = static_cast<int>(std::floor(y / COURSE_HEIGHT));
    const double shifted = x + ((wrap(course, 2) == 1) ? BRICK_LENGTH / 2.0 : 0.0);
    const int brick = static_cast<int>(std::floor(shifted / BRICK_LENGTH));
    const double along = shifted - brick * BRICK_LENGTH;
    const double down = y - course * COURSE_HEIGHT;
    p.course = wrap(course, COURSES);
    p.brick = wrap(brick, BRICKS_PER_ROW);
    p.u = along / BRICK_LENGTH;
    p.v = down / COURSE_HEIGHT;
    // Distance from the nearest cell edge less half a joint: how far inside the brick's straight edges.
    const double a = std::fmin(along, BRICK_LENGTH - along) - JOINT_WIDTH / 2.0;
    const double b = std::fmin(down, COURSE_HEIGHT - down) - JOINT_WIDTH / 2.0;
    if (a <= 0.0 || b <= 0.0) {
        p.inside = std::fmin(a, b);
    } else {
        // Corners rounded with the bevel's radius.
        const double ca = std::fmax(BEVEL_WIDTH - a, 0.0);
        const double cb = std::fmax(BEVEL_WIDTH - b, 0.0);
        p.inside = BEVEL_WIDTH - std::sqrt(ca * ca + cb * cb);
    }
    return p;
}

uint32_t brickSeed(const Place& p) {
    return hash3(static_cast<uint32_t>(p.course), static_cast<uint32_t>(p.brick), 1u);
}

// The height at a point: gritty mortar about 0, hollowed a little towards the middle of a joint; brick faces
// at about BRICK_HEIGHT behind a rounded bevel, each brick set a little higher or lower than its neighbours
// and slightly tilted, its face rough.
double heightAt(double x, double y) {
    const Place p = place(x, y);
    const double grit = valueNoise(x, y, 2, 11u) - 0.5;
    if (p.inside <= 0.0) {
        const double hollow = 0.12 * std::fmin(-p.inside / (JOINT_WIDTH / 2.0), 1.0);
        return -hollow + 0.06 * grit;
    }
    const uint32_t seed = brickSeed(p);
    const double rise = 0.08 * (unit(hash3(seed, 2u, 0u)) - 0.5);
    const double tiltU = 0.10 * (unit(hash3(seed, 3u, 0u)) - 0.5);
    const double tiltV = 0.06 * (unit(hash3(seed, 4u, 0u)) - 0.5);
    const double face = BRICK_HEIGHT + rise + tiltU * (p.u - 0.5) + tiltV * (p.v - 0.5);
    const double rough = 0.05 * (valueNoise(x, y, 4, 12u) - 0.5) + 0.03 * grit;
    const double edge = std::fmin(p.inside / BEVEL_WIDTH, 1.0);
    const double profile = std::sqrt(edge * (2.0 - edge));  // a quarter circle: steep at the joint
    return profile * (face + rough);
}

// The colour at a point: brick reds and browns that differ from brick to brick, with mottling and a few
// darker specks, and light grey mortar; the colour turns from mortar to brick over the first texel of the
// bevel.
Rgb colourAt(double x, double y) {
    const Place p = place(x, y);
    const double grit = valueNoise(x, y, 2, 21u) - 0.5;
    const Rgb mortar = {0.70 + 0.10 * grit, 0.68 + 0.10 * grit, 0.64 + 0.10 * grit};
    const uint32_t seed = brickSeed(p);
    // Per brick: a base between a bright red and a dark brown, and a small shift in lightness.
    const double kind = unit(hash3(seed, 5u, 0u));
    const double light = 0.85 + 0.3 * unit(hash3(seed, 6u, 0u));
    Rgb brick = {0.62 + (0.42 - 0.62) * kind, 0.24 + (0.20 - 0.24) * kind, 0.16 + (0.13 - 0.16) * kind};
    const double mottle = 0.85 + 0.3 * valueNoise(x, y, 8, 22u) + 0.25 * grit;
    const double speck = valueNoise(x, y, 2, 23u) > 0.86 ? 0.7 : 1.0;
    const double shade = light * mottle * speck;
    brick = {brick.r * shade, brick.g * shade, brick.b * shade};
    const double cover = smoothstep(0.0, 0.8, p.inside);
    return {mortar.r + (brick.r - mortar.r) * cover, mortar.g + (brick.g - mortar.g) * cover,
            mortar.b + (brick.b - mortar.b) * cover};
}

unsigned char toByte(double value) {
    const double scaled = std::floor(value * 255.0 + 0.5);
    return static_cast<unsigned char>(scaled < 0.0 ? 0.0 : (scaled > 255.0 ? 255.0 : scaled));
}

// Texel (i, j) averaged over SAMPLES x SAMPLES points spread over it.
double heightTexel(int i, int j) {
    double sum = 0.0;
    for (int a = 0; a < SAMPLES; ++a) {
        for (int b = 0; b < SAMPLES; ++b) sum += heightAt(i + (a + 0.5) / SAMPLES, j + (b + 0.5) / SAMPLES);
    }
    return sum / (SAMPLES * SAMPLES);
}

Rgb colourTexel(int i, int j) {
    Rgb sum = {0.0, 0.0, 0.0};
    for (int a = 0; a < SAMPLES; ++a) {
        for (int b = 0; b < SAMPLES; ++b) {
            const Rgb c = colourAt(i + (a + 0.5) / SAMPLES, j + (b + 0.5) / SAMPLES);
            sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
        }
    }
    const double n = SAMPLES * SAMPLES;
    return {sum.r / n, sum.g / n, sum.b / n};
}

// The normal map as RGB bytes, row j = 0 (t = 0) first, each row from i = 0. Returns false, with a
// message, when a normal does not come out of unit length.
bool makeNormalMap(std::vector<unsigned char>& rgb) {
    std::vector<double> height(SIZE * SIZE);
    for (int j = 0; j < SIZE; ++j) {
        for (int i = 0; i < SIZE; ++i) height[j * SIZE + i] = heightTexel(i, j);
    }
    auto h = [&](int i, int j) { return height[wrap(j, SIZE) * SIZE + wrap(i, SIZE)]; };
    rgb.resize(SIZE * SIZE * 3);
    for (int j = 0; j < SIZE; ++j) {
        for (int i = 0; i < SIZE; ++i) {
            const double ds = (h(i + 1, j) - h(i - 1, j)) / 2.0;
            const double dt = (h(i, j + 1) - h(i, j - 1)) / 2.0;
            const double nx = -STRENGTH * ds;
            const double ny = -STRENGTH * dt;
            const double length = std::sqrt(nx * nx + ny * ny + 1.0);
            const double n[3] = {nx / length, ny / length, 1.0 / length};
            if (std::fabs(n[0] * n[0] + n[1] * n[1] + n[2] * n[2] - 1.0) > 1e-9 || !(n[2] > 0.0)) {
                std::fprintf(stderr, "make_textures: the normal of texel (%d, %d) is not of unit length\n", i,
                             j);
                return false;
            }
            for (int c = 0; c < 3; ++c) rgb[(j * SIZE + i) * 3 + c] = toByte(n[c] * 0.5 + 0.5);
        }
    }
    return true;
}

// The colour texture as RGB bytes, laid out as the normal map.
void makeColours(std::vector<unsigned char>& rgb) {
    rgb.resize(SIZE * SIZE * 3);
    for (int j = 0; j < SIZE; ++j) {
        for (int i = 0; i < SIZE; ++i) {
            const Rgb c = colourTexel(i, j);
            unsigned char* out = &rgb[(j * SIZE + i) * 3];
            out[0] = toByte(c.r);
            out[1] = toByte(c.g);
            out[2] = toByte(c.b);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// TGA files

// The pixels of a picture (RGB, top row first) in the order and byte layout of a bottom-up TGA file: the
// last row first, each pixel blue, green, red.
std::vector<unsigned char> filePixels(const std::vector<unsigned char>& rgb) {
    std::vector<unsigned char> out(rgb.size());
    for (int k = 0; k < SIZE; ++k) {
        const int j = SIZE - 1 - k;
        for (int i = 0; i < SIZE; ++i) {
            const unsigned char* from = &rgb[(j * SIZE + i) * 3];
            unsigned char* to = &out[(k * SIZE + i) * 3];
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    return out;
}

std::vector<unsigned char> header(unsigned char imageType) {
    std::vector<unsigned char> out(18, 0);
    out[2] = imageType;
    out[12] = SIZE & 0xFF;
    out[13] = SIZE >> 8;
    out[14] = SIZE & 0xFF;
    out[15] = SIZE >> 8;
    out[16] = 24;  // bits per pixel
    out[17] = 0;   // no alpha bits, rows bottom-up, pixels left to right
    return out;
}

bool samePixel(const unsigned char* a, const unsigned char* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Run-length encodes 3-byte pixels row by row, no packet crossing the end of a row: a run of 2 to 128
// equal pixels as a run packet (header 128 + n - 1, one pixel), anything else in raw packets of up to 128
// pixels (header n - 1, the n pixels).
std::vector<unsigned char> encodeRle(const std::vector<unsigned char>& pixels) {
    std::vector<unsigned char> out;
    for (int row = 0; row < SIZE; ++row) {
        const unsigned char* line = &pixels[row * SIZE * 3];
        int i = 0;
        while (i < SIZE) {
            int run = 1;
            while (i + run < SIZE && run < 128 && samePixel(line + (i + run) * 3, line + i * 3)) ++run;
            if (run >= 2) {
                out.push_back(static_cast<unsigned char>(128 + run - 1));
                out.insert(out.end(), line + i * 3, line + i * 3 + 3);
                i += run;
                continue;
            }
            // Raw pixels up to the next pair of equal pixels, the end of the row or 128 pixels.
            int count = 1;
            while (i + count < SIZE && count < 128 &&
                   !(i + count + 1 < SIZE && samePixel(line + (i + count) * 3, line + (i + count + 1) * 3))) {
                ++count;
            }
            out.push_back(static_cast<unsigned char>(count - 1));
            out.insert(out.end(), line + i * 3, line + (i + count) * 3);
            i += count;
        }
    }
    return out;
}

// Decodes a stream of run-length packets of 3-byte pixels, for checking what encodeRle made. Returns false
// when the stream ends inside a packet or holds more or fewer than count pixels.
bool decodeRle(const std::vector<unsigned char>& stream, size_t count, std::vector<unsigned char>& pixels) {
    pixels.clear();
    size_t at = 0;
    while (pixels.size() < count * 3) {
        if (at >= stream.size()) return false;
        const int packet = stream[at++];
        const size_t n = static_cast<size_t>(packet & 0x7F) + 1;
        if (pixels.size() + n * 3 > count * 3) return false;
        if (packet & 0x80) {
            if (at + 3 > stream.size()) return false;
            for (size_t k = 0; k < n; ++k) pixels.insert(pixels.end(), &stream[at], &stream[at] + 3);
            at += 3;
        } else {
            if (at + n * 3 > stream.size()) return false;
            pixels.insert(pixels.end(), &stream[at], &stream[at] + n * 3);
            at += n * 3;
        }
    }
    return at == stream.size();
}

bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "make_textures: cannot write %s\n", path.c_str());
        return false;
    }
    const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!wrote || !closed) std::fprintf(stderr, "make_textures: cannot write %s\n", path.c_str());
    return wrote && closed;
}

bool writeRleTga(const std::string& path, const std::vector<unsigned char>& rgb) {
    const std::vector<unsigned char> pixels = filePixels(rgb);
    const std::vector<unsigned char> stream = encodeRle(pixels);
    std::vector<unsigned char> decoded;
    if (!decodeRle(stream, static_cast<size_t>(SIZE) * SIZE, decoded) || decoded != pixels) {
        std::fprintf(stderr, "make_textures: the run-length stream of %s does not decode to its pixels\n",
                     path.c_str());
        return false;
    }
    std::vector<unsigned char> bytes = header(10);
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    return writeFile(path, bytes);
}

bool writeTga(const std::string& path, const std::vector<unsigned char>& rgb) {
    const std::vector<unsigned char> pixels = filePixels(rgb);
    std::vector<unsigned char> bytes = header(2);
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    return writeFile(path, bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_textures OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::vector<unsigned char> normals;
    std::vector<unsigned char> colours;
    if (!makeNormalMap(normals)) return 1;
    makeColours(colours);
    bool ok = writeRleTga(folder + "/bump.tga", normals);
    ok = writeTga(folder + "/base.tga", colours) && ok;
    return ok ? 0 : 1;
}
