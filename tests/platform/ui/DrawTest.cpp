// What widgets add to the overlay: filled images and text laid out with DejaVuSans.
#include <cmath>
#include <numeric>

#include "UiTestSupport.h"
#include "platform/core/Log.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace ak::test {
namespace {

using FillTest = UiFixture;

// Sums the areas of the quads one by one, so quads that overlap count twice. The radial test
// relies on this: the sum matches the expected share only if the rows of a sweep neither overlap
// nor leave gaps.
float area(const UiBatch& b) {
    float a = 0;
    for (const UiQuad& q : b.quads()) a += q.rect.width * q.rect.height;
    return a;
}

// One widget of 200 by 100 at (100, 50) is refilled for each case, and the rectangle and the uv
// must shrink together so that the picture is cut, not squeezed. Y and v both grow upwards: a
// quarter filled from the top starts at 50 + 75 = 125 and at v 0.75.
TEST_F(FillTest, EdgeFillsShowTheirShareOfThePicture) {
    Image* img = widget("Bar", {100, 50, 200, 100})->getComponent<Image>();
    img->sprite.texture = Texture::create(64, 32);
    img->type = Image::Type::Filled;
    img->fillAmount = 0.25f;
    struct Case {
        Image::FillMethod method;
        int origin;
        Rect rect, uv;
    };
    const Case cases[] = {
        {Image::FillMethod::Horizontal, Image::Left, {100, 50, 50, 100}, {0, 0, 0.25f, 1}},
        {Image::FillMethod::Horizontal, Image::Right, {250, 50, 50, 100}, {0.75f, 0, 0.25f, 1}},
        {Image::FillMethod::Vertical, Image::Top, {100, 125, 200, 25}, {0, 0.75f, 1, 0.25f}},
    };
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        UiBatch batch;
        ui.draw(batch);
        ASSERT_EQ(batch.size(), 1u);
        EXPECT_EQ(batch.quads()[0].rect, c.rect);
        EXPECT_EQ(batch.quads()[0].uv, c.uv);
        EXPECT_EQ(batch.quads()[0].texture, img->sprite.texture);
    }
    // A fill of zero must add no quad at all, not one of zero width.
    img->fillAmount = 0;
    UiBatch none;
    ui.draw(none);
    EXPECT_EQ(none.size(), 0u);
    img->fillAmount = 7;  // read as full
    UiBatch full;
    ui.draw(full);
    EXPECT_EQ(full.quads()[0].rect, (Rect{100, 50, 200, 100}));
}

// The square's area is 10000, so a sweep of `amount` should cover 10000 times that share. An
// eighth clockwise from the top is the triangle between centre, top middle and top-right corner:
// 50 * 50 / 2 = 1250.
TEST_F(FillTest, RadialFillsSweepFromTheirOrigin) {
    Image* img = widget("Gauge", {0, 0, 100, 100})->getComponent<Image>();
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Radial360;
    img->fillOrigin = Image::RadialTop;
    struct Case {
        float amount;
        bool clockwise;
        float area;
        Rect inside;  // every row drawn lies in here
    };
    const Case cases[] = {
        {0.125f, true, 1250, {50, 50, 50, 50}},  // to the top-right corner
        {0.25f, true, 2500, {50, 50, 50, 50}},  {0.5f, true, 5000, {50, 0, 50, 100}},
        {0.25f, false, 2500, {0, 50, 50, 50}},  {0.75f, true, 7500, {0, 0, 100, 100}},
    };
    for (const Case& c : cases) {
        img->fillAmount = c.amount;
        img->fillClockwise = c.clockwise;
        UiBatch batch;
        ui.draw(batch);
        EXPECT_NEAR(area(batch), c.area, 1.0f) << c.amount;
        // Area alone cannot tell a clockwise quarter from a counter-clockwise one, as both give
        // 2500. The bounds can: one lies in the top-right quadrant, the other in the top-left.
        for (const UiQuad& q : batch.quads()) {
            EXPECT_GE(q.rect.x, c.inside.x - 1e-3f);
            EXPECT_LE(q.rect.xMax(), c.inside.xMax() + 1e-3f);
            EXPECT_GE(q.rect.y, c.inside.y - 1e-3f);
            EXPECT_LE(q.rect.yMax(), c.inside.yMax() + 1e-3f);
        }
    }
}

