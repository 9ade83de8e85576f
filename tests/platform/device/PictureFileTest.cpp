// Decoding the player's pictures: formats, row order, scaling down, orientation, and every kind of
// file that must give a log line and the placeholder instead of a crash.
#include <gtest/gtest.h>

#include <cstring>

#include "TestPictures.h"
#include "platform/core/Log.h"
#include "platform/device/PictureFile.h"

#ifdef AK_TEST_WEBP
#include <webp/encode.h>
#endif

namespace ak::test {
namespace {

// Near: JPEG moves colours a little.
void expectColour(const Texture& t, int x, int y, Rgba want, int tolerance, const std::string& what) {
    const Color c = t.getPixel(x, y);
    const int got[3] = {int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], want[i], tolerance) << what << " at " << x << "," << y << " channel " << i;
}

// The quadrant picture seen through a texture: rows bottom first, so the file's top-left is
// the texture's (0, h - 1).
void expectQuadrants(const Texture& t, int tolerance, const std::string& what) {
    const int w = t.width(), h = t.height();
    expectColour(t, 1, h - 2, {255, 0, 0, 255}, tolerance, what + " top-left");
    expectColour(t, w - 2, h - 2, {0, 255, 0, 255}, tolerance, what + " top-right");
    expectColour(t, 1, 1, {0, 0, 255, 255}, tolerance, what + " bottom-left");
    expectColour(t, w - 2, 1, {255, 255, 255, 255}, tolerance, what + " bottom-right");
}

std::vector<uint8_t> webpBytes(int w, int h, const PixelFn& fn) {
#ifdef AK_TEST_WEBP
    const std::vector<uint8_t> px = pixelsOf(w, h, fn);
    uint8_t* out = nullptr;
    const size_t n = WebPEncodeLosslessRGBA(px.data(), w, h, w * 4, &out);
    std::vector<uint8_t> bytes(out, out + n);
    WebPFree(out);
    return bytes;
#else
    return {};
#endif
}

TEST(PictureFile, PngJpegAndWebpDecodeWithTheirTopRowLast) {
    TempFolder dir("pictures_formats");
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        PictureFormat format;
        int tolerance;
    };
    std::vector<Case> cases = {
        {"a.png", pngBytes(64, 48, quadrantsOf(64, 48)), PictureFormat::Png, 0},
        {"a.jpg", jpegBytes(64, 48, quadrantsOf(64, 48)), PictureFormat::Jpeg, 24},
    };
#ifdef AK_TEST_WEBP
    cases.push_back({"a.webp", webpBytes(64, 48, quadrantsOf(64, 48)), PictureFormat::Webp, 0});
#endif
    for (Case& c : cases) {
        writeFile(dir / c.name, c.bytes);
        Picture p = decodePictureFile(dir / c.name);
        ASSERT_TRUE(p.ok()) << c.name << ": " << p.error;
        EXPECT_EQ(p.header.format, c.format) << c.name;
        EXPECT_EQ(p.width, 64);
        EXPECT_EQ(p.height, 48);
        TexturePtr t = loadPictureTexture(dir / c.name);
        EXPECT_FALSE(t->isPlaceholder()) << c.name;
        EXPECT_EQ(t->name(), (dir / c.name).string());
        expectQuadrants(*t, c.tolerance, c.name);
    }
}

TEST(PictureFile, LargePicturesAreScaledDownToTheLongestSideAllowed) {
    // 3000 x 1000: left half red, right half blue, with a transparent stripe down the middle
    // that must not darken its neighbours.
    const int w = 3000, h = 1000;
    const auto bytes = pngBytes(w, h, [](int x, int) {
        if (x >= 1490 && x < 1510) return Rgba{0, 0, 0, 0};
        return x < 1500 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
    });
    Picture p = decodePictureBytes(bytes);
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.width, 2048);
    EXPECT_EQ(p.height, 683);
    EXPECT_EQ(p.header.width, 3000);
    TexturePtr t = textureFromPicture(std::move(p), "wide");
    expectColour(*t, 10, 300, {255, 0, 0, 255}, 0, "left");
    expectColour(*t, 2040, 300, {0, 0, 255, 255}, 0, "right");
    // The column holding the edge of the stripe averages only the opaque red it covers.
    const Color edge = t->getPixel(1017, 300);
    EXPECT_LT(edge.a, 1.0f);
    EXPECT_GT(edge.a, 0.0f);
    EXPECT_NEAR(edge.r, 1.0f, 0.01f);

    PictureLimits small;
    small.maxSide = 16;
    Picture thumb = decodePictureBytes(bytes, small);
    EXPECT_EQ(thumb.width, 16);
    EXPECT_EQ(thumb.height, 5);
}

