// build/contact_sheet OUT.png [--columns N] [--width W] PICTURE.png...
//
// Lays the pictures out as small copies in a grid on one sheet, each with its
// file name underneath, in the order given. Pictures that cannot be read get
// a dark red tile with their name. The sheet stays within 4096 × 4096 pixels:
// the tiles shrink when there are many.
#include <algorithm>
#include <charconv>
#include <optional>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/png/png.h"
#include "engine/ui/font.h"
#include "settings/paths.h"
#include "util/utf8.h"

namespace {

using brunvalder::engine::PngImage;
namespace eui = brunvalder::engine::ui;

constexpr uint32_t kMaxSide = 4096;
// The gap also runs along the outer edge, so n tiles in a row need n + 1 gaps.
constexpr uint32_t kGap = 8;
constexpr float kLabelPx = 15.0f;
// The baseline sits 6 pixels above the lower edge of this strip, which leaves 16 rows above it for
// the text.
constexpr uint32_t kLabelHeight = 22;

// Pixels are stored row by row, four bytes each, without padding. The drawing functions index rgba
// directly, so it must be sized to width × height × 4 before anything is drawn.
struct Sheet {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;

  // The rectangle is cut at the right and lower edges of the sheet.
  void fill(uint32_t x0, uint32_t y0, uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b) {
    for (uint32_t y = y0; y < std::min(height, y0 + h); ++y)
      for (uint32_t x = x0; x < std::min(width, x0 + w); ++x) {
        uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
        p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
      }
  }
};

// An area-average copy of `img` at w × h into the sheet at (x0, y0).
void draw_scaled(Sheet& sheet, const PngImage& img, uint32_t x0, uint32_t y0, uint32_t w, uint32_t h) {
  // Nothing is clipped here: the caller keeps the whole tile inside the sheet and passes a picture
  // with at least one pixel.
  for (uint32_t ty = 0; ty < h; ++ty) {
    // Each target row averages the source rows from sy0 up to, but not including, sy1. With 1000
    // rows shrunk to 300, the first three target rows take 0–2, 3–5 and 6–9.
    const uint32_t sy0 = uint32_t(uint64_t(ty) * img.height / h);
    // When enlarging, both bounds can fall on the same row: 100 rows drawn at 300 give 0 and 0 for
    // the first. Taking at least one row keeps n above zero for the division below.
    const uint32_t sy1 = std::max(sy0 + 1, uint32_t(uint64_t(ty + 1) * img.height / h));
    for (uint32_t tx = 0; tx < w; ++tx) {
      const uint32_t sx0 = uint32_t(uint64_t(tx) * img.width / w);
      const uint32_t sx1 = std::max(sx0 + 1, uint32_t(uint64_t(tx + 1) * img.width / w));
      uint64_t sum[3] = {0, 0, 0}, n = 0;
      for (uint32_t sy = sy0; sy < sy1; ++sy)
        for (uint32_t sx = sx0; sx < sx1; ++sx) {
          const uint8_t* s = &img.rgba[(size_t(sy) * img.width + sx) * 4];
          // Source alpha is left out, so a transparent pixel counts with its stored colour.
          sum[0] += s[0], sum[1] += s[1], sum[2] += s[2], ++n;
        }
      uint8_t* d = &sheet.rgba[(size_t(y0 + ty) * sheet.width + x0 + tx) * 4];
      for (int c = 0; c < 3; ++c) d[c] = uint8_t(sum[c] / n);
      d[3] = 255;
    }
  }
}

// The text in light grey with its baseline at (x, baseline), cut at `max_x`.
void draw_label(Sheet& sheet, eui::Fonts& fonts, eui::FontHandle font, std::string_view text, float x,
                float baseline, float max_x) {
  // Decoding first makes a character of several bytes count as one glyph.
  for (char32_t c : brunvalder::utf8::decode(text)) {
    const eui::GlyphMetrics g = fonts.glyph(font, c);
    const float advance = g.advance * kLabelPx;
    // A glyph that would cross the limit ends the label, so a long name is cut between characters.
    if (x + advance > max_x) break;
    // A glyph without a raster draws nothing, but x still advances below and its space stays.
    if (const eui::AtlasGlyph* a = fonts.raster(g.face, g.glyph, kLabelPx)) {
      const auto& page = fonts.atlas_pages()[a->page].pixels;
      // a->top counts upwards from the baseline while sheet rows count downwards, hence the
      // subtraction.
      const int left = int(x + a->left), top = int(baseline - a->top);
      for (int gy = 0; gy < a->h; ++gy)
        for (int gx = 0; gx < a->w; ++gx) {
          const int px = left + gx, py = top + gy;
          // max_x limits the advance, not the ink, so each pixel is tested against the sheet
          // itself.
          if (px < 0 || py < 0 || uint32_t(px) >= sheet.width || uint32_t(py) >= sheet.height) continue;
          const uint8_t cov = page[size_t(a->y + gy) * eui::AtlasPage::kSize + a->x + gx];
          uint8_t* d = &sheet.rgba[(size_t(py) * sheet.width + px) * 4];
          // Coverage 0 keeps the pixel and 255 gives 230. On the background's 24, coverage 128
          // adds 206 * 128 / 255 = 103 and gives 127.
          for (int ch = 0; ch < 3; ++ch) d[ch] = uint8_t(d[ch] + (230 - d[ch]) * cov / 255);
        }
    }
    x += advance;
  }
}

// The whole string must be a number above zero. A refused text such as "12x" may still have
// changed out; main stops in that case.
bool parse_u32(const std::string& s, uint32_t& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && out > 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string out;
  uint32_t columns = 4, tile_w = 400;
  std::vector<std::string> inputs;
  for (size_t i = 0; i < args.size(); ++i) {
    const bool has = i + 1 < args.size();
    if (args[i] == "--columns" && has && parse_u32(args[i + 1], columns)) {
      ++i;
    } else if (args[i] == "--width" && has && parse_u32(args[i + 1], tile_w)) {
      ++i;
    } else if (args[i].rfind("--", 0) == 0) {
      // An option whose value is missing or refused also ends up here, because its own branch did
      // not match.
      std::fprintf(stderr, "contact_sheet: unbekannte Option %s\n", args[i].c_str());
      return 2;
    } else if (out.empty()) {
      out = args[i];
    } else {
      inputs.push_back(args[i]);
    }
  }
  if (out.empty() || inputs.empty()) {
    std::fprintf(stderr, "Aufruf: contact_sheet AUSGABE.png [--columns N] [--width W] BILD.png...\n");
    return 2;
  }

  // A failed read is kept as an empty entry, so that images[i] belongs to inputs[i] throughout.
  std::vector<std::optional<PngImage>> images;
  for (const auto& path : inputs) {
    std::string error;
    images.push_back(brunvalder::engine::read_png(path, &error));
    if (!images.back()) std::fprintf(stderr, "contact_sheet: %s\n", error.c_str());
  }
  // The tiles keep the first readable picture's proportions (16:9 without one).
  float aspect = 9.0f / 16.0f;
  for (const auto& img : images)
    if (img && img->width > 0) {
      aspect = float(img->height) / float(img->width);
      break;
    }
  // Fewer pictures than columns would leave empty columns: three pictures with the default of 4
  // give three.
  columns = std::min<uint32_t>(columns, uint32_t(inputs.size()));
  // Rounded up, so a partly filled last row counts: 10 pictures in 4 columns need 3 rows.
  const uint32_t rows = uint32_t((inputs.size() + columns - 1) / columns);
  tile_w = std::min(tile_w, (kMaxSide - kGap) / columns - kGap);
  uint32_t tile_h = std::max<uint32_t>(1, uint32_t(float(tile_w) * aspect));
  // A row costs its tile, its label and one gap. For 20 rows that is 4088 / 20 - 8 - 22 = 174, so
  // a 400 × 225 tile becomes 309 × 174, with the width recomputed to keep the proportions.
  const uint32_t max_tile_h = (kMaxSide - kGap) / rows - kGap - kLabelHeight;
  if (tile_h > max_tile_h) {
    tile_h = std::max<uint32_t>(1, max_tile_h);
    tile_w = std::max<uint32_t>(1, uint32_t(float(tile_h) / aspect));
  }

  Sheet sheet;
  sheet.width = kGap + columns * (tile_w + kGap);
  sheet.height = kGap + rows * (tile_h + kLabelHeight + kGap);
  sheet.rgba.assign(size_t(sheet.width) * sheet.height * 4, 0);
  sheet.fill(0, 0, sheet.width, sheet.height, 24, 26, 28);

  eui::Fonts fonts(brunvalder::settings::asset_root() / "assets");
  const eui::FontHandle font = fonts.load("fonts/DejaVuSans.ttf");
  for (size_t i = 0; i < inputs.size(); ++i) {
    const uint32_t x = kGap + uint32_t(i % columns) * (tile_w + kGap);
    const uint32_t y = kGap + uint32_t(i / columns) * (tile_h + kLabelHeight + kGap);
    // A picture that was read but has no area gets the red tile too, since draw_scaled needs a
    // source pixel.
    if (images[i] && images[i]->width > 0 && images[i]->height > 0)
      draw_scaled(sheet, *images[i], x, y, tile_w, tile_h);
    else
      sheet.fill(x, y, tile_w, tile_h, 90, 20, 20);
    const std::string name = std::filesystem::path(inputs[i]).filename().string();
    draw_label(sheet, fonts, font, name, float(x), float(y + tile_h + kLabelHeight - 6), float(x + tile_w));
  }
  // The returned text is empty on success. Unreadable pictures were reported earlier and do not
  // change the exit code.
  const std::string error = brunvalder::engine::write_png(out, sheet.width, sheet.height, sheet.rgba.data());
  if (!error.empty()) {
    std::fprintf(stderr, "contact_sheet: %s\n", error.c_str());
    return 1;
  }
  std::printf("contact_sheet: %s (%zu Bilder, %u × %u)\n", out.c_str(), inputs.size(), sheet.width, sheet.height);
  return 0;
}
