/*
 * Builds shader programs, refills streaming buffers and recognises a CPU rasteriser by its
 * renderer name. buildProgram() sends both stages through compile(), which adapts the text with
 * forThisGl() and, on failure, fetches the driver's log with infoLog(); that log becomes the
 * reason in the caller's error. Everything acts on the context current on the calling thread.
 */
#include "platform/desktop/GlProgram.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace hr {

void streamBuffer(GLenum target, const void* data, GLsizeiptr bytes, GLsizeiptr& capacity) {
    // From a capacity of 1000, a request for 1001 bytes gives 2000 and one for 5000 gives 5000; it
    // never shrinks.
    if (bytes > capacity)
        capacity = std::max<GLsizeiptr>(bytes, capacity * 2);
    // Allocates the full capacity rather than just bytes, so the storage size stays constant
    // between growths; anything past bytes is left undefined.
    glBufferData(target, capacity, nullptr, GL_STREAM_DRAW);
    glBufferSubData(target, 0, bytes, data);
}

bool isSoftwareRasteriser() {
    const auto* driver = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return driver && (std::strstr(driver, "llvmpipe") || std::strstr(driver, "softpipe"));
}

namespace {

std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length includes the closing zero, so 1 or less means no text; the single zero byte then
    // reads as an empty string.
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    return log.data();
}

// The shaders are GLSL 3.30; under OpenGL ES (WebGL2) the same text compiles
// as ES 3.00 once its version line says so and precisions are given.
std::string forThisGl(const char* source) {
    std::string text = source;
#if defined(__EMSCRIPTEN__)
    constexpr std::string_view desktop = "#version 330 core";
    // Only a source that starts with exactly this text is converted, so nothing, not even a blank
    // line, may precede it.
    if (text.compare(0, desktop.size(), desktop) == 0)
        text.replace(0, desktop.size(),
                     "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                     "precision highp sampler2D;\nprecision highp sampler2DShadow;");
#endif
    return text;
}

GLuint compile(GLenum stage, const char* source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    const std::string text = forThisGl(source);
    const char* data = text.c_str();
    glShaderSource(shader, 1, &data, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    error = infoLog(shader, false);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GLuint buildProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                    std::string& error) {
    std::string why;
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, why);
    // Skipped when the vertex stage failed, so why keeps that first error.
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragmentSource, why) : 0;
    GLuint program = 0;
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            why = infoLog(program, true);
            glDeleteProgram(program);
            program = 0;
        }
    }
    // A shader still attached to a linked program is only marked here; GL frees it along with the
    // program.
    if (vs)
        glDeleteShader(vs);
    if (fs)
        glDeleteShader(fs);
    if (!program)
        error = std::string("the ") + name + " shader did not build: " + why;
    return program;
}

}  // namespace hr
