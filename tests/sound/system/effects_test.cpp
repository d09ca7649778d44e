// Weapon and event sounds: attenuation on the screen, the keys, the fog rule,
// one sound per shooter, the four loudest shots, one hit per frame, the cap.
#include <gtest/gtest.h>

#include <cmath>

#include "sound_fixture.h"

namespace brunvalder::sound {
namespace {

using testing::SoundWorld;

// The view that sounds are measured against is smaller than this window: it runs from the left
// edge to x = 1186 and from y = 40 to 900, which puts its centre at (593, 470) and makes it 593 by
// 430 from centre to edge.
constexpr glm::vec2 kWindow{1600.0f, 900.0f};
// The camera's share of the level is 260 / distance, held between 0.4 and 1: a distance of 330
// gives 0.788, 100 would give 2.6 and is cut to 1, 1000 would give 0.26 and is raised to 0.4.
constexpr float kCentre = 260.0f / 330.0f;  // the level in the middle of the view at distance 330

// The level is full for the first 30 percent of the way from the centre to the edge, then falls to
// a tenth at the edge, and beyond it there is none. At x = 978.45 the share of the way is 385.45 /
// 593 = 0.65, the middle of the slope, so the level is 0.55 × 0.788 = 0.4333. The top edge gives
// 0.1 × 0.788 = 0.0788.
TEST(SoundEffects, AttenuationOnTheScreen) {
  const float nan = std::nanf("");
  struct Case {
    const char* name;
    std::optional<glm::vec2> at;
    float distance;
    std::optional<float> att;
  } cases[] = {
      {"view centre", glm::vec2{593.0f, 470.0f}, 330.0f, kCentre},
      {"inner 30 percent", glm::vec2{593.0f + 0.3f * 593.0f, 470.0f}, 330.0f, kCentre},
      {"half way to the edge", glm::vec2{978.45f, 470.0f}, 330.0f, 0.4333f},
      {"top edge", glm::vec2{593.0f, 40.0f}, 330.0f, 0.0788f},
      {"above the view", glm::vec2{593.0f, 39.0f}, 330.0f, std::nullopt},
      {"on the side panel", glm::vec2{1190.0f, 470.0f}, 330.0f, std::nullopt},
      {"close camera", glm::vec2{593.0f, 470.0f}, 100.0f, 1.0f},
      {"far camera keeps 0.4", glm::vec2{593.0f, 470.0f}, 1000.0f, 0.4f},
      {"distance below 1", glm::vec2{593.0f, 470.0f}, 0.0f, 1.0f},
      {"not projected", std::nullopt, 330.0f, std::nullopt},
      {"a NaN component is ignored", glm::vec2{nan, 470.0f}, 330.0f, kCentre},
      {"NaN x, y off screen", glm::vec2{nan, 2000.0f}, 330.0f, std::nullopt},
      {"nothing to measure", glm::vec2{nan, nan}, 330.0f, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto att = attenuation(c.at, kWindow, c.distance);
    // An empty result means no sound at all, not level zero. This has to be an ASSERT, because the
    // next line reads c.att whenever att has a value.
    ASSERT_EQ(att.has_value(), c.att.has_value()) << c.name;
    if (att) EXPECT_NEAR(*att, *c.att, 1e-4f) << c.name;
  }
  // The view follows the window: in 1000 x 700 its centre is (293, 370), its half width 293.
  EXPECT_NEAR(*attenuation(glm::vec2{293.0f + 0.65f * 293.0f, 370.0f}, {1000.0f, 700.0f}, 260.0f), 0.55f, 1e-4f);
  // Half the view's height is now (700 − 40) / 2 = 330, so 331 above the centre is one pixel
  // outside.
  EXPECT_FALSE(attenuation(glm::vec2{293.0f, 370.0f - 331.0f}, {1000.0f, 700.0f}, 260.0f));
}

// A size of 3.0 or more wins over the class: class 3 is a strike at 3.4 but bogen at 2.99. Classes
// 0 and 9 have no word of their own and fall back to zauber.
TEST(SoundEffects, KeysOfWeaponsHitsExplosionsAndAbilities) {
  struct W {
    float size;
    uint8_t cls;
    const char* word;
  } weapons[] = {{3.4f, 3, "strike"}, {3.0f, 0, "strike"}, {2.99f, 3, "bogen"}, {1.0f, 4, "armbrust"},
                 {1.0f, 5, "speer"},  {1.8f, 6, "stein"},  {1.0f, 7, "feuer"},  {1.0f, 8, "zauber"},
                 {1.0f, 0, "zauber"}, {1.0f, 9, "zauber"}};
  for (const auto& w : weapons) EXPECT_EQ(weapon_word(w.size, w.cls), w.word) << w.word << " " << int(w.cls);
  Projectile p;
  p.faction = 1, p.style = 6, p.size = 1.4f;
  EXPECT_EQ(weapon_key(p), "ork_waffe_stein");

  // The position in the list is the class. Classes 3, 4 and 5 share the arrow sound, and a class
  // past the known ones, even 255, ends at treffer_zauber.
  const char* hits[] = {"treffer_klinge", "treffer_biss",  "treffer_ramme", "treffer_pfeil",  "treffer_pfeil",
                        "treffer_pfeil",  "treffer_stein", "treffer_feuer", "treffer_zauber", "treffer_zauber"};
  for (uint8_t c = 0; c < 10; ++c) EXPECT_EQ(hit_key(c), hits[c]) << int(c);
  EXPECT_EQ(hit_key(255), "treffer_zauber");

  // The limits 3.2, 1.8 and 0.9 themselves belong to the larger sound. NaN is not greater than or
  // equal to any limit and so ends at the smallest one.
  struct E {
    float size;
    const char* key;
  } explosions[] = {{3.2f, "explosion_gebaeude"}, {9.0f, "explosion_gebaeude"}, {1.8f, "explosion_l"},
                    {3.19f, "explosion_l"},        {0.9f, "explosion_m"},        {0.89f, "explosion_s"},
                    {0.0f, "explosion_s"},         {std::nanf(""), "explosion_s"}};
  for (const auto& e : explosions) EXPECT_EQ(explosion_key(e.size), e.key) << e.size;

  // The second argument is the faction (0 mensch, 1 ork, 2 elf). The number at the end is not
  // simply the first argument, since 5 gives 1 as well.
  EXPECT_EQ(ability_key(0, 0), "faehigkeit_mensch_0");
  EXPECT_EQ(ability_key(1, 2), "faehigkeit_elf_1");
  EXPECT_EQ(ability_key(5, 1), "faehigkeit_ork_1");
}

// Player 0 (local, team 0), player 1 (ally, team 0), player 2 (enemy, team 1).
// The fake camera puts world (x, z) at pixel (593 + x, 470 + z), the view centre.
struct Battle : SoundWorld {
  Sim sim;
  Ear ear;
  // Multiplies the level of each sound, so it appears in the expected volumes below.
  float g = 0.75f;
  uint32_t effects = 0;  // effect sounds playing

  Battle() {
    sim.players.resize(3);
    sim.players[2].team = 1;
    ear.project = [](glm::vec3 p) { return std::optional<glm::vec2>({593.0f + p.x, 470.0f + p.z}); };
  }
  Index unit(Index owner, float x = 0.0f) {
    Unit u;
    u.owner = owner;
    u.x = x;
    sim.units.push_back(u);
    return sim.units.size() - 1;
  }
  // Each shot takes a fresh id from the sim, because ids are how new shots are told from those
  // already handled. The shooter is only an index and need not exist in sim.units.
  void shot(Index shooter, float x, Faction f = 0, uint8_t cls = 3, float z = 0.0f) {
    Projectile p;
    p.id = sim.next_projectile_id++;
    p.attacker = shooter;
    p.x = x, p.z = z, p.faction = f, p.style = cls, p.size = 1.0f;
    sim.projectiles.push_back(p);
  }
  // A cell value of 2 counts as in sight. Without this call enemy shots, explosions, abilities and
  // hits stay silent.
  void reveal() { std::fill(sim.fog.cells.begin(), sim.fog.cells.end(), uint8_t(2)); }
  // effects goes in as the number of sounds already playing and comes back raised by those
  // started, so a test can preset it to get near the cap. The returned keys cover whatever is
  // playing now, which is why tests call end_all between frames.
  std::vector<std::string> weapons(float now = 1.0f) {
    weapon_sounds(world.commands(), sfx, state, sim, ear, g, now, effects);
    return playing_keys();
  }
  std::vector<std::string> events(float now = 1.0f) {
    event_sounds(world.commands(), sfx, state, sim, ear, g, now, effects);
    return playing_keys();
  }
};

TEST(SoundEffects, OneWeaponSoundPerShooterAtItsLevel) {
  Battle b;
  b.add_key("mensch_waffe_bogen");
  b.add_key("mensch_waffe_stein");
  const Index archer = b.unit(0), gun = b.unit(0);
  for (int i = 0; i < 3; ++i) b.shot(archer, 0.0f);  // a salvo
  b.shot(gun, 0.0f, 0, 6);
  b.weapons();
  const auto p = b.playing();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].key, "mensch_waffe_bogen");
  EXPECT_NEAR(p[0].volume, 0.325f, 1e-3f);  // arrows at the centre with g 0.75
  // Level × g × the weapon's own factor: 0.788 × 0.75 × 0.55 = 0.325.
  EXPECT_EQ(p[0].volume, kCentre * 0.75f * 0.55f);
  EXPECT_EQ(p[1].key, "mensch_waffe_stein");
  EXPECT_EQ(p[1].volume, kCentre * 0.75f * 0.8f);  // guns carry further
  EXPECT_EQ(b.effects, 2u);
  // The silent shots of the salvo are remembered too; otherwise they would sound one by one in the
  // following frames.
  EXPECT_EQ(b.state.heard_projectiles, (std::set<uint64_t>{0, 1, 2, 3}));

