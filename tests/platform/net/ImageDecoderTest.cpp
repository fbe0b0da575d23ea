#include "platform/net/ImageDecoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "service/DemoService.h"
#include "support/TempDir.h"

namespace hr {
namespace {

using ::testing::HasSubstr;

void putBigEndian32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}
void putLittleEndian(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A PNG that is nothing but a header claiming the given size.
std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    putBigEndian32(png, 13);
    png += "IHDR";
    putBigEndian32(png, width);
    putBigEndian32(png, height);
    png += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    putBigEndian32(png, 0);                         // CRC, which the decoder skips
    putBigEndian32(png, 0);
    png += "IEND";
    putBigEndian32(png, 0xAE426082);
    return png;
}

std::string bmpHeader(std::int32_t width, std::int32_t height) {
    std::string bmp = "BM";
    putLittleEndian(bmp, 54, 4);  // file size (a lie, as attackers tell it)
    putLittleEndian(bmp, 0, 4);
    putLittleEndian(bmp, 54, 4);  // pixel data offset
    putLittleEndian(bmp, 40, 4);  // info header size
    putLittleEndian(bmp, static_cast<std::uint32_t>(width), 4);
    putLittleEndian(bmp, static_cast<std::uint32_t>(height), 4);
    putLittleEndian(bmp, 1, 2);   // planes
    putLittleEndian(bmp, 24, 2);  // bits per pixel
    for (int i = 0; i < 6; ++i) putLittleEndian(bmp, 0, 4);
    return bmp;
}

std::string gifHeader(std::uint16_t width, std::uint16_t height) {
    std::string gif = "GIF89a";
    putLittleEndian(gif, width, 2);
    putLittleEndian(gif, height, 2);
    gif += std::string("\x00\x00\x00", 3);
    return gif + ";";
}

std::string jpegHeader(std::uint16_t width, std::uint16_t height) {
    std::string jpeg("\xFF\xD8\xFF\xC0\x00\x11\x08", 7);
    jpeg += static_cast<char>(height >> 8);
    jpeg += static_cast<char>(height & 0xFF);
    jpeg += static_cast<char>(width >> 8);
    jpeg += static_cast<char>(width & 0xFF);
    jpeg += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01\xFF\xD9", 12);
    return jpeg;
}

TEST(ImageDecoderTest, DecodesAPngToRgbaPixels) {
    const auto result = decodeImage(makeDemoPng(7, 5));
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.image.width, 7);
    EXPECT_EQ(result.image.height, 5);
    ASSERT_EQ(result.image.pixels.size(), 7u * 5 * 4);
    const std::uint8_t* last = &result.image.pixels[(4 * 7 + 6) * 4];
    const std::uint32_t expected = demoPixel(6, 4);
    EXPECT_EQ(last[0], expected >> 24);
    EXPECT_EQ(last[1], (expected >> 16) & 0xFF);
    EXPECT_EQ(last[2], (expected >> 8) & 0xFF);
    EXPECT_EQ(last[3], 0xFF);
}

TEST(ImageDecoderTest, DecodesABaselineJpeg) {
    const auto result = decodeImage(makeDemoJpeg(33, 17));
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.image.width, 33);
    EXPECT_EQ(result.image.height, 17);
    EXPECT_EQ(result.image.pixels.size(), 33u * 17 * 4);
    EXPECT_EQ(result.image.pixels[3], 0xFF) << "opaque";
}

// Found by fuzzing: the JPEG decoder wrote past its Huffman tables when a
// table's symbol counts added up to more than 256, already in the size check.
TEST(ImageDecoderTest, RefusesAJpegHuffmanTableWithTooManySymbols) {
    const std::string fuzzed(
        "\xff\xd8\xff\xc4\xff\x22\x00\x01\xff\x04\x00\x00\x00\x00"
        "\x00\x00\x00\x50\xee",
        19);
    // A well-formed segment with one table of 257 symbols (counts 2 and 255).
    std::string table("\xff\xc4\x01\x14\x00", 5);  // length 2 + 1 + 16 + 257
    table += std::string(14, '\0') + std::string("\x02\xff", 2) + std::string(257, '\x01');
    const std::string crafted = std::string("\xff\xd8", 2) + table + std::string("\xff\xd9", 2);
    // The same table after a real picture's scan, where progressive JPEGs keep theirs.
    std::string afterScan = makeDemoJpeg(8, 8);
    afterScan.insert(afterScan.size() - 2, table);

    for (const std::string_view bytes :
         {std::string_view(fuzzed), std::string_view(crafted), std::string_view(afterScan)}) {
        const auto result = decodeImage(bytes);
        EXPECT_FALSE(result.ok());
        EXPECT_THAT(result.error, HasSubstr("Huffman"));
    }
}

