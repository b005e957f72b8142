// The conformance scene drawn by the GL 1.x layer in the page's canvas: prints how many programs it
// made and its samples.
#include <emscripten/html5.h>

#include <cstdio>

#include "web/gl/conformance_scene.h"
#include "web/gl/gl_layer.h"

int main() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.antialias = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        printf("no WebGL context\n");
        return 1;
    }
    webGlLayerInit(CONFORMANCE_WIDTH, CONFORMANCE_HEIGHT);
    // Drawn twice: the second time every program comes from the layer's cache.
    drawConformanceScene();
    printf("programs %d\n", webGlProgramCount());
    drawConformanceScene();
    printf("programs %d\n", webGlProgramCount());
    printConformanceSamples();
    printf("conformance done\n");
    return 0;
}