  // The same projectiles next frame are old; a new shot is heard.
  b.end_all();
  b.shot(archer, 0.0f);
  // The time moves on with each call, since a key may not start again before its next_allowed
  // time.
  EXPECT_EQ(b.weapons(2.0f), std::vector<std::string>{"mensch_waffe_bogen"});
  b.end_all();
  b.sim.projectiles.clear();
  EXPECT_TRUE(b.weapons(3.0f).empty());
  // Ids of projectiles that have left the list are dropped, so the set does not grow over a match.
  EXPECT_TRUE(b.state.heard_projectiles.empty());
}

TEST(SoundEffects, TheFourLoudestShotsWithinTheCap) {
  // Six shooters at growing distances from the view centre, listed out of order.
  const float offsets[] = {400.0f, 0.0f, 580.0f, 200.0f, 500.0f, 300.0f};
  // Six different keys, so no shot is held back by another's cooldown and the names show which
  // shots won. Even offset 580 is inside the view's 593, so the two farthest shots lose to the
  // limit and not to the screen edge.
  const char* keys[] = {"mensch_waffe_speer", "mensch_waffe_bogen", "elf_waffe_speer",
                        "ork_waffe_bogen",    "elf_waffe_bogen",    "ork_waffe_speer"};
  const Faction factions[] = {0, 0, 2, 1, 2, 1};
  const uint8_t classes[] = {5, 3, 5, 3, 3, 5};
  for (int cap : {0, 20, 21, 22}) {
    Battle b;
    for (const char* k : keys) b.add_key(k);
    // The shooters all belong to player 0, whose shots are heard in the fog; the faction given
    // here just picks the key.
    for (int i = 0; i < 6; ++i) b.shot(b.unit(0), offsets[i], factions[i], classes[i]);
    b.effects = uint32_t(cap);
    const auto played = b.weapons();
    const std::vector<std::string> loudest = {"mensch_waffe_bogen", "ork_waffe_bogen", "ork_waffe_speer",
                                              "mensch_waffe_speer"};
    // One call starts at most 4 shots, and the total may not pass 22. The smaller of 4 and 22 −
    // cap gives 4, 2, 1 and 0 for the caps 0, 20, 21 and 22.
    const size_t expected = cap == 0 ? 4 : cap == 20 ? 2 : cap == 21 ? 1 : 0;
    std::vector<std::string> want(loudest.begin(), loudest.begin() + long(expected));
    std::vector<std::string> got = played;
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want) << "with " << cap << " playing";
    EXPECT_EQ(b.effects, uint32_t(cap) + expected);
    EXPECT_EQ(b.state.heard_projectiles.size(), 6u);  // heard or not, they are old now
  }
}

