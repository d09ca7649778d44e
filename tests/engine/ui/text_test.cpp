// Text shaping with the DejaVu faces the build lays out: glyph coverage,
// line height, fractional sizes, wrapping, line breaks and spans.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/text_layout.h"
#include "util/utf8.h"

using namespace brunvalder::engine::ui;
namespace utf8 = brunvalder::utf8;

namespace {

// gtest builds a fresh fixture for each test, so a font that one test loads, such as the missing
// one further down, is unknown to the next.
class TextTest : public ::testing::Test {
 protected:
  // BV_BINARY_DIR is a macro from the build; font paths are then given relative to the assets
  // directory below it.
  TextTest() : fonts(std::string(BV_BINARY_DIR) + "/assets") {
    regular = fonts.load("fonts/DejaVuSans.ttf");
    bold = fonts.load("fonts/DejaVuSans-Bold.ttf");
  }
  ShapedText shape(std::string_view s, float size, std::optional<float> wrap = std::nullopt,
                   LineBreak lb = LineBreak::WordBoundary, FontHandle f = {}) {
    // A handle with id 0, which is what the default argument gives, stands for the regular face.
    // Only a non-zero handle reaches the shaper as it is.
    const TextSection sec{s, f.id ? f : regular, size};
    return shape_text(fonts, std::span(&sec, 1), 1.2f, lb, wrap);
  }
  // Measures without wrapping. The wrapping tests take their limits from such measurements instead
  // of fixed pixel counts, so they don't depend on the exact advances of the font.
  float width(std::string_view s, float size, FontHandle f = {}) { return shape(s, size, std::nullopt, LineBreak::WordBoundary, f).size.w; }
  Fonts fonts;
  FontHandle regular, bold;
};

// The lines' texts (the code points each line holds).
std::vector<std::string> line_texts(const ShapedText& t, std::string_view text) {
  // A line's begin and end count code points, not bytes. In "Ketchup-Öl" the l is code point 9 but
  // byte 10, so the text is decoded before it is cut and each piece is encoded again.
  const std::u32string cps = utf8::decode(text);
  std::vector<std::string> out;
  // The range is half open. What a break swallows lies between one line's end and the next line's
  // begin, and so shows up in neither string.
  for (const TextLine& l : t.lines) out.push_back(utf8::encode(std::u32string_view(cps).substr(l.begin, l.end - l.begin)));
  return out;
}

// A "/" or "·" standing alone as the first or last word of a line.
bool lone_mark_at_edge(std::string_view line) {
  // Without a space both searches give npos: substr then returns the whole line as the first word,
  // and the conditional below picks the whole line as the last. A line that is nothing but a mark
  // is therefore caught too.
  const auto first = line.find(' '), last = line.rfind(' ');
  for (std::string_view word : {line.substr(0, first), last == std::string_view::npos ? line : line.substr(last + 1)})
    if (word == "/" || word == "·" || word == "/,") return true;
  return false;
}

}  // namespace

TEST_F(TextTest, EveryGlyphTheGameWritesRendersInBothFaces) {
  // These must stop the test. An unloaded font falls back to a loaded face, so the loop below
  // could pass for one face on the glyphs of the other.
  ASSERT_TRUE(fonts.loaded(regular));
  ASSERT_TRUE(fonts.loaded(bold));
  // No blanks in this list: each character is expected to give a picture, which a space would not.
  const std::u32string chars = utf8::decode("äöüßÄÖÜẞ–—·▲▼●○✓✗„“”‚‘’×☑☐▶◀…€°±«»");
  for (FontHandle f : {regular, bold})
    for (char32_t c : chars) {
      SCOPED_TRACE(utf8::encode(std::u32string(1, c)) + (f == bold ? " bold" : " regular"));
      const GlyphMetrics g = fonts.glyph(f, c);
      // Index 0 is the font's own "missing glyph" box in TrueType, so a non-zero index means the
      // character is really covered.
      EXPECT_NE(g.glyph, 0u);
      EXPECT_GT(g.advance, 0.0f);
      // The raster call takes the face named in the metrics rather than f, because a glyph index
      // has meaning only within its own face.
      EXPECT_NE(fonts.raster(g.face, g.glyph, 17.3f), nullptr) << "no ink";
    }
}

