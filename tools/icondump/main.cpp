// icondump: draws every icon of the set and writes them as one contact sheet
// PNG, one family per row (commands; the unit-kind glyphs in three rows; per
// faction its emblem and hero abilities in the faction colour; research).
// `--scale N` enlarges the sheet by whole pixels; `--check` reads the file
// back and checks every cell against its drawing.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/png/png.h"
#include "icons/icons.h"
#include "util/numeric.h"

namespace icons = brunvalder::icons;

namespace {

constexpr uint32_t kCell = 80;  // 64-pixel icon and an 8-pixel frame
// This sets the sheet's width. Glyph rows break after 7 cells, so their last two places stay bare
// background.
constexpr uint32_t kColumns = 9;

struct Rgb {
  uint8_t r, g, b;
};
constexpr Rgb kBackground = {24, 27, 33};
constexpr Rgb kCellBackground = {44, 49, 58};
constexpr Rgb kWhite = {255, 255, 255};
// "Menschen", "Orks", "Elfen"
constexpr Rgb kFactionColour[3] = {{242, 199, 82}, {255, 107, 64}, {102, 255, 153}};

// The position is counted in cells, not pixels. Drawing and checking both derive their pixels from
// it, so they must use the same scale.
struct Cell {
  icons::IconKey key;
  uint32_t row, column;
  Rgb tint;
};

// Places the icons in the order of kDrawnIconKeys. The keys of a family must stand together there,
// because every change of family opens a new row.
std::vector<Cell> layout() {
  std::vector<Cell> cells;
  uint32_t row = 0, column = 0;
  uint8_t last_family = 255;
  for (const icons::IconKey& key : icons::kDrawnIconKeys) {
    // Families: commands, glyphs, faction pictures, research.
    const uint8_t family = key.category == icons::category::kGlyph          ? 1
                           : key.category == icons::category::kEmblem ||
                                     key.category == icons::category::kHeroAbility ? 2
                           : key.category == icons::category::kResearch    ? 3
                                                                            : 0;
    const uint32_t width = family == 1 ? 7 : kColumns;
    // The break is tested before placing, so a full row is followed by a new one only if another
    // icon comes. The test for empty cells keeps the first icon on row 0, although its family
    // differs from the start value.
    if (!cells.empty() && (family != last_family || column == width)) {
      ++row;
      column = 0;
    }
    last_family = family;
    Rgb tint = kWhite;
    // An emblem carries its faction in index, a hero ability in faction. Either must be below 3,
    // the size of the colour table.
    if (key.category == icons::category::kEmblem) tint = kFactionColour[key.index];
    if (key.category == icons::category::kHeroAbility) tint = kFactionColour[key.faction];
    cells.push_back({key, row, column++, tint});
  }
  return cells;
}

// Adding 127 rounds to the nearest value: 44 under 255 at alpha 128 gives 38355 / 255 = 150. Alpha
// 0 and 255 return under and over exactly, which the pixel counts in check rely on.
uint8_t blend(uint8_t under, uint8_t over, uint8_t alpha) {
  return static_cast<uint8_t>((under * (255 - alpha) + over * alpha + 127) / 255);
}

struct Sheet {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // There is no clipping, so the rectangle must lie inside the sheet.
  void fill(uint32_t x0, uint32_t y0, uint32_t w, uint32_t h, Rgb c) {
    for (uint32_t y = y0; y < y0 + h; ++y)
      for (uint32_t x = x0; x < x0 + w; ++x) {
        uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
      }
  }
};

Sheet draw_sheet(const std::vector<Cell>& cells, uint32_t scale) {
  uint32_t rows = 0;
  // The highest row in use sets the height, so layout alone decides how tall the sheet gets.
  for (const Cell& c : cells) rows = std::max(rows, c.row + 1);
  Sheet s;
  s.width = kColumns * kCell * scale;
  s.height = rows * kCell * scale;
  s.rgba.assign(size_t(s.width) * s.height * 4, 0);
  s.fill(0, 0, s.width, s.height, kBackground);
  const uint32_t n = static_cast<uint32_t>(icons::kIconSize);
  for (const Cell& c : cells) {
    // The 8 skips the cell's frame and is scaled along with it: column 1 at scale 2 starts at (80
    // + 8) * 2 = 176.
    const uint32_t x0 = (c.column * kCell + 8) * scale, y0 = (c.row * kCell + 8) * scale;
    s.fill(x0, y0, n * scale, n * scale, kCellBackground);
    const std::vector<uint8_t> icon = icons::icon_rgba(icons::draw_icon(c.key));
    for (uint32_t y = 0; y < n * scale; ++y)
      for (uint32_t x = 0; x < n * scale; ++x) {
        // Dividing by scale repeats each icon pixel as a scale × scale block. Just the alpha byte
        // is read; the colour comes from the tint.
        const uint8_t a = icon[(size_t(y / scale) * n + x / scale) * 4 + 3];
        uint8_t* p = &s.rgba[(size_t(y0 + y) * s.width + x0 + x) * 4];
        p[0] = blend(p[0], c.tint.r, a);
        p[1] = blend(p[1], c.tint.g, a);
        p[2] = blend(p[2], c.tint.b, a);
      }
  }
  return s;
}

// Reads the sheet back: its size, and every cell's pixels as drawn.
int check(const std::string& path, const Sheet& expected, const std::vector<Cell>& cells,
          uint32_t scale) {
  std::string error;
  const auto png = brunvalder::engine::read_png(path, &error);
  if (!png) {
    std::fprintf(stderr, "icondump check: %s\n", error.c_str());
    return 1;
  }
  // The size must match before the loop below may index the file's pixels with positions taken
  // from the cells.
  if (png->width != expected.width || png->height != expected.height || png->rgba != expected.rgba) {
    std::fprintf(stderr, "icondump check: %s does not hold the drawn sheet\n", path.c_str());
    return 1;
  }
  // Every picture has solid ink and clear ground inside its cell.
  const uint32_t n = static_cast<uint32_t>(icons::kIconSize);
  // The comparison above cannot notice an icon drawn empty or as a solid block, since the file
  // would match it. Counting full tint and untouched background does; half-covered edge pixels
  // normally count as neither.
  for (const Cell& c : cells) {
    size_t ink = 0, clear = 0;
    const uint32_t x0 = (c.column * kCell + 8) * scale, y0 = (c.row * kCell + 8) * scale;
    for (uint32_t y = y0; y < y0 + n * scale; ++y)
      for (uint32_t x = x0; x < x0 + n * scale; ++x) {
        const uint8_t* p = &png->rgba[(size_t(y) * png->width + x) * 4];
        if (p[0] == c.tint.r && p[1] == c.tint.g && p[2] == c.tint.b) ++ink;
        if (p[0] == kCellBackground.r && p[1] == kCellBackground.g && p[2] == kCellBackground.b)
          ++clear;
      }
    const size_t area = size_t(n) * n * scale * scale;
    // The limits are shares of the area, so they hold at every scale. A 64-pixel icon at scale 1
    // has 4096 pixels and needs at least 81 of ink and 819 clear.
    if (ink < area / 50 || clear < area / 5) {
      std::fprintf(stderr, "icondump check: icon (%u, %u, %u) has %zu ink and %zu clear pixels\n",
                   c.key.category, c.key.index, c.key.faction, ink, clear);
      return 1;
    }
  }
  std::printf("icondump check: %zu icons in a %u x %u sheet\n", cells.size(), expected.width,
              expected.height);
  return 0;
}

// Returns the exit code, so that main can print the help and leave in one statement.
int usage() {
  std::fprintf(stderr, "usage: icondump FILE [--scale N] [--check]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  uint32_t scale = 1;
  bool want_check = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--check") == 0) {
      want_check = true;
    } else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
      const auto v = brunvalder::parse_u64(argv[++i]);
      // At the limit of 16 the sheet is 9 * 80 * 16 = 11520 pixels wide.
      if (!v || *v < 1 || *v > 16) return usage();
      scale = static_cast<uint32_t>(*v);
    } else if (argv[i][0] == '-' || !path.empty()) {
      // A second file name, an unknown option and a --scale without a value all end here.
      return usage();
    } else {
      path = argv[i];
    }
  }
  if (path.empty()) return usage();

  const std::vector<Cell> cells = layout();
  const Sheet sheet = draw_sheet(cells, scale);
  const std::string error = brunvalder::engine::write_png(path, sheet.width, sheet.height, sheet.rgba.data());
  if (!error.empty()) {
    std::fprintf(stderr, "icondump: %s\n", error.c_str());
    return 1;
  }
  std::printf("icondump: %zu icons written to %s\n", cells.size(), path.c_str());
  // The check runs after a successful write and compares with the sheet still in memory; its
  // result becomes the exit code.
  return want_check ? check(path, sheet, cells, scale) : 0;
}
