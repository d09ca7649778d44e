#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "world/fog_paint.h"

namespace brunvalder::world {
namespace {

constexpr uint32_t kN = 576;

// Three players: 0 (local) and 1 in team 0, 2 in team 1; a map of half size 300.
Sim fog_match() {
  Sim sim;
  sim.half_size = 300.0f;
  sim.players.resize(3);
  sim.players[0].team = 0;
  sim.players[1].team = 0;
  sim.players[2].team = 1;
  sim.local_player = 0;
  return sim;
}

Unit scout(Index owner, float x, float z, float sight) {
  Unit u;
  u.owner = owner;
  u.x = x;
  u.z = z;
  u.sight = sight;
  return u;
}

// The texel that shows world point (x, z).
size_t texel_at(float x, float z, float h = 300.0f) {
  const float k = static_cast<float>(kN) / (2.0f * h);
  const auto i = static_cast<size_t>((x + h) * k), j = static_cast<size_t>((z + h) * k);
  return j * kN + i;
}

struct Painted {
  FogPainter painter;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t{kN} * kN * 4, 7);
  uint8_t alpha(size_t t) const { return pixels[t * 4 + 3]; }
  const uint8_t* rgb(size_t t) const { return &pixels[t * 4]; }
  void paint(const Sim& sim, uint32_t match = 1) { ASSERT_TRUE(painter.paint(sim, match, pixels)); }
};

TEST(FogPlane, ShownOnlyDuringAMatchWithFog) {
  Sim plain;
  Sim show;
  show.showcase = 1;
  Sim off;
  off.reveal_all = 1;
  const struct {
    const char* what;
    bool menu;
    const Sim* sim;
    bool visible, repaint;
  } cases[] = {
      {"menu", true, &plain, false, false},     {"model show", false, &show, false, false},
      {"fog off", false, &off, false, false},   {"match", false, &plain, true, true},
      {"menu over fog off", true, &off, false, false},
  };
  for (const auto& c : cases) {
    const FogPlaneState s = fog_plane_state(c.menu, *c.sim);
    EXPECT_EQ(s.visible, c.visible) << c.what;
    EXPECT_EQ(s.repaint, c.repaint) << c.what;
  }
}

TEST(FogPainter, RepaintsAtMostTenTimesASecond) {
  FogPainter p;
  std::vector<int> frames;
  for (int f = 0; f < 120; ++f)
    if (p.due(1.0f / 60.0f)) frames.push_back(f);
  ASSERT_GE(frames.size(), 17u);
  EXPECT_EQ(frames.front(), 0) << "the first frame repaints";
  for (size_t i = 1; i < frames.size(); ++i) {
    const int gap = frames[i] - frames[i - 1];
    EXPECT_TRUE(gap == 6 || gap == 7) << gap;
  }
  // A long frame repaints once, not several times.
  FogPainter q;
  EXPECT_TRUE(q.due(0.5f));
  EXPECT_FALSE(q.due(0.05f));
  EXPECT_TRUE(q.due(0.06f));
}

TEST(FogPainter, WhoClearsTheFog) {
  const struct {
    const char* what;
    Unit unit;
    bool clears;
  } cases[] = {
      {"own unit", scout(0, 60, -40, 20), true},
      {"allied unit", scout(1, 60, -40, 20), true},
      {"enemy unit", scout(2, 60, -40, 20), false},
      {"hidden own unit", [] { Unit u = scout(0, 60, -40, 20); u.docked = 1; return u; }(), false},
      {"dead own unit", [] { Unit u = scout(0, 60, -40, 20); u.alive = 0; return u; }(), false},
      {"owner outside the list, team 0", scout(256, 60, -40, 20), true},   // 256 as a byte is team 0
      {"owner outside the list, team 5", scout(5, 60, -40, 20), false},
  };
  for (const auto& c : cases) {
    Sim sim = fog_match();
    sim.units.push_back(c.unit);
    Painted p;
    p.paint(sim);
    const uint8_t centre = p.alpha(texel_at(60, -40));
    if (c.clears)
      EXPECT_EQ(centre, 0) << c.what;
    else
      EXPECT_EQ(centre, 244) << c.what;  // 0.96 opaque
    EXPECT_EQ(p.alpha(texel_at(-250, 250)), 244) << c.what << ": far away stays unexplored";
  }
}

TEST(FogPainter, ExploredGroundStaysHalfVeiledUntilANewMatch) {
  Sim sim = fog_match();
  sim.units.push_back(scout(0, 0, 0, 30));
  Painted p;
  p.paint(sim, 4);
  const size_t centre = texel_at(0, 0), near = texel_at(15, 10);
  EXPECT_EQ(p.alpha(centre), 0);
  EXPECT_EQ(p.alpha(near), 0);

  sim.units[0].x = 200;  // the unit walks away
  p.paint(sim, 4);
  for (size_t t : {centre, near}) {
    EXPECT_GE(p.alpha(t), 158);  // 0.62
    EXPECT_LE(p.alpha(t), 175);  // 0.69
  }
  EXPECT_EQ(p.alpha(texel_at(200, 0)), 0);

  sim.units.clear();
  p.paint(sim, 5);  // a new match forgets what was explored
  EXPECT_EQ(p.alpha(centre), 244);
  EXPECT_EQ(p.alpha(texel_at(200, 0)), 244);
}

TEST(FogPainter, TheRimIsSoftFrayedAndPale) {
  Sim sim = fog_match();
  sim.units.push_back(scout(0, 0, 0, 40));
  Painted p;
  p.paint(sim);
  // Along a line out of the centre: clear, then a rim no more than 0.6
  // opaque with a pale blue tint, then unexplored.
  int rim_texels = 0, pale = 0;
  for (float x = 0; x < 60; x += 0.25f) {
    const size_t t = texel_at(x, 0.3f);
    const uint8_t a = p.alpha(t);
    if (x < 20) EXPECT_EQ(a, 0) << x;
    if (x > 50) EXPECT_EQ(a, 244) << x;
    rim_texels += a > 0 && a < 244;
    pale += a >= 60 && a <= 200 && p.rgb(t)[2] > p.rgb(t)[0] + 20;
  }
  EXPECT_GT(rim_texels, 4);
  EXPECT_GT(pale, 0) << "the half-seen ring glows pale blue";
  // The noise moves the rim: along a circle of radius 40 some texels are
  // clear and some veiled.
  int clear = 0, veiled = 0;
  for (int a = 0; a < 360; a += 3) {
    const float r = 0.017453292f * static_cast<float>(a);
    const uint8_t alpha = p.alpha(texel_at(40 * std::cos(r), 40 * std::sin(r)));
    clear += alpha < 60;
    veiled += alpha > 120;
  }
  EXPECT_GT(clear, 5);
  EXPECT_GT(veiled, 5);
}

TEST(FogPainter, TexelsShowTheirWorldPoints) {
  // On a map of half size 560 a unit clears the texel that shows its point.
  Sim sim = fog_match();
  sim.half_size = 560.0f;
  sim.units.push_back(scout(0, -347.3f, 211.9f, 20));
  Painted p;
  p.paint(sim);
  EXPECT_EQ(p.alpha(texel_at(-347.3f, 211.9f, 560.0f)), 0);
  EXPECT_EQ(p.alpha(texel_at(347.3f, 211.9f, 560.0f)), 244);
  EXPECT_EQ(p.alpha(texel_at(-347.3f, -211.9f, 560.0f)), 244);
  // A half size of 1 or less means 300.
  Sim tiny = fog_match();
  tiny.half_size = 0.5f;
  tiny.units.push_back(scout(0, 120, 120, 20));
  Painted q;
  q.paint(tiny);
  EXPECT_EQ(q.alpha(texel_at(120, 120)), 0);
}

TEST(FogPainter, UnitsOutsideTheMapOrWithBadNumbersAddNothing) {
  Sim sim = fog_match();
  sim.units.push_back(scout(0, 5000, 0, 30));
  sim.units.push_back(scout(0, NAN, 0, 30));
  sim.units.push_back(scout(0, 0, 0, NAN));
  sim.units.push_back(scout(0, -100, -100, -20));
  Painted p;
  p.paint(sim);
  for (size_t t = 0; t < size_t{kN} * kN; t += 997) ASSERT_EQ(p.alpha(t), 244) << t;
}

TEST(FogPainter, RepaintingOnlyWhatChangedGivesTheWholePicture) {
  // One painter repaints the same image again and again (it rewrites only
  // where units saw, now or the time before); the other writes a fresh image
  // whole each time. Both must show the same.
  Sim sim = fog_match();
  sim.units.push_back(scout(0, -100, -100, 25));
  sim.units.push_back(scout(1, 80, 40, 35));
  sim.units.push_back(scout(2, 0, 0, 50));
  FogPainter incremental, whole;
  std::vector<uint8_t> kept(size_t{kN} * kN * 4);
  for (int step = 0; step < 12; ++step) {
    sim.units[0].x += 9.0f;
    sim.units[1].z -= 7.0f;
    if (step == 5) sim.units[1].alive = 0;
    if (step == 8) sim.units.push_back(scout(0, 200, -200, 15));
    ASSERT_TRUE(incremental.paint(sim, 2, kept, step > 0));
    std::vector<uint8_t> fresh(size_t{kN} * kN * 4);
    ASSERT_TRUE(whole.paint(sim, 2, fresh));
    ASSERT_EQ(kept, fresh) << "step " << step;
  }
}

TEST(FogPainter, ATooSmallImageIsLeftAlone) {
  Sim sim = fog_match();
  FogPainter painter;
  std::vector<uint8_t> small(size_t{kN} * kN * 4 - 4, 9);
  EXPECT_FALSE(painter.paint(sim, 1, small));
  for (uint8_t b : small) ASSERT_EQ(b, 9);
  EXPECT_EQ(FogPainter::side(sim), 576u);
}

TEST(FogTexel, WorkedStates) {
  // Unexplored: 0.96 opaque, a dark noisy blue-grey.
  EXPECT_EQ(fog_texel(0, 0, 0.5f, 10, 10, kN)[3], 244);
  // Seen: clear.
  EXPECT_EQ(fog_texel(1, 1, 0.3f, 99, 4, kN)[3], 0);
  // Explored, unseen: 0.62 + 0.12 f^5 with f growing along the diagonal.
  const uint8_t corner = fog_texel(1, 0, 0.5f, 0, 0, kN)[3], far = fog_texel(1, 0, 0.5f, kN - 1, kN - 1, kN)[3];
  EXPECT_EQ(corner, static_cast<uint8_t>(255.0f * (0.12f * std::pow(0.25f, 5.0f) + 0.62f)));
  EXPECT_GT(far, corner);
  EXPECT_LE(far, 175);
  // Half seen at an explored texel: the rim, 0.6 opaque and pale blue.
  const auto rim = fog_texel(1, 0.5f, 0.5f, 200, 200, kN);
  EXPECT_EQ(rim[3], 153);
  EXPECT_GT(rim[2], rim[1]);
  EXPECT_GT(rim[1], rim[0]);
  EXPECT_GT(rim[0], 150);
}

}  // namespace
}  // namespace brunvalder::world
