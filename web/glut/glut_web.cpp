// GLUT over emscripten's html5 API: the page's canvas as the one window, the browser's events as the
// callbacks, its animation frames as the redisplay.
#include <GL/glut.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "web/gl/gl_layer.h"
#include "web/glut/sphere_mesh.h"

namespace {

const char* const CANVAS = "#canvas";

struct Window {
    unsigned int displayMode = GLUT_RGB;
    int width = 640;
    int height = 480;
    bool created = false;
    bool redisplayPosted = false;
    void (*display)() = nullptr;
    void (*reshape)(int, int) = nullptr;
    void (*mouse)(int, int, int, int) = nullptr;
    void (*motion)(int, int) = nullptr;
    void (*keyboard)(unsigned char, int, int) = nullptr;
    // The buttons pressed on the canvas and not yet released, bit n for GLUT's button n, and the
    // pointer's last position in canvas pixels.
    unsigned int heldButtons = 0;
    int pointerX = 0;
    int pointerY = 0;
};

Window window;

// A point of the page's viewport in the canvas's pixels: relative to its top left corner, scaled
// when the page shows the canvas at another size than its own.
EM_JS(void, canvasPoint, (double clientX, double clientY, int* x, int* y), {
    const canvas = document.querySelector('#canvas');
    const box = canvas.getBoundingClientRect();
    const scaleX = box.width > 0 ? canvas.width / box.width : 1;
    const scaleY = box.height > 0 ? canvas.height / box.height : 1;
    HEAP32[x >> 2] = Math.floor((clientX - box.left) * scaleX);
    HEAP32[y >> 2] = Math.floor((clientY - box.top) * scaleY);
});

void takePointer(const EmscriptenMouseEvent* event) {
    canvasPoint(event->clientX, event->clientY, &window.pointerX, &window.pointerY);
}

// GLUT's button number for the browser's (0 left, 1 middle, 2 right), or -1 for the others.
int glutButton(unsigned short button) { return button <= 2 ? button : -1; }

EM_BOOL onMouseDown(int, const EmscriptenMouseEvent* event, void*) {
    const int button = glutButton(event->button);
    if (button < 0) return EM_FALSE;
    takePointer(event);
    window.heldButtons |= 1u << button;
    if (window.mouse) window.mouse(button, GLUT_DOWN, window.pointerX, window.pointerY);
    return EM_TRUE;  // no text selection, no middle-button scrolling
}

// Releases anywhere on the page count for a button pressed on the canvas, as a pointer grab has it.
EM_BOOL onMouseUp(int, const EmscriptenMouseEvent* event, void*) {
    const int button = glutButton(event->button);
    if (button < 0 || !(window.heldButtons & (1u << button))) return EM_FALSE;
    takePointer(event);
    window.heldButtons &= ~(1u << button);
    if (window.mouse) window.mouse(button, GLUT_UP, window.pointerX, window.pointerY);
    return EM_TRUE;
}

EM_BOOL onMouseMove(int, const EmscriptenMouseEvent* event, void*) {
    takePointer(event);
    if (window.heldButtons == 0 || !window.motion) return EM_FALSE;
    window.motion(window.pointerX, window.pointerY);
    return EM_TRUE;
}

EM_BOOL onWheel(int, const EmscriptenWheelEvent* event, void*) {
    if (event->deltaY == 0) return EM_FALSE;
    takePointer(&event->mouse);
    const int button = event->deltaY < 0 ? 3 : 4;
    if (window.mouse) {
        window.mouse(button, GLUT_DOWN, window.pointerX, window.pointerY);
        window.mouse(button, GLUT_UP, window.pointerX, window.pointerY);
    }
    return EM_TRUE;  // the page does not scroll under the canvas
}

// The character GLUT gives for a key: the key's own (Latin-1) or one of the control keys; 0 for keys
// it gives none for (arrows, function keys, a lone Shift).
unsigned char keyCharacter(const EmscriptenKeyboardEvent* event) {
    const unsigned char* key = reinterpret_cast<const unsigned char*>(event->key);
    if (key[0] >= 0x20 && key[0] < 0x7f && key[1] == 0) return key[0];
    // A two-byte UTF-8 character of Latin-1's upper half: U+00A0 to U+00FF.
    if ((key[0] == 0xc2 || key[0] == 0xc3) && (key[1] & 0xc0) == 0x80 && key[2] == 0) {
        return static_cast<unsigned char>(((key[0] & 0x03) << 6) | (key[1] & 0x3f));
    }
    struct Named {
        const char* name;
        unsigned char character;
    };
    static const Named named[] = {
        {"Escape", 27}, {"Enter", 13}, {"Backspace", 8}, {"Tab", 9}, {"Delete", 127}};
    for (const Named& entry : named) {
        if (strcmp(event->key, entry.name) == 0) return entry.character;
    }
    return 0;
}

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    if (event->ctrlKey || event->altKey || event->metaKey) return EM_FALSE;
    const unsigned char character = keyCharacter(event);
    if (character == 0 || !window.keyboard) return EM_FALSE;
    window.keyboard(character, window.pointerX, window.pointerY);
    return EM_TRUE;
}

