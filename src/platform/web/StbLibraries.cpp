// The stb code that Debian's libstb supplies to the native build: in the web
// build it is compiled in, from the same Debian headers.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
