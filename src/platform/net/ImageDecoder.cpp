#include "platform/net/ImageDecoder.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// The one place the decoder's code is compiled. Only the formats an ad picture
// comes in; every other decoder is attack surface we don't need (this stb's GIF
// reader has known memory bugs).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// Each decoder state starts zeroed: stb allocates a JPEG's state per picture
// and fills only what the file defines, so a freed block would hand the next
// picture the previous one's tables.
#define STBI_MALLOC(size) std::calloc(1, size)
#define STBI_REALLOC(p, size) std::realloc(p, size)
#define STBI_FREE(p) std::free(p)
#include <stb/stb_image.h>

namespace hr {

namespace {

ImageDecodeResult failure(std::string text) {
    ImageDecodeResult result;
    result.error = std::move(text);
    return result;
}

std::uint8_t at(std::string_view bytes, std::size_t i) {
    return i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : 0;  // stb reads 0 past the end
}

// Which tables a JPEG has defined so far, as stb keeps them: four
// quantisation tables and four DC and four AC Huffman tables, each slot
// filled by a DQT or DHT segment and kept for the rest of the file.
struct JpegTables {
    bool quantisation[4] = {};
    bool dcHuffman[4] = {};
    bool acHuffman[4] = {};
    std::uint8_t componentIds[4] = {};
    std::uint8_t componentTables[4] = {};  // quantisation table of each frame component
    int components = 0;
    bool progressive = false;
};

// The Huffman tables of one DHT segment, read as stb reads them: table after
// table while the segment length lasts, even past its end. Empty when they fit.
std::string readHuffmanTables(std::string_view bytes, std::size_t payload, long remaining,
                              JpegTables& tables) {
    std::size_t i = payload;
    while (remaining > 0) {
        const std::uint8_t kind = at(bytes, i);
        if ((kind >> 4) > 1 || (kind & 15) > 3)
            return {};  // stb refuses the table itself
        long symbols = 0;
        for (std::size_t k = 1; k <= 16; ++k) symbols += at(bytes, i + k);
        if (symbols > 256)
            return "corrupt JPEG Huffman table";
        ((kind >> 4) == 0 ? tables.dcHuffman : tables.acHuffman)[kind & 15] = true;
        i += 17 + static_cast<std::size_t>(symbols);
        remaining -= 17 + symbols;
    }
    return {};
}

// A DQT segment: tables of 64 entries of one or two bytes, while the length lasts.
void readQuantisationTables(std::string_view bytes, std::size_t payload, long remaining,
                            JpegTables& tables) {
    std::size_t i = payload;
    while (remaining > 0) {
        const std::uint8_t kind = at(bytes, i);
        if ((kind >> 4) > 1 || (kind & 15) > 3)
            return;  // stb refuses the table itself
        tables.quantisation[kind & 15] = true;
        const long size = (kind >> 4) ? 129 : 65;
        i += static_cast<std::size_t>(size);
        remaining -= size;
    }
}

void readFrame(std::string_view bytes, std::size_t payload, std::uint8_t marker,
               JpegTables& tables) {
    tables.progressive = marker == 0xC2;
    tables.components = std::min<int>(at(bytes, payload + 5), 4);
    for (int c = 0; c < tables.components; ++c) {
        const std::size_t entry = payload + 6 + 3 * static_cast<std::size_t>(c);
        tables.componentIds[c] = at(bytes, entry);
        tables.componentTables[c] = at(bytes, entry + 2) & 3;  // stb refuses more than 3
    }
}

// Every table the scan's components use must have been defined: stb would
// otherwise decode with whatever its state held, another picture's tables
// included. A progressive scan uses the DC tables in its first DC pass and
// the AC tables in AC passes only.
std::string checkScan(std::string_view bytes, std::size_t payload, const JpegTables& tables) {
    const int count = at(bytes, payload);
    const std::size_t spectral = payload + 1 + 2 * static_cast<std::size_t>(count);
    const bool dcPass = at(bytes, spectral) == 0;
    const bool firstPass = (at(bytes, spectral + 2) >> 4) == 0;
    const bool needsDc = !tables.progressive || (dcPass && firstPass);
    const bool needsAc = !tables.progressive || !dcPass;
    for (int k = 0; k < count; ++k) {
        const std::uint8_t id = at(bytes, payload + 1 + 2 * static_cast<std::size_t>(k));
        const std::uint8_t huffman = at(bytes, payload + 2 + 2 * static_cast<std::size_t>(k));
        for (int c = 0; c < tables.components; ++c) {
            if (tables.componentIds[c] != id)
                continue;
            const int q = tables.componentTables[c];
            if (!tables.quantisation[q])
                return "JPEG scan uses quantisation table " + std::to_string(q) +
                       ", which is not defined before it";
            if ((needsDc && (huffman >> 4) <= 3 && !tables.dcHuffman[huffman >> 4]) ||
                (needsAc && (huffman & 15) <= 3 && !tables.acHuffman[huffman & 15]))
                return "JPEG scan uses a Huffman table that is not defined before it";
            break;
        }
    }
    return {};
}

// stb_image 2.27 trusts a JPEG's tables: it writes past its 256-entry arrays
// when a Huffman table's 16 counts add up to more (found by fuzzing; also
// reached from stbi_info), and it decodes with a table no segment defined.
// This walks the markers the way stb finds them -- junk and entropy-coded
// bytes skipped up to the next 0xFF, fill bytes, stuffed zeros and restart
// markers passed over -- and checks every segment stb could process. Anything
// stb would stop at earlier only makes this stricter. Empty when all is well.
std::string jpegTablesProblem(std::string_view bytes) {
    JpegTables tables;
    std::size_t i = 0;
    bool started = false;
    while (i < bytes.size()) {
        if (at(bytes, i) != 0xFF) {
            if (!started)
                return {};  // not a JPEG for stb
            ++i;
            continue;
        }
        while (i < bytes.size() && at(bytes, i) == 0xFF) ++i;
        const std::uint8_t marker = at(bytes, i++);
        if (!started) {
            if (marker != 0xD8)
                return {};
            started = true;
            continue;
        }
        const bool standalone = marker == 0x00 || marker == 0x01 || marker == 0xD8 ||
                                (marker >= 0xD0 && marker <= 0xD7);
        if (standalone)
            continue;
        if (marker == 0xD9)
            return {};
        const long length = long{at(bytes, i)} << 8 | at(bytes, i + 1);
        std::string problem;
        if (marker == 0xC4)
            problem = readHuffmanTables(bytes, i + 2, length - 2, tables);
        else if (marker == 0xDB)
            readQuantisationTables(bytes, i + 2, length - 2, tables);
        else if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2)
            readFrame(bytes, i + 2, marker, tables);
        else if (marker == 0xDA)
            problem = checkScan(bytes, i + 2, tables);
        if (!problem.empty())
            return problem;
        if (length < 2)
            return {};  // stb stops at a segment this short
        i += static_cast<std::size_t>(length);
    }
    return {};
}

std::uint32_t littleEndian(std::string_view bytes, std::size_t i, int count) {
    std::uint32_t v = 0;
    for (int k = count - 1; k >= 0; --k) v = v << 8 | at(bytes, i + static_cast<std::size_t>(k));
    return v;
}

// stb_image 2.27 keeps a palettised BMP's colours in an array on the stack
// and fills only the entries the file has; a pixel naming another entry gets
// whatever the stack held, another picture's colours among them (found by
// fuzzing). This reads the header as stb does and checks that every pixel of
// such a picture names an entry the file defines. Run once the size is known
// to be within the cap, so the walk over the pixels is bounded.
bool bmpIndicesFit(std::string_view bytes) {
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M')
        return true;
    // stb reads the offset as a signed int, and so may count a negative palette.
    const long offset = static_cast<std::int32_t>(littleEndian(bytes, 10, 4));
    const std::uint32_t header = littleEndian(bytes, 14, 4);
    const bool os2 = header == 12;
    if (!os2 && header != 40 && header != 56 && header != 108 && header != 124)
        return true;  // stb refuses it
    const long width =
        os2 ? littleEndian(bytes, 18, 2) : static_cast<std::int32_t>(littleEndian(bytes, 18, 4));
    const long height =
        os2 ? littleEndian(bytes, 20, 2) : static_cast<std::int32_t>(littleEndian(bytes, 22, 4));
    const int bpp = static_cast<int>(littleEndian(bytes, os2 ? 24 : 28, 2));
    if (bpp != 1 && bpp != 4 && bpp != 8)
        return true;
    const long entries =
        os2 ? (offset - 14 - 24) / 3 : (offset - 14 - static_cast<long>(header)) >> 2;
    if (entries < 0)
        return false;  // stb takes no colour at all, and decodes the pixels all the same
    if (entries >= (1L << bpp) || entries == 0 || width <= 0)
        return true;  // all indices fit, or stb refuses the palette
    const long rowBytes = bpp == 1 ? (width + 7) >> 3 : bpp == 4 ? (width + 1) >> 1 : width;
    const long stride = rowBytes + ((-rowBytes) & 3);
    for (long row = 0; row < std::labs(height); ++row) {
        const std::size_t start = static_cast<std::size_t>(offset + row * stride);
        for (long x = 0; x < width; ++x) {
            const std::uint8_t byte = at(bytes, start + static_cast<std::size_t>(x * bpp / 8));
            const int shift = 8 - bpp - static_cast<int>((x * bpp) % 8);
            if (((byte >> shift) & ((1 << bpp) - 1)) >= entries)
                return false;
        }
    }
    return true;
}

std::uint32_t bigEndian32(std::string_view bytes, std::size_t i) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) v = v << 8 | at(bytes, i + k);
    return v;
}

