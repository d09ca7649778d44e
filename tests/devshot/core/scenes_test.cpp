// What the scenes set up: the games, selections, camera, chat, menu and
// settings states the pictures are meant to show, and the scene variables.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "campaign/campaign.h"
#include "chat/commands.h"
#include "devshot/rules.h"
#include "harness.h"
#include "sim/tables.h"
#include "stl/model_files.h"

namespace brunvalder::devshot {
namespace {

using testing::Harness;
using testing::SceneEnv;

// Frames of 0.1 s until the step reaches `step` (at most `limit` seconds).
void run_to_step(Harness& h, uint64_t step, float limit = 60.0f) {
  // The limit counts simulated time by frame number and keeps a scene that never reaches the step
  // from looping forever.
  for (int i = 0; h.state().step < step && float(i) * 0.1f < limit; ++i) h.frame(0.1f);
  // A failed ASSERT leaves just this helper, not the test that called it, so the caller's checks
  // still run and may fail as a consequence.
  ASSERT_GE(h.state().step, step);
}

// Relies on new units being appended to the list. Callers pass the size minus the number a scene
// adds, so a scene that adds another number shifts each index.
std::vector<Index> spawned_after(const Sim& sim, size_t first) {
  std::vector<Index> out;
  for (Index i = first; i < sim.units.size(); ++i) out.push_back(i);
  return out;
}

// Builds a throwaway game just to count its starting units. That count is the index at which the
// units a scene adds begin, provided the number of starting units does not depend on faction or
// seed.
size_t units_of_new_game(const maps::MapDef& map, size_t players) {
  std::vector<GameSlot> slots(players);
  return new_game(slots, AiSettings{}, 1, map).units.size();
}

TEST(DevshotScenes, TonSelectsTheFirstCruiserThenRaisesTheAttackCue) {
  SceneEnv env("x", "ton");
  Harness h;
  // With the match standing still, the units are found exactly where the scene put them.
  h.advance_game = false;
  run_to_step(h, 1);
  const size_t base = units_of_new_game(maps::builtin_maps()[0], 2);
  // Three groups of six follow the starting units, so base + 5 is the last of the first group and
  // base + 12 the first of the third.
  ASSERT_EQ(h.sim().units.size(), base + 18);
  EXPECT_EQ(h.sim().units[base + 5].kind, kind::Cruiser);
  EXPECT_EQ(h.sim().units[base + 5].x, -45.0f);
  EXPECT_EQ(h.sim().units[base + 5].z, 22.5f);
  EXPECT_EQ(h.sim().units[base + 12].z, -22.5f + 50.0f);  // the third group stands north
  // A leftover selection shows that the scene replaces the list instead of adding to it.
  h.sim().selection = {0};  // whatever the player selected before
  h.advance_game = true;
  run_to_step(h, 2);
  EXPECT_GT(h.state().clock, 3.0f);
  EXPECT_EQ(h.sim().selection, std::vector<Index>{base + 5});
  EXPECT_TRUE(h.sim().units[base + 5].selected);
  // The selection and the attack cue belong to different steps: at step 2 the cue must still be
  // unset.
  EXPECT_EQ(h.world().resource<input::InputState>().order_cue, input::kCueNone);
  run_to_step(h, 3);
  EXPECT_GT(h.state().clock, 5.0f);
  EXPECT_EQ(h.world().resource<input::InputState>().order_cue, input::kCueAttack);
  const auto& cam = h.world().resource<input::CamState>();
  EXPECT_EQ(cam.focus, glm::vec3(0, 0, 15));
  EXPECT_EQ(cam.distance, 170.0f);
}

TEST(DevshotScenes, BauLaysOutNineSitesWithAWorkerEach) {
  SceneEnv env("x", "bau");
  Harness h;
  h.advance_game = false;
  run_to_step(h, 1);
  const Sim& sim = h.sim();
  EXPECT_TRUE(sim.notices.empty());
  // Nine sites with one worker each make 18 units, stored in pairs with the site first. Row 1,
  // column 2 is pair 5, so its site is added[10] and its worker added[11], with the site at x 140,
  // z 100 and progress 0.65.
  const auto added = spawned_after(sim, sim.units.size() - 18);
  const UnitKind kinds[3] = {kind::Hq, kind::Yard, kind::Dock};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const Unit& site = sim.units[added[size_t(r * 3 + c) * 2]];
      const Unit& worker = sim.units[added[size_t(r * 3 + c) * 2 + 1]];
      EXPECT_EQ(site.kind, kinds[c]);
      EXPECT_EQ(site.faction, r);
      EXPECT_FALSE(site.complete);
      EXPECT_FLOAT_EQ(site.build_progress, 0.25f + 0.2f * float(c));
      EXPECT_EQ(site.x, 60.0f + 40.0f * float(c));
      EXPECT_EQ(site.z, 60.0f + 40.0f * float(r));
      EXPECT_EQ(worker.kind, kind::Worker);
      EXPECT_EQ(worker.x, site.x - 14.0f);
      const auto* build = std::get_if<OrderConstruct>(&worker.order);
      ASSERT_TRUE(build);
      // The order names its site by index into the unit list, so the site has to exist before its
      // worker is given the order.
      EXPECT_EQ(build->site, added[size_t(r * 3 + c) * 2]);
      EXPECT_FALSE(build->node);
    }
  EXPECT_EQ(h.world().resource<input::CamState>().distance, 150.0f);
}

TEST(DevshotScenes, HeldenDealNoDamageAndTheirFriendsStartWounded) {
  SceneEnv env("x", "helden");
  Harness h;
  h.advance_game = false;
  run_to_step(h, 1);
  const Sim& sim = h.sim();
  // The 21 units of the scene include three heroes and nine fighters of player 0. Zero damage and
  // a hold order apply to all of them, whoever owns them, so the line-up stays as placed.
  const auto added = spawned_after(sim, sim.units.size() - 21);
  int heroes = 0, wounded = 0;
  for (Index i : added) {
    const Unit& u = sim.units[i];
    EXPECT_EQ(u.damage, 0.0f);
    EXPECT_TRUE(std::holds_alternative<OrderHold>(u.order));
    heroes += u.kind == kind::Hero;
    if (u.owner == 0 && u.kind == kind::Fighter) {
      ++wounded;
      // Starting at 40 percent of full health leaves room for a healing effect to be seen.
      EXPECT_FLOAT_EQ(u.hp, u.hp_max * 0.4f);
    }
  }
  EXPECT_EQ(heroes, 3);
  EXPECT_EQ(wounded, 9);
}

TEST(DevshotScenes, HeldenPhotographBeforeTheFirstAbilities) {
  SceneEnv env("x", "helden");
  Harness h;
  // The match keeps running here, unlike in the test above: the harness collects the picture
  // request first and ticks the simulation after it, within the same frame.
  run_to_step(h, 2);
  ASSERT_EQ(h.shots.size(), 1u);
  // The abilities of that frame left their cues after the picture was asked for.
  bool cooling = false;
  // The results are combined with or, so one hero whose first ability is cooling down is enough.
  for (Index i : hero_indices(h.sim())) cooling |= h.sim().units[i].ability_cooldown[0] > 0.0f;
  EXPECT_TRUE(cooling);
}

TEST(DevshotScenes, KlickInspectsAMinedGoldNodeAndLeavesALineTyped) {
  SceneEnv env("x", "klick");
  Harness h;
  h.advance_game = false;
  run_to_step(h, 1);
  const Sim& sim = h.sim();
  // An untouched game with the same seed and map serves as the reference: it tells which node is
  // nearest to the start and how much gold it held before the scene took 40 percent away.
  const Sim fresh = quick_start(0, 2, AiSettings{}, 5, maps::builtin_maps()[0]);
  const auto node = nearest_gold_node(fresh.nodes, fresh.starts[0].x, fresh.starts[0].z);
  ASSERT_TRUE(node);
  EXPECT_EQ(h.world().resource<input::InputState>().inspected, node);
  EXPECT_FLOAT_EQ(sim.nodes[*node].amount, fresh.nodes[*node].amount * 0.6f);
  const auto& cam = h.world().resource<input::CamState>();
  EXPECT_EQ(cam.focus, glm::vec3(sim.nodes[*node].x, 0.0f, sim.nodes[*node].z));
  EXPECT_EQ(cam.distance, 60.0f);
  EXPECT_EQ(cam.target_distance, 60.0f);
  const auto& chat = h.world().resource<chat::ChatState>();
  ASSERT_EQ(chat.lines.size(), 1u);
  EXPECT_EQ(chat.lines[0].text, chat::help_text());
  EXPECT_EQ(chat.lines[0].colour, chat::Colour::srgba(1.0f, 0.85f, 0.45f, 1.0f));
  EXPECT_TRUE(chat.open);
  EXPECT_EQ(chat.input, "/spawn schlachtkreuzer 2");
  EXPECT_EQ(chat.cursor, std::numeric_limits<uint64_t>::max());
  // Had the typed command been carried out, it would have added units and this count would differ.
  EXPECT_EQ(sim.units.size(), fresh.units.size());  // the line is not sent
  EXPECT_TRUE(sim.notices.empty());
}

TEST(DevshotScenes, MenueFillsTheLobbyAndWalksThreePages) {
  SceneEnv env("x", "menue");
  Harness h;
  // A copy, taken before the first frame, of what the lobby holds by itself. The checks below use
  // it to tell slots the scene changes from values it must leave alone.
  const auto before = h.world().resource<ui::UiState>().slots;
  run_to_step(h, 1);
  // A reference into the world, so the page read at the end of the test is the current one and not
  // the one from step 1.
  const auto& ui = h.world().resource<ui::UiState>();
  const auto& s = ui.slots;
  for (size_t i = 1; i < 7; ++i) EXPECT_EQ(s[i].state, ui::kSlotComputer) << i;
  EXPECT_EQ(s[0], before[0]);
  EXPECT_EQ(s[1].team, before[1].team);
  EXPECT_EQ(s[1].faction, before[1].faction);
  EXPECT_EQ(s[2].faction, faction::Orks);
  EXPECT_FALSE(s[2].random_faction);
  // The first two entries are placeholders, as the loop starts at slot 2. Slot 3 is in team 0,
  // while slots 4 to 6 get teams 2, 3 and 4.
  const uint8_t teams[7] = {0, 0, 1, 0, 2, 3, 4};
  for (size_t i = 2; i < 7; ++i) EXPECT_EQ(s[i].team, teams[i]) << i;
  for (size_t i = 4; i < 7; ++i) EXPECT_EQ(s[i].random_faction, before[i].random_faction) << i;
  EXPECT_EQ(ui.menu_page, 0);
  EXPECT_EQ(h.world().resource<Phase>(), Phase::Menu);
  run_to_step(h, 3);
  // The last page is checked one frame after step 3 is reached.
  h.frame(0.1f);
  EXPECT_EQ(ui.menu_page, 2);
}

TEST(DevshotScenes, MenueMapChoice) {
  struct Case {
    std::optional<std::string> name;
    uint64_t index;
  } cases[] = {{"Nordmark", 2}, {"nordmark", 0}, {"Atlantis", 0}, {std::nullopt, 5}};
  for (const auto& c : cases) {
    SceneEnv env("x", "menue");
    bvtest::EnvVar map(kMapVar, c.name);
    Harness h;
    // Starting from 5 separates two outcomes: a name that is not found resets the choice to 0,
    // while an unset variable leaves it as it was.
    h.world().resource<ui::UiState>().map_index = 5;
    run_to_step(h, 1);
    EXPECT_EQ(h.world().resource<ui::UiState>().map_index, c.index) << c.name.value_or("-");
  }
}

TEST(DevshotScenes, TeamLooksBetweenTheHumanAndTheAlly) {
  SceneEnv env("x", "team");
  Harness h;
  // Since the harness does not tick, the 240 seconds of game time checked below come from the
  // scene itself, which plays them through while setting up.
  h.advance_game = false;
  run_to_step(h, 1);
  const Sim& sim = h.sim();
  ASSERT_EQ(sim.players.size(), 5u);
  // Player 4 shares team 0 with the human, and the camera's focus is the midpoint of the start
  // positions of these two.
  EXPECT_EQ(sim.players[4].team, 0);
  EXPECT_FALSE(sim.players[0].computer);
  EXPECT_TRUE(sim.players[4].computer);
  EXPECT_NEAR(sim.time, 240.0f, 0.05f);
  const auto& cam = h.world().resource<input::CamState>();
  EXPECT_FLOAT_EQ(cam.focus.x, (sim.starts[0].x + sim.starts[4].x) * 0.5f);
  EXPECT_FLOAT_EQ(cam.focus.z, (sim.starts[0].z + sim.starts[4].z) * 0.5f);
  EXPECT_EQ(cam.distance, 330.0f);
  EXPECT_EQ(cam.pitch, 1.1f);
}

TEST(DevshotScenes, VierAndAchtPlayMinutesAheadAndHoldTheCamera) {
  struct Case {
    const char* word;
    size_t players;
    float time;
  } cases[] = {{"vier", 4, 360.0f}, {"acht", 8, 240.0f}};
  for (const auto& c : cases) {
    SceneEnv env("x", c.word);
    Harness h;
    h.advance_game = false;
    run_to_step(h, 1);
    EXPECT_EQ(h.sim().players.size(), c.players);
    // The tolerance of 0.05 leaves room for the rounding that adds up when minutes of play are
    // summed from small steps.
    EXPECT_NEAR(h.sim().time, c.time, 0.05f);
    EXPECT_EQ(h.sim().map_name, "Oasenland");
    auto& cam = h.world().resource<input::CamState>();
    cam.focus = {50, 0, 50};  // a player's move is undone in the next frame
    // One more frame suffices to bring the focus back, so the scene sets its camera each frame and
    // not just once on entering the step.
    h.frame(0.1f);
    EXPECT_EQ(cam.focus, glm::vec3(0, 0, 0));
    EXPECT_EQ(cam.distance, 640.0f);
  }
}

TEST(DevshotScenes, AbbauFollowsAMinerOrLooksAtTheOil) {
  struct Case {
    bool gas;
    float distance;
  } cases[] = {{false, 16.0f}, {true, 34.0f}};
  for (const auto& c : cases) {
    SceneEnv env("x", "abbau");
    bvtest::EnvVar gas(kGasVar, c.gas ? std::optional<std::string>("") : std::nullopt);
    Harness h;
    run_to_step(h, 1);
    EXPECT_FALSE(h.sim().ai_enabled);
    // Sixty frames of 0.1 s give the workers six seconds to walk from the base and begin mining;
    // without a miner the scene has nothing to follow.
    for (int i = 0; i < 60; ++i) h.frame(0.1f);
    h.advance_game = false;  // the camera is placed before the game moves on
    h.frame(0.1f);
    const auto& cam = h.world().resource<input::CamState>();
    EXPECT_EQ(cam.distance, c.distance);
    EXPECT_EQ(cam.yaw, 2.2f);
    const Sim& sim = h.sim();
    if (c.gas) {
      // The same rule the scene is expected to use, applied to the same start position, so the
      // test needs no fixed coordinates.
      const auto oil = nearest_oil_source(sim.nodes, sim.starts[0].x, sim.starts[0].z);
      ASSERT_TRUE(oil);
      EXPECT_EQ(cam.focus, glm::vec3(sim.nodes[*oil].x, 0, sim.nodes[*oil].z));
    } else {
      // Looked up after the last frame. The order and position are still those the camera saw,
      // because that frame did not tick the match.
      const auto miner = first_mining_worker(sim);
      ASSERT_TRUE(miner) << "no worker mining after 6 s";
      EXPECT_EQ(cam.focus, glm::vec3(sim.units[*miner].x, 0, sim.units[*miner].z));
    }
  }
}

TEST(DevshotScenes, NahFilterYawAndWalk) {
  {
    SceneEnv env("p", "nah");
    bvtest::EnvVar kind(kKindVar, "HELD"), yaw(kYawVar, "1.57");
    Harness h;
    h.run(0.1f, 30.0f);
    ASSERT_TRUE(h.exited());
    // The 06 is the hero's fixed close-up number, not its place in the filtered list, where it
    // would be the first.
    EXPECT_EQ(h.shot_names("p"), std::vector<std::string>{"_06_Hero.png"});
    EXPECT_EQ(h.world().resource<input::CamState>().yaw, 1.57f);
  }
  {
    SceneEnv env("p", "nah");
    // A filter without a match must still lead to a regular exit. The unreadable yaw beside it
    // must not stop the run either.
    bvtest::EnvVar kind(kKindVar, "Hq"), yaw(kYawVar, "abc");
    Harness h;
    h.run(0.1f, 30.0f);
    ASSERT_TRUE(h.exited());
    EXPECT_TRUE(h.shots.empty());
    EXPECT_NEAR(h.exit_elapsed, 2.0f, 0.15f);  // 1.0 s, then 1.0 s more
    // Just one match was started in the whole run, as there was no kind to set up a further one
    // for.
    EXPECT_EQ(h.world().resource<GameRes>().match_counter, 1u);
  }
  for (bool walk : {false, true}) {
    SceneEnv env("p", "nah");
    bvtest::EnvVar kind(kKindVar, "Capital");
    bvtest::EnvVar move(kMoveVar, walk ? std::optional<std::string>("ja") : std::nullopt);
    Harness h;
    // Ticking would move the walking units and change their speed, so the exact positions and
    // velocities below need a match that stands still.
    h.advance_game = false;
    run_to_step(h, 2);
    const Sim& sim = h.sim();
    // The last three units are one ship of each faction, in faction order.
    const auto shown = spawned_after(sim, sim.units.size() - 3);
    const float spacing = 2.7f * kind_stats(kind::Capital).radius + 3.0f;
    for (size_t j = 0; j < 3; ++j) {
      const Unit& u = sim.units[shown[j]];
      EXPECT_EQ(u.faction, j);
      // The spacing grows with the kind's radius so that large models do not overlap. The middle
      // one, j = 1, stands at x 120 and the other two one spacing to either side.
      EXPECT_FLOAT_EQ(u.x, 120.0f + (float(j) - 1.0f) * spacing);
      EXPECT_EQ(u.height, 0.0f);
      EXPECT_EQ(u.facing, 0.9f);
      if (walk) {
        const auto* move = std::get_if<OrderMove>(&u.order);
        ASSERT_TRUE(move);
        EXPECT_FLOAT_EQ(move->x, u.x + 313.33078f);
        // The unit has its full speed from the moment it is placed, so the picture does not depend
        // on the simulation having run first.
        EXPECT_FLOAT_EQ(std::hypot(u.velocity.x, u.velocity.z), u.speed);
      } else {
        EXPECT_TRUE(std::holds_alternative<OrderHold>(u.order));
      }
    }
  }
}

// Text that is not a number is treated like an unset variable, and both give the default distance
// of 560.
TEST(DevshotScenes, KartenDistance) {
  struct Case {
    std::optional<std::string> dist;
    float distance;
  } cases[] = {{"300", 300.0f}, {"abc", 560.0f}, {std::nullopt, 560.0f}};
  for (const auto& c : cases) {
    SceneEnv env("x", "karten");
    bvtest::EnvVar dist(kDistVar, c.dist);
    Harness h;
    run_to_step(h, 1);
    EXPECT_EQ(h.world().resource<input::CamState>().distance, c.distance);
    EXPECT_EQ(h.world().resource<editor::EditorState>().map.name, "Mühlbach");
    EXPECT_EQ(h.world().resource<Phase>(), Phase::Playing);
    // Each map takes two steps. Mühlbach at position 0 appears with step 1, so Wüstenstrom at
    // position 9 appears with step 1 + 2 * 9 = 19.
    run_to_step(h, 19);
    EXPECT_EQ(h.world().resource<editor::EditorState>().map.name, "Wüstenstrom");
  }
}

TEST(DevshotScenes, GasOpensTheEditorOnLavakessel) {
  SceneEnv env("x", "gas");
  Harness h;
  // Set before the run to show that opening the editor does not clear it. The pause holds back the
  // harness's ticks but not the scene's own clock.
  h.world().resource<Paused>().value = true;
  run_to_step(h, 1);
  EXPECT_EQ(h.world().resource<editor::EditorState>().map.name, "Lavakessel");
  EXPECT_EQ(h.world().resource<Phase>(), Phase::Playing);
  EXPECT_TRUE(h.world().resource<Paused>().value);  // left as it was
  EXPECT_TRUE(h.sim().editor_preview);
}

TEST(DevshotScenes, FactionLineUpWithTheLabSelectedAndTheChatTest) {
  SceneEnv env("x", "elfen");
  Harness h;
  h.advance_game = false;
  run_to_step(h, 1);
  const Sim& sim = h.sim();
  EXPECT_FALSE(sim.ai_enabled);
  EXPECT_EQ(sim.players[0].faction, faction::Elfen);
  ASSERT_EQ(sim.selection.size(), 1u);
  EXPECT_EQ(sim.units[sim.selection[0]].kind, kind::Lab);
  // /spawnx fails, /geld 500 added gold: 20 objects of the line-up, no more.
  const auto row = spawned_after(sim, sim.units.size() - 20);
  EXPECT_EQ(sim.units[row[0]].kind, kind::Drone);
  // The row starts at x -52 and each unit is set in by its own half width, 3.4 for the drone,
  // which gives -48.6.
  EXPECT_FLOAT_EQ(sim.units[row[0]].x, -48.6f);
  // The drone takes up its full width of 6.8, then the worker's half width of 4.1 is added: -52 +
  // 6.8 + 4.1 = -41.1.
  EXPECT_FLOAT_EQ(sim.units[row[1]].x, -52.0f + 3.4f * 2 + 4.1f);  // the Worker
  // Index 14 already belongs to another row of the line-up, at z 50.
  EXPECT_EQ(sim.units[row[14]].kind, kind::Turret);
  EXPECT_EQ(sim.units[row[14]].z, 50.0f);

  const auto& chat = h.world().resource<chat::ChatState>();
  // The order of the lines follows the test's input: the help text, the reply to the accepted
  // command in the notice colour, the refused command in red, and last the plain message in near
  // white.
  ASSERT_EQ(chat.lines.size(), 4u);
  EXPECT_EQ(chat.lines[0].text, chat::help_text());
  EXPECT_EQ(chat.lines[0].colour, chat::kNoticeColour);
  EXPECT_EQ(chat.lines[1].colour, chat::kNoticeColour);
  EXPECT_EQ(chat.lines[2].colour, chat::Colour::srgba(1.0f, 0.45f, 0.40f, 1.0f));
  EXPECT_EQ(chat.lines[3].text, "Test: Hallo zusammen!");
  EXPECT_EQ(chat.lines[3].colour, chat::Colour::srgba(0.95f, 0.95f, 0.95f, 1.0f));
  EXPECT_TRUE(chat.open);
  // This line remains in the input field and has not been sent, which is why the line-up still
  // ends at 20 objects.
  EXPECT_EQ(chat.input, "/spawn träger 2");
  EXPECT_EQ(chat.cursor, std::numeric_limits<uint64_t>::max());
}

TEST(DevshotScenes, DefaultBattleSelectsTheOwnArmyAndSendsTheFighters) {
  // With the switch set but no scene word, the default battle is chosen.
  SceneEnv env("x", std::nullopt);
  Harness h;
  h.advance_game = false;
  run_to_step(h, 1);
  const Sim& sim = h.sim();
  EXPECT_EQ(sim.player_names, (std::vector<std::string>{"Test", "Computer"}));
  EXPECT_EQ(sim.players[0].faction, faction::Elfen);
  EXPECT_FALSE(sim.ai_enabled);
  size_t enemy_fighters = 0, own_fighters = 0;
  for (Index i = 0; i < sim.units.size(); ++i) {
    const Unit& u = sim.units[i];
    const bool selected = std::find(sim.selection.begin(), sim.selection.end(), i) != sim.selection.end();
    // Checked in both directions: each own mobile unit is selected, and no building or enemy is.
    EXPECT_EQ(selected, u.owner == 0 && !u.is_building()) << i;
    // The selection is kept twice, as a list of indices and as a flag on each unit, and the two
    // have to agree.
    EXPECT_EQ(bool(u.selected), selected) << i;
    if (u.kind == kind::Fighter) {
      // Both sides get an attack move, to x -150 for player 1 and to x -120 for player 0. A
      // fighter without this order stops the test here.
      const auto* am = std::get_if<OrderAttackMove>(&u.order);
      ASSERT_TRUE(am) << i;
      EXPECT_EQ(am->x, u.owner == 1 ? -150.0f : -120.0f) << i;
      (u.owner == 1 ? enemy_fighters : own_fighters) += 1;
    }
    if (u.kind == kind::Carrier) EXPECT_EQ(u.drone_timer, 0.0f);
  }
  EXPECT_EQ(enemy_fighters, 10u);
  EXPECT_EQ(own_fighters, 6u);
  const auto& cam = h.world().resource<input::CamState>();
  EXPECT_EQ(cam.pitch, 0.98f);
  EXPECT_FLOAT_EQ(cam.yaw, 0.78539819f);
  EXPECT_EQ(cam.distance, 150.0f);
}

// An unknown faction word gives faction 0 and an unknown selection gives a Worker, the same result
// as with both variables unset. A building that is chosen comes with three units in its queue.
TEST(DevshotScenes, BaukarteSelection) {
  struct Case {
    std::optional<std::string> faction, select;
    Faction own;
    UnitKind selected;
    std::vector<UnitKind> queue;
  } cases[] = {
      {std::nullopt, std::nullopt, 0, kind::Worker, {}},
      {"Orks", "irgendwas", 0, kind::Worker, {}},
      {"orks", "dock", 1, kind::Dock, {kind::Support, kind::Escort, kind::Cruiser}},
      {"elfen", "werft", 2, kind::Yard, {kind::Scout, kind::Fighter, kind::Frigate}},
  };
  for (const auto& c : cases) {
    SceneEnv env("x", "baukarte");
    bvtest::EnvVar f(kFactionVar, c.faction), s(kSelectVar, c.select);
    Harness h;
    h.advance_game = false;
    run_to_step(h, 1);
    const Sim& sim = h.sim();
    EXPECT_EQ(sim.players[0].faction, c.own);
    // The faction variable changes the own side and leaves the opponent at faction 0.
    EXPECT_EQ(sim.players[1].faction, 0);
    EXPECT_FALSE(sim.ai_enabled);
    ASSERT_EQ(sim.selection.size(), 1u);
    const Unit& u = sim.units[sim.selection[0]];
    EXPECT_EQ(u.kind, c.selected);
    EXPECT_TRUE(u.selected);
    // The camera opens on the own base, where the selected unit stands.
    const auto& cam = h.world().resource<input::CamState>();
    EXPECT_LT(std::hypot(cam.focus.x - u.x, cam.focus.z - u.z), 40.0f);
    EXPECT_EQ(cam.distance, 150.0f);
    std::vector<UnitKind> queue;
    for (const auto& q : u.queue) queue.push_back(q.kind);
    // The order counts as well, since the command card shows the queue from its first entry on.
    EXPECT_EQ(queue, c.queue);
    if (c.queue.empty()) {
      EXPECT_EQ(sim.players[0].gold, 140.0f);
    } else {
      const Vec2 p = sim.starts[0];
      const float len = std::hypot(p.x, p.z);
      // The building stands 45 units from the start towards the map's centre: a start at (100, 0)
      // would put it at (55, 0). The formula divides by the start's distance from the origin, so
      // it needs a start that is not at the centre.
      EXPECT_NEAR(u.x, p.x - 45.0f * p.x / len, 1e-3f);
      EXPECT_NEAR(u.z, p.z - 45.0f * p.z / len, 1e-3f);
      EXPECT_LT(sim.players[0].gold, 9000.0f);
    }
  }
}

// An unset variable selects mission 2 of campaign 0, while a bare 1 selects campaign 1 from its
// first mission. The pair 7,9 is cut to the last campaign and its last mission, 2,4.
TEST(DevshotScenes, MissionChoiceStartsThatMission) {
  struct Case {
    std::optional<std::string> text;
    uint64_t campaign, mission;
  } cases[] = {{std::nullopt, 0, 2}, {"1", 1, 0}, {"7,9", 2, 4}};
  for (const auto& c : cases) {
    SceneEnv env("x", "mission");
    bvtest::EnvVar m(kMissionVar, c.text);
    Harness h;
    h.advance_game = false;
    run_to_step(h, 1);
    // The expected game is built directly with the same name and seed, then compared by map,
    // players and number of units, so the test holds no copy of the mission's data.
    const auto expected = campaign::start_mission(campaign::campaigns()[c.campaign], c.mission, "Testpilot", 77);
    ASSERT_TRUE(expected);
    EXPECT_EQ(h.sim().map_name, expected->map_name);
    EXPECT_EQ(h.sim().player_names, expected->player_names);
    EXPECT_EQ(h.sim().units.size(), expected->units.size());
    EXPECT_EQ(h.sim().player_names.front(), "Testpilot");
    EXPECT_EQ(h.world().resource<input::CamState>().distance, 150.0f);
  }
}

TEST(DevshotScenes, StlOpensTheSettingsThenCopiesAndBreaksImportFiles) {
  bvtest::TempDir appdata;
  // Has to be set before the folders are asked for below, so that the scene's files land in the
  // temporary directory and not in the user's own data. It is declared after the directory and is
  // therefore destroyed before it.
  bvtest::EnvVar home("APPDATA", appdata.path().string());
  std::filesystem::create_directories(stl::models_export_dir());
  std::filesystem::create_directories(stl::models_import_dir());
  // The scene copies an exported model, so one must exist before the run starts. The short text is
  // enough to recognise the copy by its bytes.
  bvtest::write_bytes(stl::models_export_dir() / stl::model_file_name(0, kind::Heavy), "solid reiter");
  SceneEnv env("x", "stl");
  Harness h;
  run_to_step(h, 1);
  EXPECT_TRUE(h.world().resource<settings::SettingsOpen>().open);
  EXPECT_EQ(h.world().resource<settings::SettingsUi>().tab, 4u);
  EXPECT_EQ(h.world().resource<settings::SettingsUi>().model_request, 0);
  run_to_step(h, 2);
  // The copy carries the contents of the Heavy export under the Fighter's file name, so the model
  // belongs to another kind than the name says.
  EXPECT_EQ(bvtest::read_bytes(stl::models_import_dir() / stl::model_file_name(0, kind::Fighter)), "solid reiter");
  // A second file with unusable contents gives the import something to refuse.
  EXPECT_EQ(bvtest::read_bytes(stl::models_import_dir() / "falsch.stl"), "kaputt");
  run_to_step(h, 3);
  EXPECT_EQ(h.world().resource<settings::SettingsUi>().model_request, 1);
  EXPECT_TRUE(h.world().resource<settings::SettingsOpen>().open);
  run_to_step(h, 5);
  // The settings stay open through step 3 and have to be closed by step 5, where the showcase is
  // what the camera looks at.
  EXPECT_FALSE(h.world().resource<settings::SettingsOpen>().open);
  EXPECT_TRUE(h.sim().showcase);
  EXPECT_EQ(h.world().resource<input::CamState>().focus, glm::vec3(-205, 0, -165));
}

// An unset map variable and an unknown name have different fallbacks, Moorland and Oasenland.
TEST(DevshotScenes, WerbungMapAndMinutes) {
  struct Case {
    std::optional<std::string> map, minutes;
    const char* map_name;
    float time;
  } cases[] = {{std::nullopt, "0", "Moorland", 0.0f},
               {"Nordmark", "+1", "Nordmark", 60.0f},
               {"Atlantis", "0", "Oasenland", 0.0f}};
  for (const auto& c : cases) {
    SceneEnv env("x", "werbung");
    bvtest::EnvVar map(kMapVar, c.map), min(kMinVar, c.minutes);
    Harness h;
    h.advance_game = false;
    run_to_step(h, 1);
    EXPECT_EQ(h.sim().map_name, c.map_name);
    // The minutes are played inside the scene, as the harness does not tick. For +1 that is 1200
    // steps of 0.05 s, which makes 60 seconds.
    EXPECT_NEAR(h.sim().time, c.time, 1e-3f);
    EXPECT_TRUE(h.sim().reveal_all);
    EXPECT_EQ(h.sim().players.size(), 4u);
  }
}

TEST(DevshotScenes, GelaendeLooksAtTheFirstMoorOrSwamp) {
  SceneEnv env("x", "gelaende");
  Harness h;
  h.advance_game = false;
  run_to_step(h, 3);
  // As in the menu test, the state is read one frame after step 3 has been reached.
  h.frame(0.1f);
  const Sim& sim = h.sim();
  EXPECT_EQ(sim.map_name, "Lavakessel");
  const auto& cam = h.world().resource<input::CamState>();
  // Moors come first and swamps are the fallback. The map has to contain at least one of the two,
  // because front on an empty list is undefined.
  const auto& c = !sim.moors.empty() ? sim.moors.front() : sim.swamps.front();
  EXPECT_EQ(cam.focus, glm::vec3(c.x, 0, c.z));
  EXPECT_EQ(cam.distance, 170.0f);
}

}  // namespace
}  // namespace brunvalder::devshot
