// The minimap painter and its system.
#include "ui/minimap.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/ecs/app.h"
#include "engine/render/camera.h"
#include "engine/render/transform.h"
#include "engine/ui/ui.h"
#include "engine/window/window.h"
#include "input/input.h"
#include "phase/phase.h"
#include "sim/fog.h"
#include "ui/components.h"
#include "ui/hud_texts.h"
#include "ui/palette.h"
#include "ui/ui_state.h"
#include "util/numeric.h"
#include "world/main_cam.h"

namespace brunvalder::ui {

namespace {

// Seconds between two repaints, so about eight a second; minimap_system() counts its timer down
// from here.
constexpr float kRedraw = 0.12f;
constexpr float kBorderBand = 2.5f;  // pixels

// Indexed by fog value, with every value above 1 using the last entry. Value 0 is also the one at
// which paint_minimap() leaves resource nodes out.
constexpr uint32_t kFog[3] = {pixel_word(3, 3, 5, 250), pixel_word(20, 27, 42, 245), pixel_word(44, 72, 115, 245)};
// Red, green and blue on the scale 0 to 255, since swamp_tinted() mixes them directly with a
// pixel's bytes.
constexpr float kSwampTarget[3] = {60.0f, 190.0f, 155.0f};
// Indexed by the local player's faction; paint_terrain() gives any faction number above 2 the last
// entry.
constexpr uint32_t kBand[3] = {pixel_word(242, 198, 81, 255), pixel_word(255, 107, 63, 255),
                               pixel_word(102, 255, 153, 255)};
constexpr uint32_t kMoor = pixel_word(70, 66, 40, 255);
constexpr uint32_t kWall = pixel_word(92, 80, 74, 255);
constexpr uint32_t kIce = pixel_word(170, 205, 230, 255);
constexpr uint32_t kLava = pixel_word(235, 110, 30, 255);
constexpr uint32_t kWater = pixel_word(50, 120, 200, 255);
constexpr uint32_t kNode = pixel_word(255, 198, 90, 255);
constexpr uint32_t kOwnSelected = pixel_word(255, 255, 255, 255);
constexpr uint32_t kOwn = pixel_word(79, 255, 137, 255);
constexpr uint32_t kAlly = pixel_word(89, 183, 255, 255);
constexpr uint32_t kOutline = pixel_word(255, 255, 255, 220);

// Takes a channel from 0 to 1 and cuts what lies outside: 1.2 gives 306 and is held at 255.
uint8_t channel_byte(float v) { return sat_cast<uint8_t>(std::clamp(v * 255.0f, 0.0f, 255.0f)); }

uint32_t enemy_word(uint64_t e) {
  const Color c = enemy_colour(e);
  return pixel_word(channel_byte(c.r), channel_byte(c.g), channel_byte(c.b), 255);
}

uint32_t water_word(uint8_t backdrop) {
  if (backdrop == 2) return kIce;
  if (backdrop == 3) return kLava;
  return kWater;
}

// Draws in picture coordinates and drops whatever falls outside, so callers need not clip. It
// keeps a reference: the vector must outlive the canvas and hold kMinimapPx × kMinimapPx words,
// because the writes do not check its size.
class Canvas {
 public:
  explicit Canvas(std::vector<uint32_t>& px) : px_(px) {}

  // Every pixel whose row and column lie within r of the point, cut to the picture.
  void square(glm::vec2 p, float r, uint32_t colour) {
    // Half-open ranges, so that a saturated end cannot overflow.
    const int64_t r0 = std::max<int64_t>(sat_cast<int64_t>(std::floor(p.y - r)), 0);
    // With p.y = 10 and r = 2.5 the rows run from 7 up to but not including 13. A square wholly
    // off the picture leaves an empty range, so nothing is drawn.
    const int64_t r1 = std::min<int64_t>(sat_cast<int64_t>(std::ceil(p.y + r)), kMinimapPx);
    const int64_t c0 = std::max<int64_t>(sat_cast<int64_t>(std::floor(p.x - r)), 0);
    const int64_t c1 = std::min<int64_t>(sat_cast<int64_t>(std::ceil(p.x + r)), kMinimapPx);
    for (int64_t row = r0; row < r1; ++row)
      for (int64_t col = c0; col < c1; ++col) px_[size_t(row) * kMinimapPx + size_t(col)] = colour;
  }

