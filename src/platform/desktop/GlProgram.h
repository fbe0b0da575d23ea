// Compiling and linking GLSL 3.30 programs, with the driver's log in the
// error when it refuses. Needs a current OpenGL 3.3 core context, or a WebGL2
// one in the web build (the same sources, as GLSL ES 3.00).
#pragma once

#include "platform/desktop/Gl.h"

#include <cstddef>
#include <string>

namespace hr {

// A byte offset into the bound buffer, in the pointer type GL's calls take.
inline const void* byteOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// Replaces the contents of the buffer bound to `target` with `bytes` bytes
// from `data`. The storage is orphaned first, so the driver hands out fresh
// memory instead of waiting on draws that still read the old contents; it
// grows to at least twice its size when too small, so that a list growing a
// little each frame does not reallocate each frame. `capacity` is the
// storage's size, kept by the caller, and is updated.
void streamBuffer(GLenum target, const void* data, GLsizeiptr bytes, GLsizeiptr& capacity);

// Whether the current context's driver rasterises on the CPU (llvmpipe,
// softpipe): it shades nothing until a flush, and its swap waits for the
// whole picture.
bool isSoftwareRasteriser();

// A linked program, or 0 with the reason in error.
GLuint buildProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                    std::string& error);

}  // namespace hr
