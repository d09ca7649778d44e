// The sound test scene of the developer harness, played through the sound
// system with the sound log on: a short game, one Cruiser selected, then the
// attack acknowledgement cue.
#include <gtest/gtest.h>

#include <regex>

#include "game_fixture.h"
#include "maps/maps.h"
#include "settings/test_env.h"
#include "sim/new_game.h"
#include "sim/spawn.h"
#include "sim/tick.h"

namespace brunvalder::sound {
namespace {

using testing::GameWorld;

// Spawn order within each group. Kind 19, the Cruiser, stands last at index 5, and the + 5 in
// ton_game depends on that place.
constexpr UnitKind kTonKinds[6] = {2, 2, 3, 4, 17, 19};

// `first_cruiser`: the Cruiser of the first group, spawned at (-45, 22.5).
Sim ton_game(Index& first_cruiser) {
  Sim sim = quick_start(0, 2, AiSettings{}, 8, maps::builtin_maps()[0]);
  // Read before anything is spawned: the first group goes in first, so its sixth unit lands five
  // places after the old end of the list. Reordering the groups or the kinds breaks this index.
  first_cruiser = sim.units.size() + 5;
  struct Group {
    Index player;
    Faction faction;
    float x, dz;
  } groups[] = {{0, 0, -45.0f, 0.0f}, {1, 2, 45.0f, 0.0f}, {1, 1, 0.0f, 50.0f}};
  for (const auto& g : groups)
    for (int i = 0; i < 6; ++i) {
      // Six places 9 apart, centred on zero: i = 0 gives -22.5 and i = 5 gives 22.5.
      const float z = (float(i) - 2.5f) * 9.0f;
      // Groups with dz 0 form columns at x = -45 and x = 45. The third stands at x = 0, shifted by
      // 50, so its z runs from 27.5 to 72.5.
      spawn_unit(sim, g.player, g.faction, kTonKinds[i], g.dz == 0.0f ? g.x : 0.0f, z + g.dz);
    }
  return sim;
}

TEST(SoundTonScene, TheSoundLogShowsTheSelectionAndTheAttackLine) {
  bvtest::EnvVar log_on(kSfxLogVar, "1");
  bvtest::LogCapture log;
  GameWorld w;
  for (const auto& k : testing::all_keys()) w.add_key(k);
  // No tick runs in the menu phase, so the first second passes without a simulation step.
  w.world.resource<Phase>() = Phase::Menu;
  auto& cam = w.world.resource<input::CamState>();
  cam.focus = {0.0f, 0.0f, 15.0f}, cam.yaw = 0.0f, cam.pitch = 1.0f, cam.distance = cam.target_distance = 170.0f;
  w.world.insert(w.camera, GameWorld::look_at(cam.focus, cam.eye()));

  int step = 0;
  std::optional<Index> cruiser;
  Index spawned_cruiser = 0;
  std::vector<std::pair<float, std::string>> voices;  // when, which
  for (float clock = 0.05f; clock < 7.0f; clock += 0.05f) {
    // Each step waits for the one before it, so every action happens in exactly one frame even
    // though its clock condition stays true afterwards.
    if (step == 0 && clock > 1.0f) {
      step = 1;
      w.game().replace(ton_game(spawned_cruiser));
      w.world.resource<Phase>() = Phase::Playing;
      w.input() = input::InputState{};
    } else if (step == 1 && clock > 3.0f) {
      step = 2;
      auto& sim = w.sim();
      for (Index i = 0; i < sim.units.size() && !cruiser; ++i)
        if (sim.units[i].alive && sim.units[i].owner == 0 && sim.units[i].kind == kind::Cruiser) cruiser = i;
      ASSERT_TRUE(cruiser);
      // The list and the unit's own flag both record the selection, so they are written together.
      sim.selection = {*cruiser};
      sim.units[*cruiser].selected = 1;
    } else if (step == 2 && clock > 5.0f) {
      step = 3;
      w.input().order_cue = input::kCueAttack;
    }
    if (w.world.resource<Phase>() == Phase::Playing) tick(w.sim(), 0.05f);
    for (const auto& p : w.frame(clock))
      if (p.voice) voices.emplace_back(clock, p.key);
    // The events of this tick have been seen by the frame above. Left in place, they would still
    // be there for the next one.
    w.sim().events.clear();  // as world synchronisation does later in the frame
    w.end_all();
  }
  EXPECT_EQ(cruiser, spawned_cruiser);

  ASSERT_EQ(voices.size(), 2u);
  // One frame is 0.05 long and the clock is a sum of rounded floats, so the tolerance spans a
  // whole frame plus rounding.
  EXPECT_NEAR(voices[0].first, 3.0f, 0.06f);
  EXPECT_TRUE(voices[0].second == "mensch_wahl_cruiser" || voices[0].second == "mensch_wahl_allg");
  EXPECT_NEAR(voices[1].first, 5.0f, 0.06f);
  EXPECT_EQ(voices[1].second, "mensch_angriff");

  // Every started sound has its line; the voice lines are among them.
  const std::regex line(R"(Ton: ([a-z_0-9]+) \((\d\.\d\d)\))");
  std::vector<std::string> texts;
  for (const auto& l : log.lines) {
    if (l.target != kLogTarget) continue;
    std::smatch m;
    // The match covers the whole text, so anything before or after the key and the two-decimal
    // number fails.
    ASSERT_TRUE(std::regex_match(l.text, m, line)) << l.text;
    EXPECT_TRUE(w.sfx.clips.count(m[1])) << l.text;
    texts.push_back(l.text);
  }
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Ton: mensch_angriff (0.67)"), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Ton: " + voices[0].second + " (0.67)"), 1);
  std::cout << texts.size() << " sounds logged, among them:\n";
  for (const auto& t : texts)
    if (t.find("mensch_") != std::string::npos) std::cout << "  " << t << "\n";
}

}  // namespace
}  // namespace brunvalder::sound