// Shots of the own team ignore the fog; those of an enemy or an unknown shooter need a visible
// cell or the fog switched off. The screen rule holds for the own side too: 593 + 700 = 1293 lies
// past the view's edge at 1186.
TEST(SoundEffects, ShotsInTheFogAndOffTheScreen) {
  struct Case {
    const char* name;
    Index owner;  // 0 own, 1 ally, 2 enemy, 9 a shooter beyond the unit list
    bool fog_off, visible;
    float x;
    bool heard;
  } cases[] = {
      {"own in fog", 0, false, false, 0.0f, true},
      {"ally in fog", 1, false, false, 0.0f, true},
      {"enemy in fog", 2, false, false, 0.0f, false},
      {"enemy in sight", 2, false, true, 0.0f, true},
      {"enemy with the fog off", 2, true, false, 0.0f, true},
      {"unknown shooter in fog", 9, false, false, 0.0f, false},
      {"unknown shooter in sight", 9, false, true, 0.0f, true},
      {"own off the screen", 0, false, true, 700.0f, false},
  };
  for (const auto& c : cases) {
    Battle b;
    b.add_key("mensch_waffe_bogen");
    // One unit per player in player order, so a unit's index equals its owner's. Index 42 below
    // lies past these three.
    b.unit(0), b.unit(1), b.unit(2);
    b.sim.reveal_all = c.fog_off;
    if (c.visible) b.reveal();
    b.shot(c.owner == 9 ? 42 : c.owner, c.x);
    EXPECT_EQ(b.weapons().size(), c.heard ? 1u : 0u) << c.name;
  }
  // A shooter whose first shot is silent gets no sound for its second one either.
  Battle b;
  b.add_key("mensch_waffe_bogen");
  const Index archer = b.unit(0);
  b.shot(archer, 700.0f);
  b.shot(archer, 0.0f);
  EXPECT_TRUE(b.weapons().empty());
}

