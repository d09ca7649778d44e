// The per-frame sound system: the frame gate and quiet frames, voice lines
// for selections and orders, finished buildings, and effects heard through the
// main camera.
#include <gtest/gtest.h>

#include "game_fixture.h"

namespace brunvalder::sound {
namespace {

using testing::GameWorld;
using Keys = std::vector<std::string>;

// Fills the library with all the voice and building lines, but no weapon or explosion clips; tests
// that need those add them. Call it before the first frame: frame() copies the library into the
// world only when none is there yet, so later additions would not be heard.
void add_voice_keys(GameWorld& w) {
  for (Faction f = 0; f < 3; ++f) {
    w.add_key(general_key(f));
    w.add_key(std::string(faction_word(f)) + "_bewegen", 3);
    w.add_key(std::string(faction_word(f)) + "_angriff", 3);
    for (UnitKind k = 0; k < kind::Count; ++k) {
      // Different kinds can share a selection key. Without the check, a shared key would gain one
      // more variant for each such kind.
      if (!w.sfx.clips.count(sfx_voice_key(true, false, f, k))) w.add_key(sfx_voice_key(true, false, f, k));
      if (is_building(k)) w.add_key(finished_key(f, k));
    }
  }
}

// When the gate fails, the system leaves before it touches anything, so the order cue stays for a
// later frame. Quiet frames differ: they do consume it.
TEST(SoundSystem, RunsOnlyWithOneMainCameraAndAWindow) {
  struct Case {
    const char* name;
    int cameras;  // main cameras in the world
    bool window;
    bool runs;
  } cases[] = {
      {"one camera, a window", 1, true, true},
      {"no camera", 0, true, false},
      {"two cameras", 2, true, false},
      {"no window", 1, false, false},
  };
  for (const auto& c : cases) {
    GameWorld w;
    add_voice_keys(w);
    if (c.cameras == 0) w.world.despawn(w.camera);
    if (c.cameras == 2) w.world.spawn_with(world::MainCam{}, engine::render::Camera{}, GameWorld::look_at({0, 0, 0}));
    if (!c.window) w.world.remove_resource<engine::window::Window>();
    w.select({w.unit(kind::Worker)});
    w.input().order_cue = input::kCueAttack;
    EXPECT_EQ(w.frame_keys(1.0f), c.runs ? Keys{"mensch_angriff"} : Keys{}) << c.name;
    EXPECT_EQ(w.input().order_cue, c.runs ? input::kCueNone : input::kCueAttack) << c.name;  // untouched
  }
}

// A quiet frame still does the bookkeeping: it seeds the generator, takes the cue and records
// shots, selection, finished buildings and match. Otherwise all of that would burst out at once
// when sound returns.
TEST(SoundSystem, QuietFramesConsumeTheCueAndForgetWhatHappened) {
  struct Case {
    const char* name;
    void (*quiet)(GameWorld&);
  } cases[] = {
      {"menu", [](GameWorld& w) { w.world.resource<Phase>() = Phase::Menu; }},
      {"match over", [](GameWorld& w) { w.world.resource<Phase>() = Phase::Over; }},
      {"editor preview", [](GameWorld& w) { w.sim().editor_preview = 1; }},
      {"effects volume 0", [](GameWorld& w) { w.settings().ton_effekte = 0.0f; }},
      {"no players", [](GameWorld& w) { w.sim().players.clear(); }},
  };
  for (const auto& c : cases) {
    GameWorld w;
    add_voice_keys(w);
    w.add_key("mensch_waffe_bogen");
    w.add_key("explosion_m");
    // Saved before the quiet step, because one case clears the players and they are needed again
    // for the second frame.
    const auto players = w.sim().players;
    c.quiet(w);
    // Everything that happens while it is quiet ...
    const Index archer = w.unit(kind::Frigate);
    const Index hq = w.unit(kind::Hq);
    w.select({archer});
    Projectile shot;
    shot.id = 7, shot.attacker = archer, shot.style = 3;
    w.sim().projectiles.push_back(shot);
    w.input().order_cue = input::kCueMove;
    // The new match number must be taken over in the quiet frame too. If the next frame saw it as
    // a change, that alone could explain why the finished building stays silent.
    w.game().match_counter = 5;
    EXPECT_TRUE(w.frame_keys(1.0f).empty()) << c.name;
    EXPECT_EQ(w.input().order_cue, input::kCueNone) << c.name;
    EXPECT_EQ(w.system.state.rng_state, kRngSeed) << c.name;  // seeded even in quiet frames
    EXPECT_EQ(w.system.state.heard_projectiles, std::set<uint64_t>{7}) << c.name;
    EXPECT_EQ(w.system.state.last_selection, std::vector<Index>{archer}) << c.name;
    EXPECT_EQ(w.system.state.announced_buildings, std::set<Index>{hq}) << c.name;
    EXPECT_EQ(w.system.state.match_generation, 5u) << c.name;

    // ... is never heard once sound is back.
    w.world.resource<Phase>() = Phase::Playing;
    // Only the quiet condition is undone. The shot, the selection and the building are still in
    // the world, so only the records made during the quiet frame keep them silent now.
    w.sim().editor_preview = 0;
    w.settings().ton_effekte = 0.75f;
    w.sim().players = players;
    EXPECT_TRUE(w.frame_keys(2.0f).empty()) << c.name;
    // A new event in the active frame is.
    w.sim().events.push_back(SimEvent::explosion(0, 0, 0, 1.0f, 1, 1, 1));
    EXPECT_EQ(w.frame_keys(3.0f), Keys{"explosion_m"}) << c.name;
  }
}

// A line is due only when the selection holds a unit that was not in the previous one. The speaker
// is then the highest ranked complete own unit of the whole selection, not necessarily the new
// one: adding the hero to worker and capital lets the capital speak.
TEST(SoundSystem, SelectionLines) {
  GameWorld w;
  add_voice_keys(w);
  // Units of different factions give different keys, so the key heard shows who spoke.
  const Index worker = w.unit(kind::Worker), hero = w.unit(kind::Hero), capital = w.unit(kind::Capital, 0, 2);
  const Index site = w.unit(kind::Lab, 0, 0, /*complete=*/false), depot = w.unit(kind::Depot, 0, 1);
  const Index enemy = w.unit(kind::Capital, 1, 1);
  struct Step {
    std::vector<Index> selection;
    std::optional<std::pair<Faction, UnitKind>> speaks;  // the selection line of this unit
  };
  const std::vector<Step> steps = {
      {{hero, worker}, std::pair{Faction(0), kind::Worker}},  // the worker outranks the hero
      {{hero, worker}, std::nullopt},                          // the same selection again
      {{worker}, std::nullopt},                                // units left the selection
      {{worker, capital}, std::pair{Faction(2), kind::Capital}},
      {{worker, capital, hero}, std::pair{Faction(2), kind::Capital}},  // the best of the whole selection
      {{site}, std::nullopt},                                  // a building site says nothing
      {{depot}, std::pair{Faction(1), kind::Depot}},           // a complete building names itself
      {{enemy}, std::nullopt},                                 // only own units speak
      {{}, std::nullopt},
  };
  // Steps are one second apart, well over the 0.2 s gap between voice lines, so the gap never
  // explains a silence.
  float now = 1.0f;
  for (size_t i = 0; i < steps.size(); ++i, now += 1.0f) {
    w.select(steps[i].selection);
    Keys want;
    // The expected key is worked out before the frame runs, because selection_line() predicts from
    // the current generator state and the frame moves it on. Buildings skip that draw and always
    // use their own line.
    if (const auto s = steps[i].speaks)
      want = {is_building(s->second) ? sfx_voice_key(true, false, s->first, s->second)
                                     : w.selection_line(s->first, s->second)};
    const auto got = w.frame(now);
    Keys keys;
    for (const auto& p : got) keys.push_back(p.key);
    EXPECT_EQ(keys, want) << "step " << i;
    for (const auto& p : got) {
      EXPECT_TRUE(p.voice);
      // A voice line gets 0.9 of the 0.75 at which a building announcement plays, and its speed is
      // not varied.
      EXPECT_EQ(p.volume, 0.9f * 0.75f);
      EXPECT_EQ(p.speed, 1.0f);
    }
    w.end_all();
  }
}

TEST(SoundSystem, TheGeneralLineComesFromTheGeneratorsDraw) {
  // From the seed the first draw is 0.261: the general line.
  GameWorld w;
  add_voice_keys(w);
  // The generator state starts at zero, which counts as unseeded, so the system puts in the seed
  // before its first draw. 0.261 is below 0.3, which selects the general line; faction 1 makes it
  // the ork one.
  w.select({w.unit(kind::Scout, 0, 1)});
  EXPECT_EQ(w.frame_keys(1.0f), Keys{"ork_wahl_allg"});
  // The line drew once and play_sfx twice.
  uint32_t x = kRngSeed;
  draw(x), draw(x), draw(x);
  EXPECT_EQ(w.system.state.rng_state, x);
}

// The answer depends on the faction and the order, not on the unit's kind. Buildings do not
// answer, yet the cue is used up all the same, so it cannot be answered later by another
// selection.
TEST(SoundSystem, OrderAcknowledgements) {
  struct Case {
    const char* name;
    std::vector<UnitKind> selected;
    uint8_t cue;
    Keys heard;
  } cases[] = {
      {"move", {kind::Heavy}, input::kCueMove, {"elf_bewegen"}},
      {"attack", {kind::Heavy, kind::Worker}, input::kCueAttack, {"elf_angriff"}},
      {"buildings only", {kind::Hq, kind::Turret}, input::kCueAttack, {}},
      {"nothing selected", {}, input::kCueMove, {}},
  };
  for (const auto& c : cases) {
    GameWorld w;
    add_voice_keys(w);
    std::vector<Index> sel;
    for (UnitKind k : c.selected) sel.push_back(w.unit(k, 0, 2));
    w.select(sel);
    // This frame uses up the selection line. One second later the voice gap is over too, so the
    // second frame can only contain the answer to the order.
    w.frame(1.0f);  // the selection is not new any more
    w.end_all();
    w.input().order_cue = c.cue;
    EXPECT_EQ(w.frame_keys(2.0f), c.heard) << c.name;
    EXPECT_EQ(w.input().order_cue, input::kCueNone) << c.name;
  }
  // An order in the frame of a new selection answers the order.
  GameWorld w;
  add_voice_keys(w);
  // Selection and order both call for a line here, but one frame speaks at most one and the order
  // wins.
  w.select({w.unit(kind::Fighter)});
  w.input().order_cue = input::kCueMove;
  EXPECT_EQ(w.frame_keys(1.0f), Keys{"mensch_bewegen"});
}

// The gap counts from the last line that really started, here at 2.0. At 2.15 only 0.15 s have
// passed, so the new line is dropped and the old one plays on; at 2.25 it is 0.25 s and the old
// one is cut.
TEST(SoundSystem, ANewVoiceLineCutsTheOldOneOffAfterTheGap) {
  GameWorld w;
  add_voice_keys(w);
  w.select({w.unit(kind::Fighter)});
  w.frame(1.0f);
  w.input().order_cue = input::kCueMove;
  auto first = w.frame(2.0f);
  ASSERT_EQ(first.size(), 1u);
  w.input().order_cue = input::kCueAttack;
  EXPECT_TRUE(w.frame(2.15f).empty());  // within 0.2 s: dropped
  EXPECT_TRUE(w.world.alive(first[0].entity));
  // Set again because a frame consumes the cue even when nothing is heard.
  w.input().order_cue = input::kCueAttack;
  const auto second = w.frame(2.25f);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].key, "mensch_angriff");
  EXPECT_FALSE(w.world.alive(first[0].entity));  // cut off
  EXPECT_EQ(w.system.state.last_voice_time, 2.25f);

