// Compiling and linking GLSL 3.30 programs, with the driver's log in the
// error when it refuses. Needs a current OpenGL 3.3 core context, or a WebGL2
// one in the web build (the same sources, as GLSL ES 3.00).
#pragma once

#include "platform/desktop/Gl.h"

#include <string>

namespace hr {

// A linked program, or 0 with the reason in error.
GLuint buildProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                    std::string& error);

}  // namespace hr