TEST(PictureFile, OrientationIsReadFromTheExifTagAndThePixelsAreLeftAsTheyAre) {
    const auto jpeg = jpegBytes(32, 16, quadrantsOf(32, 16));
    const auto png = pngBytes(32, 16, quadrantsOf(32, 16));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        PictureOrientation want;
    };
    const Case cases[] = {
        {"plain jpeg", jpeg, PictureOrientation::Normal},
        {"jpeg turned", withJpegExif(jpeg, 6), PictureOrientation::Rotate90},
        {"jpeg mirrored", withJpegExif(jpeg, 2), PictureOrientation::MirrorHorizontal},
        {"jpeg out of range", withJpegExif(jpeg, 9), PictureOrientation::Normal},
        {"png turned", withPngExif(png, 8), PictureOrientation::Rotate270},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(probePicture(c.bytes).orientation, c.want) << c.name;
        Picture p = decodePictureBytes(c.bytes);
        ASSERT_TRUE(p.ok()) << c.name << ": " << p.error;
        EXPECT_EQ(p.header.orientation, c.want) << c.name;
        EXPECT_EQ(p.width, 32) << c.name << ": not turned";
    }
    EXPECT_STREQ(pictureOrientationName(PictureOrientation::Rotate90), "Rotate90");
}