  // The running line goes even when the next key has no clip.
  w.sfx.clips.erase("mensch_bewegen");
  // The world holds its own copy of the library from the first frame on. Erasing a key in the
  // fixture has no effect until that copy is replaced.
  w.world.insert_resource(w.sfx);
  w.input().order_cue = input::kCueMove;
  EXPECT_TRUE(w.frame(3.0f).empty());
  // Cutting the old line comes before the attempt to play. The attempt then fails, so the time of
  // the last voice line stays at 2.25 and the gap does not start anew.
  EXPECT_FALSE(w.world.alive(second[0].entity));
  EXPECT_EQ(w.system.state.last_voice_time, 2.25f);
}

// The switch silences selection and order lines but still consumes the cue. Announcements are not
// flagged as voices, so they are unaffected by it and play without the 0.9 factor.
TEST(SoundSystem, VoiceSwitchOffKeepsBuildingAnnouncements) {
  GameWorld w;
  add_voice_keys(w);
  w.settings().ton_sprache = false;
  const Index site = w.unit(kind::Yard, 0, 0, false);
  w.select({site, w.unit(kind::Worker)});
  w.input().order_cue = input::kCueMove;
  EXPECT_TRUE(w.frame_keys(1.0f).empty());
  EXPECT_EQ(w.input().order_cue, input::kCueNone);
  w.sim().units[site].complete = 1;
  const auto done = w.frame(2.0f);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].key, "mensch_fertig_yard");
  EXPECT_FALSE(done[0].voice);
  EXPECT_EQ(done[0].volume, 0.75f);
}

