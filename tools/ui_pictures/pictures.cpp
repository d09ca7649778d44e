// The menu card's pictures: a snack-bar sign with a crown over crossed fries
// and the game's name on an arched yellow banner, and four fries motifs.
#include "pictures.h"

#include <algorithm>
#include <cmath>

#include "canvas.h"

namespace brunvalder::pictures {

namespace {

constexpr float kPi = 3.14159265f;

// The menu card's colours.
constexpr Rgba kRed = rgb(189, 26, 15);
constexpr Rgba kDarkRed = rgb(128, 13, 8);
constexpr Rgba kCream = rgb(255, 245, 222);
constexpr Rgba kBrown = rgb(70, 26, 10);
constexpr Rgba kYellow = rgb(255, 224, 77);
constexpr Rgba kDeepYellow = rgb(246, 181, 40);
constexpr Rgba kOrange = rgb(222, 128, 28);
constexpr Rgba kFry = rgb(255, 206, 84);
constexpr Rgba kFryDark = rgb(214, 140, 34);
constexpr Rgba kShadow = rgb(40, 10, 4, 0.45f);

Picture to_picture(std::string path, const Canvas& c) {
  return {std::move(path), uint32_t(c.width()), uint32_t(c.height()), c.rgba8()};
}

// A shape with a dark rim: the rim first, then the body.
void outlined(Canvas& c, const Layer& body, float rim, Rgba rim_colour, const Paint& paint) {
  c.fill(body.grown(rim), [rim_colour](float, float) { return rim_colour; });
  c.fill(body, paint);
}
Paint solid(Rgba colour) {
  return [colour](float, float) { return colour; };
}

// One golden fry: a stick darker along its rim and at its ends.
Paint fry_paint(float cx, float cy, float angle, float length) {
  const float ca = std::cos(angle), sa = std::sin(angle);
  return [=](float x, float y) {
    const float u = std::fabs((x - cx) * ca + (y - cy) * sa) / (length * 0.5f);
    const float v = std::fabs(-(x - cx) * sa + (y - cy) * ca);
    const float t = std::clamp(std::max(u - 0.8f, 0.0f) * 3.0f + v * 0.06f, 0.0f, 1.0f);
    return Rgba{kFry.r + (kFryDark.r - kFry.r) * t, kFry.g + (kFryDark.g - kFry.g) * t,
                kFry.b + (kFryDark.b - kFry.b) * t, 1.0f};
  };
}

void draw_fry(Canvas& c, float cx, float cy, float length, float width, float angle, float rim) {
  const Layer body = rasterize(c.width(), c.height(), turned_rect(cx, cy, length, width, angle));
  outlined(c, body, rim, kBrown, fry_paint(cx, cy, angle, length));
}

// ---- The logo ---------------------------------------------------------------

constexpr int kLogoW = 560, kLogoH = 220;
constexpr float kMid = kLogoW * 0.5f;

// The banner's arch: its edges rise toward the middle.
float arch(float x) {
  const float u = (x - kMid) / 250.0f;
  return 16.0f * u * u;
}

// The coverage of a text line set along the arch, centred, `width` wide.
Layer lettering(engine::ui::Fonts& fonts, engine::ui::FontHandle bold, std::u32string_view text, float width,
                float baseline) {
  float em = 0.0f;
  std::vector<engine::ui::GlyphMetrics> glyphs;
  for (char32_t ch : text) glyphs.push_back(fonts.glyph(bold, ch));
  for (size_t i = 0; i < glyphs.size(); ++i)
    em += glyphs[i].advance + (i ? fonts.kerning(glyphs[i - 1], glyphs[i]) : 0.0f);
  const float size = width / em;
  Layer out(kLogoW, kLogoH);
  float pen = kMid - width * 0.5f;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    if (i) pen += fonts.kerning(glyphs[i - 1], glyphs[i]) * size;
    const engine::ui::AtlasGlyph* g = fonts.raster(glyphs[i].face, glyphs[i].glyph, size);
    const float centre = pen + glyphs[i].advance * size * 0.5f;
    if (g) {
      const int ox = int(std::lround(pen + g->left));
      const int oy = int(std::lround(baseline + arch(centre) - g->top));
      const auto& page = fonts.atlas_pages()[g->page].pixels;
      for (int y = 0; y < g->h; ++y)
        for (int x = 0; x < g->w; ++x) {
          const int px = ox + x, py = oy + y;
          if (px < 0 || py < 0 || px >= kLogoW || py >= kLogoH) continue;
          const float v = page[size_t(g->y + y) * engine::ui::AtlasPage::kSize + g->x + x] / 255.0f;
          float& dst = out.v[size_t(py) * kLogoW + px];
          dst = std::max(dst, v);
        }
    }
    pen += glyphs[i].advance * size;
  }
  return out;
}

// Two fries crossed like blades behind the crown and the banner.
void draw_blades(Canvas& c) {
  draw_fry(c, kMid, 62, 196, 16, 0.62f, 3.0f);
  draw_fry(c, kMid, 62, 196, 16, kPi - 0.62f, 3.0f);
}

void draw_crown(Canvas& c) {
  const std::vector<float> crown = {kMid - 46, 82, kMid - 52, 26, kMid - 26, 50, kMid, 14,
                                    kMid + 26, 50, kMid + 52, 26, kMid + 46, 82};
  const Layer body = rasterize(kLogoW, kLogoH, polygon(crown));
  outlined(c, body, 3.5f, kBrown, gradient(0, 14, rgb(255, 236, 130), 0, 82, rgb(232, 158, 30)));
  // A band along the base and jewels on the band and the tips.
  c.fill(rounded_rect(kMid - 45, 66, kMid + 45, 78, 3), rgb(214, 128, 24));
  for (float x : {kMid - 26.0f, kMid, kMid + 26.0f}) c.fill(circle(x, 72, 4.5f), x == kMid ? kRed : rgb(40, 120, 60));
  for (auto [x, y] : {std::pair{kMid - 52.0f, 26.0f}, std::pair{kMid, 14.0f}, std::pair{kMid + 52.0f, 26.0f}}) {
    const Layer tip = rasterize(kLogoW, kLogoH, circle(x, y, 6.5f));
    outlined(c, tip, 2.5f, kBrown, solid(rgb(255, 240, 160)));
  }
}

}  // namespace

