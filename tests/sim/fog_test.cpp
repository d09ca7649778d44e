// Fog of war: cells explored and visible, which units the local player sees,
// remembered buildings, allies, swamps and fog_at.
#include <cmath>
#include <limits>
#include <gtest/gtest.h>

#include "sim/fog.h"

using namespace brunvalder;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Fog cells of a 300 map are 6.25 wide; cell (48, 48) is centred on (3.125, 3.125).
constexpr float kCell = 6.25f;
constexpr float kMid = 3.125f;

// Local player 0 (team 0), an ally 1 (team 0) and an enemy 2 (team 1).
Sim three_players() {
  Sim s;
  s.half_size = 300;
  s.players.resize(3);
  s.players[0].team = 0;
  s.players[1].team = 0;
  s.players[2].team = 1;
  return s;
}

Index add(Sim& s, Index owner, float x, float z, float sight, UnitKind k = kind::Fighter,
          float radius = 2.0f) {
  Unit u;
  u.owner = owner;
  u.x = x;
  u.z = z;
  u.sight = sight;
  u.radius = radius;
  u.kind = k;
  s.units.push_back(u);
  return s.units.size() - 1;
}

int count(const Sim& s, uint8_t v) {
  int n = 0;
  for (uint8_t c : s.fog.cells) n += c == v;
  return n;
}

}  // namespace

TEST(Fog, CellsGoFromUnexploredToVisibleToExplored) {
  Sim s = three_players();
  const Index scout = add(s, 0, kMid, kMid, 20);
  update_fog(s);
  EXPECT_EQ(fog_at(s.fog, kMid, kMid), 2);
  EXPECT_EQ(fog_at(s.fog, 200, 200), 0);

  s.units[scout].x = 200;
  s.units[scout].z = 200;
  update_fog(s);
  EXPECT_EQ(fog_at(s.fog, kMid, kMid), 1);
  EXPECT_EQ(fog_at(s.fog, 200, 200), 2);
  EXPECT_EQ(fog_at(s.fog, -200, -200), 0);

  s.units[scout].alive = 0;
  update_fog(s);
  EXPECT_EQ(count(s, 2), 0);
  EXPECT_EQ(fog_at(s.fog, kMid, kMid), 1);
  EXPECT_EQ(fog_at(s.fog, 200, 200), 1);
}

TEST(Fog, CellsWhoseCentreLiesWithinTheSight) {
  struct Case {
    float sight;
    int cells;
  };
  const Case cases[] = {
      {6.2f, 1},              // own cell only
      {6.25f, 5},             // neighbours exactly at the edge count
      {8.8f, 5},              // diagonal centres lie 8.839 away
      {8.84f, 9},
      {0.0f, 1},              // the unit stands on its cell centre
      {kNaN, 0},
      {1e30f, 96 * 96},
  };
  for (const Case& c : cases) {
    Sim s = three_players();
    add(s, 0, kMid, kMid, c.sight);
    update_fog(s);
    EXPECT_EQ(count(s, 2), c.cells) << c.sight;
  }
}

TEST(Fog, SightAtTheMapEdgeAndBeyond) {
  Sim s = three_players();
  add(s, 0, -300, -300, 10);  // corner
  add(s, 0, 400, 0, 30);      // off the map: its circle misses every centre
  add(s, 1, kNaN, 0, 30);     // ally at NaN: marks nothing
  update_fog(s);
  EXPECT_EQ(fog_at(s.fog, -299, -299), 2);
  EXPECT_EQ(count(s, 2), 3);  // (0,0), (0,1), (1,0): 4.42 and 9.88 from the corner
}

TEST(Fog, EnemyUnitsSeenWithinSightPlusHalfTheirRadius) {
  // Source at the origin with sight 30; the enemy has radius 4 (half 2).
  struct Case {
    const char* name;
    UnitKind kind;
    float dist;
    uint8_t visible;
  };
  const Case cases[] = {
      {"soldier inside", kind::Fighter, 31.99f, 1},
      {"soldier outside", kind::Fighter, 32.01f, 0},
      {"building inside", kind::Depot, 31.99f, 1},
      {"building outside", kind::Depot, 32.01f, 0},
  };
  for (const Case& c : cases) {
    Sim s = three_players();
    add(s, 0, 0, 0, 30);
    const Index e = add(s, 2, c.dist, 0, 10, c.kind, 4.0f);
    update_fog(s);
    EXPECT_EQ(s.units[e].visible, c.visible) << c.name;
    EXPECT_EQ(s.seen_buildings[e], is_building(c.kind) ? c.visible : 0) << c.name;
  }
}