TEST(PictureFile, EveryBadFileGivesALogLineAndThePlainPlaceholder) {
    TempFolder dir("pictures_bad");
    const auto png = pngBytes(64, 64, quadrantsOf(64, 64));
    writeFile(dir / "truncated.png", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2));
    writeText(dir / "notes.png", "This is a shopping list, not a picture.\n");
    writeFile(dir / "empty.png", {});
    writeFile(dir / "old.bmp.png", bmpBytes(8, 8, quadrantsOf(8, 8)));
    // A header that claims 30000 x 30000 pixels and nothing after it.
    std::vector<uint8_t> huge(png.begin(), png.begin() + 33);
    huge[16] = 0;
    huge[17] = 0;
    huge[18] = 0x75;
    huge[19] = 0x30;
    huge[20] = 0;
    huge[21] = 0;
    huge[22] = 0x75;
    huge[23] = 0x30;
    writeFile(dir / "huge.png", huge);
    // A chunk that claims a gigabyte in a file of 60 bytes (libpng read it a byte at a time).
    std::vector<uint8_t> endless(png.begin(), png.begin() + 33);
    endless.insert(endless.end(),
                   {0x45, 0x58, 0x49, 0x46, 'e', 'X', 'I', 'f', 'I', 'I', 0x2a, 0, 8, 0, 0, 0});
    endless.insert(endless.end(), png.end() - 12, png.end());
    writeFile(dir / "endless.png", endless);
    // Cut short in a chunk's header, right after IHDR (found by the fuzzer): SDL2_image gives libpng
    // no end of file, and it read warnings from stale bytes until stopped.
    std::vector<uint8_t> cut(png.begin(), png.begin() + 33);
    cut.insert(cut.end(), {0, 0, 0, 0x57, 't', 'R', 'N', 'S'});
    writeFile(dir / "cut-in-a-chunk.png", cut);
    // A WebP header (no zero byte, so C string searches see all of it) followed by an SVG:
    // SDL2_image's own sniffing handed it to the SVG parser, which drew it.
    const std::string svg = std::string("RIFF    WEBPVP8     \x70\x02\x01\x9d\x01\x2a\x20\x01\x20\x01") +
                            " <svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'>"
                            "<rect width='4' height='4' fill='red'/></svg>";
    writeText(dir / "svg.webp", svg);
    std::filesystem::create_directories(dir / "folder.png");

    struct Case {
        std::string file;
        const char* reason;
    };
    const Case cases[] = {
        {"missing.png", "no such file"},
        {"truncated.png", "damaged PNG"},
        {"notes.png", "not a PNG, JPEG or WebP"},
        {"empty.png", "not a PNG, JPEG or WebP"},
        {"old.bmp.png", "not a PNG, JPEG or WebP"},
        {"huge.png", "too large"},
        {"endless.png", "damaged PNG"},
        {"cut-in-a-chunk.png", "damaged PNG"},
        {"svg.webp", "damaged WebP"},
        {"folder.png", "not a regular file"},
    };
    for (const Case& c : cases) {
        log::Capture logs;
        TexturePtr t = loadPictureTexture(dir / c.file);
        ASSERT_TRUE(t) << c.file;
        EXPECT_TRUE(t->isPlaceholder()) << c.file;
        EXPECT_EQ(t->getPixel(0, 0), Color::white()) << c.file << ": plain, not a checker";
        EXPECT_EQ(logs.count(log::Level::Warning), 1) << c.file;
        EXPECT_TRUE(logs.contains(c.reason)) << c.file << " should say " << c.reason;
        EXPECT_TRUE(logs.contains(c.file)) << c.file << ": the log line names the file";
    }

    // More bytes than allowed are refused before they are read.
    writeFile(dir / "big.png", png);
    PictureLimits tight;
    tight.maxFileBytes = png.size() - 1;
    EXPECT_NE(decodePictureFile(dir / "big.png", tight).error.find("more than"), std::string::npos);
    tight.maxFileBytes = png.size();
    EXPECT_TRUE(decodePictureFile(dir / "big.png", tight).ok());
}

TEST(PictureFile, HeadersCutAnywhereNeverReadPastTheirEnd) {
    // Every prefix of real headers: the probe must give the size or nothing, never garbage.
    const auto jpeg = withJpegExif(jpegBytes(40, 30, quadrantsOf(40, 30)), 6);
    const auto png = withPngExif(pngBytes(40, 30, quadrantsOf(40, 30)), 3);
    std::vector<std::vector<uint8_t>> files = {jpeg, png};
#ifdef AK_TEST_WEBP
    files.push_back(webpBytes(40, 30, quadrantsOf(40, 30)));
#endif
    for (const auto& file : files) {
        for (size_t n = 0; n <= std::min<size_t>(file.size(), 400); ++n) {
            // A copy of exactly n bytes, so a read past the end is a heap overflow under ASan.
            std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
            const PictureHeader h = probePicture(cut);
            if (h.format != PictureFormat::Unknown) {
                EXPECT_EQ(h.width, 40) << n;
                EXPECT_EQ(h.height, 30) << n;
            }
        }
        EXPECT_NE(probePicture(file).format, PictureFormat::Unknown);
    }
}

TEST(PictureFile, LocalRequestsReadFileLinksOnly) {
    TempFolder dir("pictures_request");
    writeFile(dir / "bus livery.png", pngBytes(16, 16, quadrantsOf(16, 16)));
    // The game joins "file://" and the path as it is, spaces and all.
    TexturePtr t = requestLocalPicture("file://" + (dir / "bus livery.png").string());
    EXPECT_FALSE(t->isPlaceholder());
    expectQuadrants(*t, 0, "requested");

    for (const char* url : {"https://example.org/a.png", "file://", "/no/scheme.png"}) {
        log::Capture logs;
        EXPECT_TRUE(requestLocalPicture(url)->isPlaceholder()) << url;
        EXPECT_EQ(logs.count(log::Level::Warning), 1) << url;
    }
}

}  // namespace
}  // namespace ak::test
