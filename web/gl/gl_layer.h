// The GL 1.x layer over WebGL 1: the GL and GLU functions of <GL/gl.h>, <GL/glext.h> and <GL/glu.h>
// that the stages call, drawn with WebGL through generated shaders. Two functions of its own for the
// web platform: the start, once the WebGL context is current, and the lookup of the functions that
// the stages fetch at run time.
#pragma once

// Sets the layer to GL's initial state for a drawing area of width × height pixels and readies the
// current WebGL context (it asks for OES_element_index_uint, which 32-bit indices need). Call once,
// after emscripten_webgl_make_context_current; GL calls before it are not allowed.
void webGlLayerInit(int width, int height);

// A GL function of any signature; cast it to its own type before calling it.
using WebGlFunction = void (*)();

// The layer's function called name, for the thirteen entry points that the stages fetch at run time
// (the eleven of ARB_vertex_buffer_object and the two of ARB_multitexture), or null for any other name.
WebGlFunction webGlProcAddress(const char* name);

// How many programs the layer has generated since webGlLayerInit: one per distinct shader key drawn,
// kept for the rest of the run.
int webGlProgramCount();
