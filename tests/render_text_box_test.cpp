// The room a world text is given (platform/draw/TextBox.h) holds what the game's font draws:
// every text of the battle, in both languages, measured by the font itself.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/draw/Render.h"
#include "platform/draw/TextBox.h"

namespace tf {
namespace {

constexpr const char* kFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
constexpr int kEm = 200;  // pixels, large enough that rounding to pixels is lost

TEST(RenderTextBox, TheEstimateCoversWhatTheFontDrawsWithoutWastingRoom) {
  for (const char* path : kFonts)
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "the game's font is not installed: " << path;
  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  const std::string texts[] = {"CRIT!",   "STUNNED",    "DISARMED", "BURNING",  "REVIVED",     "КРИТ!",
                               "ОГЛУШЁН", "ОБЕЗОРУЖЕН", "ГОРИТ",    "ВОСКРЕС",  "!1234567890", "+567890",
                               "1111",    "!88",        "WWMM",     "ЖШЩЮЫФЦД", "Hit a dummy", "все ёлки"};
  for (int bold = 0; bold < 2; ++bold) {
    TTF_Font* font = TTF_OpenFont(kFonts[bold], kEm);
    ASSERT_TRUE(font) << TTF_GetError();
    for (const std::string& text : texts) {
      int w = 0, h = 0;
      ASSERT_EQ(TTF_SizeUTF8(font, text.c_str(), &w, &h), 0);
      const float estimate = TextAdvanceEms(text, bold == 1) * kEm;
      EXPECT_GE(estimate, static_cast<float>(w)) << text << (bold ? " bold" : "");
      EXPECT_LT(estimate, 1.3f * static_cast<float>(w)) << text << (bold ? " bold" : "") << ": room to spare";
    }
    // A text is drawn centred on its anchor's height, a line of the font's height; the box's
    // band holds every capital's and digit's ink.
    TextMesh t;
    t.text = "H";
    t.characterSize = kEm;
    const WorldBox band = TextBoxAt(t, {0, 0}, 1);
    const float baseline = static_cast<float>(TTF_FontHeight(font)) / 2 - static_cast<float>(TTF_FontAscent(font));
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    for (const char c : std::string("HEOS0123456789")) {
      ASSERT_EQ(TTF_GlyphMetrics(font, static_cast<Uint16>(c), &minx, &maxx, &miny, &maxy, &advance), 0);
      EXPECT_LE(baseline + static_cast<float>(maxy), band.y1) << c << ": its top";
      EXPECT_GE(baseline + static_cast<float>(miny), band.y0) << c << ": its foot";
    }
    TTF_CloseFont(font);
  }
  TTF_Quit();
}

TEST(RenderTextBox, TheBoxFollowsTheAlignmentSizeAndOutline) {
  TextMesh t;
  t.text = "88";
  t.characterSize = 2;
  t.alignment = "left";
  const WorldBox left = TextBoxAt(t, {10, 5}, 1);
  EXPECT_FLOAT_EQ(left.x0, 10);
  EXPECT_NEAR(left.Width(), TextAdvanceEms("88", false) * 2, 1e-5f);
  EXPECT_NEAR(left.y0 + left.y1, 10, 1e-5f) << "centred on the anchor's height";
  t.alignment = "center";
  const WorldBox centre = TextBoxAt(t, {10, 5}, 0.5f);
  EXPECT_NEAR(centre.x0 + centre.x1, 20, 1e-5f);
  EXPECT_NEAR(centre.Width(), left.Width() / 2, 1e-5f) << "half the size";
  t.alignment = "right";
  EXPECT_FLOAT_EQ(TextBoxAt(t, {10, 5}, 1).x1, 10);
  t.outline = {0, 0, 0, 1};
  t.outlineWidth = 0.1f;
  const WorldBox rimmed = TextBoxAt(t, {10, 5}, 1);
  EXPECT_NEAR(rimmed.x1, 10.2f, 1e-5f) << "the outline, a tenth of an em of 2, on each side";
  EXPECT_NEAR(rimmed.Height(), left.Height() + 0.4f, 1e-5f);
}

}  // namespace
}  // namespace tf
