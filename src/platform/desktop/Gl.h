// The OpenGL entry points the renderer uses: libepoxy's on the desktop (GL 3.3
// core), the browser's WebGL2 (OpenGL ES 3.0) in the web build. The shaders
// are written once for GLSL 3.30; GlProgram gives them the ES 3.00 preamble
// where that is the language.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