// stb makes room for a PNG data chunk as long as the chunk says it is before
// it reads a byte of it: a few bytes claiming two gigabytes would take them.
// In a real file every chunk fits in what is left of it.
bool pngChunksFit(std::string_view bytes) {
    constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.starts_with(kSignature))
        return true;
    std::size_t i = kSignature.size();
    while (i + 8 <= bytes.size()) {
        const std::uint64_t length = bigEndian32(bytes, i);
        if (length + 12 > bytes.size() - i)
            return false;
        if (bytes.substr(i + 4, 4) == "IEND")
            return true;
        i += 12 + static_cast<std::size_t>(length);
    }
    return true;  // what is missing, the decoder finds missing
}

std::string reason() {
    const char* text = stbi_failure_reason();
    return text != nullptr ? text : "unknown";
}

}  // namespace

ImageDecodeResult decodeImage(std::string_view bytes, int maxSidePixels) {
    const int cap = std::clamp(maxSidePixels, 1, kMaxPictureSidePixels);
    if (bytes.empty())
        return failure("picture is empty");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        return failure("picture is too large");

    if (const std::string problem = jpegTablesProblem(bytes); !problem.empty())
        return failure("not a picture (" + problem + ")");

    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0) {
        return failure("not a picture (" + reason() + ")");
    }
    if (width <= 0 || height <= 0 || width > cap || height > cap) {
        return failure("picture of " + std::to_string(width) + "x" + std::to_string(height) +
                       " pixels exceeds " + std::to_string(cap) + "x" + std::to_string(cap));
    }
    if (!bmpIndicesFit(bytes))
        return failure("not a picture (BMP pixels name colours its palette does not have)");

    if (!pngChunksFit(bytes))
        return failure("picture does not decode (a PNG chunk runs past the end of the file)");

    int decodedWidth = 0;
    int decodedHeight = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, length, &decodedWidth, &decodedHeight, &channels,
                                            STBI_rgb_alpha);
    if (pixels == nullptr)
        return failure("picture does not decode (" + reason() + ")");
    // The header and the decoder read the same fields today; trust neither blindly.
    if (decodedWidth != width || decodedHeight != height) {
        stbi_image_free(pixels);
        return failure("picture size changed while decoding");
    }

    ImageDecodeResult result;
    result.image.width = width;
    result.image.height = height;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    result.image.pixels.assign(pixels, pixels + size);
    stbi_image_free(pixels);
    return result;
}

}  // namespace hr