  // Sample points from a to b, at most kMaxLineSteps + 1 of them.
  void line(glm::vec2 a, glm::vec2 b, uint32_t colour) {
    // One step per pixel along the longer axis leaves no gaps: from (0, 0) to (10, 4) n is 10,
    // which makes 11 samples.
    uint64_t n = sat_cast<uint64_t>(std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y)));
    // At least 1, or a line whose ends coincide would divide 0 by 0 below. The upper limit bounds
    // the work for far-off ends, at the price of gaps in such a line.
    n = std::clamp<uint64_t>(n, 1, kMaxLineSteps);
    for (uint64_t q = 0; q <= n; ++q) {
      const float t = float(q) / float(n);
      const glm::vec2 p = a + (b - a) * t;
      // Tested before the cast, which would turn -0.5 into column 0 and smear outside points along
      // the edge. The negated form also drops NaN.
      if (!(p.x >= 0.0f && p.y >= 0.0f)) continue;
      const uint64_t col = sat_cast<uint64_t>(p.x), row = sat_cast<uint64_t>(p.y);
      if (col <= kMinimapPx - 1 && row <= kMinimapPx - 1) px_[row * kMinimapPx + col] = colour;
    }
  }

 private:
  std::vector<uint32_t>& px_;
};

// Mixes a pixel towards the swamp colour, more strongly nearer a swamp's centre. Where swamps
// overlap the strongest one counts; they do not add up.
uint32_t swamp_tinted(uint32_t word, const std::vector<Circle>& swamps, float x, float z) {
  float a = 0.0f;
  for (const Circle& sw : swamps) {
    // Most pixels lie far outside every swamp; the exact test follows.
    if (!(std::fabs(x - sw.x) <= sw.r && std::fabs(z - sw.z) <= sw.r)) continue;
    const float d = std::sqrt((x - sw.x) * (x - sw.x) + (z - sw.z) * (z - sw.z));
    // Rises from 0 at the rim to 1 at 60 % of the radius and stays there: with r = 10, d = 8 gives
    // 0.2 × 2.5 = 0.5, and d = 6 or less gives 1.
    if (d < sw.r) a = std::max(a, std::min((1.0f - d / sw.r) * 2.5f, 1.0f));
  }
  // Without this return the fixed share of 0.3 below would tint pixels outside every swamp too.
  if (!(a > 0.0f)) return word;
  // The swamp's share runs from 0.3 just inside the rim to 0.75 in the middle, so the rim shows as
  // a visible step.
  const float f = a * 0.45f + 0.3f;
  uint32_t out = word & 0xFF000000u;
  for (int ch = 0; ch < 3; ++ch) {
    // The lowest byte is red, then green and blue; alpha was copied above. A red of 20 with f =
    // 0.525 becomes 60 × 0.525 + 20 × 0.475 = 41.
    const float v = kSwampTarget[ch] * f + float((word >> (8 * ch)) & 0xFFu) * (1.0f - f);
    out |= uint32_t(sat_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f))) << (8 * ch);
  }
  return out;
}

// Goes from each pixel back to its world point, so a turned map leaves no holes. As m is the
// larger of the two distances from the centre, the map and its border band are squares in world
// space, turned with the view.
void paint_terrain(std::vector<uint32_t>& px, const Sim& sim, const MinimapFrame& f, Faction faction) {
  const uint32_t band = kBand[faction < 3 ? faction : 2];
  // The band is given in pixels and f.s is pixels per world unit: at f.s = 0.5 the band covers the
  // outermost 5 units.
  const float inner = f.h - kBorderBand / f.s;
  for (int j = 0; j < kMinimapPx; ++j)
    for (int i = 0; i < kMinimapPx; ++i) {
      const glm::vec2 w = f.pixel_world(i, j);
      const float m = std::max(std::fabs(w.x), std::fabs(w.y));
      uint32_t& out = px[size_t(j) * kMinimapPx + size_t(i)];
      // Outside the map the pixel keeps the 0 it was created with, which is fully transparent.
      if (m > f.h) continue;
      if (m > inner) {
        out = band;
        continue;
      }
      const uint8_t fog = fog_at(sim.fog, w.x, w.y);
      out = swamp_tinted(kFog[fog <= 1 ? fog : 2], sim.swamps, w.x, w.y);
    }
}