TEST(Fog, EnemyBuildingsStayRememberedSoldiersDoNot) {
  Sim s = three_players();
  const Index scout = add(s, 0, 100, 100, 40);
  const Index hq = add(s, 2, 110, 110, 55, kind::Hq, 11);
  const Index grunt = add(s, 2, 95, 95, 40);
  update_fog(s);
  EXPECT_EQ(s.units[hq].visible, 1);
  EXPECT_EQ(s.units[grunt].visible, 1);

  s.units[scout].x = -200;
  update_fog(s);
  EXPECT_EQ(s.units[hq].visible, 1);
  EXPECT_EQ(s.units[grunt].visible, 0);
  EXPECT_EQ(s.seen_buildings[hq], 1);

  // The remembered building keeps showing while it lives; once dead its flag
  // is left as it was.
  s.units[scout].alive = 0;
  update_fog(s);
  EXPECT_EQ(s.units[hq].visible, 1);
  s.units[hq].alive = 0;
  s.seen_buildings[hq] = 0;
  update_fog(s);
  EXPECT_EQ(s.units[hq].visible, 1);
}

TEST(Fog, SeenBuildingsGrowsWithTheUnitsAndNeverShrinks) {
  Sim s = three_players();
  add(s, 0, 0, 0, 10);
  add(s, 2, 200, 0, 10, kind::Hq, 11);
  update_fog(s);
  EXPECT_EQ(s.seen_buildings, (std::vector<uint8_t>{0, 0}));
  s.seen_buildings.assign(5, 1);
  update_fog(s);
  EXPECT_EQ(s.seen_buildings.size(), 5u);
  EXPECT_EQ(s.units[1].visible, 1);  // a set entry counts as seen
}

TEST(Fog, AlliesShareSightOtherTeamsDoNot) {
  Sim s = three_players();
  add(s, 0, -200, -200, 20);
  const Index ally = add(s, 1, 200, 200, 20);
  const Index enemy = add(s, 2, 0, 200, 20);
  const Index far_enemy = add(s, 2, 0, -100, 20);
  const Index near_ally_enemy = add(s, 2, 210, 200, 20);
  update_fog(s);
  EXPECT_EQ(s.units[ally].visible, 1);
  EXPECT_EQ(fog_at(s.fog, 200, 200), 2);  // the ally's sight counts
  EXPECT_EQ(fog_at(s.fog, 0, 200), 0);    // the enemy's does not
  EXPECT_EQ(s.units[enemy].visible, 0);
  EXPECT_EQ(s.units[far_enemy].visible, 0);
  EXPECT_EQ(s.units[near_ally_enemy].visible, 1);

  // Same team through the team byte only.
  s.players[2].team = 0;
  update_fog(s);
  EXPECT_EQ(s.units[enemy].visible, 1);
  EXPECT_EQ(fog_at(s.fog, 0, 200), 2);
}

TEST(Fog, OwnersOutsideThePlayerList) {
  // No players at all: owner 0 is still the local side, owner 3 is not.
  Sim s;
  s.half_size = 300;
  add(s, 0, 0, 0, 20);
  const Index stranger = add(s, 3, 10, 0, 20);
  const Index far_stranger = add(s, 3, 100, 0, 20);
  update_fog(s);
  EXPECT_EQ(s.units[0].visible, 1);
  EXPECT_EQ(s.units[stranger].visible, 1);
  EXPECT_EQ(s.units[far_stranger].visible, 0);
  EXPECT_EQ(fog_at(s.fog, 100, 0), 0);

  // Owner 256 cuts to team 0, but lies outside the ally table: not a source.
  Sim t = three_players();
  const Index odd = add(t, 256, 100, 0, 20);
  update_fog(t);
  EXPECT_EQ(t.units[odd].visible, 0);
  EXPECT_EQ(fog_at(t.fog, 100, 0), 0);
}

TEST(Fog, DockedAndDeadUnitsGiveNoSight) {
  Sim s = three_players();
  const Index docked = add(s, 0, 0, 0, 30, kind::Drone);
  s.units[docked].docked = 1;
  const Index dead = add(s, 0, 100, 0, 30);
  s.units[dead].alive = 0;
  s.units[dead].visible = 0;
  update_fog(s);
  EXPECT_EQ(count(s, 2), 0);
  EXPECT_EQ(s.units[docked].visible, 1);  // still the local player's own unit
  EXPECT_EQ(s.units[dead].visible, 0);    // dead: left alone
}