TEST(SoundSystem, FinishedBuildings) {
  GameWorld w;
  add_voice_keys(w);
  // Two depots of one faction share a key, so the second announcement can run into the cooldown of
  // the first.
  const Index a = w.unit(kind::Depot, 0, 0, false), b = w.unit(kind::Depot, 0, 0, false);
  const Index theirs = w.unit(kind::Depot, 1, 1, false), lab = w.unit(kind::Lab, 0, 2, false);
  w.select({a});
  EXPECT_TRUE(w.frame_keys(1.0f).empty());  // a selected site says nothing
  w.sim().units[a].complete = 1;
  // An enemy building is marked as announced when it is finished but is not heard; the set checked
  // below therefore contains it.
  w.sim().units[theirs].complete = 1;
  // The depot was already selected as a site, so finishing it does not make the selection new.
  EXPECT_EQ(w.frame_keys(2.0f), Keys{"mensch_fertig_depot"});  // no selection line with it
  // At 2.3 only 0.3 of the 0.5 s have passed, so the clip is refused. The building is marked
  // regardless of that, which keeps a late announcement from following at 5.0.
  w.sim().units[b].complete = 1;
  EXPECT_TRUE(w.frame_keys(2.3f).empty());  // the same key within 0.5 s
  EXPECT_TRUE(w.frame_keys(5.0f).empty());  // and it was marked: never later
  EXPECT_EQ(w.system.state.announced_buildings, (std::set<Index>{a, b, theirs}));

  // A new match: what stands complete already is not announced.
  w.game().match_counter += 1;
  w.sim().units[lab].complete = 1;
  EXPECT_TRUE(w.frame_keys(6.0f).empty());
  EXPECT_EQ(w.system.state.match_generation, w.game().match_counter);
  const Index later = w.unit(kind::Lab, 0, 2, false);
  EXPECT_TRUE(w.frame_keys(7.0f).empty());
  w.sim().units[later].complete = 1;
  EXPECT_EQ(w.frame_keys(8.0f), Keys{"elf_fertig_lab"});
  w.sim().units[later].alive = 0;  // dead buildings are never announced
  // This building is complete and was not announced before, so only its cleared alive flag keeps
  // it silent.
  const Index dead = w.unit(kind::Hq, 0, 0, true);
  w.sim().units[dead].alive = 0;
  EXPECT_TRUE(w.frame_keys(9.0f).empty());
}