Picture draw_logo(engine::ui::Fonts& fonts, engine::ui::FontHandle bold) {
  Canvas c(kLogoW, kLogoH);
  const float top = 84.0f, bottom = 188.0f;
  draw_blades(c);

  // Folded ribbon ends behind the banner, with a notch each.
  for (float side : {-1.0f, 1.0f}) {
    const float x_in = kMid + side * 236.0f, x_out = kMid + side * 276.0f;
    const std::vector<float> tail = {x_in, top + 22, x_out, top + 22, x_out - side * 16, top + 70,
                                     x_out, bottom + 18, x_in, bottom + 18};
    const Layer body = rasterize(kLogoW, kLogoH, polygon(tail));
    c.fill(body.shifted(4, 6), solid(kShadow));
    outlined(c, body, 4.0f, kBrown, solid(kOrange));
  }

  // The banner: an arched band with a shadow, a dark rim and a cream inner line.
  auto band = [&](float inset) {
    return [=](float x, float y) {
      return x >= kMid - 250 + inset && x <= kMid + 250 - inset && y >= top + arch(x) + inset &&
             y <= bottom + arch(x) - inset;
    };
  };
  const Layer banner = rasterize(kLogoW, kLogoH, band(0));
  c.fill(banner.shifted(5, 7), solid(kShadow));
  outlined(c, banner, 5.0f, kBrown, gradient(0, top, kYellow, 0, bottom + 16, kDeepYellow));
  const Layer inner_line = rasterize(kLogoW, kLogoH, minus(band(7), band(9.5f)));
  c.fill(inner_line, solid(rgb(255, 250, 220, 0.9f)));

  // The name in red with a cream and a dark rim, on the arch.
  const Layer name = lettering(fonts, bold, U"BRUNVALDER", 430.0f, 163.0f);
  c.fill(name.grown(6.0f).shifted(3, 4), solid(kShadow));
  c.fill(name.grown(6.0f), solid(kBrown));
  c.fill(name.grown(3.5f), solid(kCream));
  c.fill(name, gradient(0, 105, kRed, 0, 170, kDarkRed));

  draw_crown(c);
  return to_picture("ui/logo.png", c);
}