// The quad carries an upright rectangle and a separate angle, so the rectangle has to be placed
// around the turned centre already. The draw order matters too, since the quads are picked by
// index.
TEST_F(FillTest, ATurnedWidgetDrawsTurnedAndRawImagesShowTheirTexture) {
    SceneObject* w = widget("Wheel", {100, 100, 80, 40});
    w->transform().setLocalEulerAngles({0, 0, 30});
    RawImage* raw = widget("View", {300, 300, 64, 64})->addComponent<RawImage>();
    raw->texture = Texture::create(8, 8, Color::red());
    raw->uvRect = {0, 0, 0.5f, 0.5f};
    UiBatch batch;
    ui.draw(batch);
    ASSERT_EQ(batch.size(), 3u);  // the wheel, the view's own image, the raw image
    const UiQuad& q = batch.quads()[0];
    EXPECT_NEAR(q.rotation, 30.0f, 1e-3f);
    // Turned about the pivot at its lower-left corner: the centre moves accordingly.
    const Vector2 c{q.rect.x + q.rect.width / 2, q.rect.y + q.rect.height / 2};
    // The centre lies (40, 20) from the pivot before turning. Turned by 30 degrees that offset
    // becomes about (24.64, 37.32), which puts the centre near (124.64, 137.32).
    const float a = 30 * kDeg2Rad;
    EXPECT_NEAR(c.x, 100 + 40 * std::cos(a) - 20 * std::sin(a), 1e-3f);
    EXPECT_NEAR(c.y, 100 + 40 * std::sin(a) + 20 * std::cos(a), 1e-3f);
    EXPECT_EQ(batch.quads()[2].texture, raw->texture);
    EXPECT_EQ(batch.quads()[2].uv, (Rect{0, 0, 0.5f, 0.5f}));
}

struct TextTest : UiFixture {
    // Advance widths of DejaVuSans in font units (2048 to the em), read from its hmtx table.
    static constexpr float kUnits = 2048;
    // A label made this way draws glyphs only, with no image quad behind them; the test that
    // counts two quads for "A B" depends on it. The default box is 400 by 100 with its lower-left
    // corner at the origin.
    Text* label(const std::string& s, int size, Rect r = {0, 0, 400, 100}) {
        Text* t = widget("Label", r, nullptr, false)->addComponent<Text>();
        t->text = s;
        t->fontSize = size;
        return t;
    }
};

// Expected widths are sums of font units, scaled by size / 2048. "Hello" is 5191 units, so at size
// 20 it measures 5191 * 20 / 2048, about 50.69. Leading spaces count in full, and a text of
// several lines is as wide as its widest one.
TEST_F(TextTest, WidthsComeFromTheFontsAdvancesAndKerning) {
    struct Case {
        const char* text;
        float units;
    };
    const Case cases[] = {
        {"Hello", 1540 + 1260 + 569 + 569 + 1253},
        {"AVA", 3 * 1401 - 2 * 131},  // A-V and V-A kern by -131
        {"Te", 1251 + 1260 - 348},
        {"   45", 3 * 651 + 2 * 1303},
        {"Hello\nHi", 1540 + 1260 + 569 + 569 + 1253},  // the wider line
    };
    for (const Case& c : cases) {
        Text* t = label(c.text, 20);
        EXPECT_NEAR(t->preferredWidth(), c.units * 20 / kUnits, 1e-3f) << c.text;
        t->object().setActive(false);
    }
    // Figures share one width, so numbers do not jiggle as they change.
    EXPECT_FLOAT_EQ(label("11111", 32)->preferredWidth(), label("88888", 32)->preferredWidth());
}

// Line height is ascent plus descent, 1901 + 483 units, which at size 20 gives about 23.28. The
// first baseline sits one ascent below the top of the box, and the next a full line height lower.
TEST_F(TextTest, LinesBreakAtNewlinesAndWrapAtSpacesAndAlign) {
    Text* t = label("Hello\nHi", 20);
    TextLayout two = t->layout();
    ASSERT_EQ(two.lines.size(), 2u);
    const float lh = two.height / 2;
    EXPECT_NEAR(lh, (1901 + 483) * 20 / kUnits, 1e-3f);
    EXPECT_NEAR(two.lines[0].baseline - two.lines[1].baseline, lh, 1e-4f);
    EXPECT_NEAR(two.lines[0].baseline, 100 - 1901 * 20 / kUnits, 1e-3f);  // top-left of a 100-high box

    const float hello = (1540 + 1260 + 569 + 569 + 1253) * 20 / kUnits;
    const float space = 651 * 20 / kUnits;
    // The box holds two words and the space between them with one pixel to spare, so the third
    // word has to wrap. The 11 glyphs of the first line are 5 + 1 + 5: the space at the break
    // counts neither as a glyph nor in the width.
    Text* w = label("Hello Hello Hello", 20, {0, 0, hello * 2 + space + 1, 100});
    TextLayout wrapped = w->layout();
    ASSERT_EQ(wrapped.lines.size(), 2u);
    EXPECT_NEAR(wrapped.lines[0].width, hello * 2 + space, 1e-3f);  // "Hello Hello" fits, the space goes
    EXPECT_EQ(wrapped.lines[0].glyphCount, 11u);
    EXPECT_EQ(wrapped.lines[1].glyphCount, 5u);
    EXPECT_NEAR(wrapped.lines[1].width, hello, 1e-3f);
    // A word longer than the line breaks where it must.
    Text* narrow = label("Hello", 20, {0, 0, hello / 2, 100});
    EXPECT_EQ(narrow->layout().lines.size(), 3u);
    // With horizontal overflow the same text in the same box is no longer wrapped, so it stays on
    // one line.
    w->horizontalOverflow = Text::Overflow::Overflow;
    EXPECT_EQ(w->layout().lines.size(), 1u);

    // Both trailing newlines open a line, so the block is three lines high although two are empty.
    // That moves the digits up when the block is centred: the first baseline is 150 + 52.38 -
    // 27.85, about 174.54. The right edge is 10 + 200 = 210.
    Text* speed = label("   45\n\n", 30, {10, 0, 200, 300});
    speed->alignment = TextAnchor::MiddleRight;
    TextLayout s = speed->layout();
    ASSERT_EQ(s.lines.size(), 3u);
    EXPECT_NEAR(s.lines[0].x + s.lines[0].width, 210, 1e-3f);
    EXPECT_NEAR(s.height, 3 * (1901 + 483) * 30 / kUnits, 1e-3f);
    EXPECT_NEAR(s.lines[0].baseline, 150 + s.height / 2 - 1901 * 30 / kUnits, 1e-3f);
}

