// FreeType faces, glyph metrics with fallback, and the coverage atlas.
#include "engine/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>

namespace brunvalder::engine::ui {

namespace {

// Atlas pages kept before the cache starts afresh (4 MiB of coverage).
constexpr size_t kPageBudget = 4;
constexpr int kPad = 1;  // empty texels around each glyph against bleeding

// One loaded font with its caches. It does not release the FreeType face itself; that is left to
// the destructor of `Impl`, so a Face can be moved within the vector.
struct Face {
  std::string path;
  FT_Face face = nullptr;
  float units_per_em = 2048;
  float ascender = 0.8f, descender = -0.2f;
  std::unordered_map<char32_t, std::pair<uint32_t, float>> cmap;  // code point -> glyph, advance (em)
  std::unordered_map<uint64_t, float> kern;                       // glyph pair -> em
  // Size last set on the FreeType face, in 1/64 pixel; -1 until the first glyph is rastered.
  int32_t current_size26 = -1;
};

// In quarter pixels this is 64, which fits the 8 bits that `raster_key` keeps for the outline.
constexpr float kMaxOutline = 16.0f;

// Packs the four values into separate bit ranges: size in bits 0 to 19, glyph from 20, outline
// from 40, face from 48. The ranges stay apart as long as the glyph index is below 2^20. At 16
// pixels without outline, q is 64 and the outline bits are 0.
uint64_t raster_key(uint32_t face, uint32_t glyph, int32_t q, int32_t outline_q) {
  return (uint64_t(face) << 48) ^ (uint64_t(outline_q & 0xFF) << 40) ^ (uint64_t(glyph) << 20) ^
         uint64_t(uint32_t(q) & 0xFFFFF);
}

}  // namespace

struct Fonts::Impl {
  std::filesystem::path root;
  FT_Library lib = nullptr;
  std::vector<Face> faces;                   // loaded faces only
  std::vector<int32_t> handle_face;          // handle id - 1 -> face index or -1
  std::map<std::string, uint32_t> by_path;   // path -> handle id
  std::vector<AtlasPage> pages;
  // `raster` hands out pointers into this map. An unordered_map keeps its elements in place when
  // it grows, so they stay valid until `trim_atlas` clears it.
  std::unordered_map<uint64_t, AtlasGlyph> glyphs;
  // Keys that gave no bitmap, such as spaces or failed loads, so they are not tried again on each
  // call.
  std::unordered_map<uint64_t, bool> empty_glyphs;
  int shelf_x = 0, shelf_y = 0, shelf_h = 0;
  uint64_t generation = 1;

  FT_Stroker stroker = nullptr;

  // The stroker and the faces belong to the library and must be released before it.
  ~Impl() {
    if (stroker) FT_Stroker_Done(stroker);
    for (auto& f : faces)
      if (f.face) FT_Done_Face(f.face);
    if (lib) FT_Done_FreeType(lib);
  }

  // An unknown handle, or one whose font failed to load, falls back to the first loaded face; -1
  // means that there is none.
  int32_t face_of(FontHandle h) const {
    if (h.id == 0 || h.id > handle_face.size()) return faces.empty() ? -1 : 0;
    const int32_t f = handle_face[h.id - 1];
    if (f >= 0) return f;
    return faces.empty() ? -1 : 0;
  }

  // Misses are cached too, as glyph 0. The advance is read in font units and divided by the em
  // size: 1024 of 2048 units is 0.5 em, valid for any pixel size.
  std::pair<uint32_t, float> lookup(Face& f, char32_t c) {
    auto it = f.cmap.find(c);
    if (it != f.cmap.end()) return it->second;
    uint32_t gi = FT_Get_Char_Index(f.face, c);
    float adv = 0;
    if (gi != 0 && FT_Load_Glyph(f.face, gi, FT_LOAD_NO_SCALE) == 0)
      adv = static_cast<float>(f.face->glyph->advance.x) / f.units_per_em;
    f.cmap.emplace(c, std::make_pair(gi, adv));
    return {gi, adv};
  }

