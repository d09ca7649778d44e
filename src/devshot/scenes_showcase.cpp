// Showcases built by hand on the first built-in map: the default battle of
// Carriers and Fighters, one faction's whole line-up with a console test in
// the chat, and three melee duels with a charging rider.
#include <array>
#include <limits>
#include <numbers>

#include "chat/chat.h"
#include "chat/commands.h"
#include "devshot/rules.h"
#include "devshot/scenes.h"
#include "input/input.h"
#include "maps/maps.h"
#include "sim/new_game.h"
#include "sim/spawn.h"

namespace brunvalder::devshot {

namespace {

// `time` is the clock value after which the picture is taken, counted from the scene's start and
// not from the shot before.
struct DefaultShot {
  float time, x, z, distance;
};
// The second and third shots share one view, 1.5 s apart, to show the battle moving on; the fourth
// pulls back to show more of the field.
constexpr std::array<DefaultShot, 4> DEFAULT_SCENE_SHOTS = {{{4.0f, -190, -190, 150},
                                                             {6.5f, -150, -150, 90},
                                                             {8.0f, -150, -150, 90},
                                                             {10.0f, -60, -60, 330}}};

struct LineupShot {
  float x, z, distance, pitch;
};
constexpr std::array<LineupShot, 5> LINEUP_SHOTS = {{{-40, 0, 34, 0.62f},
                                                     {-8, 0, 42, 0.62f},
                                                     {40, 0, 70, 0.6f},
                                                     {-10, 50, 95, 0.7f},
                                                     {35, 50, 95, 0.7f}}};

constexpr std::array<UnitKind, 6> LINEUP_BUILDINGS = {kind::Turret, kind::Depot, kind::Lab,
                                                      kind::Hq,     kind::Yard,  kind::Dock};

// Half the gap in the line-up's rows, by kind (0 for kinds not shown there).
constexpr float lineup_gap(UnitKind k) {
  // The gap is added once before and once after each model, so neighbours stand the sum of their
  // gaps apart: a Turret at x = -32.4 and a Depot next to it are 7.6 + 9.0 = 16.6 apart, which
  // puts the Depot at -15.8. A kind with gap 0 would stand on the edge of the one before it.
  switch (k) {
    case kind::Worker: return 4.1f;
    case kind::Scout: return 4.0f;
    case kind::Fighter: return 4.4f;
    case kind::Frigate: return 5.1f;
    case kind::Heavy: return 5.9f;
    case kind::Bomber: return 5.3f;
    case kind::Support: return 4.9f;
    case kind::Carrier: return 7.7f;
    case kind::Capital: return 9.7f;
    case kind::Drone: return 3.4f;
    case kind::Torpedo: return 5.4f;
    case kind::Escort: return 5.7f;
    case kind::Cruiser: return 8.1f;
    case kind::Hero: return 5.1f;
    case kind::Hq: return 15.0f;
    case kind::Depot: return 9.0f;
    case kind::Yard: return 13.0f;
    case kind::Dock: return 14.5f;
    case kind::Turret: return 7.6f;
    case kind::Lab: return 10.5f;
    default: return 0.0f;
  }
}

// The line-up's chat: console replies, an error, a line and a typed command.
constexpr chat::Colour kReplyColour = chat::kNoticeColour;
constexpr chat::Colour kErrorColour = chat::kErrorColour;
constexpr chat::Colour kLineColour = chat::kTextColour;

// The order counts: the games below take the first slot as player 0, who owns the units put on
// show.
std::vector<GameSlot> human_against_computer(Faction human, Faction computer) {
  return {{"", 0, human, 0}, {"", 1, computer, 1}};
}

Sim default_game(const AiSettings& ai) {
  Sim sim = new_game(human_against_computer(faction::Elfen, faction::Menschen), ai, 12345, maps::builtin_maps()[0]);
  sim.player_names = {"Test", "Computer"};
  // Keeps the computer player from giving orders of its own over the ones set here.
  sim.ai_enabled = 0;
  const Faction f0 = sim.players[0].faction, f1 = sim.players[1].faction;
  for (float x : {-158.0f, -142.0f}) {
    const Index c = spawn_unit(sim, 0, f0, kind::Carrier, x, -156.0f);
    sim.units[c].drone_timer = 0.0f;  // the drones come out at the first step
  }
  for (int i = 0; i < 6; ++i) spawn_unit(sim, 0, f0, kind::Fighter, -160.0f + 4.0f * float(i), -142.0f);
  // Collected after player 0's spawns, so it holds these and any mobile units the new game began
  // with. Buildings are left out, and the Carriers' drones do not exist yet.
  std::vector<Index> own;
  for (Index i = 0; i < sim.units.size(); ++i) {
    const Unit& u = sim.units[i];
    if (u.alive && u.owner == 0 && !u.is_building()) own.push_back(i);
  }
  for (float z : {-130.0f, -126.0f})
    for (int i = 0; i < 5; ++i) {
      const Index e = spawn_unit(sim, 1, f1, kind::Fighter, -120.0f + 4.0f * float(i), z);
      // Each side is sent toward the other's starting area, so the two groups of Fighters meet
      // between them.
      sim.units[e].order = OrderAttackMove{-150.0f, -150.0f, 0};
    }
  // Only the Fighters advance; the Carriers get no order here.
  for (Index i : own)
    if (sim.units[i].kind == kind::Fighter) sim.units[i].order = OrderAttackMove{-120.0f, -125.0f, 0};
  // The selection is held twice, as a list in the game and as a flag on each unit. Both must be
  // set and name the same units.
  sim.selection = own;
  for (Index i : own) sim.units[i].selected = 1;
  return sim;
}

Sim lineup_game(const AiSettings& ai, Faction f) {
  Sim sim = new_game(human_against_computer(f, faction::Menschen), ai, 7, maps::builtin_maps()[0]);
  sim.ai_enabled = 0;
  // Read back from the player, so the models match the faction the new game really gave it.
  const Faction own = sim.players[0].faction;
  float x = -52.0f;
  for (UnitKind k : CLOSEUP_KINDS) {
    x += lineup_gap(k);
    const Index i = spawn_unit(sim, 0, own, k, x, 0.0f);
    sim.units[i].facing = 0.6f;
    // Without the hold order a unit could leave its place in the row before its picture is taken.
    sim.units[i].order = OrderHold{};
    x += lineup_gap(k);
  }
  // The buildings start a second row at z = 50, which the last two shots look at.
  x = -40.0f;
  for (UnitKind k : LINEUP_BUILDINGS) {
    x += lineup_gap(k);
    const Index b = spawn_building(sim, 0, own, k, x, 50.0f, true);
    // One selected building puts its selection on show in the interface as well. As above, list
    // and flag are set together.
    if (k == kind::Lab) {
      sim.selection = {b};
      sim.units[b].selected = 1;
    }
    x += lineup_gap(k);
  }
  return sim;
}

// Must run after the game is installed, because the commands are given the current game. Replies
// and errors go into the chat alike and differ only in colour.
void chat_console_test(Dev& d) {
  auto& chat = d.world.resource<chat::ChatState>();
  for (const char* command : {"hilfe", "geld 500", "spawnx"}) {
    const chat::CommandResult r = chat::run_chat_command(command, d.game(), d.settings(), 0.0f, 0.0f);
    chat.push_line(r.text, r.error ? kErrorColour : kReplyColour);
  }
  chat.push_line("Test: Hallo zusammen!", kLineColour);
  chat.open = true;
  chat.set_input("/spawn träger 2");
  // Past the end of the text whichever way it is counted; the "ä" takes more than one byte in
  // UTF-8.
  chat.cursor = std::numeric_limits<uint64_t>::max();
}

Sim melee_game(const AiSettings& ai) {
  Sim sim = quick_start(faction::Menschen, faction::Orks, ai, 99, maps::builtin_maps()[0]);
  sim.reveal_all = 1;
  sim.ai_enabled = 0;
  // i picks the lane and player 0's faction in it: z = -157, -150 and -143. The Fighters start 28
  // apart, at x = -164 and -136, and each is sent beyond the middle, so they must run into each
  // other. A Frigate waits 10 behind player 0's Fighter.
  for (int i = 0; i < 3; ++i) {
    const float z = -157.0f + 7.0f * float(i);
    const Faction f = static_cast<Faction>(i);
    Index u = spawn_unit(sim, 0, f, kind::Fighter, -164.0f, z);
    sim.units[u].order = OrderAttackMove{-140.0f, z, 0};
    u = spawn_unit(sim, 1, faction::Orks, kind::Fighter, -136.0f, z);
    sim.units[u].order = OrderAttackMove{-160.0f, z, 0};
    u = spawn_unit(sim, 0, f, kind::Frigate, -174.0f, z);
    sim.units[u].order = OrderHold{};
  }
  // The rider has a lane of its own, 11 beyond the last duel, and rides 60 units along x on a
  // plain move order.
  const Index rider = spawn_unit(sim, 0, faction::Menschen, kind::Heavy, -180.0f, -132.0f);
  sim.units[rider].order = OrderMove{-120.0f, -132.0f, 0};
  return sim;
}

}  // namespace

void scene_default(Dev& d) {
  if (d.step() == 0 && d.clock() > 1.0f) {
    d.next();
    d.install(default_game(d.ai()));
    d.reset_input();
    // Set once, since the shots below change only focus, yaw and distance.
    d.cam().pitch = 0.98f;
  }
  if (d.step() >= 1 && d.step() <= 4) {
    const DefaultShot& row = DEFAULT_SCENE_SHOTS[d.step() - 1];
    auto& cam = d.cam();
    cam.focus = {row.x, 0.0f, row.z};
    cam.yaw = std::numbers::pi_v<float> / 4.0f;
    // Both distances are set, so neither keeps a value from the shot before.
    cam.distance = cam.target_distance = row.distance;
    if (d.clock() > row.time) {
      d.numbered_shot("_", d.step());
      d.next();
    }
  } else if (d.step() >= 5 && d.clock() > 11.5f) {
    d.exit();
  }
}

void scene_faction(Dev& d, Faction f) {
  if (d.step() == 0 && d.clock() > 1.0f) {
    d.next();
    d.install(lineup_game(d.ai(), f));
    d.reset_input();
    // Comes last, since the commands need the line-up already in place.
    chat_console_test(d);
  }
  if (d.step() >= 1 && d.step() <= 5) {
    const LineupShot& row = LINEUP_SHOTS[d.step() - 1];
    d.camera(row.x, 0.0f, row.z, 0.5f, row.pitch, row.distance);
    // Counted from the scene's start: the five pictures are due after 3.0, 4.2, 5.4, 6.6 and 7.8
    // s.
    if (d.clock() > 3.0f + 1.2f * float(d.step() - 1)) {
      d.numbered_shot("_g", d.step());
      d.next();
    }
  } else if (d.step() >= 6 && d.clock() > 10.5f) {
    d.exit();
  }
}

void scene_nahkampf(Dev& d) {
  d.camera(-150.0f, 0.0f, -148.0f, 0.0f, 0.55f, 42.0f);
  if (d.step() == 0 && d.clock() > 1.0f) {
    // The restart makes the times below count from the start of the fight. Eight pictures follow
    // 0.17 s apart, from 1.37 to 2.56 s, close enough to show single phases of a blow.
    d.next(true);
    d.install(melee_game(d.ai()));
  } else if (d.step() >= 1 && d.step() <= 8 && d.clock() > 1.2f + 0.17f * float(d.step())) {
    d.numbered_shot("_nahkampf", d.step());
    d.next();
  } else if (d.step() >= 9 && d.clock() > 4.0f) {
    d.exit();
  }
}

}  // namespace brunvalder::devshot