SimEvent hit(uint8_t cls, float x = 0.0f) { return SimEvent::impact(cls, 0, x, 0.0f, 0.0f, 1.0f); }

TEST(SoundEffects, EventKeysLevelsAndTheFog) {
  Battle b;
  for (const char* k : {"explosion_gebaeude", "explosion_l", "explosion_m", "explosion_s", "reparatur",
                        "faehigkeit_ork_1", "treffer_pfeil"})
    b.add_key(k);
  b.reveal();
  b.sim.events = {SimEvent::explosion(0, 0, 0, 3.2f, 1, 1, 1), SimEvent::explosion(0, 0, 0, 1.8f, 1, 1, 1),
                  SimEvent::explosion(0, 0, 0, 0.9f, 1, 1, 1), SimEvent::explosion(0, 0, 0, 0.89f, 1, 1, 1),
                  SimEvent::beam(900, 0, 0, 0, 0, 0, 1, 1, 1, 1),  // heard where the repaired unit stands
                  SimEvent::ability(5, 1, 0, 0, 430.0f, 4.0f),     // at the bottom edge of the view
                  SimEvent::marker(0, 0, 0, 1, 1, 1),              // no sound
                  hit(4)};
  const auto before = b.sim.events;
  b.events();
  const auto p = b.playing();
  // Four explosions sound in one frame because the limit of one per frame is for hits.
  ASSERT_EQ(p.size(), 7u);
  const char* order[] = {"explosion_gebaeude", "explosion_l", "explosion_m", "explosion_s",
                         "reparatur",          "faehigkeit_ork_1", "treffer_pfeil"};
  for (size_t i = 0; i < p.size(); ++i) EXPECT_EQ(p[i].key, order[i]);
  EXPECT_EQ(p[0].volume, kCentre * 0.75f * 0.85f);
  EXPECT_EQ(p[4].volume, kCentre * 0.75f * 0.35f);
  // At the edge the level would be 0.079; it is raised to 0.5 before g is applied, which gives
  // 0.375.
  EXPECT_EQ(p[5].volume, 0.5f * 0.75f);  // an ability in view is never below half level
  EXPECT_EQ(p[6].volume, kCentre * 0.75f * 0.3f);
  EXPECT_EQ(b.effects, 7u);
  EXPECT_EQ(b.sim.events, before);  // only read

  // In the fog only the repair is heard.
  Battle fog;
  for (const char* k : {"explosion_m", "reparatur", "faehigkeit_mensch_0", "treffer_pfeil"}) fog.add_key(k);
  // Everything happens at the view centre, so it is the unrevealed fog and not the distance that
  // silences the other three.
  fog.sim.events = {SimEvent::explosion(0, 0, 0, 1.0f, 1, 1, 1), SimEvent::beam(0, 0, 0, 0, 0, 0, 1, 1, 1, 1),
                    SimEvent::ability(0, 0, 0, 0, 0, 1.0f), hit(3)};
  EXPECT_EQ(fog.events(), std::vector<std::string>{"reparatur"});
  // A repair whose repaired end is off the screen is silent, wherever the healer stands.
  Battle off;
  off.add_key("reparatur");
  // The repaired end lands at pixel 593 + 900 = 1493, outside the view, while the healer stands at
  // its centre.
  off.sim.events = {SimEvent::beam(0, 0, 0, 900, 0, 0, 1, 1, 1, 1)};
  EXPECT_TRUE(off.events().empty());
}