EM_BOOL drawFrame(double, void*) {
    window.redisplayPosted = false;
    if (window.display) window.display();
    return EM_FALSE;  // one frame per glutPostRedisplay
}

// What GLUT does without a reshape callback: the viewport follows the window.
void defaultReshape(int width, int height) { glViewport(0, 0, width, height); }

// The arrays of the last sphere drawn, made again when another is asked for.
struct SphereArrays {
    float radius = 0.0f;
    int slices = 0;
    int stacks = 0;
    int indexCount = 0;
    float* positions = nullptr;
    float* normals = nullptr;
    unsigned int* indices = nullptr;
};

SphereArrays sphere;

void makeSphereArrays(float radius, int slices, int stacks) {
    free(sphere.positions);
    free(sphere.normals);
    free(sphere.indices);
    const size_t vertices = static_cast<size_t>(sphereVertexCount(slices, stacks));
    const size_t triangles = static_cast<size_t>(sphereTriangleCount(slices, stacks));
    sphere.positions = static_cast<float*>(malloc(sizeof(float) * 3 * vertices));
    sphere.normals = static_cast<float*>(malloc(sizeof(float) * 3 * vertices));
    sphere.indices = static_cast<unsigned int*>(malloc(sizeof(unsigned int) * 3 * triangles));
    if (!sphere.positions || !sphere.normals || !sphere.indices) {
        fprintf(stderr, "[ERROR] Out of memory for a sphere of %d x %d\n", slices, stacks);
        exit(1);
    }
    sphere.radius = radius;
    sphere.slices = slices;
    sphere.stacks = stacks;
    sphere.indexCount = makeSphere(radius, slices, stacks, sphere.positions, sphere.normals, sphere.indices);
}

}  // namespace

extern "C" {

void glutInit(int*, char**) {}

void glutInitDisplayMode(unsigned int mode) {
    assert((mode & ~unsigned(GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH | GLUT_STENCIL)) == 0 &&
           "a display mode the page's GLUT does not make");
    window.displayMode = mode;
}

void glutInitWindowSize(int width, int height) {
    assert(width > 0 && height > 0);
    window.width = width;
    window.height = height;
}

void glutInitWindowPosition(int, int) {}

int glutCreateWindow(const char*) {
    assert(!window.created && "the page has one window");
    emscripten_set_canvas_element_size(CANVAS, window.width, window.height);
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    attributes.alpha = (window.displayMode & GLUT_ALPHA) != 0;
    attributes.depth = (window.displayMode & GLUT_DEPTH) != 0;
    attributes.stencil = (window.displayMode & GLUT_STENCIL) != 0;
    attributes.antialias = false;
    // A single-buffered window keeps what was drawn; the browser clears a double-buffered one.
    attributes.preserveDrawingBuffer = (window.displayMode & GLUT_DOUBLE) == 0;
    attributes.enableExtensionsByDefault = true;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(CANVAS, &attributes);
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        fprintf(stderr, "[ERROR] This browser gives the page no WebGL: nothing can be drawn.\n");
        exit(1);
    }
    webGlLayerInit(window.width, window.height);
    window.created = true;
    return 1;
}

void glutDisplayFunc(void (*display)(void)) { window.display = display; }
void glutReshapeFunc(void (*reshape)(int, int)) { window.reshape = reshape; }
void glutMouseFunc(void (*mouse)(int, int, int, int)) { window.mouse = mouse; }
void glutMotionFunc(void (*motion)(int, int)) { window.motion = motion; }
void glutKeyboardFunc(void (*keyboard)(unsigned char, int, int)) { window.keyboard = keyboard; }

void glutMainLoop(void) {
    assert(window.created && window.display && "glutMainLoop needs a window with a display callback");
    emscripten_set_mousedown_callback(CANVAS, nullptr, EM_FALSE, onMouseDown);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouseUp);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onMouseMove);
    emscripten_set_wheel_callback(CANVAS, nullptr, EM_FALSE, onWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, onKeyDown);
    (window.reshape ? window.reshape : defaultReshape)(window.width, window.height);
    glutPostRedisplay();
    emscripten_exit_with_live_runtime();
}

void glutPostRedisplay(void) {
    if (window.redisplayPosted) return;
    window.redisplayPosted = true;
    emscripten_request_animation_frame(drawFrame, nullptr);
}

void glutSwapBuffers(void) {}

void glutSolidSphere(double radius, int slices, int stacks) {
    assert(slices >= 3 && stacks >= 2);
    const float size = static_cast<float>(radius);
    if (!sphere.positions || sphere.radius != size || sphere.slices != slices || sphere.stacks != stacks) {
        makeSphereArrays(size, slices, stacks);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, sphere.positions);
    glNormalPointer(GL_FLOAT, 0, sphere.normals);
    glDrawElements(GL_TRIANGLES, sphere.indexCount, GL_UNSIGNED_INT, sphere.indices);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
}

}  // extern "C"