std::string picture(const std::string& name) {
    return test::readText(std::string(HR_SOURCE_DIR) + "/tests/platform/net/pictures/" + name);
}

// Small JPEGs in pictures/: sound.jpg (baseline, from stb's writer),
// progressive.jpg (from cjpeg -progressive: Huffman tables between its ten
// scans), table2.jpg (sound.jpg with its chroma quantisation table stored as
// table 2), and two broken copies of sound.jpg: in stale_dqt.jpg the luma
// component names quantisation table 2, in stale_dht.jpg the first scan
// component names DC Huffman table 2; neither file defines a table 2. Such a
// file used to decode with the tables of the picture decoded before it.
TEST(ImageDecoderTest, JpegTablesMustBeDefinedBeforeTheScanThatUsesThem) {
    struct Case {
        const char* file;
        const char* error;  // empty: decodes
    };
    const Case cases[] = {
        {"sound.jpg", ""},
        {"progressive.jpg", ""},
        {"table2.jpg", ""},
        {"stale_dqt.jpg", "quantisation table 2, which is not defined before it"},
        {"stale_dht.jpg", "Huffman table that is not defined before it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A picture whose table 2 a stale decoder state would still hold.
        ASSERT_TRUE(decodeImage(picture("table2.jpg")).ok());
        const std::string bytes = picture(c.file);
        ASSERT_FALSE(bytes.empty());
        const auto result = decodeImage(bytes);
        if (*c.error == '\0') {
            ASSERT_TRUE(result.ok()) << result.error;
            EXPECT_EQ(result.image.pixels.size(),
                      static_cast<std::size_t>(result.image.width) * result.image.height * 4);
        } else {
            EXPECT_FALSE(result.ok());
            EXPECT_THAT(result.error, HasSubstr(c.error));
            EXPECT_TRUE(result.image.pixels.empty());
        }
    }
}

// A 4-bit BMP of one row, with a palette of black and white only.
// `offset` below 62 leaves stb a palette of a negative number of colours.
std::string twoColourBmp(std::uint8_t firstPair, std::uint8_t secondPair,
                         std::uint32_t offset = 14 + 40 + 8) {
    std::string bmp = "BM";
    putLittleEndian(bmp, 14 + 40 + 8 + 4, 4);
    putLittleEndian(bmp, 0, 4);
    putLittleEndian(bmp, offset, 4);  // pixels after the two palette entries
    putLittleEndian(bmp, 40, 4);
    putLittleEndian(bmp, 4, 4);  // 4 x 1 pixels
    putLittleEndian(bmp, 1, 4);
    putLittleEndian(bmp, 1, 2);
    putLittleEndian(bmp, 4, 2);  // bits per pixel
    for (int i = 0; i < 6; ++i) putLittleEndian(bmp, 0, 4);
    putLittleEndian(bmp, 0x000000, 4);
    putLittleEndian(bmp, 0xFFFFFF, 4);
    bmp += static_cast<char>(firstPair);
    bmp += static_cast<char>(secondPair);
    bmp += std::string(2, '\0');  // a row is padded to four bytes
    return bmp;
}

// Found by fuzzing: stb kept a palette on the stack and filled only the
// entries the file has, so pixels naming others took the stack's leftovers,
// which differ with what was decoded before.
TEST(ImageDecoderTest, BmpPixelsMustNameColoursOfTheirPalette) {
    const auto ok = decodeImage(twoColourBmp(0x01, 0x10));
    ASSERT_TRUE(ok.ok()) << ok.error;
    const std::vector<std::uint8_t> expected{0,   0,   0,   255, 255, 255, 255, 255,
                                             255, 255, 255, 255, 0,   0,   0,   255};
    EXPECT_EQ(ok.image.pixels, expected);
    struct Case {
        std::uint8_t first, second;
        std::uint32_t offset;
    };
    for (const Case& c : {Case{0x05, 0x10, 62}, Case{0x01, 0x1F, 62}, Case{0x00, 0x00, 12}}) {
        const auto refused = decodeImage(twoColourBmp(c.first, c.second, c.offset));
        EXPECT_FALSE(refused.ok());
        EXPECT_THAT(refused.error, HasSubstr("palette"));
    }
}

// A PNG's signature and header chunk, then `chunk`, then the rest of the PNG
// from `restFrom` on (its size: nothing more).
std::string withChunkAfterHeader(const std::string& png, const std::string& chunk,
                                 std::size_t restFrom) {
    const std::size_t header = 8 + 25;
    return png.substr(0, header) + chunk + png.substr(std::max(header, restFrom));
}

// Found by fuzzing: an empty first data chunk, legal in PNG, led stb into a
// zero-byte copy to a null buffer. It must decode like any other picture.
TEST(ImageDecoderTest, DecodesAPngWhoseFirstDataChunkIsEmpty) {
    const std::string png = makeDemoPng(9, 7);
    std::string emptyData;
    putBigEndian32(emptyData, 0);
    emptyData += "IDAT";
    putBigEndian32(emptyData, 0x35AF061E);  // CRC of an empty IDAT

    const auto result = decodeImage(withChunkAfterHeader(png, emptyData, 0));
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.image.pixels, decodeImage(png).image.pixels);
}

