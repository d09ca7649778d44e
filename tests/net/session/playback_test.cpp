// Snapshot playback on a client and applying a snapshot to the game state.
#include <gtest/gtest.h>

#include <cmath>

#include "net/frame_detail.h"
#include "net/net_fixture.h"

namespace brunvalder::net {
namespace {

using namespace testing;

Unit walker(float x, float z, UnitKind k = kind::Worker) {
  Unit u;
  u.kind = k;
  u.x = x;
  u.z = z;
  return u;
}

Snapshot at(float time, std::vector<Unit> units = {}) {
  Snapshot s;
  s.time = time;
  s.players.resize(2);
  s.units = std::move(units);
  return s;
}

// A client in a running match, fed snapshots through its event channel.
struct ClientMatch : StepFixture {
  ClientMatch() {
    become_client(net_mode::ClientGame);
    phase = Phase::Playing;
    game.sim.local_player = 1;
  }
  void arrive(const Snapshot& s) { receive(0, msg::SnapshotBox(s)); }
};

TEST(Playback, TheFirstSnapshotIsAppliedInTheFrameItArrives) {
  ClientMatch t;
  t.arrive(at(5.0f, {walker(1, 2)}));
  t.step();
  EXPECT_TRUE(t.net.playback.started);
  EXPECT_EQ(t.net.playback.clock, 5.0f);
  EXPECT_EQ(t.game.sim.time, 5.0f);
  ASSERT_EQ(t.game.sim.units.size(), 1u);
  EXPECT_EQ(t.game.sim.units[0].x, 1.0f);
  ASSERT_EQ(t.logged.size(), 1u);
  EXPECT_EQ(t.logged[0].first, 5.0f);
  EXPECT_EQ(t.logged[0].second, replicated_state_hash(t.game.sim));
}

TEST(Playback, OutOfOrderSnapshotsAreQueuedInTimeOrderAndDuplicatesIgnored) {
  Playback p;
  for (float time : {0.3f, 0.1f, 0.2f, 0.2f}) detail::queue_snapshot(p, at(time), 1.0);
  ASSERT_EQ(p.queue.size(), 3u);
  EXPECT_EQ(p.queue[0].time, 0.1f);
  EXPECT_EQ(p.queue[1].time, 0.2f);
  EXPECT_EQ(p.queue[2].time, 0.3f);
}

TEST(Playback, TheQueueHoldsThirtyAndDropsTheOldest) {
  Playback p;
  p.started = true;
  for (int i = 1; i <= 31; ++i) detail::queue_snapshot(p, at(static_cast<float>(i)), i);
  ASSERT_EQ(p.queue.size(), kMaxQueuedSnapshots);
  EXPECT_EQ(p.queue.front().time, 2.0f);
  EXPECT_EQ(p.applied_time, 1.0f);
  detail::queue_snapshot(p, at(1.0f), 40.0);  // not after the dropped one
  EXPECT_EQ(p.queue.front().time, 2.0f);
  EXPECT_EQ(p.queue.size(), kMaxQueuedSnapshots);

  // Snapshots of huge unit lists are held only as far as their units fit.
  Playback big;
  for (int i = 1; i <= 3; ++i)
    detail::queue_snapshot(big, at(static_cast<float>(i), std::vector<Unit>(kMaxQueuedUnits / 2)), i);
  ASSERT_EQ(big.queue.size(), 2u);
  EXPECT_EQ(big.queue.front().time, 2.0f);
  EXPECT_EQ(big.applied_time, 1.0f);
}

TEST(Playback, TheDelayFollowsArrivalsWithinItsBounds) {
  struct Case {
    const char* what;
    std::vector<double> gaps;  // between arrivals, repeated
    float delay;
  };
  const std::vector<Case> cases = {
      {"steady 0.05 s", {0.05}, 0.07f},
      {"jitter of 0.2 s", {0.05, 0.45}, 0.6f},
      {"faster than 0.04 s", {0.01}, 0.06f},
  };
  for (const Case& c : cases) {
    Playback p;
    double now = 0.0;
    for (int i = 0; i < 800; ++i) {
      now += c.gaps[i % c.gaps.size()];
      detail::queue_snapshot(p, at(static_cast<float>(i) * 0.05f), now);
      p.queue.clear();
    }
    EXPECT_NEAR(p.delay, c.delay, 0.002f) << c.what;
  }
}

TEST(Playback, UnitsSlideTowardTheNextSnapshotTheShortWayRound) {
  ClientMatch t;
  Unit turner = walker(0, 0);
  turner.facing = 3.1f;
  std::vector<Unit> first = {turner, walker(0, 0), walker(0, 0, kind::Yard)};
  t.arrive(at(1.0f, first));
  t.step();
  std::vector<Unit> second = first;
  second[0].x = 10.0f;
  second[0].facing = -3.1f;
  second[1].x = 61.0f;  // too far to slide
  second[2].x = 5.0f;   // buildings never slide
  t.arrive(at(1.1f, second));
  t.step(0.0f);
  // Halfway between the two snapshot times.
  Playback& p = t.net.playback;
  p.clock = 1.05f;
  p.queue.front().time = 1.1f;
  p.clock_offset = 1.05 - t.elapsed;
  p.delay = 0.0f;
  t.step(0.0f);
  const Sim& sim = t.game.sim;
  EXPECT_NEAR(sim.units[0].x, 5.0f, 1e-3f);
  // From 3.1 to -3.1 the short way passes through pi.
  const float expected = 3.1f + (2.0f * 3.14159265f - 6.2f) * 0.5f;
  EXPECT_NEAR(sim.units[0].facing, expected, 1e-3f);
  EXPECT_EQ(sim.units[1].x, 0.0f);
  EXPECT_EQ(sim.units[2].x, 0.0f);

  // Once the clock reaches the snapshot it is applied and the far unit jumps.
  p.clock = 1.1f;
  t.step(0.0f);
  EXPECT_EQ(sim.units[1].x, 61.0f);
  EXPECT_EQ(sim.units[2].x, 5.0f);
}

TEST(Playback, WithoutANewerSnapshotUnitsAndShotsGoOnBriefly) {
  ClientMatch t;
  Unit runner = walker(0, 0);
  runner.velocity = {10.0f, 0.0f};
  Unit docked = runner;
  docked.docked = 1;
  Snapshot s = at(2.0f, {runner, docked});
  Projectile shot;
  shot.dx = 1.0f;
  shot.speed = 100.0f;
  s.projectiles.push_back(shot);
  t.arrive(s);
  t.step();
  Playback& p = t.net.playback;
  p.delay = 0.0f;
  p.clock = 2.1f;  // 0.1 s on
  p.clock_offset = 2.1 - t.elapsed;
  t.step(0.0f);
  EXPECT_NEAR(t.game.sim.units[0].x, 1.0f, 1e-4f);
  EXPECT_NEAR(t.game.sim.projectiles[0].x, 10.0f, 1e-3f);
  EXPECT_EQ(t.game.sim.units[1].x, 0.0f) << "a docked unit stays";
  p.clock = 4.0f;  // long after: at most 0.3 s and 0.5 s
  p.clock_offset = 4.0 - t.elapsed;
  t.step(0.0f);
  EXPECT_NEAR(t.game.sim.units[0].x, 3.0f, 1e-4f);
  EXPECT_NEAR(t.game.sim.projectiles[0].x, 50.0f, 1e-3f);
}

// A peer's finite extremes: the poses between and after two snapshots stay
// finite (and between the two values where they slide).
TEST(Playback, FiniteExtremesGiveFinitePoses) {
  constexpr float kBig = 3e38f;
  struct Case {
    const char* what;
    Unit from, to;
    Projectile shot;
  };
  Unit facing_from = walker(0, 0), facing_to = walker(0, 0);
  facing_from.facing = -kBig;
  facing_to.facing = kBig;
  Unit height_from = walker(0, 0), height_to = walker(0, 0);
  height_from.height = kBig;
  height_to.height = -kBig;
  Unit bank_from = walker(0, 0), bank_to = walker(0, 0);
  bank_from.bank = -kBig;
  bank_to.bank = kBig;
  Unit fast = walker(kBig, -kBig);
  fast.velocity = {kBig, -kBig};
  Projectile far_shot;
  far_shot.x = kBig;
  far_shot.y = -kBig;
  far_shot.dx = kBig;
  far_shot.dy = -kBig;
  far_shot.speed = kBig;
  const Case cases[] = {{"facing", facing_from, facing_to, {}},
                        {"height", height_from, height_to, {}},
                        {"bank", bank_from, bank_to, {}},
                        {"velocity and shot", fast, fast, far_shot}};
  for (const Case& c : cases) {
    ClientMatch t;
    Snapshot first = at(1.0f, {c.from});
    first.projectiles = {c.shot};
    t.arrive(first);
    t.step();
    Playback& p = t.net.playback;
    p.delay = 0.0f;
    const auto finite = [&](const char* when) {
      const Unit& u = t.game.sim.units[0];
      const Projectile& s = t.game.sim.projectiles[0];
      for (float v : {u.x, u.z, u.facing, u.height, u.bank, s.x, s.y, s.z})
        EXPECT_TRUE(std::isfinite(v)) << c.what << " " << when << ": " << v;
    };
    // On along the velocity, no newer snapshot yet.
    p.clock_offset = 1.2 - t.elapsed;
    t.step(0.0f);
    finite("carried on");
    // Halfway to the next one.
    Snapshot second = at(2.0f, {c.to});
    second.projectiles = {c.shot};
    t.arrive(second);
    t.step(0.0f);
    p.clock = 1.5f;
    p.clock_offset = 1.5 - t.elapsed;
    t.step(0.0f);
    finite("halfway");
    const Unit& u = t.game.sim.units[0];
    EXPECT_LE(std::fabs(u.height), kBig) << c.what;
    EXPECT_LE(std::fabs(u.bank), kBig) << c.what;
  }
}

TEST(Playback, AfterAStallTheClockJumpsAndCatchesUpInOneFrame) {
  ClientMatch t;
  t.arrive(at(1.0f));
  t.step();
  for (float time : {1.05f, 1.1f, 1.15f}) t.arrive(at(time));
  t.step(0.0f);
  Playback& p = t.net.playback;
  p.delay = 0.0f;
  p.clock_offset = 4.0 - t.elapsed;  // the host's clock ran 3 s ahead
  p.queue.push_back(at(4.5f));       // and its states with it
  t.step(1.0f / 60.0f);
  EXPECT_NEAR(p.clock, 4.0f, 0.02f);
  ASSERT_EQ(p.queue.size(), 1u);
  EXPECT_EQ(p.queue.front().time, 4.5f);
  EXPECT_EQ(p.applied_time, 1.15f);
}

// A host whose frames take longer than a game step may be (here 4 frames a
// second, so its game time runs at 0.4 of the frame clock) or that stops
// altogether: the client's match shows the host's game time as far as the
// host has sent it, its clock runs past that only as far as units and shots
// are carried on, and both follow again when the host goes on.
TEST(Playback, TheClockStaysWithTheHostsGameTime) {
  struct Case {
    const char* what;
    double host_frame;  // frame clock seconds per host frame
    float host_step;    // game time per host frame
    double stall;       // the host stops for this long halfway
  };
  for (const Case c : {Case{"slow host", 0.25, 0.1f, 0.0}, Case{"stalled host", 0.05, 0.05f, 20.0},
                       Case{"steady host", 0.05, 0.05f, 0.0}}) {
    ClientMatch t;
    float host_time = 1.0f;
    double next_send = t.elapsed;
    float most_ahead = -1e9f;
    const double end = t.elapsed + 60.0 + c.stall;
    const double stall_from = t.elapsed + 30.0;
    while (t.elapsed < end) {
      const bool stalled = t.elapsed >= stall_from && t.elapsed < stall_from + c.stall;
      if (t.elapsed >= next_send && !stalled) {
        t.arrive(at(host_time));
        host_time += c.host_step;
        next_send += c.host_frame;
      }
      if (stalled) next_send = t.elapsed;
      t.step(1.0f / 60.0f);
      // The newest state sent is host_time minus one step.
      if (t.net.playback.started) most_ahead = std::max(most_ahead, t.game.sim.time - (host_time - c.host_step));
    }
    EXPECT_LE(most_ahead, 1e-4f) << c.what;
    EXPECT_NEAR(t.game.sim.time, host_time - c.host_step, 0.6f) << c.what;
    EXPECT_LE(t.net.playback.clock, host_time - c.host_step + 0.5f + 1e-3f) << c.what << ": units go on 0.3 s at most";
  }
}

// A host that keeps its connection open but sends nothing (a stopped
// process, a relay reply that trickles in): the player is told after 3 s,
// once a second, and again when states come back; after 30 s of silence
// the host counts as lost.
TEST(Playback, ASilentHostIsToldOfAndAfterThirtySecondsLost) {
  ClientMatch t;
  t.game.replace(two_player_match());
  t.game.sim.local_player = 1;
  t.game.sim.notices.clear();
  float host_time = 1.0f;
  std::vector<std::string> told;
  const auto play = [&](double seconds, bool host_sends) {
    for (const double end = t.elapsed + seconds; t.elapsed < end && t.net.mode == net_mode::ClientGame;) {
      if (host_sends) t.arrive(at(host_time += 0.05f));
      t.step(0.05f);
      for (const Notice& n : t.game.sim.notices) told.push_back(n.text);
      t.game.sim.notices.clear();
    }
  };
  play(2.0, true);
  play(5.5, false);
  EXPECT_EQ(told, (std::vector<std::string>{"Der Host antwortet seit 3 s nicht – warte …",
                                            "Der Host antwortet seit 4 s nicht – warte …",
                                            "Der Host antwortet seit 5 s nicht – warte …"}));
  told.clear();
  play(1.0, true);
  EXPECT_EQ(told, std::vector<std::string>{"Der Host antwortet wieder."});
  EXPECT_EQ(t.net.mode, net_mode::ClientGame);
  told.clear();
  play(29.9, false);
  EXPECT_EQ(t.net.mode, net_mode::ClientGame) << "silent for less than 30 s";
  EXPECT_EQ(told.size(), 27u);
  play(0.2, false);
  EXPECT_EQ(t.net.mode, net_mode::Offline);
  EXPECT_EQ(told.back(), "Die Verbindung zum Host ist abgerissen.");
  ASSERT_TRUE(t.game.sim.winner);
  EXPECT_EQ(*t.game.sim.winner, kNoTeamLeft);
  EXPECT_EQ(t.net.status, "Verbindung getrennt.");
}

TEST(Playback, NothingIsAppliedOnceTheMatchIsDecided) {
  ClientMatch t;
  t.phase = Phase::Over;
  t.arrive(at(1.0f));
  t.step();
  EXPECT_FALSE(t.net.playback.started);
  EXPECT_EQ(t.net.playback.queue.size(), 1u);
}

TEST(ApplySnapshot, ReplacesTheHostsStateAndKeepsTheClientsOwn) {
  Sim sim;
  sim.local_player = 3;
  sim.stats.resize(1);
  sim.selection = {0, 1, 50};
  sim.events.push_back(SimEvent::marker(9, 0, 9, 1, 1, 1));  // the client's own order marker
  sim.notices.push_back({3, "alt"});
  sim.map_name = "bleibt";

  Snapshot s = at(7.5f, {walker(1, 1), walker(2, 2), walker(3, 3)});
  s.players.resize(4);
  s.units[1].alive = 0;
  s.units.resize(40, Unit{});
  s.events.push_back(SimEvent::explosion(1, 2, 3, 4, 1, 1, 1));
  s.notices = {"eins", "zwei"};
  s.stats.kills = 5;
  Projectile shot;
  shot.x = 4;
  s.projectiles = {shot, shot};
  s.result = 2;

  Playback p;
  Net::apply_snapshot(p, sim, s);
  EXPECT_EQ(sim.time, 7.5f);
  EXPECT_EQ(p.applied_time, 7.5f);
  EXPECT_EQ(sim.winner, 2u);
  EXPECT_EQ(sim.units.size(), 40u);
  EXPECT_EQ(sim.selection, std::vector<Index>{0}) << "dead and missing units leave the selection";
  EXPECT_EQ(sim.units[0].selected, 1);
  ASSERT_EQ(sim.events.size(), 2u);
  EXPECT_EQ(sim.events[0].kind, SimEvent::Marker);
  ASSERT_EQ(sim.notices.size(), 3u);
  EXPECT_EQ(sim.notices[2].text, "zwei");
  ASSERT_EQ(sim.stats.size(), 4u);
  EXPECT_EQ(sim.stats[2], PlayerStats{});
  EXPECT_EQ(sim.stats[3].kills, 5u);
  EXPECT_EQ(sim.map_name, "bleibt");
  EXPECT_EQ(p.unit_bases.size(), 40u);
  EXPECT_EQ(p.unit_bases[2].x, 3.0f);
  EXPECT_EQ(p.shot_bases.size(), 2u);

  // A second snapshot in the same frame appends its events after the first's.
  Snapshot next = at(7.55f, {walker(1, 1)});
  next.players.resize(4);
  next.events.push_back(SimEvent::explosion(5, 5, 5, 1, 1, 1, 1));
  Net::apply_snapshot(p, sim, next);
  ASSERT_EQ(sim.events.size(), 3u);
  EXPECT_EQ(sim.events[2].f[0], 5.0f);
  EXPECT_EQ(p.unit_bases.size(), 1u);
  EXPECT_TRUE(p.shot_bases.empty());
}

}  // namespace
}  // namespace brunvalder::net