Picture draw_pommes(int i) {
  constexpr int kSide = 128;
  Canvas c(kSide, kSide);
  switch (i) {
    case 0: {  // A cone of fries in red and white stripes.
      const float fries[][4] = {{40, 44, 52, -0.25f}, {52, 36, 60, -0.1f}, {64, 32, 62, 0.04f},
                                {76, 36, 60, 0.14f},  {88, 44, 52, 0.28f}, {58, 46, 44, -0.05f},
                                {71, 44, 46, 0.1f}};
      for (const auto& f : fries) draw_fry(c, f[0], f[1], f[2], 11, kPi * 0.5f + f[3], 2.0f);
      const std::vector<float> cone = {22, 62, 106, 62, 80, 124, 48, 124};
      const Layer body = rasterize(kSide, kSide, polygon(cone));
      outlined(c, body, 2.5f, kBrown, [](float x, float y) {
        // Stripes that follow the cone's taper toward its tip.
        const float u = (x - 64.0f) / (42.0f - (y - 62.0f) * 0.26f);
        return std::fmod(std::fabs(u * 3.5f + 10.0f), 2.0f) < 1.0f ? kRed : kCream;
      });
      c.fill(rounded_rect(20, 58, 108, 68, 3), kDarkRed);
      break;
    }
    case 1:  // One fry.
      draw_fry(c, 64, 64, 112, 20, -0.75f, 3.0f);
      break;
    case 2: {  // A paper tray with fries, ketchup and mayonnaise.
      const float fries[][4] = {{34, 58, 60, 0.5f}, {52, 50, 64, -0.3f}, {70, 54, 62, 0.2f},
                                {88, 58, 58, -0.55f}, {60, 64, 56, 0.9f}};
      for (const auto& f : fries) draw_fry(c, f[0], f[1], f[2], 10, kPi * 0.5f + f[3], 2.0f);
      const std::vector<float> tray = {8, 70, 120, 70, 106, 112, 22, 112};
      const Layer body = rasterize(kSide, kSide, polygon(tray));
      outlined(c, body, 2.5f, kBrown, gradient(0, 70, kCream, 0, 112, rgb(232, 214, 180)));
      c.fill(both(polygon(tray), [](float, float y) { return y > 86 && y < 94; }), kRed);
      const Layer ketchup = rasterize(kSide, kSide, either(ellipse(46, 66, 20, 11), circle(44, 57, 8)));
      outlined(c, ketchup, 2.0f, kBrown, solid(kRed));
      const Layer mayo = rasterize(kSide, kSide, either(ellipse(82, 66, 18, 10), circle(84, 58, 7)));
      outlined(c, mayo, 2.0f, kBrown, solid(rgb(255, 250, 232)));
      c.fill(ellipse(40, 55, 4, 2.5f), rgb(255, 170, 160, 0.9f));
      c.fill(ellipse(80, 56, 3.5f, 2.2f), rgb(255, 255, 255));
      break;
    }
    default: {  // The little red fork.
      const float angle = -0.8f;
      const float ca = std::cos(angle), sa = std::sin(angle);
      auto at = [&](float u, float v) { return std::pair{64 + u * ca - v * sa, 64 + u * sa + v * ca}; };
      auto [h0x, h0y] = at(-52, 0);
      auto [h1x, h1y] = at(14, 0);
      Inside shape = capsule(h0x, h0y, h1x, h1y, 7);
      shape = either(shape, turned_rect(at(20, 0).first, at(20, 0).second, 16, 30, angle));
      for (float v : {-11.0f, 0.0f, 11.0f}) {
        auto [p0x, p0y] = at(24, v);
        auto [p1x, p1y] = at(56, v);
        shape = either(shape, capsule(p0x, p0y, p1x, p1y, 3.4f));
      }
      const Layer body = rasterize(kSide, kSide, shape);
      outlined(c, body, 2.5f, kBrown, gradient(30, 30, rgb(235, 60, 40), 100, 100, kDarkRed));
      break;
    }
  }
  return to_picture("ui/pommes_" + std::to_string(i) + ".png", c);
}

}  // namespace brunvalder::pictures