TEST(SoundSystem, PausedGamesStillAnswer) {
  GameWorld w;
  add_voice_keys(w);
  w.world.insert_resource(Paused{true});
  w.select({w.unit(kind::Cruiser)});
  // Uses up the selection line, so that the next frame tests the order alone.
  w.frame(1.0f);
  w.input().order_cue = input::kCueAttack;
  EXPECT_EQ(w.frame_keys(2.0f), Keys{"mensch_angriff"});
}

TEST(SoundSystem, EffectsAreHeardThroughTheMainCamera) {
  GameWorld w;
  w.add_key("explosion_m");
  w.sim().events = {SimEvent::explosion(0, 0, 0, 1.0f, 1, 1, 1)};
  // The camera looks at the origin: the window's centre, a little left and
  // below the view's centre.
  const auto px = engine::render::world_to_viewport(w.world, w.camera, {0, 0, 0});
  ASSERT_TRUE(px);
  EXPECT_NEAR(px->x, 800.0f, 0.01f);
  EXPECT_NEAR(px->y, 450.0f, 0.01f);
  const float att = *attenuation(*px, {1600.0f, 900.0f}, 330.0f);
  const auto p = w.frame(1.0f);
  ASSERT_EQ(p.size(), 1u);
  // The factors are multiplied in the same order as in the system, since another order could round
  // differently and break the exact comparison.
  EXPECT_EQ(p[0].volume, att * 0.75f * 0.85f);
  EXPECT_LT(att, 260.0f / 330.0f);

  // Zoomed in, the same place is louder.
  w.end_all();
  // The zoom is read from the camera record and not from the camera's transform. The explosion
  // stays at the same pixel, so the louder result comes from the distance alone.
  w.world.resource<input::CamState>().distance = 100.0f;
  // The system leaves events in the simulation, so the same explosion is heard again without being
  // added anew. Clearing the cooldowns makes sure the first one does not block it.
  w.system.state.next_allowed.clear();
  const auto close = w.frame(2.0f);
  ASSERT_EQ(close.size(), 1u);
  EXPECT_GT(close[0].volume, p[0].volume);

  // Behind the camera nothing is heard.
  w.end_all();
  // The eye stays at z = 150 but now looks towards z = 300, which puts the origin behind it.
  w.world.insert(w.camera, GameWorld::look_at({0, 0, 300.0f}, {0, 150.0f, 150.0f}));
  EXPECT_TRUE(w.frame(3.0f).empty());
}