TEST(ImageDecoderTest, TakesPicturesUpToTheCapInEachDirection) {
    EXPECT_TRUE(decodeImage(makeDemoPng(4096, 1)).ok());
    EXPECT_TRUE(decodeImage(makeDemoPng(1, 4096)).ok());
}

// None of these get as far as decoding ("does not decode"): the claimed size
// alone turns them away.
TEST(ImageDecoderTest, RefusesOversizePicturesFromTheirHeaderAlone) {
    struct Case {
        const char* name;
        std::string bytes;
        int cap = kMaxPictureSidePixels;
        const char* errorPart = "exceeds";
    };
    const std::vector<Case> cases{
        {"png 8000 x 8000", pngHeader(8000, 8000)},
        {"png 4097 wide", pngHeader(4097, 1)},
        {"bmp 100000 x 100000", bmpHeader(100000, 100000)},
        {"bmp top-down 100000", bmpHeader(100000, -100000)},
        {"jpeg 65535 x 65535", jpegHeader(65535, 65535)},
        {"real png over a lowered cap", makeDemoPng(64, 32), 32},
        {"real png 4097 wide", makeDemoPng(4097, 1)},
        // Beyond what the decoder itself would ever take: its header reader
        // turns them away, which stb reports as an unknown picture.
        {"png 100000 x 100000", pngHeader(100000, 100000), kMaxPictureSidePixels, "not a picture"},
        {"png 2^31 - 1 tall", pngHeader(1, 0x7FFFFFFF), kMaxPictureSidePixels, "not a picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = decodeImage(c.bytes, c.cap);
        EXPECT_FALSE(result.ok());
        EXPECT_THAT(result.error, HasSubstr(c.errorPart));
        EXPECT_TRUE(result.image.pixels.empty());
    }
}

TEST(ImageDecoderTest, ReportsBytesThatDoNotDecode) {
    const std::string png = makeDemoPng(16, 16);
    // Found by fuzzing: stb made room for a data chunk as long as it claimed
    // before reading it, so a few bytes could take gigabytes.
    std::string hugeData;
    putBigEndian32(hugeData, 0x65656565);
    hugeData += "IDAT";
    hugeData += "only a few bytes follow";
    struct Case {
        const char* name;
        std::string bytes;
        const char* errorPart;
    };
    const std::vector<Case> cases{
        {"empty", "", "empty"},
        {"text", "1.2", "not a picture"},
        {"signature only", png.substr(0, 8), "not a picture"},
        {"header without pixels", pngHeader(64, 64), "does not decode"},
        {"cut in half", png.substr(0, png.size() / 2), "does not decode"},
        {"header within the cap, no data", pngHeader(4096, 4096), "does not decode"},
        {"zero width", pngHeader(0, 8), ""},
        {"gif, a format not taken", gifHeader(8, 8), "not a picture"},
        {"a data chunk longer than the file", withChunkAfterHeader(png, hugeData, png.size()),
         "a PNG chunk runs past the end of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = decodeImage(c.bytes);
        EXPECT_FALSE(result.ok());
        EXPECT_THAT(result.error, HasSubstr(c.errorPart));
        EXPECT_TRUE(result.image.pixels.empty());
    }
}

}  // namespace
}  // namespace hr