// The frame's hit sound goes to the first hit that really starts one. A hit that is cooling down,
// off the screen or without a clip does not use up the turn, unlike a shooter's silent first shot
// in weapon_sounds.
TEST(SoundEffects, OneHitSoundPerFrame) {
  struct Case {
    const char* name;
    std::vector<SimEvent> hits;
    bool klinge_cooling;
    std::vector<std::string> heard;
  } cases[] = {
      {"the first starts, the rest are silent", {hit(0), hit(3), hit(6)}, false, {"treffer_klinge"}},
      {"the first is cooling down, the second tries", {hit(0), hit(3), hit(6)}, true, {"treffer_pfeil"}},
      {"the first is off the screen", {hit(0, 900.0f), hit(6), hit(3)}, false, {"treffer_stein"}},
      {"a hit without a clip lets the next try", {hit(7), hit(3)}, false, {"treffer_pfeil"}},
  };
  for (const auto& c : cases) {
    Battle b;
    for (const char* k : {"treffer_klinge", "treffer_pfeil", "treffer_stein"}) b.add_key(k);
    b.reveal();
    // The frame runs at time 1.0, so a key barred until 5.0 is still cooling down.
    if (c.klinge_cooling) b.state.next_allowed["treffer_klinge"] = 5.0f;
    b.sim.events = c.hits;
    EXPECT_EQ(b.events(), c.heard) << c.name;
  }
}

TEST(SoundEffects, EventsStopAtTheCap) {
  for (uint32_t cap : {20u, 21u, 22u, 30u}) {
    Battle b;
    for (const char* k : {"explosion_s", "explosion_m", "explosion_l"}) b.add_key(k);
    b.reveal();
    // Three sizes give three different keys, so nothing but the cap can hold one back.
    b.sim.events = {SimEvent::explosion(0, 0, 0, 0.5f, 1, 1, 1), SimEvent::explosion(0, 0, 0, 1.0f, 1, 1, 1),
                    SimEvent::explosion(0, 0, 0, 2.0f, 1, 1, 1)};
    b.effects = cap;
    // The cap of 22 is the same as for shots: 20 leaves room for two of the three, 21 for one. The
    // comparison has to come first, because 22 − 30 in unsigned arithmetic would wrap to a huge
    // number.
    const size_t started = cap >= 22 ? 0 : 22 - cap;
    EXPECT_EQ(b.events().size(), started) << cap;
    EXPECT_EQ(b.effects, cap + started);
  }
}

}  // namespace
}  // namespace brunvalder::sound