// 22 running effects leave no room for another. When 5 of them are voices, only 17 count and the
// explosion is heard.
TEST(SoundSystem, PlayingEffectsCountTowardsTheCapButVoicesDoNot) {
  for (int voices : {0, 5}) {
    GameWorld w;
    w.add_key("explosion_m");
    w.add_key("busy");
    // A cooldown of 0 lets the same key start 22 times at the same moment. frame() applies these
    // commands before it runs the system, so they already count as playing.
    for (int i = 0; i < 22; ++i) w.play("busy", 1.0f, 0.0f, 0.0f, 0.5f, /*voice=*/i < voices);
    w.sim().events = {SimEvent::explosion(0, 0, 0, 1.0f, 1, 1, 1)};
    EXPECT_EQ(w.frame_keys(1.0f).size(), voices ? 1u : 0u) << voices << " voices";
  }
}

TEST(SoundSystem, ThePluginPlacesTheLoaderAndTheFrameSystem) {
  ecs::App app;
  auto nothing = [](ecs::World&) {};
  // These empty systems carry the names that the plugin orders itself against, and are added
  // before it. The frame system must land after the network and before the world sync.
  app.add_update(ecs::Group::chain({ecs::System{"brunvalder::net::net_system", nothing},
                                    ecs::System{"brunvalder::world::sync_world", nothing},
                                    ecs::System{"brunvalder::world::fx_system", nothing}}));
  SoundPlugin plugin;
  app.add_plugin(plugin);
  EXPECT_TRUE(app.startup().contains(kSetupSfx));
  EXPECT_EQ(app.update().order(), (std::vector<std::string>{"brunvalder::net::net_system", kSfxSystem,
                                                            "brunvalder::world::sync_world",
                                                            "brunvalder::world::fx_system"}));
  std::vector<std::string> names;
  for (const auto& s : systems()) names.push_back(s.name);
  EXPECT_EQ(names, (std::vector<std::string>{kSetupSfx, kSfxSystem}));
}

}  // namespace
}  // namespace brunvalder::sound
