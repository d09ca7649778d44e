// Fonts: FreeType faces loaded from the asset root, glyph metrics in font
// units (so layout at any fractional size needs no rasterising), fallback to
// the other loaded faces for code points a face lacks, and a glyph atlas of
// coverage bitmaps rasterised at quarter-pixel size steps.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/components.h"

namespace brunvalder::engine::ui {

struct GlyphMetrics {
  uint32_t face = 0;   // index of the face that has the glyph (after fallback)
  uint32_t glyph = 0;  // glyph index in that face (0: missing everywhere)
  float advance = 0;   // in em
};

// One rasterised glyph in the atlas (pixel units at the rasterised size).
struct AtlasGlyph {
  uint16_t page = 0;
  uint16_t x = 0, y = 0, w = 0, h = 0;
  float left = 0, top = 0;  // bitmap offset from the pen position (top: up from the baseline)
  float raster_size = 0;    // pixel size it was rasterised at
};

struct AtlasPage {
  static constexpr int kSize = 1024;
  std::vector<uint8_t> pixels;  // kSize * kSize coverage values
  uint64_t revision = 1;        // bumped whenever pixels change
};

class Fonts {
 public:
  explicit Fonts(std::filesystem::path asset_root = {});
  ~Fonts();
  Fonts(Fonts&&) noexcept;
  Fonts& operator=(Fonts&&) noexcept;

  // Loads a font file relative to the asset root. The same path gives the same
  // handle. A missing or broken file is reported once; its handle then falls
  // back to the other fonts.
  FontHandle load(std::string_view path);
  bool loaded(FontHandle f) const;
  const std::filesystem::path& asset_root() const;

  // Glyph of a code point, from the font or a fallback face.
  GlyphMetrics glyph(FontHandle f, char32_t c);
  // True when the font itself (not a fallback) has the code point.
  bool has_glyph(FontHandle f, char32_t c);
  // Pair kerning in em (0 when faces differ or the face has none).
  float kerning(const GlyphMetrics& a, const GlyphMetrics& b);
  // Vertical metrics of a face in em (descender is negative).
  float ascender(uint32_t face) const;
  float descender(uint32_t face) const;
  // Face used for vertical metrics of a font (its own, or the fallback).
  uint32_t metrics_face(FontHandle f) const;

  // The glyph rasterised for `px_size` physical pixels; nullptr for an empty
  // glyph (space) or when nothing is loaded. The size is quantised to 1/4 px.
  // With `outline_px` (up to 16, in 1/4 px): the glyph grown by that much all
  // round, the shape an outline is drawn with.
  const AtlasGlyph* raster(uint32_t face, uint32_t glyph, float px_size, float outline_px = 0.0f);
  const std::vector<AtlasPage>& atlas_pages() const;
  // Starts the atlas afresh when it grew past its budget; call between frames.
  void trim_atlas();
  // Bumped when the atlas was cleared (renderers re-upload every page).
  uint64_t atlas_generation() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace brunvalder::engine::ui
