// The minimap: its turned frame, the terrain, features, units and the view
// outline, the caps on segment and line steps, and the system's redraws.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include <glm/geometric.hpp>

#include "ui/minimap.h"
#include "ui_fixture.h"

namespace brunvalder::ui {
namespace {

// Non-finite values for BadGeometryIsSkippedAndStepsAreCapped, which puts them into barrier ends,
// a barrier width, a moor, a node, units and outline corners.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The channels are ints so that a failed check prints numbers; 8-bit channels would be streamed as
// characters. The defaulted comparison is what EXPECT_EQ uses.
struct Rgba {
  int r, g, b, a;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};
std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
// Unpacks one pixel of the row-major picture: red is the lowest byte, alpha the highest, so the
// word 0xFA050303 reads as (3, 3, 5, 250). The index is not checked, so col and row must lie in 0
// to kMinimapPx - 1.
Rgba at(const std::vector<uint32_t>& px, int col, int row) {
  const uint32_t w = px[size_t(row) * kMinimapPx + size_t(col)];
  return {int(w & 0xFF), int(w >> 8 & 0xFF), int(w >> 16 & 0xFF), int(w >> 24)};
}
// Truncates a picture point to the pixel that holds it: (168.74, 100) reads column 168, whose
// centre is 168.5. A point near the edge of a shape can therefore read a pixel whose centre lies a
// little to one side.
Rgba at(const std::vector<uint32_t>& px, glm::vec2 p) { return at(px, int(p.x), int(p.y)); }

const Rgba kTransparent{0, 0, 0, 0};
// Ground colours for the fog values 0, 1 and 2. Unexplored ground has alpha 250, the other two
// 245, so the alpha alone also tells them apart from transparent margins.
const Rgba kUnexplored{3, 3, 5, 250}, kExplored{20, 27, 42, 245}, kVisible{44, 72, 115, 245};
const Rgba kOwn{79, 255, 137, 255}, kOwnSelected{255, 255, 255, 255}, kAlly{89, 183, 255, 255};
const Rgba kEnemy0{255, 63, 63, 255}, kEnemy1{255, 153, 30, 255};
const Rgba kOutline{255, 255, 255, 220};

// A 300-unit map for the local player 0 (Menschen, team 0), with an ally 1
// and the enemies 2 and 3.
Sim match() {
  Sim sim;
  sim.half_size = 300.0f;
  sim.players.resize(4);
  sim.players[1].team = 0;
  sim.players[2].team = 1;
  sim.players[3].team = 1;
  return sim;
}

// The outline collapsed onto a point far outside the picture.
const std::array<glm::vec2, 4> kNoOutline = {glm::vec2{5000, 5000}, {5000, 5000}, {5000, 5000}, {5000, 5000}};

TEST(Minimap, TheFrameAtTheWorkedScaleAndAngles) {
  Sim sim = match();
  const MinimapFrame f = MinimapFrame::of(sim, 0.0f);
  EXPECT_FLOAT_EQ(f.s, 200.0f / 870.0f);
  EXPECT_EQ(f.to_picture(0, 0), glm::vec2(100, 100));
  // The map square spans about 138 pixels, with transparent margins.
  EXPECT_NEAR(f.to_picture(300, 0).x - f.to_picture(-300, 0).x, 137.93f, 0.01f);
  // At yaw 0 the map square begins at column 100 - 68.97 = 31.03, so column 5 lies in the margin
  // and column 100 on the map.
  const auto px = paint_minimap(sim, 0.0f, kNoOutline);
  EXPECT_EQ(at(px, 5, 100), kTransparent);
  EXPECT_EQ(at(px, 100, 100), kUnexplored);

  // An eighth of a turn is the worst case, as it points the corners straight at the picture's
  // sides.
  const MinimapFrame turned = MinimapFrame::of(sim, std::numbers::pi_v<float> / 4);
  for (glm::vec2 corner : {glm::vec2{300, 300}, {-300, 300}, {300, -300}, {-300, -300}}) {
    const glm::vec2 p = turned.to_picture(corner.x, corner.y);
    EXPECT_TRUE(p.x >= 0 && p.x <= 200 && p.y >= 0 && p.y <= 200) << p.x << ", " << p.y;
  }
  // Pixel centres map back onto themselves at every turn.
  for (float yaw : {0.0f, 0.7f, 2.0f, -2.9f}) {
    const MinimapFrame g = MinimapFrame::of(sim, yaw);
    // pixel_world gives the ground under the pixel's centre, hence the 0.5 expected on the way
    // back. The tolerance leaves room for float rounding in the two turns.
    for (auto [i, j] : {std::pair{0, 0}, {57, 140}, {199, 3}}) {
      const glm::vec2 w = g.pixel_world(i, j);
      const glm::vec2 p = g.to_picture(w.x, w.y);
      EXPECT_NEAR(p.x, i + 0.5f, 1e-3f) << yaw;
      EXPECT_NEAR(p.y, j + 0.5f, 1e-3f) << yaw;
    }
  }
  // A map without a size is drawn as a 300-unit map.
  sim.half_size = 0.5f;
  // A half size of 0.5 counts as no size as well, not just 0.
  EXPECT_FLOAT_EQ(MinimapFrame::of(sim, 0).h, 300.0f);
}

TEST(Minimap, FogBorderBandAndSwampTint) {
  Sim sim = match();
  // Faction 1 is set so that the band's colour below comes from the local player's faction and not
  // from a default.
  sim.players[0].faction = 1;
  const MinimapFrame f = MinimapFrame::of(sim, 0.0f);
  // Explore the left half of the fog grid and see one cell near the centre.
  const uint64_t n = sim.fog.side;
  for (uint64_t r = 0; r < n; ++r)
    for (uint64_t c = 0; c < n / 2; ++c) sim.fog.cells[r * n + c] = 1;
  // With 96 cells over 600 units a cell is 6.25 units wide. Column n / 2 + 5 spans x from 31.25 to
  // 37.5 and row n / 2 spans z from 0 to 6.25, which is why the check below looks at x = 5.5 cells
  // and z = 3.
  sim.fog.cells[(n / 2) * n + n / 2 + 5] = 2;
  const auto px = paint_minimap(sim, 0.0f, kNoOutline);
  EXPECT_EQ(at(px, f.to_picture(-100, 0)), kExplored);
  EXPECT_EQ(at(px, f.to_picture(100, 0)), kUnexplored);
  EXPECT_EQ(at(px, f.to_picture(5.5f * 600.0f / 96.0f, 3.0f)), kVisible);
  // The outermost 2.5 pixels of the square carry the local faction's band.
  EXPECT_EQ(at(px, f.to_picture(299.0f, 0)), (Rgba{255, 107, 63, 255}));
  EXPECT_EQ(at(px, f.to_picture(-299.0f, 0)), (Rgba{255, 107, 63, 255}));

  // A swamp over unexplored ground: at its centre strength 1, f = 0.75.
  sim.swamps.push_back({100, 100, 30});
  const auto tinted = paint_minimap(sim, 0.0f, kNoOutline);
  const glm::vec2 centre = f.to_picture(100, 100);
  // The tint is worked out at the pixel's centre, not at the swamp's. Point 122.99 falls into
  // pixel 122, whose centre is world 97.875, so d is about 3.
  const glm::vec2 w = f.pixel_world(int(centre.x), int(centre.y));
  const float d = std::hypot(w.x - 100, w.y - 100);
  // With d about 3 the strength is (1 - 0.1) * 2.5 = 2.25, capped to 1, which gives fac = 0.75.
  // The blend with the unexplored colour is then cut to (45, 143, 117), and the ground's alpha of
  // 250 stays.
  const float fac = std::min((1 - d / 30) * 2.5f, 1.0f) * 0.45f + 0.3f;
  EXPECT_EQ(at(tinted, centre), (Rgba{int(60 * fac + 3 * (1 - fac)), int(190 * fac + 3 * (1 - fac)),
                                      int(155 * fac + 5 * (1 - fac)), 250}));
  EXPECT_EQ(at(tinted, f.to_picture(140, 100)), kUnexplored) << "outside the swamp";
}

TEST(Minimap, MoorsWallsWaterAndResourceNodes) {
  const struct {
    uint8_t backdrop;
    Rgba water;
  } backdrops[] = {{0, {50, 120, 200, 255}}, {2, {170, 205, 230, 255}}, {3, {235, 110, 30, 255}}};
  // Only the colour expected for water changes with the backdrop; the moor and wall colours are
  // the same in all three rounds. The fog is left unexplored, so these features show without being
  // explored, unlike the resource nodes further down.
  for (const auto& b : backdrops) {
    Sim sim = match();
    sim.backdrop = b.backdrop;
    sim.moors.push_back({-150, -150, 20});
    sim.barriers = {{-100, 50, 100, 50, 3},  // a wall
                    {120, -120, 120, -120, 15},  // a lake: equal ends
                    {0, 0, 10, 10, 0}};  // no width: skipped
    // The first wall_count barriers are painted as walls and those after them as water, so the
    // order of the list matters.
    sim.wall_count = 1;
    const MinimapFrame f = MinimapFrame::of(sim, 0.0f);
    const auto px = paint_minimap(sim, 0.0f, kNoOutline);
    EXPECT_EQ(at(px, f.to_picture(-150, -150)), (Rgba{70, 66, 40, 255}));
    EXPECT_EQ(at(px, f.to_picture(0, 50)), (Rgba{92, 80, 74, 255}));
    EXPECT_EQ(at(px, f.to_picture(120, -120)), b.water) << int(b.backdrop);
    EXPECT_EQ(at(px, f.to_picture(5, 5)), kUnexplored) << "a wall without width is skipped";
  }

  Sim sim = match();
  const MinimapFrame f = MinimapFrame::of(sim, 0.0f);
  sim.nodes.resize(3);
  sim.nodes[0] = {.x = -40, .z = 0};                // on unexplored ground
  sim.nodes[1] = {.x = 40, .z = 0, .active = 0};    // exhausted
  sim.nodes[2] = {.x = 0, .z = 40};
  sim.fog.cells.assign(sim.fog.cells.size(), 1);
  // Column (-40 + 300) / 6.25 = 41.6 gives 41, and row 300 / 6.25 gives 48. The rest of the grid
  // is explored but not currently visible, which is enough for a node to be drawn.
  sim.fog.cells[48 * 96 + 41] = 0;  // the cell of (-40, 0)
  const auto px = paint_minimap(sim, 0.0f, kNoOutline);
  EXPECT_EQ(at(px, f.to_picture(-40, 0)), kUnexplored) << "a node on unexplored ground is not drawn";
  EXPECT_EQ(at(px, f.to_picture(40, 0)), kExplored) << "an exhausted node is never drawn";
  EXPECT_EQ(at(px, f.to_picture(0, 40)), (Rgba{255, 198, 90, 255}));
}

// Sets the fields the tests vary and leaves the others at their defaults. The cases below rely on
// those: alive, not docked, not selected and not visible.
Unit unit_at(Index owner, float x, float z, UnitKind k = 2) {
  Unit u;
  u.owner = owner;
  u.x = x;
  u.z = z;
  u.kind = k;
  u.radius = 8.0f;
  return u;
}

// All units stand in one row of a single picture, 50 units or about 11.5 pixels apart, so their
// small squares cannot overlap. The ground is unexplored throughout, so a unit that is not drawn
// leaves kUnexplored.
TEST(Minimap, UnitsByOwnerVisibilityAndSelection) {
  Sim sim = match();
  const MinimapFrame f = MinimapFrame::of(sim, 0.0f);
  struct Case {
    const char* what;
    Unit unit;
    Rgba want;
  };
  // Takes the unit by value and returns the changed copy, so a case can be written as one
  // expression in the list.
  auto with = [](Unit u, auto change) {
    change(u);
    return u;
  };
  const std::vector<Case> cases = {
      {"own, even unseen", unit_at(0, -200, -200), kOwn},
      {"own and selected", with(unit_at(0, -150, -200), [](Unit& u) { u.selected = 1; }), kOwnSelected},
      {"an unseen enemy is not drawn", unit_at(2, -100, -200), kUnexplored},
      {"a seen ally", with(unit_at(1, -50, -200), [](Unit& u) { u.visible = 1; }), kAlly},
      {"the first enemy", with(unit_at(2, 0, -200), [](Unit& u) { u.visible = 1; }), kEnemy0},
      {"the second enemy, selected, keeps its colour",
       with(unit_at(3, 50, -200), [](Unit& u) { u.visible = u.selected = 1; }), kEnemy1},
      {"dead", with(unit_at(0, 100, -200), [](Unit& u) { u.alive = 0; }), kUnexplored},
      {"docked in its carrier", with(unit_at(0, 150, -200), [](Unit& u) { u.docked = 1; }), kUnexplored},
  };
  for (const auto& c : cases) sim.units.push_back(c.unit);
  const auto px = paint_minimap(sim, 0.0f, kNoOutline);
  for (const auto& c : cases) EXPECT_EQ(at(px, f.to_picture(c.unit.x, c.unit.z)), c.want) << c.what;
}

// A pixel is painted as soon as the square reaches into it. The building of radius 20 has
// half-size 20 * 0.2299 * 2.2 / 2 = 5.06, so around 100.3 it spans 95.24 to 105.36 and covers
// columns 95 to 105, which is 11. A square that ends exactly on a pixel border does not take the
// next one: half-size 1 around 100 covers 99 and 100.
TEST(Minimap, UnitSquareSizes) {
  // Half-sizes: a building max(radius·s·2.2, 5) / 2, a carrier 2, a kind-9
  // unit 1 (its size 1 halved, raised to 1), any other unit 1.25.
  const struct {
    UnitKind kind;
    float radius;
    float offset;  // the unit's picture point is (100 + offset, 100 + offset)
    int width;     // pixels covered across the row through the centre
  } cases[] = {{10, 20.0f, 0.3f, 11}, {10, 1.0f, 0.3f, 6}, {7, 1.0f, 0.3f, 5}, {2, 1.0f, 0.3f, 3},
               {9, 1.0f, 0.0f, 2},    {2, 1.0f, 0.0f, 4}};
  for (const auto& c : cases) {
    Sim sim = match();
    const MinimapFrame f = MinimapFrame::of(sim, 0.0f);
    Unit u = unit_at(0, c.offset / f.s, c.offset / f.s, c.kind);
    u.radius = c.radius;
    sim.units.push_back(u);
    const auto px = paint_minimap(sim, 0.0f, kNoOutline);
    int width = 0;
    for (int col = 0; col < kMinimapPx; ++col) width += at(px, col, 100) == kOwn;
    EXPECT_EQ(width, c.width) << int(c.kind) << " radius " << c.radius << " offset " << c.offset;
  }
}

TEST(Minimap, TheViewOutline) {
  Sim sim = match();
  const MinimapFrame f = MinimapFrame::of(sim, 0.0f);
  // The inverse of to_picture at yaw 0, so that the outlines can be given in picture pixels.
  auto world_of = [&](float col, float row) { return glm::vec2{(col - 100) / f.s, (row - 100) / f.s}; };
  const std::array<glm::vec2, 4> box = {world_of(60, 60), world_of(140, 60), world_of(140, 140), world_of(60, 140)};
  const auto px = paint_minimap(sim, 0.0f, box);
  // The points touch all four sides, including the closing one from the last corner back to the
  // first. The centre check after them shows that the outline is not filled.
  for (auto [c, r] : {std::pair{60, 60}, {100, 60}, {140, 100}, {100, 140}, {60, 120}})
    EXPECT_EQ(at(px, c, r), kOutline) << c << ", " << r;
  EXPECT_EQ(at(px, 100, 100), kUnexplored);

  // A line of 20,000 pixels is sampled 601 times: only the samples that land
  // inside the picture (every 33 1/3 pixels) are drawn.
  const std::array<glm::vec2, 4> long_line = {world_of(-10000, 50), world_of(10000, 50), world_of(10000, 50),
                                              world_of(-10000, 50)};
  const auto sparse = paint_minimap(sim, 0.0f, long_line);
  int drawn = 0;
  for (int col = 0; col < kMinimapPx; ++col) drawn += at(sparse, col, 50) == kOutline;
  EXPECT_EQ(drawn, 6);

  // A camera looking above the horizon: the corners collapse onto its focus.
  EXPECT_EQ(ground_point(ScreenRay{{0, 50, 0}, {0, 0.2f, 1}}, {7, 0, 9}), glm::vec2(7, 9));
  EXPECT_EQ(ground_point(std::nullopt, {7, 0, 9}), glm::vec2(7, 9));
  EXPECT_EQ(ground_point(ScreenRay{{0, 50, 0}, {1, 0, 0}}, {7, 0, 9}), glm::vec2(7, 9)) << "parallel to the ground";
  // The ray drops 50 units and moves as far along z, so it meets the ground at z = 20 + 50 = 70.
  // The y of the result holds the world's z.
  const glm::vec2 hit = ground_point(ScreenRay{{10, 50, 20}, glm::normalize(glm::vec3{0, -1, 1})}, {});
  EXPECT_NEAR(hit.x, 10, 1e-3f);
  EXPECT_NEAR(hit.y, 70, 1e-3f);
  // Sides of no length must still set their one pixel, or the collapsed outline would vanish.
  const std::array<glm::vec2, 4> point = {glm::vec2{7, 9}, {7, 9}, {7, 9}, {7, 9}};
  EXPECT_EQ(at(paint_minimap(sim, 0.0f, point), f.to_picture(7, 9)), kOutline) << "still drawn";
}

TEST(Minimap, BadGeometryIsSkippedAndStepsAreCapped) {
  Sim sim = match();
  // These ends are finite, so the barrier passes the check for bad numbers and only the step cap
  // keeps the work bounded. Its middle sample falls on world (0, 0), the pixel checked below.
  sim.barriers = {{-1e30f, 0, 1e30f, 0, 2},  // endless: steps capped, the middle sample at the centre
                  {kNaN, 0, 10, 10, 2},       // not a number: skipped
                  {0, 0, kInf, 0, 2},         // an infinite end: skipped
                  {50, 50, 60, 60, kNaN}};    // no real width: skipped
  sim.wall_count = 4;
  sim.moors.push_back({kNaN, 0, 10});
  sim.nodes.push_back({.x = kInf, .z = 0});
  sim.units.push_back(unit_at(0, kNaN, 0));
  sim.units.push_back(unit_at(0, kInf, -kInf, 10));
  const std::array<glm::vec2, 4> bad = {glm::vec2{kNaN, 0}, {kInf, kInf}, {-kInf, 0}, {0, kNaN}};
  const auto px = paint_minimap(sim, 0.0f, bad);
  EXPECT_EQ(at(px, 100, 100), (Rgba{92, 80, 74, 255}));
  const MinimapFrame f = MinimapFrame::of(sim, 0.0f);
  // (55, 55) is the middle of the barrier without a real width, where its wall colour would show.
  EXPECT_EQ(at(px, f.to_picture(55, 55)), kUnexplored);
}

TEST(MinimapSystem, RedrawsEveryTwelveHundredthsDuringAMatch) {
  UiWorld u;
  // The reference is held across the calls, so the checks see the pixels that the system writes
  // into this same image.
  auto& image = *u.res<eui::Images>().get_mut(u.res<MinimapImg>().image);
  auto centre_alpha = [&] { return image.rgba[(100 * 200 + 100) * 4 + 3]; };
  u.sim() = match();
  u.res<ecs::Time>().delta = 0.05f;
  u.res<input::CamState>().focus = {5000, 0, 5000};  // the outline lies outside the picture

  minimap_system(u.w);
  EXPECT_EQ(centre_alpha(), 0) << "nothing is drawn in the menu";
  EXPECT_EQ(u.ui().minimap_timer, 0.0f) << "and the timer is not touched";

  u.res<Phase>() = Phase::Playing;
  u.sim().players.clear();
  minimap_system(u.w);
  EXPECT_EQ(centre_alpha(), 0) << "no players: no redraw";
  // The timer restarts although nothing was drawn, so it has to be set back to 0 below before the
  // next call can draw at once.
  EXPECT_FLOAT_EQ(u.ui().minimap_timer, 0.12f);

  u.sim() = match();
  u.ui().minimap_timer = 0.0f;
  const uint64_t before = u.res<eui::Images>().revision(u.res<MinimapImg>().image);
  minimap_system(u.w);
  EXPECT_EQ(centre_alpha(), 250) << "the first frame of a match draws at once";
  EXPECT_GT(u.res<eui::Images>().revision(u.res<MinimapImg>().image), before);

  u.sim().units.push_back(unit_at(0, 0, 0));
  // A redraw sets the timer to 0.12 and each call takes off 0.05. The third call brings it below 0
  // and draws.
  minimap_system(u.w);  // 0.07 s left
  minimap_system(u.w);  // 0.02 s left
  // The green byte tells the two states apart: 3 on unexplored ground, 255 for an own unit.
  EXPECT_EQ(image.rgba[(100 * 200 + 100) * 4 + 1], 3) << "not yet redrawn";
  minimap_system(u.w);
  EXPECT_EQ(image.rgba[(100 * 200 + 100) * 4 + 1], 255) << "redrawn with the unit";

  u.res<Phase>() = Phase::Over;
  u.sim().units.clear();
  u.ui().minimap_timer = 0.0f;
  minimap_system(u.w);
  EXPECT_EQ(image.rgba[(100 * 200 + 100) * 4 + 1], 3) << "the game-over screen still redraws";

  u.w.remove_resource<MinimapImg>();
  u.ui().minimap_timer = 0.0f;
  minimap_system(u.w);
  // A redraw would have set the timer to 0.12, so 0 shows that the system stops before it touches
  // the timer.
  EXPECT_EQ(u.ui().minimap_timer, 0.0f) << "without the picture nothing happens";
}

}  // namespace
}  // namespace brunvalder::ui