TEST_F(TextTest, LineHeightAndFractionalSizes) {
  // A line break at the end opens one more, empty line: "A\n" has 2 lines and "\n\n" has 3.
  struct Case {
    const char* text;
    float size;
    int lines;
  } cases[] = {{"A", 10, 1}, {"A\nB", 10, 2}, {"A\n", 13.7f, 2}, {"\n\n", 8, 3}, {"Zeit 00:00", 10.5f, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ShapedText t = shape(c.text, c.size);
    ASSERT_EQ(t.lines.size(), size_t(c.lines));
    // For "A\n" at 13.7 px this is 2 * 13.7 * 1.2 = 32.88: an empty line is as high as a written
    // one.
    EXPECT_NEAR(t.size.h, c.lines * c.size * 1.2f, 1e-3f);
    for (const TextLine& l : t.lines) {
      // Holds for empty lines as well, so they need a baseline even though no glyph sits on it.
      EXPECT_GT(l.baseline, l.top);
      EXPECT_LT(l.baseline, l.top + l.height);
    }
  }
  // Empty text takes no room at all, unlike a lone line break.
  EXPECT_EQ(shape("", 14).size.w, 0.0f);
  EXPECT_EQ(shape("", 14).size.h, 0.0f);
  // Layout scales linearly with the size, so a pulsing size never reflows oddly.
  const float w10 = shape("Frisch aus der Fritteuse!", 10).size.w;
  EXPECT_NEAR(shape("Frisch aus der Fritteuse!", 13.6f).size.w, w10 * 1.36f, 1e-3f);
  // Rules out that the scaling check above passed by comparing zero with zero.
  EXPECT_GT(w10, 50.0f);
}

TEST_F(TextTest, WordWrapAtTheAvailableWidth) {
  // Both limits are measured at the size used below, so each case sits right at the edge between
  // fitting and breaking.
  const float ab = shape("Gold und", 14).size.w;
  const float full = shape("Gold und Ketchup", 14).size.w;
  // The limit is inclusive: the exact full width keeps one line, half a pixel less gives two. At
  // zero width the three words still stay whole, one per line, and NoWrap ignores the 10 px
  // altogether.
  struct Case {
    std::string name;
    std::optional<float> wrap;
    LineBreak lb;
    int lines;
  } cases[] = {
      {"no width: one line", std::nullopt, LineBreak::WordBoundary, 1},
      {"exactly the full width", full, LineBreak::WordBoundary, 1},
      {"just under the full width", full - 0.5f, LineBreak::WordBoundary, 2},
      {"width of the first two words", ab + 0.001f, LineBreak::WordBoundary, 2},
      {"zero width: a word per line", 0.0f, LineBreak::WordBoundary, 3},
      {"never wrapped", 10.0f, LineBreak::NoWrap, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ShapedText t = shape("Gold und Ketchup", 14, c.wrap, c.lb);
    EXPECT_EQ(t.lines.size(), size_t(c.lines));
  }
  // The break swallows the space: the line width excludes it, the next line starts at x = 0.
  const ShapedText t = shape("Gold und Ketchup", 14, ab + 0.001f);
  ASSERT_EQ(t.lines.size(), 2u);
  EXPECT_NEAR(t.lines[0].width, ab, 1e-3f);
  EXPECT_EQ(t.glyphs.back().line, 1);
  EXPECT_EQ(t.glyphs[8 - 1].line, 1);  // 'K' after "Goldund" (spaces carry no glyph)
  EXPECT_EQ(t.glyphs[8 - 1].x, 0.0f);
  // A word wider than the width stays whole; trailing spaces do not count.
  EXPECT_EQ(shape("Einheitenproduktion", 14, 20.0f).lines.size(), 1u);
  // The three blanks at the end add nothing, so a centred or right-aligned line is not pushed
  // aside by them.
  EXPECT_NEAR(shape("Gold   ", 14).size.w, shape("Gold", 14).size.w, 1e-4f);
  // Inside a word, a hyphen is a break opportunity.
  const float kw = shape("Ketchup-", 14).size.w;
  // One pixel more than "Ketchup-" leaves no room for "Öl". The hyphen stays on the first line, as
  // its width shows, whereas a space at a break is dropped from the width.
  const ShapedText h = shape("Ketchup-Öl", 14, kw + 1.0f);
  ASSERT_EQ(h.lines.size(), 2u);
  EXPECT_NEAR(h.lines[0].width, kw, 1e-3f);
}

TEST_F(TextTest, SpansContinueTheLineWithTheirOwnSizes) {
  const std::vector<TextSection> secs = {{"Chat: ", regular, 15}, {"hal", regular, 15}, {"lo", bold, 20}, {"!", regular, 15}};
  const ShapedText t = shape_text(fonts, secs, 1.2f, LineBreak::WordBoundary, std::nullopt);
  ASSERT_EQ(t.lines.size(), 1u);
  EXPECT_NEAR(t.size.h, 20 * 1.2f, 1e-4f);  // the largest size on the line
  std::vector<int> sections;
  // Starts below zero so that a first glyph at x = 0 passes the strict comparison.
  float last_x = -1;
  for (const auto& g : t.glyphs) {
    sections.push_back(g.section);
    EXPECT_GT(g.x, last_x);  // one line, left to right
    last_x = g.x;
  }
  // One entry per glyph, and blanks have none: "Chat: " gives five zeros, "hal" three ones, "lo"
  // two twos and "!" one three.
  EXPECT_EQ(sections, (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 3}));
  // Glyph 8 comes after 5 of "Chat:" and 3 of "hal", so it is the l of "lo", the first one at 20
  // px.
  EXPECT_EQ(t.glyphs[8].size, 20.0f);
  // A missing font file falls back to a loaded face instead of dropping the text.
  const FontHandle missing = fonts.load("fonts/gibt-es-nicht.ttf");
  EXPECT_FALSE(fonts.loaded(missing));
  EXPECT_GT(shape("Hallo", 14, std::nullopt, LineBreak::WordBoundary, missing).size.w, 0.0f);
  EXPECT_EQ(fonts.load("fonts/gibt-es-nicht.ttf"), missing);  // reported once, same handle
}

TEST_F(TextTest, CentredLines) {
  const ShapedText t = shape("kurz\netwas länger", 14);
  ASSERT_EQ(t.lines.size(), 2u);
  // The text's width is that of its widest line, here the second, which therefore has no room left
  // to shift.
  const float box = t.size.w;
  EXPECT_NEAR(line_offset(t.lines[1], TextJustify::Center, box), 0.0f, 1e-4f);
  // Centring takes half of the free room and right alignment all of it: in a box of 80 a line of
  // 30 would start at 25 or at 50.
  EXPECT_NEAR(line_offset(t.lines[0], TextJustify::Center, box), (box - t.lines[0].width) / 2, 1e-4f);
  EXPECT_NEAR(line_offset(t.lines[0], TextJustify::Right, box), box - t.lines[0].width, 1e-4f);
}

TEST_F(TextTest, LinesBreakWithoutLeavingFragments) {
  struct Case {
    const char* what;
    const char* text;
    // A wrap that simply filled the line would break right after this prefix. The expected lines
    // show where the break goes instead: "Schlachtruf (44" would fit, yet the whole "(44 s)" moves
    // down.
    const char* fits;  // the wrap width is this prefix's width
    std::vector<std::string> lines;
    float size = 14;
    bool in_bold = false;
  } cases[] = {
      {"a number keeps its unit, a short parenthesis stays whole", "Schlachtruf (44 s)", "Schlachtruf (44",
       {"Schlachtruf", "(44 s)"}, 10, true},
      {"a Roman numeral stays with its word", "Erforscht: Waffen I, Plattenrüstung I", "Erforscht: Waffen I, Plattenrüstung",
       {"Erforscht: Waffen I,", "Plattenrüstung I"}},
      {"a number keeps the word it counts", "Ganzes Vorkommen: 9880 von 10400 Gold in 8 Goldadern",
       "Ganzes Vorkommen: 9880 von 10400 Gold in 8", {"Ganzes Vorkommen: 9880 von 10400 Gold in", "8 Goldadern"}},
      {"items apart by wide gaps stay whole", "Schaden 5    Reichweite 3    Tempo 9    nur Bodenziele",
       "Schaden 5    Reichweite 3    Tempo 9    nur", {"Schaden 5    Reichweite 3    Tempo 9", "nur Bodenziele"}},
      {"a command's slash is no break", "Befehle beginnen mit /, z.B. /hilfe", "Befehle beginnen mit /, z.B. /",
       {"Befehle beginnen mit /, z.B.", "/hilfe"}},
      {"a list breaks at its separator, which is not drawn",
       "/geld <Menge> · /ketchup <Menge> · /forschung alle · /bauen (alle Baustellen fertig) · /heilen · /töten (Auswahl)",
       "/geld <Menge> · /ketchup <Menge> · /forschung alle · /bauen (alle Baustellen fertig) · /",
       {"/geld <Menge> · /ketchup <Menge> · /forschung alle · /bauen (alle Baustellen fertig)", "/heilen · /töten (Auswahl)"}},
      {"a cost line breaks between its items", "165 · 30 Ketchup-Öl · 2▲", "165 · 30 Ketchup-Öl · 2",
       {"165 · 30 Ketchup-Öl", "2▲"}, 10},
      {"the separator wins over a later break in a word", "WASD / Pfeiltasten / Bildschirmrand: Kamera · Q/E: drehen",
       "WASD / Pfeiltasten / Bildschirmrand: Kamera · Q/", {"WASD / Pfeiltasten / Bildschirmrand: Kamera", "Q/E: drehen"}},
      {"a lone slash binds its neighbours", "WASD / Pfeiltasten", "WASD /", {"WASD / Pfeiltasten"}},
      {"a parenthesis moves down whole", "Letzten Auftrag abbrechen (volle Erstattung).", "Letzten Auftrag abbrechen (volle",
       {"Letzten Auftrag abbrechen", "(volle Erstattung)."}},
      {"no break beside a digit", "Langsames Belagerungsgerät: 2,5-facher Schaden", "Langsames Belagerungsgerät: 2,5-",
       {"Langsames Belagerungsgerät:", "2,5-facher Schaden"}},
      {"... nor inside a fraction", "Leben 63/63", "Leben 63/", {"Leben", "63/63"}},
      {"a slash inside a word still breaks", "Linksklick/Ziehen: auswählen", "Linksklick/Ziehen:",
       {"Linksklick/Ziehen:", "auswählen"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FontHandle f = c.in_bold ? bold : regular;
    // The limit must be measured with the same size and face as the text, or the break would be
    // tried at another place. The half pixel absorbs rounding and is too little for a further
    // character.
    const ShapedText t = shape(c.text, c.size, width(c.fits, c.size, f) + 0.5f, LineBreak::WordBoundary, f);
    const std::vector<std::string> lines = line_texts(t, c.text);
    EXPECT_EQ(lines, c.lines);
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_FALSE(lone_mark_at_edge(lines[i])) << lines[i];
      // Each of these texts has a proper place to break, so no line may be marked as broken for
      // want of a better one.
      EXPECT_FALSE(t.lines[i].last_resort) << lines[i];
    }
    // Only a separator at a break is left out.
    const size_t dots_drawn = std::count_if(t.glyphs.begin(), t.glyphs.end(),
                                            [&](const PositionedGlyph& g) { return g.glyph == fonts.glyph(f, U'·').glyph; });
    // The line texts leave out a separator swallowed by a break, and the glyphs must agree. "165 ·
    // 30 Ketchup-Öl · 2▲" has two dots, but its lines keep one, so just one may be drawn.
    size_t dots_kept = 0;
    for (const std::string& l : lines)
      for (size_t p = l.find("·"); p != std::string::npos; p = l.find("·", p + 1)) ++dots_kept;
    EXPECT_EQ(dots_drawn, dots_kept);
  }
}

TEST_F(TextTest, GluedPlacesBreakOnlyWhenNothingElseFits) {
  // Too narrow for "(44 s)": the parenthesis breaks after all, and the line says so.
  const ShapedText t = shape("(44 s)", 10, width("(44", 10) + 0.5f);
  EXPECT_EQ(line_texts(t, "(44 s)"), (std::vector<std::string>{"(44", "s)"}));
  // The mark belongs to the line that ends at the forced break, not to the one that begins there.
  EXPECT_TRUE(t.lines[0].last_resort);
  EXPECT_FALSE(t.lines[1].last_resort);
  // A word the width cannot hold stays whole and sticks out.
  const ShapedText w = shape("Häuptlingsfeste", 10, 40.0f, LineBreak::WordBoundary, bold);
  ASSERT_EQ(w.lines.size(), 1u);
  // The reported width is the real one and is not cut down to the limit, so a caller can tell that
  // the word overflows.
  EXPECT_GT(w.size.w, 40.0f);
}
