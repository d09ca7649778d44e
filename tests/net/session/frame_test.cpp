// The network step's own work: the player's orders and their acknowledgement
// cue, found games, failures and how received chat is shown.
#include <gtest/gtest.h>

#include "net/discovery.h"
#include "net/net_fixture.h"

namespace brunvalder::net {
namespace {

using namespace testing;

// Feeds one part of the network step at a time and looks at what a single step leaves behind.
// Orders go in through the input's pending list, beacons through the discovery channel, and
// failures and message bodies through the event channel; the results show in the cue, the units,
// the list of found games, the status line and the chat. Most cases run on a fresh fixture,
// because a step empties its queues and a failure ends the session. The last test needs no step
// and compares two states by their hash.
TEST(OrderCue, AnAttackWinsAndIsNeverLowered) {
  const Command move = cmd::Move{{1}, 0, 0, 0};
  // Only the last field differs from the plain move, and it alone turns the cue from move to
  // attack.
  const Command attack_move = cmd::Move{{1}, 0, 0, 1};
  const Command attack = cmd::Attack{{1}, 2};
  const Command gather = cmd::Gather{{1}, 0};
  const Command stop = cmd::Stop{{1}};
  const Command patrol = cmd::Patrol{{1}, 0, 0};
  struct Case {
    uint8_t before;
    std::vector<Command> orders;
    uint8_t after;
  };
  // The first two rows hold the same pair in both orders, so the attack cue must win by rank and
  // not by coming last. Stop appears with and without an earlier cue: it neither sets one nor
  // clears one.
  const std::vector<Case> cases = {
      {input::kCueNone, {move, attack}, input::kCueAttack},
      {input::kCueNone, {attack, move}, input::kCueAttack},
      {input::kCueAttack, {move}, input::kCueAttack},
      {input::kCueNone, {stop}, input::kCueNone},
      {input::kCueMove, {stop}, input::kCueMove},
      {input::kCueNone, {attack_move}, input::kCueAttack},
      {input::kCueNone, {gather}, input::kCueMove},
      {input::kCueNone, {patrol}, input::kCueMove},
      {input::kCueNone, {cmd::Build{{1}, kind::Yard, 0, 0}}, input::kCueMove},
      {input::kCueNone, {cmd::HelpBuild{{1}, 3}}, input::kCueMove},
      {input::kCueNone, {cmd::Train{{1}, kind::Worker}}, input::kCueNone},
      {input::kCueNone, {cmd::ResumeGathering{{1}, 0, 0}}, input::kCueNone},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    StepFixture t;
    t.input.order_cue = cases[i].before;
    t.input.pending = cases[i].orders;
    t.step();
    EXPECT_EQ(t.input.order_cue, cases[i].after) << "case " << i;
    EXPECT_TRUE(t.input.pending.empty());
  }
}

TEST(Orders, OfflineTheyActInAMatchAndAreDroppedInTheMenu) {
  for (Phase phase : {Phase::Menu, Phase::Playing}) {
    StepFixture t;
    t.game.replace(two_player_match());
    t.phase = phase;
    const Index w = *unit_of(t.game.sim, 0, kind::Worker);
    t.input.pending.push_back(cmd::Move{{w}, 33.0f, 44.0f, 0});
    t.step();
    // The same command is queued in both phases, so the worker must hold a move order in the match
    // and none in the menu.
    EXPECT_EQ(std::holds_alternative<OrderMove>(t.game.sim.units[w].order), phase == Phase::Playing);
  }
}

TEST(Orders, OnlyTheLocalPlayersLivingUnitsObeyAndAClientSendsThem) {
  for (NetMode mode : {net_mode::Offline, net_mode::HostGame, net_mode::ClientGame}) {
    StepFixture t;
    t.game.replace(two_player_match());
    t.phase = Phase::Playing;
    // A client needs the fixture's connection to a host as well as the mode, since its orders are
    // read back from to_host below.
    if (mode == net_mode::ClientGame)
      t.become_client(mode);
    else
      t.net.mode = mode;
    Sim& sim = t.game.sim;
    const Index own = *unit_of(sim, 0, kind::Worker);
    const Index foreign = *unit_of(sim, 1, kind::Worker);
    // Zero stands for none found, so the search must end on another unit than index 0. It keeps
    // the last living unit of player 0 that is not the chosen worker.
    Index dead = 0;
    for (Index i = 0; i < sim.units.size(); ++i)
      if (sim.units[i].alive && sim.units[i].owner == 0 && i != own) dead = i;
    ASSERT_NE(dead, 0u);
    sim.units[dead].alive = 0;
    // One command names all three units: the filter has to work unit by unit, not accept or drop
    // the command as a whole.
    t.input.pending.push_back(cmd::Move{{own, foreign, dead}, 33.0f, 44.0f, 0});
    t.step();
    EXPECT_TRUE(t.input.pending.empty());
    // The cue is set on a client too, although its own unit has not taken the order.
    EXPECT_EQ(t.input.order_cue, input::kCueMove);
    const bool local = mode != net_mode::ClientGame;
    EXPECT_EQ(std::holds_alternative<OrderMove>(sim.units[own].order), local) << int(mode);
    EXPECT_FALSE(std::holds_alternative<OrderMove>(sim.units[foreign].order)) << "foreign units ignore orders";
    EXPECT_FALSE(std::holds_alternative<OrderMove>(sim.units[dead].order)) << "dead units ignore orders";
    if (!local) EXPECT_FALSE(drain(t.to_host).empty()) << "a client sends its orders to the host";
  }
}

TEST(FoundGames, BeaconsRefreshTheirEntryAndExpireAfterFourSeconds) {
  StepFixture t;
  auto [tx, rx] = make_channel<Beacon>();
  t.net.discovery_rx = std::move(rx);
  tx.send({"10.0.0.5", "Anna · Steppe"});
  tx.send({"10.0.0.7", "Bert · Moor"});
  tx.send({"10.0.0.5", "Anna · Wüste"});  // the latest payload of an address wins
  t.step();
  // Three beacons from two addresses make two entries, and the refreshed one keeps its place at
  // the front.
  ASSERT_EQ(t.net.found_games.size(), 2u);
  EXPECT_EQ(t.net.found_games[0].ip, "10.0.0.5");
  EXPECT_EQ(t.net.found_games[0].payload, "Anna · Wüste");
  EXPECT_EQ(t.net.found_games[1].ip, "10.0.0.7");

  // At time 4.0 the ages are 4.0, 3.99 and 3.0 seconds. The limit itself already counts as
  // expired, while c is young enough to stay and is refreshed to time 4.0 by its beacon.
  std::vector<FoundGame> found = {{"a", "", 0.0f}, {"b", "", 0.01f}, {"c", "", 1.0f}};
  update_found_games(found, {{"c", "neu"}}, 4.0f);
  ASSERT_EQ(found.size(), 2u) << "seen 4.0 s ago goes, 3.99 s ago stays";
  EXPECT_EQ(found[0].ip, "b");
  EXPECT_EQ(found[1].ip, "c");
  EXPECT_EQ(found[1].payload, "neu");
  EXPECT_EQ(found[1].seen, 4.0f);

  // The list shrinks every frame, also with the search stopped.
  t.net.discovery_rx.reset();
  t.step(5.0f);
  EXPECT_TRUE(t.net.found_games.empty());
}

TEST(Failures, AFailedConnectionEndsTheSessionWithItsText) {
  StepFixture t;
  t.open_lobby();
  ByteReceiver a = t.join(1, "Ida");
  t.events.send(event::Failed{"Keine Verbindung zu 10.0.0.1:47820: Zeitüberschreitung"});
  t.step();
  EXPECT_EQ(t.net.mode, net_mode::Offline);
  EXPECT_EQ(t.net.status, "Keine Verbindung zu 10.0.0.1:47820: Zeitüberschreitung");
  // Ending the session also lets go of the event channel, so nothing later from the failed
  // connection is read.
  EXPECT_FALSE(t.net.events);
}

// A LAN host that refuses the connection has no open lobby: a player who
// comes back to a match already under way reads so, and where the search
// heard the lobby announced before, that its match has begun.
TEST(Failures, ARefusedJoinSaysWhyWhereTheSearchKnows) {
  const std::string refused = "Keine Verbindung zu 10.0.0.5:47820: Verbindung abgelehnt";
  struct Case {
    const char* what;
    bool refused;
    bool heard;       // the search heard a lobby at the address
    bool announced;   // ... and still hears it
    bool relay;       // joined through the web relay instead
    std::string status;
  };
  const std::vector<Case> cases = {
      {"never heard", true, false, false, false,
       refused + ". Dort ist keine Lobby offen – vielleicht läuft das Spiel dort schon."},
      {"no longer announced", true, true, false, false,
       refused + ". Die Lobby dort wird nicht mehr angekündigt – das Spiel hat wohl schon begonnen."},
      {"still announced", true, true, true, false,
       refused + ". Dort ist keine Lobby offen – vielleicht läuft das Spiel dort schon."},
      {"not refused", false, true, false, false, refused},
      {"through the relay", true, true, false, true, refused},
  };
  for (const Case& c : cases) {
    StepFixture t;
    auto [tx, rx] = make_channel<Beacon>();
    t.net.discovery_rx = std::move(rx);
    if (c.heard) tx.send({"10.0.0.5", "Anna · Steppe"});
    // A second lobby is heard in each case, so the text must depend on the joined address and not
    // on whether the search found anything.
    tx.send({"10.0.0.9", "Bert · Moor"});
    t.step();
    // Five seconds exceed the four an entry lives. That the address was once heard must outlast
    // the entry, or the second case could not be told from the first.
    t.step(5.0f);  // the lobbies' entries expire
    // This beacon has to be taken in before the failure's text is chosen, or the case would read
    // like the expired one.
    if (c.announced) tx.send({"10.0.0.5", "Anna · Steppe"});
    t.become_client();
    t.net.join_ip = c.relay ? "" : "10.0.0.5";
    // The text is the same in each case and only the flag tells a refusal, so the decision cannot
    // rest on the wording.
    t.events.send(event::Failed{refused, c.refused});
    t.step();
    EXPECT_EQ(t.net.mode, net_mode::Offline) << c.what;
    EXPECT_EQ(t.net.status, c.status) << c.what;
  }
}

TEST(Failures, EmptyUnknownAndBrokenBodiesChangeNothing) {
  StepFixture t;
  t.open_lobby();
  ByteReceiver a = t.join(1, "Ida");
  const auto slots = t.slots;
  const size_t lines = t.chat.lines.size();
  // Some of these start with a known type byte but carry too little behind it. The sender has
  // joined, so a body wrongly accepted could change its seat or add a chat line.
  for (Bytes b : {Bytes{}, Bytes{0}, Bytes{9, 1, 2}, Bytes{255}, Bytes{wire::Join},
                  Bytes{wire::Chat, 200, 0, 0, 0, 'x'}, Bytes{wire::Snapshot, 1, 2, 3}})
    t.receive_bytes(1, b);
  t.step();
  EXPECT_EQ(t.slots, slots);
  EXPECT_EQ(t.chat.lines.size(), lines);
  ASSERT_NE(t.conn(1), nullptr) << "the connection stays open";
}

TEST(ReceivedChat, HostAndAdminAreGoldEverywhereOthersLightBlue) {
  for (NetMode mode : {net_mode::ClientLobby, net_mode::ClientGame}) {
    StepFixture t;
    t.become_client(mode);
    // A chat message carries just a sender and a text, so the gold colour hangs on the sender's
    // name. A joiner allowed to call itself Admin would write in gold as well.
    t.receive(0, msg::Chat{"Admin", "Zeit: 2:00"});
    t.receive(0, msg::Chat{"Ida", "hallo"});
    t.step();
    ASSERT_EQ(t.chat.lines.size(), 2u);
    EXPECT_EQ(t.chat.lines[0].text, "Admin: Zeit: 2:00");
    EXPECT_EQ(t.chat.lines[0].colour, chat::kNoticeColour);
    EXPECT_EQ(t.chat.lines[1].colour, chat::kPeerColour);
  }
}

TEST(ReplicatedHash, CoversWhatSnapshotsCarryAndNothingElse) {
  Sim a = two_player_match();
  // Starting from a copy makes the fields changed below the only differences between the two
  // states.
  Sim b = a;
  b.selection = {1, 2};  // the client's own
  b.units[0].selected = 1;
  b.units[0].stuck_time = 9.0f;  // not carried
  EXPECT_EQ(replicated_state_hash(a), replicated_state_hash(b));
  // Half a unit on one coordinate of one unit is enough to change the hash.
  b.units[0].x += 0.5f;
  EXPECT_NE(replicated_state_hash(a), replicated_state_hash(b));
}

}  // namespace
}  // namespace brunvalder::net