// NaN or infinite ends would spoil the step count and the positions. A width of 0 has to be
// refused here as well, since the minimum of one pixel in paint_segments() would still draw it.
bool finite_segment(const Segment& g) {
  return std::isfinite(g.x0) && std::isfinite(g.z0) && std::isfinite(g.x1) && std::isfinite(g.z1) &&
         std::isfinite(g.width) && g.width > 0.0f;
}

void paint_segments(Canvas& canvas, const Sim& sim, const MinimapFrame& f) {
  for (size_t k = 0; k < sim.barriers.size(); ++k) {
    const Segment& g = sim.barriers[k];
    if (!finite_segment(g)) continue;
    // The order of sim.barriers carries meaning: the first wall_count entries are walls, the rest
    // take the water colour of the backdrop.
    const uint32_t colour = k < sim.wall_count ? kWall : water_word(sim.backdrop);
    const float length = std::sqrt((g.x1 - g.x0) * (g.x1 - g.x0) + (g.z1 - g.z0) * (g.z1 - g.z0));
    // A square every 1.5 pixels: a length of 60 at f.s = 0.5 is 30 pixels, so 20 steps and 21
    // squares. Each is at least 2 pixels wide, so they join up unless the step limit cuts in.
    const uint64_t t =
        std::clamp<uint64_t>(sat_cast<uint64_t>(std::ceil(length * f.s / 1.5f)), 1, kMaxSegmentSteps);
    const float r = std::max(g.width * f.s, 1.0f);
    for (uint64_t q = 0; q <= t; ++q) {
      const float u = float(q) / float(t);
      canvas.square(f.to_picture(g.x0 + (g.x1 - g.x0) * u, g.z0 + (g.z1 - g.z0) * u), r, colour);
    }
  }
}

// Gives the side in pixels. Buildings grow with the map's scale but not below 5: at s = 0.5 a
// radius of 5 gives 5.5, a radius of 4 gives 4.4 and so 5. Other units have fixed sizes at every
// scale.
float unit_square_size(const Unit& u, float s) {
  if (u.is_building()) return std::max(u.radius * s * 2.2f, 5.0f);
  if (u.kind == kind::Drone) return 1.0f;
  if (u.kind == kind::Carrier) return 4.0f;
  return 2.5f;
}

// Own units are drawn whether or not they are marked visible; those of others, allies included,
// only while visible. Later units in the list cover earlier ones.
void paint_units(Canvas& canvas, const Sim& sim, const MinimapFrame& f, Index local) {
  for (const Unit& u : sim.units) {
    if (!u.alive || u.docked) continue;
    uint32_t colour;
    if (u.owner == local) {
      colour = u.selected ? kOwnSelected : kOwn;
    } else {
      if (!u.visible) continue;
      colour = sim.team_of(u.owner) == sim.team_of(local) ? kAlly : enemy_word(enemy_number(sim, u.owner, local));
    }
    canvas.square(f.to_picture(u.x, u.z), std::max(unit_square_size(u, f.s) * 0.5f, 1.0f), colour);
  }
}

}  // namespace

MinimapFrame MinimapFrame::of(const Sim& sim, float yaw) { return {MinimapProjection::of(sim.half_size, yaw)}; }

// The half pixel aims at the pixel's centre instead of its corner.
glm::vec2 MinimapFrame::pixel_world(int i, int j) const { return to_world({float(i) + 0.5f, float(j) + 0.5f}); }

// Where the ray meets the plane y = 0, or the focus point if it does not. The result holds world x
// and z, so its y member is a z.
glm::vec2 ground_point(const std::optional<ScreenRay>& ray, glm::vec3 focus) {
  constexpr float kEps = 1.1920929e-7f;
  // A ray almost level with the ground would divide by nearly zero; the limit is float's machine
  // epsilon.
  if (ray && std::fabs(ray->direction.y) > kEps) {
    const float t = -ray->origin.y / ray->direction.y;
    // A negative t means that the ground lies behind the ray, as when the camera looks at the sky.
    // From a height of 40 with a direction y of -0.8, t is 50.
    if (t > kEps) {
      const glm::vec3 p = ray->origin + ray->direction * t;
      return {p.x, p.z};
    }
  }
  return {focus.x, focus.z};
}