  // Packing goes on in the new page only; room left in earlier pages is not used any more.
  void new_page() {
    AtlasPage p;
    p.pixels.assign(size_t(AtlasPage::kSize) * AtlasPage::kSize, 0);
    pages.push_back(std::move(p));
    shelf_x = shelf_y = shelf_h = 0;
  }

  // Finds room for a w x h box; returns page index.
  bool pack(int w, int h, uint16_t& page, uint16_t& x, uint16_t& y) {
    // Fills shelves from left to right and top to bottom. A 10 x 12 glyph takes a box of 12 x 14,
    // and the returned position lies one texel inside it. A shelf is as high as its tallest box.
    const int bw = w + 2 * kPad, bh = h + 2 * kPad;
    // Checked before anything changes, so that below this point a fresh page has room for the box.
    if (bw > AtlasPage::kSize || bh > AtlasPage::kSize) return false;
    if (pages.empty()) new_page();
    if (shelf_x + bw > AtlasPage::kSize) {
      shelf_y += shelf_h;
      shelf_x = 0;
      shelf_h = 0;
    }
    if (shelf_y + bh > AtlasPage::kSize) new_page();
    page = static_cast<uint16_t>(pages.size() - 1);
    x = static_cast<uint16_t>(shelf_x + kPad);
    y = static_cast<uint16_t>(shelf_y + kPad);
    shelf_x += bw;
    shelf_h = std::max(shelf_h, bh);
    return true;
  }
};

// If FreeType fails to start, the object stays usable: `load` still gives out handles, but none of
// them gets a face.
Fonts::Fonts(std::filesystem::path asset_root) : impl_(std::make_unique<Impl>()) {
  impl_->root = std::move(asset_root);
  if (FT_Init_FreeType(&impl_->lib) != 0) {
    std::fprintf(stderr, "ui: FreeType could not be initialised; texts stay empty\n");
    impl_->lib = nullptr;
  }
}
Fonts::~Fonts() = default;
Fonts::Fonts(Fonts&&) noexcept = default;
Fonts& Fonts::operator=(Fonts&&) noexcept = default;

const std::filesystem::path& Fonts::asset_root() const { return impl_->root; }

FontHandle Fonts::load(std::string_view path) {
  Impl& m = *impl_;
  const std::string key(path);
  if (auto it = m.by_path.find(key); it != m.by_path.end()) return FontHandle{it->second};
  const uint32_t id = static_cast<uint32_t>(m.handle_face.size() + 1);
  // The path is registered before the file is opened. A font that fails keeps its handle with face
  // -1, and asking for the path again returns that handle without another attempt.
  m.by_path.emplace(key, id);
  m.handle_face.push_back(-1);

  const std::filesystem::path full = m.root.empty() ? std::filesystem::path(key) : m.root / key;
  FT_Face face = nullptr;
  if (!m.lib) return FontHandle{id};
  if (const FT_Error err = FT_New_Face(m.lib, full.c_str(), 0, &face); err != 0) {
    std::fprintf(stderr, "ui: font %s could not be loaded (FreeType error %d); using a fallback\n",
                 full.string().c_str(), err);
    return FontHandle{id};
  }
  if (!FT_IS_SCALABLE(face)) {
    std::fprintf(stderr, "ui: font %s is not scalable; using a fallback\n", full.string().c_str());
    FT_Done_Face(face);
    return FontHandle{id};
  }
  Face f;
  f.path = key;
  f.face = face;
  f.units_per_em = face->units_per_EM > 0 ? float(face->units_per_EM) : 2048.0f;
  f.ascender = float(face->ascender) / f.units_per_em;
  f.descender = float(face->descender) / f.units_per_em;
  m.faces.push_back(std::move(f));
  // The face is added first, then its index is entered for the handle made above, which is still
  // the last one.
  m.handle_face.back() = static_cast<int32_t>(m.faces.size() - 1);
  return FontHandle{id};
}

bool Fonts::loaded(FontHandle f) const {
  return f.id != 0 && f.id <= impl_->handle_face.size() && impl_->handle_face[f.id - 1] >= 0;
}

// Tries the handle's face, then the other faces in the order they were loaded. The result names
// the face that was used, so it may differ from the one asked for.
GlyphMetrics Fonts::glyph(FontHandle h, char32_t c) {
  Impl& m = *impl_;
  const int32_t primary = m.face_of(h);
  if (primary < 0) return {};
  auto [gi, adv] = m.lookup(m.faces[primary], c);
  if (gi != 0) return {uint32_t(primary), gi, adv};
  for (size_t i = 0; i < m.faces.size(); ++i) {
    if (int32_t(i) == primary) continue;
    auto [g2, a2] = m.lookup(m.faces[i], c);
    if (g2 != 0) return {uint32_t(i), g2, a2};
  }
  // Missing everywhere: the primary face's "missing glyph" box.
  auto& pf = m.faces[primary];
  float adv0 = 0.6f;
  if (FT_Load_Glyph(pf.face, 0, FT_LOAD_NO_SCALE) == 0) adv0 = float(pf.face->glyph->advance.x) / pf.units_per_em;
  return {uint32_t(primary), 0, adv0};
}

// Looks only in the font's own face, unlike `glyph`, which also searches the others.
bool Fonts::has_glyph(FontHandle h, char32_t c) {
  if (!loaded(h)) return false;
  Impl& m = *impl_;
  return m.lookup(m.faces[m.handle_face[h.id - 1]], c).first != 0;
}

float Fonts::kerning(const GlyphMetrics& a, const GlyphMetrics& b) {
  Impl& m = *impl_;
  // Kerning exists only between glyphs of one face, so a pair split by fallback gets 0, as does
  // the missing glyph.
  if (a.face != b.face || a.face >= m.faces.size() || a.glyph == 0 || b.glyph == 0) return 0;
  Face& f = m.faces[a.face];
  if (!FT_HAS_KERNING(f.face)) return 0;
  const uint64_t key = (uint64_t(a.glyph) << 32) | b.glyph;
  if (auto it = f.kern.find(key); it != f.kern.end()) return it->second;
  FT_Vector v{0, 0};
  float k = 0;
  if (FT_Get_Kerning(f.face, a.glyph, b.glyph, FT_KERNING_UNSCALED, &v) == 0) k = float(v.x) / f.units_per_em;
  f.kern.emplace(key, k);
  return k;
}

float Fonts::ascender(uint32_t face) const {
  return face < impl_->faces.size() ? impl_->faces[face].ascender : 0.8f;
}
float Fonts::descender(uint32_t face) const {
  return face < impl_->faces.size() ? impl_->faces[face].descender : -0.2f;
}
// Gives 0 even without any face; `ascender` and `descender` then return their defaults for it.
uint32_t Fonts::metrics_face(FontHandle f) const {
  const int32_t i = impl_->face_of(f);
  return i < 0 ? 0 : uint32_t(i);
}

// Returns the cached glyph or draws it into the atlas. Null means that there is nothing to draw.
// The pointer is valid until `trim_atlas` empties the cache.
const AtlasGlyph* Fonts::raster(uint32_t face, uint32_t glyph, float px_size, float outline_px) {
  Impl& m = *impl_;
  // The negated comparison also turns away NaN.
  if (face >= m.faces.size() || !(px_size > 0.0f) || px_size > 1000.0f) return nullptr;
  // Rounding to quarter pixels lets close sizes share one bitmap: 13.1 pixels gives 52, which is
  // drawn at 13.0.
  const int32_t q = std::max(1, int32_t(std::lround(px_size * 4.0f)));  // quarter pixels
  const int32_t oq = outline_px > 0.0f ? int32_t(std::lround(std::min(outline_px, kMaxOutline) * 4.0f)) : 0;
  const uint64_t key = raster_key(face, glyph, q, oq);
  if (auto it = m.glyphs.find(key); it != m.glyphs.end()) return &it->second;
  if (m.empty_glyphs.count(key)) return nullptr;

  Face& f = m.faces[face];
  // q / 4 pixels times 64 is q * 16, so 52 gives 832. At 72 dpi a point equals a pixel.
  const int32_t size26 = q * 16;  // 26.6 fixed point of q / 4 pixels
  if (f.current_size26 != size26) {
    if (FT_Set_Char_Size(f.face, 0, size26, 72, 72) != 0) return nullptr;
    f.current_size26 = size26;
  }
  // The font's own hinting: the light auto-hinter sets the dots of capital
  // umlauts flush on the letter below 10 px, so "Ö" reads as "O".
  const FT_Int32 load = FT_LOAD_TARGET_NORMAL | (oq > 0 ? FT_LOAD_NO_BITMAP : FT_LOAD_RENDER);
  if (FT_Load_Glyph(f.face, glyph, load) != 0) {
    m.empty_glyphs[key] = true;
    return nullptr;
  }
  const FT_GlyphSlot slot = f.face->glyph;
  FT_Glyph grown = nullptr;
  const FT_Bitmap* bitmap = &slot->bitmap;
  int left = slot->bitmap_left, top = slot->bitmap_top;
  if (oq > 0) {
    // The outline's shape: the glyph's outside border stroked at the width, filled.
    if (!m.stroker && FT_Stroker_New(m.lib, &m.stroker) != 0) m.stroker = nullptr;
    bool ok = m.stroker && slot->format == FT_GLYPH_FORMAT_OUTLINE && FT_Get_Glyph(slot, &grown) == 0;
    if (ok) {
      // The radius is in 26.6 fixed point as well: an outline of 2 pixels has oq 8 and gives 128.
      FT_Stroker_Set(m.stroker, FT_Fixed(oq) * 16, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
      ok = FT_Glyph_StrokeBorder(&grown, m.stroker, false, true) == 0 &&
           FT_Glyph_To_Bitmap(&grown, FT_RENDER_MODE_NORMAL, nullptr, true) == 0;
    }
    // `grown` may hold a glyph even when a later step failed, so it has to be released here.
    if (!ok) {
      if (grown) FT_Done_Glyph(grown);
      m.empty_glyphs[key] = true;
      return nullptr;
    }
    const auto* b = reinterpret_cast<FT_BitmapGlyph>(grown);
    bitmap = &b->bitmap;
    left = b->left;
    top = b->top;
  }
  const FT_Bitmap& bm = *bitmap;
  AtlasGlyph g;
  // Only gray bitmaps have one byte per pixel, which the row copy below relies on.
  const bool ink = bm.width > 0 && bm.rows > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY;
  if (!ink || !m.pack(int(bm.width), int(bm.rows), g.page, g.x, g.y)) {
    if (grown) FT_Done_Glyph(grown);
    m.empty_glyphs[key] = true;
    return nullptr;
  }
  g.w = static_cast<uint16_t>(bm.width);
  g.h = static_cast<uint16_t>(bm.rows);
  g.left = float(left);
  g.top = float(top);
  g.raster_size = float(q) / 4.0f;
  AtlasPage& page = m.pages[g.page];
  for (unsigned row = 0; row < bm.rows; ++row) {
    // With a negative pitch the rows lie bottom to top in memory, so the top row is read from the
    // end.
    const int src_row = bm.pitch >= 0 ? int(row) : int(bm.rows - 1 - row);
    const uint8_t* src = bm.buffer + std::ptrdiff_t(src_row) * std::abs(bm.pitch);
    std::copy(src, src + bm.width, page.pixels.begin() + std::ptrdiff_t(g.y + row) * AtlasPage::kSize + g.x);
  }
  ++page.revision;
  // Released only after the copy, because the bitmap of an outline lies inside it.
  if (grown) FT_Done_Glyph(grown);
  return &m.glyphs.emplace(key, g).first->second;
}

const std::vector<AtlasPage>& Fonts::atlas_pages() const { return impl_->pages; }

// Does nothing up to four pages; from the fifth on it drops them all. Glyph pointers and page
// numbers taken earlier are void after that, which callers can tell by the changed generation.
// Advances and kerning stay cached, as they do not refer to pages.
void Fonts::trim_atlas() {
  Impl& m = *impl_;
  if (m.pages.size() <= kPageBudget) return;
  m.pages.clear();
  m.glyphs.clear();
  m.empty_glyphs.clear();
  m.shelf_x = m.shelf_y = m.shelf_h = 0;
  ++m.generation;
}

uint64_t Fonts::atlas_generation() const { return impl_->generation; }

}  // namespace brunvalder::engine::ui