// The space moves the pen but adds no quad, so three characters give two quads. The box spans y
// 100 to 150, and the glyphs may pass its top by half a pixel at most.
TEST_F(TextTest, TextDrawsAGlyphPerVisibleCharacter) {
    Text* t = label("A B", 24, {100, 100, 300, 50});
    t->color = Color::red();
    UiBatch batch;
    ui.draw(batch);
    ASSERT_EQ(batch.size(), 2u);
    for (const UiQuad& q : batch.quads()) {
        ASSERT_TRUE(q.texture);
        EXPECT_EQ(q.color, Color::red());
        EXPECT_GT(q.rect.width, 5.0f);
        EXPECT_LT(q.rect.yMax(), 150.5f);
    }
    EXPECT_LT(batch.quads()[0].rect.xMax(), batch.quads()[1].rect.x);
    // The glyph's picture is in the atlas: some of its pixels are opaque.
    const UiQuad& a = batch.quads()[0];
    const auto& tex = *a.texture;
    int opaque = 0;
    // The uv rectangle is a fraction of the atlas, so it is multiplied by the atlas size to get
    // the pixels to look at. Only this glyph's cell is counted; opaque pixels of other glyphs
    // would prove nothing.
    for (int y = int(a.uv.y * tex.height()); y < int((a.uv.y + a.uv.height) * tex.height()); ++y)
        for (int x = int(a.uv.x * tex.width()); x < int((a.uv.x + a.uv.width) * tex.width()); ++x)
            opaque += tex.getPixel(x, y).a > 0.9f;
    EXPECT_GT(opaque, 20);
}

// The capture starts before the font name is set, so it sees the first failed load. Two draws and
// a width query then use the same missing font, and each message must still appear exactly once.
TEST_F(TextTest, AMissingFontIsLoggedOnceAndDrawnWithTheBuiltInFont) {
    log::Capture cap;
    Text* t = label("Tiket", 20);
    t->font = "NoSuchFont";
    UiBatch batch;
    ui.draw(batch);
    ui.draw(batch);
    EXPECT_GT(batch.size(), 0u);
    EXPECT_GT(t->preferredWidth(), 0.0f);
    EXPECT_EQ(cap.countContaining("Font 'NoSuchFont' cannot be read"), 1);
    EXPECT_EQ(cap.countContaining("Font 'NoSuchFont': using the font built into the game"), 1);

    // Bytes that are no font give null and a log line naming the font, so callers of `fromBytes`
    // have to check the result.
    auto notAFont = Font::fromBytes(std::vector<uint8_t>(40, 0xAB), "Garbage");
    EXPECT_EQ(notAFont, nullptr);
    EXPECT_TRUE(cap.contains("Font 'Garbage' is not a TrueType font"));
}

TEST(Utf8Test, BrokenBytesBecomeReplacementCharacters) {
    EXPECT_EQ(decodeUtf8("a\xc3\xa9\xe2\x80\x94"), (std::vector<uint32_t>{'a', 0xE9, 0x2014}));
    // The literal is split because a hex escape takes in every hex digit that follows, and 'b' is
    // one. The stray 0xFF and the cut-off 0xC3 at the end each become one U+FFFD, while the 'b'
    // between them survives.
    EXPECT_EQ(decodeUtf8("\xff"
                         "b\xc3"),
              (std::vector<uint32_t>{0xFFFD, 'b', 0xFFFD}));
}

}  // namespace
}  // namespace ak::test
