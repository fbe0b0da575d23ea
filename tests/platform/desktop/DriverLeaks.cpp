// Mesa, LLVM, EGL, X and OpenAL Soft keep allocations for the process's
// lifetime; the leak checker of the sanitizer build is told to let them be.
// Leaks from our own code are still reported.
//
// The GL driver is loaded and unloaded by EGL, and frames of an unloaded
// library cannot be named, so no suppression would match them. Pinning the
// driver libraries (RTLD_NODELETE) before any test keeps their names.
#include <dlfcn.h>

extern "C" const char* __asan_default_options();
extern "C" const char* __lsan_default_suppressions();

// The leak checker reads the dynamic thread-local blocks of the libraries the
// drivers load, and a driver's thread can be left with a stale entry for one
// of them: the checker's tracer then crashes at the exit of a test that passed
// (always the same test for a given build, any test after a change to the
// shaders). Our own thread-local data is static and still scanned.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libLLVM\n"
           "leak:libgallium\n"
           "leak:swrast_dri\n"
           "leak:libEGL\n"
           "leak:libEGL_mesa\n"
           "leak:libGLX\n"
           "leak:libGLX_mesa\n"
           "leak:libGLdispatch\n"
           "leak:libglapi\n"
           "leak:libX11\n"
           "leak:libxcb\n"
           "leak:libdbus\n"
           "leak:libSDL2\n"
           "leak:libopenal\n"
           "leak:libepoxy\n";
}

namespace {

struct PinDrivers {
    PinDrivers() {
        const char* libraries[] = {"libglapi.so.0", "libEGL_mesa.so.0", "libGLX_mesa.so.0",
                                   "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                   "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"};
        for (const char* library : libraries)
            dlopen(library, RTLD_LAZY | RTLD_GLOBAL | RTLD_NODELETE);
    }
};
const PinDrivers pinDrivers;

}  // namespace