TEST(Fog, EverythingShownWhenRevealedDefeatedOrShowcase) {
  struct Case {
    const char* name;
    void (*set)(Sim&);
  };
  const Case cases[] = {
      {"reveal_all", [](Sim& s) { s.reveal_all = 1; }},
      {"showcase", [](Sim& s) { s.showcase = 1; }},
      {"local player defeated", [](Sim& s) { s.players[0].defeated = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sim s = three_players();
    add(s, 0, 0, 0, 10);
    const Index enemy = add(s, 2, 250, 250, 10);
    const Index dead = add(s, 2, -250, 250, 10);
    s.units[dead].alive = 0;
    c.set(s);
    update_fog(s);
    EXPECT_EQ(count(s, 2), 96 * 96);
    EXPECT_EQ(s.units[enemy].visible, 1);
    EXPECT_EQ(s.units[dead].visible, 1);
  }
  // A defeated ally changes nothing.
  Sim s = three_players();
  s.players[1].defeated = 1;
  add(s, 0, 0, 0, 10);
  update_fog(s);
  EXPECT_LT(count(s, 2), 96 * 96);
}

TEST(Fog, SwampIntensity) {
  const std::vector<Circle> swamps = {{0, 0, 50}};
  struct Case {
    float x, z, want;
  };
  const Case cases[] = {
      {0, 0, 1.0f},  {30, 0, 1.0f},   // t = 0.4
      {0, 40, 0.5f},                  // t = 0.2
      {50, 0, 0.0f}, {100, 100, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(swamp_intensity(swamps, c.x, c.z), c.want) << c.x << "," << c.z;
  EXPECT_EQ(swamp_intensity({}, 0, 0), 0.0f);
  // The strongest swamp wins; degenerate circles count for nothing.
  EXPECT_FLOAT_EQ(swamp_intensity({{0, 40, 50}, {0, 0, 50}, {0, 0, 0}}, 0, 0), 1.0f);
  EXPECT_EQ(swamp_intensity({{0, 0, 0}, {kNaN, 0, 5}}, 0, 0), 0.0f);
  EXPECT_EQ(swamp_intensity({{0, 0, 50}}, kNaN, 0), 0.0f);
}

TEST(Fog, SwampsCutSight) {
  // Sight 50 from a cell centre: 50 x 0.4 = 20 deep in a swamp, 35 at intensity 0.5.
  struct Case {
    const char* name;
    Circle swamp;
    float seen, unseen;  // distances along x from the source
  };
  const Case cases[] = {
      {"no swamp", {200, 200, 10}, 8 * kCell, 9 * kCell},
      {"at the centre", {kMid, kMid, 50}, 3 * kCell, 4 * kCell},
      {"at 0.6 r", {kMid + 30, kMid, 50}, 3 * kCell, 4 * kCell},
      {"at 0.8 r", {kMid, kMid + 40, 50}, 5 * kCell, 6 * kCell},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sim s = three_players();
    s.swamps = {c.swamp};
    add(s, 0, kMid, kMid, 50);
    update_fog(s);
    EXPECT_EQ(fog_at(s.fog, kMid - c.seen, kMid), 2);
    EXPECT_EQ(fog_at(s.fog, kMid - c.unseen, kMid), 0);
  }
}

TEST(Fog, EnemiesInASwampAreSeenAtHalfRange) {
  // Source sight 40 outside the swamp; the enemy (half radius 1) sits at the
  // swamp's centre: seen up to 0.5 x 40 + 1 = 21 away.
  for (float d : {20.9f, 21.1f, 30.0f}) {
    Sim s = three_players();
    s.swamps = {{100 + d, 0, 8}};
    add(s, 0, 100, 0, 40);
    const Index e = add(s, 2, 100 + d, 0, 10);
    update_fog(s);
    EXPECT_EQ(s.units[e].visible, d < 21.0f ? 1 : 0) << d;
  }
}

TEST(FogAt, PointsMapToCellsAndClampToTheBorder) {
  FogGrid g;  // 96 x 96 over a 300 map
  for (uint64_t r = 0; r < 96; ++r)
    for (uint64_t c = 0; c < 96; ++c) g.cells[r * 96 + c] = static_cast<uint8_t>((r * 7 + c) % 3);
  auto at = [&](uint64_t r, uint64_t c) { return g.cells[r * 96 + c]; };
  struct Case {
    float x, z;
    uint64_t row, col;
  };
  const Case cases[] = {
      {0, 0, 48, 48},        {-300, -300, 0, 0},   {299.99f, -300, 0, 95},
      {-300, 299.99f, 95, 0}, {1000, -1000, 0, 95}, {-1000, 1000, 95, 0},
      {6.3f, -0.1f, 47, 49}, {kNaN, 10, 49, 0},   {300, 300, 95, 95},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fog_at(g, c.x, c.z), at(c.row, c.col)) << c.x << "," << c.z;
  // Rows and columns are told apart.
  g.cells.assign(96 * 96, 0);
  g.cells[10 * 96 + 20] = 2;
  EXPECT_EQ(fog_at(g, 20 * kCell - 300 + 1, 10 * kCell - 300 + 1), 2);
  EXPECT_EQ(fog_at(g, 10 * kCell - 300 + 1, 20 * kCell - 300 + 1), 0);
}

TEST(FogAt, BrokenGridsAnswerUnexplored) {
  FogGrid g;
  g.cells.clear();
  EXPECT_EQ(fog_at(g, 0, 0), 0);
  g.side = 0;
  EXPECT_EQ(fog_at(g, 0, 0), 0);
  FogGrid z;
  z.half_size = 0;  // every point divides by zero
  z.cells.assign(96 * 96, 2);
  EXPECT_EQ(fog_at(z, 5, -5), 2);
  EXPECT_EQ(fog_at(z, 0, 0), 2);

  // update_fog mends a grid of the wrong size.
  Sim s = three_players();
  s.fog.cells.resize(10);
  add(s, 0, 0, 0, 10);
  update_fog(s);
  EXPECT_EQ(s.fog.cells.size(), 96u * 96u);
  EXPECT_EQ(fog_at(s.fog, 0, 0), 2);
}

// Units are only tested against nearby sight circles; the outcome must be
// that of testing every circle, also for units off the map, huge sights and
// NaN positions.
TEST(Fog, VisibilityMatchesTestingEveryCircle) {
  for (float half : {300.0f, 560.0f, 1.5f, 5e4f}) {
    SCOPED_TRACE(half);
    Sim s;
    s.half_size = half;
    s.players.resize(6);
    for (size_t p = 0; p < 6; ++p) s.players[p].team = p % 3;
    s.swamps = {{0, 0, 80}, {200, -150, 40}};
    uint32_t x = 99;
    auto next = [&] {
      x = x * 1664525u + 1013904223u;
      return static_cast<float>(x >> 8) / 16777216.0f;
    };
    const float span = std::max(s.effective_half_size(), 300.0f) * 2.4f;
    for (int i = 0; i < 1500; ++i) {
      const Index owner = static_cast<Index>(next() * 7);  // 6 is no player
      const UnitKind k = next() < 0.2f ? kind::Depot : kind::Fighter;
      add(s, owner, (next() - 0.5f) * span, (next() - 0.5f) * span, 20 + 60 * next(), k,
          0.5f + 10 * next());
    }
    add(s, 0, kNaN, 5, 40);
    add(s, 3, 7, kNaN, 40);
    add(s, 0, 1.005e5f, 0, 1e5f);  // far off with a huge sight: reaches x > ~500
    add(s, 3, -2e4f, 0, 30, kind::Hq, 11);

    // The rule, with every circle.
    struct C {
      float x, z, r;
    };
    std::vector<C> circles;
    for (const Unit& u : s.units)
      if (u.alive && s.allied(u.owner, 0) && u.owner < 6)
        circles.push_back({u.x, u.z, u.sight * (1.0f - 0.6f * swamp_intensity(s.swamps, u.x, u.z))});
    std::vector<uint8_t> want(s.units.size(), 0);
    for (size_t j = 0; j < s.units.size(); ++j) {
      const Unit& u = s.units[j];
      if (u.owner < 6 && s.allied(u.owner, 0)) {
        want[j] = 1;
        continue;
      }
      const float half_r = 0.5f * u.radius;
      const float f = u.is_building() ? 1.0f : 1.0f - 0.5f * swamp_intensity(s.swamps, u.x, u.z);
      for (const C& c : circles) {
        const float dx = u.x - c.x, dz = u.z - c.z;
        const float reach = (u.is_building() ? c.r : f * c.r) + half_r;
        if (reach * reach >= dx * dx + dz * dz) want[j] = 1;
      }
    }
    update_fog(s);
    int seen = 0;
    for (size_t j = 0; j < s.units.size(); ++j) {
      EXPECT_EQ(s.units[j].visible, want[j]) << j;
      seen += want[j];
    }
    EXPECT_GT(seen, 600);
    EXPECT_LT(seen, 1500);
  }
}