// Paints in layers, each over the last: terrain, moors, barriers, resource nodes, units and
// finally the view's outline. Changing the order changes what stays visible where they overlap.
std::vector<uint32_t> paint_minimap(const Sim& sim, float yaw, const std::array<glm::vec2, 4>& view) {
  std::vector<uint32_t> px(size_t(kMinimapPx) * kMinimapPx, 0u);
  // An empty game gives a fully transparent picture; further down the local player is used as an
  // index into players.
  if (sim.players.empty()) return px;
  const MinimapFrame f = MinimapFrame::of(sim, yaw);
  const Index local = local_player_of(sim);
  paint_terrain(px, sim, f, sim.players[local].faction);
  Canvas canvas(px);
  for (const Circle& m : sim.moors) canvas.square(f.to_picture(m.x, m.z), std::max(0.8f * m.r * f.s, 1.0f), kMoor);
  paint_segments(canvas, sim, f);
  for (const ResourceNode& node : sim.nodes)
    if (node.active && fog_at(sim.fog, node.x, node.z) != 0) canvas.square(f.to_picture(node.x, node.z), 1.25f, kNode);
  paint_units(canvas, sim, f, local);
  // The remainder joins the last corner to the first and closes the outline.
  for (size_t k = 0; k < 4; ++k) {
    const glm::vec2 a = view[k], b = view[(k + 1) % 4];
    canvas.line(f.to_picture(a.x, a.y), f.to_picture(b.x, b.y), kOutline);
  }
  return px;
}

namespace {

// The four corners of the 3D view (below the top bar, left of the side panel)
// on the ground.
std::array<glm::vec2, 4> view_outline(ecs::World& world, glm::vec3 focus) {
  std::array<glm::vec2, 4> out;
  // All corners start at the focus, so that without a window or camera the outline shrinks to a
  // single point.
  out.fill({focus.x, focus.z});
  const auto* window = world.try_resource<engine::window::Window>();
  const auto cam = world.query<world::MainCam, engine::render::Camera>().single();
  if (!window || !cam) return out;
  const float w = window->width(), h = window->height();
  const float top = kTopBarHeight, right = w - kSidePanelWidth;
  // Listed around the rectangle, because paint_minimap() joins neighbours; another order would
  // draw crossing lines.
  const glm::vec2 corners[4] = {{0.0f, top}, {right, top}, {right, h}, {0.0f, h}};
  for (size_t k = 0; k < 4; ++k) {
    std::optional<ScreenRay> ray;
    if (const auto r = engine::render::viewport_to_world(world, *cam, corners[k])) ray = ScreenRay{r->origin, r->direction};
    // A corner with no ray, or one that looks above the horizon, falls back to the focus, which
    // pulls that corner of the outline inwards.
    out[k] = ground_point(ray, focus);
  }
  return out;
}

}  // namespace

void minimap_system(ecs::World& world) {
  const auto* target = world.try_resource<MinimapImg>();
  if (!target || world.resource<Phase>() == Phase::Menu) return;
  auto& ui = world.resource<UiState>();
  ui.minimap_timer -= world.resource<ecs::Time>().delta;
  if (ui.minimap_timer > 0.0f) return;
  // Set afresh, not added to, so a long frame is not followed by a burst of repaints. As it comes
  // before the checks below, a pass that ends there also waits the full interval.
  ui.minimap_timer = kRedraw;
  const Sim& sim = world.resource<GameRes>().sim;
  if (sim.players.empty()) return;
  const auto& cam = world.resource<input::CamState>();
  const std::vector<uint32_t> px = paint_minimap(sim, cam.yaw, view_outline(world, cam.focus));
  auto& images = world.resource<eui::Images>();
  eui::ImageData* image = images.get_mut(target->image);
  if (!image) return;
  image->width = kMinimapPx;
  image->height = kMinimapPx;
  image->rgba.resize(px.size() * 4);
  // Copying the words whole gives the right byte order only on little-endian machines; elsewhere
  // the shifts take each word's bytes from the lowest up, with the same result.
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(image->rgba.data(), px.data(), image->rgba.size());  // the words' bytes are r, g, b, a
  } else {
    for (size_t k = 0; k < px.size(); ++k)
      for (size_t b = 0; b < 4; ++b) image->rgba[k * 4 + b] = uint8_t(px[k] >> (8 * b));
  }
  images.touch(target->image);
}

}  // namespace brunvalder::ui
