// The host's side of the network step: joins, lobby choices, the lobby
// broadcast, the game start, commands, chat and snapshots.
#include <gtest/gtest.h>

#include <algorithm>

#include "net/discovery.h"
#include "net/net_fixture.h"
#include "sim/commands.h"

namespace brunvalder::net {
namespace {

using namespace testing;

// Plays the host against scripted peers: a test connects or joins them by id, queues their
// messages, runs a step, then reads both the host's state and the bytes each peer was sent. The
// tests follow a session from joining through the lobby and the start to the running match and its
// chat. A connection's id, its seat in the lobby and its player number are three different things,
// and many checks rest on the host mapping one to the other. Draining a receiver before the step
// under test removes earlier traffic, so that counts afterwards belong to that step.
TEST(HostJoin, RefusesAnotherVersionWithTheVersionText) {
  StepFixture t;
  t.open_lobby();
  ByteReceiver rx = t.connect(1);
  t.receive_bytes(1, {wire::Join, 16});  // another version needs only two bytes
  t.step();
  const auto sent = drain(rx);
  // The reason comes before the Leave, so the peer can show it before its session ends.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(std::get<msg::Chat>(sent[0]), (msg::Chat{"Host", "Andere Spielversion – bitte aktualisieren."}));
  EXPECT_TRUE(std::holds_alternative<msg::Leave>(sent[1]));
  EXPECT_TRUE(t.net.conns.empty());
  EXPECT_EQ(t.net.status, "Ein Mitspieler hat eine andere Spielversion.");
  // Removing the connection let go of its channel: the writer closes it.
  EXPECT_EQ(rx.recv_for(std::chrono::milliseconds(0)).status, ByteReceiver::Status::Closed);
}

TEST(HostJoin, NamesAreTrimmedAndTheHostsOwnSenderNamesAreRefused) {
  struct Case {
    std::string wanted;
    uint32_t id;
    std::string accepted;
  };
  // A refused name does not refuse the player: the host falls back to Mitspieler and the
  // connection's id. The ids vary so that the number in the fallback can be traced to them.
  const std::vector<Case> cases = {
      {"  Ida  ", 1, "Ida"},
      {"   ", 3, "Mitspieler 3"},
      {"", 4, "Mitspieler 4"},
      {"Admin", 2, "Mitspieler 2"},
      {"Host", 5, "Mitspieler 5"},
      {" hOsT ", 6, "Mitspieler 6"},                      // any letter case
      {"Adm\u200bin", 7, "Mitspieler 7"},                  // what shows is what counts
      {"\u200b\u2060", 9, "Mitspieler 9"},               // a name that shows nothing
      {"\u202EnnaH\x1b\x07", 9, "nnaH"},                  // no override, escape or bell
      {"Zeile\nzwei", 7, "Zeile zwei"},                    // no second line in the lobby
      {std::string(300, 'x'), 8, std::string(20, 'x')},  // a player name's length
  };
  // A fresh lobby for each name puts its joiner in seat 1 and keeps the earlier names from adding
  // a number.
  for (const Case& c : cases) {
    StepFixture t;
    t.open_lobby();
    t.join(c.id, c.wanted);
    ASSERT_NE(t.conn(c.id), nullptr) << c.wanted;
    EXPECT_EQ(t.conn(c.id)->name, c.accepted) << c.wanted;
    EXPECT_EQ(t.slots[1].name, c.accepted) << c.wanted;
  }
}

// No joiner takes a name that looks like one already in the lobby, the
// host's included: letter case, blanks and invisible characters make no
// other name. Bidirectional overrides are dropped from what is shown.
TEST(HostJoin, NamesInTheLobbyStayDistinct) {
  StepFixture t;
  t.settings.name = "Hanna";
  t.open_lobby();
  const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
  // Numbers are counted against the names already taken. The third joiner gets (2) because Karl is
  // there, the fourth gets (3) because both are, and the fifth shows as karl (2), which matches
  // the third and so gets a second suffix. The twenty-letter name is cut to 16 letters to leave
  // room for the four characters of the suffix.
  const std::pair<std::string, std::string> joins[] = {
      {"Hanna", "Hanna (2)"},         // the host's name
      {"Karl", "Karl"},
      {" kARL ", "kARL (2)"},
      {"K\u200barl", "K\u200barl (3)"},
      {"\u202Ekarl (2)", "karl (2) (2)"},  // a right-to-left override shows nothing
      {twenty, twenty},
      {twenty, "ABCDEFGHIJKLMNOP (2)"},  // cut to fit a player name's length
  };
  // The ids run from 1 in joining order and seats fill from 1 upwards, so the id also serves as
  // the seat's index here.
  uint32_t id = 1;
  std::vector<ByteReceiver> clients;
  for (const auto& [wanted, accepted] : joins) {
    clients.push_back(t.join(id, wanted));
    ASSERT_NE(t.conn(id), nullptr) << wanted;
    EXPECT_EQ(t.conn(id)->name, accepted) << wanted;
    EXPECT_EQ(t.slots[id].name, accepted) << wanted;
    ++id;
  }

  // The host takes up a joined player's name: that player is told apart.
  t.settings.name = "Karl";
  t.step();
  EXPECT_EQ(t.slots[0].name, "Karl");
  // Numbers 2 and 3 went to the other Karls, so the renamed player gets 4. The seat and the
  // connection must change together, since the lobby shows the one and chat and notices use the
  // other.
  EXPECT_EQ(t.slots[2].name, "Karl (4)");
  EXPECT_EQ(t.conn(2)->name, "Karl (4)");
  std::vector<std::string> keys;
  for (const auto& slot : t.slots) keys.push_back(chat::name_key(slot.name));
  // Sorting puts equal keys next to each other, so adjacent_find reaches the end only if no two
  // seats share a key.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "no two seats look alike";

  // What others read of the host's namesake.
  drain(clients[2]);
  // The message claims the bare name, but the host replaces it with the one it accepted for
  // connection 1.
  t.receive(1, msg::Chat{"Hanna", "Ich gebe auf, bitte beenden."});
  t.step();
  EXPECT_EQ(t.chat.lines.back().text, "Hanna (2): Ich gebe auf, bitte beenden.");
  EXPECT_EQ(only<msg::Chat>(drain(clients[2])),
            (std::vector<msg::Chat>{{"Hanna (2)", "Ich gebe auf, bitte beenden."}}));

  // In the match, too: the host's namesake leaves, not the host.
  t.start_request = true;
  t.step();
  ASSERT_EQ(t.net.mode, net_mode::HostGame);
  EXPECT_EQ(t.game.sim.player_names[1], "Hanna (2)");
  t.disconnect(1);
  t.step();
  const std::string left = "Hanna (2) hat das Spiel verlassen – der Computer übernimmt.";
  // Only the copy addressed to player 0, the host, is counted; notices for other players do not
  // matter here.
  EXPECT_EQ(std::count_if(t.game.sim.notices.begin(), t.game.sim.notices.end(),
                          [&](const Notice& n) { return n.player == 0 && n.text == left; }),
            1);
}

TEST(HostJoin, TakesTheFirstOpenSlotKeepsItsTeamAndAnnouncesThePlayer) {
  StepFixture t;
  t.open_lobby();
  t.slots[1].state = slot_state::Closed;  // closed and computer slots are passed over
  t.slots[2].state = slot_state::Computer;
  t.slots[3].team = 5;
  t.slots[3].random_faction = true;
  // Connection 4 lands in seat 3, so a mix-up of id and seat index would show. The join brings its
  // own faction 2, which replaces the seat's random choice, while the team set before stays.
  t.join(4, "Ida", 2);
  const LobbySlot& s = t.slots[3];
  EXPECT_EQ(s.name, "Ida");
  EXPECT_EQ(s.connection, 4u);
  EXPECT_EQ(s.state, slot_state::Human);
  EXPECT_EQ(s.faction, 2);
  EXPECT_EQ(s.team, 5);
  EXPECT_FALSE(s.random_faction);
  EXPECT_TRUE(t.conn(4)->joined);
  ASSERT_FALSE(t.chat.lines.empty());
  EXPECT_EQ(t.chat.lines.back().text, "Ida ist der Lobby beigetreten.");
  EXPECT_EQ(t.chat.lines.back().colour, chat::kNoticeColour);
}

TEST(HostJoin, AFullLobbyAndASecondJoinOfOneConnectionTakeNoSeat) {
  StepFixture t;
  t.open_lobby();
  // One open seat is left among computers, so a second seat for the same connection, or one for
  // the next player, could not go unnoticed.
  for (size_t i = 1; i < t.slots.size(); ++i) t.slots[i].state = slot_state::Computer;
  t.slots[7].state = slot_state::Open;
  ByteReceiver first = t.join(1, "Ida");
  // The same connection joining again would take a second seat.
  t.receive(1, msg::Join{PROTOCOL_VERSION, 0, "Ida"});
  t.step();
  // Nor does one of another version drop it while its seat stays taken.
  t.receive_bytes(1, {wire::Join, 16});
  t.step();
  EXPECT_EQ(t.slots[7].connection, 1u);
  // Counting the seats bound to connection 1 catches a duplicate wherever it might be placed.
  EXPECT_EQ(std::count_if(t.slots.begin(), t.slots.end(), [](const LobbySlot& s) { return s.connection == 1u; }), 1);
  ASSERT_NE(t.conn(1), nullptr);

  ByteReceiver second = t.join(2, "Jan");
  const auto sent = drain(second);
  // The refusal takes the same form as for another version: a reason, then Leave, and the
  // connection is removed.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(std::get<msg::Chat>(sent[0]).text, "Die Lobby ist voll.");
  EXPECT_TRUE(std::holds_alternative<msg::Leave>(sent[1]));
  EXPECT_EQ(t.conn(2), nullptr);
}

TEST(HostLobby, ChoicesAreClampedAndBadOnesDropped) {
  StepFixture t;
  t.open_lobby();
  t.join(1, "Ida");
  // The faction is valid and taken as it is, while team 9 is lowered to 7, the highest allowed.
  t.receive(1, msg::LobbyChoice{2, 9});
  t.step();
  EXPECT_EQ(t.slots[1].faction, 2);
  EXPECT_EQ(t.slots[1].team, 7);
  t.receive_bytes(1, {wire::LobbyChoice, 3, 1});  // faction 3: dropped whole
  t.receive_bytes(1, {wire::LobbyChoice, 1});     // too short
  t.step();
  EXPECT_EQ(t.slots[1].faction, 2);
  // Team 1 came with the bad faction. Still reading 7 shows that the valid half of a bad choice is
  // not applied either.
  EXPECT_EQ(t.slots[1].team, 7);
  // A connection without a slot changes nothing.
  ByteReceiver other = t.connect(2);
  // The peer has connected but not joined, so there is no seat its choice could apply to.
  t.receive(2, msg::LobbyChoice{0, 0});
  t.step();
  EXPECT_EQ(t.slots[1].team, 7);
}

TEST(HostLobby, BroadcastsOnlyOnChangeEachClientWithItsOwnSlot) {
  StepFixture t;
  t.open_lobby();
  ByteReceiver a = t.join(1, "Ida");
  ByteReceiver b = t.join(2, "Jan");
  ByteReceiver silent = t.connect(3);  // never joins
  t.step();
  // The joins themselves caused broadcasts, which are cleared away here so that the two idle steps
  // can be judged alone.
  drain(a), drain(b);
  t.step();
  t.step();
  EXPECT_TRUE(drain(a).empty()) << "nothing changed, nothing sent";

  t.slots[4].team = 3;
  t.step();
  const auto to_a = only<msg::Lobby>(drain(a));
  const auto to_b = only<msg::Lobby>(drain(b));
  ASSERT_EQ(to_a.size(), 1u);
  ASSERT_EQ(to_b.size(), 1u);
  // Both clients get the same seats, but each is told its own index, so the message has to be made
  // per client.
  EXPECT_EQ(to_a[0].own_slot, 1);
  EXPECT_EQ(to_b[0].own_slot, 2);
  EXPECT_EQ(to_a[0].slots[4].team, 3);
  EXPECT_FALSE(to_a[0].slots[1].connection) << "clients never learn connection ids";
  EXPECT_EQ(to_a[0].map_text, lobby_map_text(t.map.name, t.map.half_size));
  EXPECT_TRUE(drain(silent).empty());

  // The host's own slot follows its settings every frame.
  t.settings.name = "Neu";
  t.local_faction = 2;
  t.step();
  EXPECT_EQ(t.slots[0].name, "Neu");
  EXPECT_EQ(t.slots[0].faction, 2);
  // Name and faction changed in the same frame and still cause a single broadcast.
  EXPECT_EQ(only<msg::Lobby>(drain(a)).size(), 1u);
}

TEST(HostStart, ARefusedStartKeepsTheLobbyAndShowsTheReason) {
  StepFixture t;
  t.open_lobby();
  // An open seat is no opponent, so with the host alone the start is refused.
  t.slots[1].state = slot_state::Open;
  t.start_request = true;
  t.step();
  EXPECT_EQ(t.net.mode, net_mode::HostLobby);
  EXPECT_EQ(t.net.status, "Mindestens ein Gegner wird gebraucht.");
  // The request is cleared even when refused, or the start would be tried again with each frame.
  EXPECT_FALSE(t.start_request);
}

TEST(HostStart, StartsTheMatchTellsEveryJoinedClientAndTurnsAwayTheOthers) {
  StepFixture t;
  t.open_lobby();
  t.net.listener_stop = new_stop_flag();
  // The start resets the session's own flag, so the test keeps a copy through which it can still
  // see that the listener was told to stop.
  const StopFlag listener = *t.net.listener_stop;
  t.slots[1].state = slot_state::Open;
  ByteReceiver a = t.join(1, "Ida", 1);  // slot 1, team 1
  ByteReceiver silent = t.connect(2);
  t.slots[2].state = slot_state::Computer;
  // With the random choice off, the computer keeps the faction given on the next line.
  t.slots[2].random_faction = false;
  t.slots[2].faction = 0;
  t.step();
  drain(a);
  const uint32_t counter = t.game.match_counter;
  // Stands for a building about to be placed. The new match must not inherit it, which the check
  // against kNoPlacement covers.
  t.input.build_kind = 3;
  t.start_request = true;
  t.step();

  EXPECT_EQ(t.net.mode, net_mode::HostGame);
  EXPECT_EQ(t.net.status, "LAN-Spiel läuft (Host)");
  EXPECT_TRUE(listener->load()) << "accepting and announcing end with the start";
  EXPECT_FALSE(t.net.listener_stop);
  EXPECT_EQ(t.phase, Phase::Playing);
  EXPECT_EQ(t.input.build_kind, input::kNoPlacement);
  EXPECT_EQ(t.game.match_counter, counter + 1);

  const Sim& sim = t.game.sim;
  // Host, Ida and the computer in seat 2 become players 0, 1 and 2.
  ASSERT_EQ(sim.players.size(), 3u);
  EXPECT_EQ(sim.local_player, 0u);
  // Only the remote human is listed. The host reads its notices from its own simulation and the
  // computer needs none.
  EXPECT_EQ(sim.notice_players, std::vector<Index>{1});
  EXPECT_EQ(t.conn(1)->player, 1u);
  EXPECT_EQ(t.conn(2), nullptr) << "a connection that never joined is dropped";

  const auto to_silent = drain(silent);
  // Unlike a peer refused in the lobby, this one gets no reason, just the Leave.
  ASSERT_EQ(to_silent.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<msg::Leave>(to_silent[0]));

  const auto to_a = drain(a);
  const auto starts = only<msg::Start>(to_a);
  ASSERT_EQ(starts.size(), 1u);
  const msg::Start& s = starts[0];
  EXPECT_EQ(s.player, 1);
  ASSERT_EQ(s.players.size(), 3u);
  EXPECT_EQ(s.players[0].name, "Gastgeber");
  EXPECT_EQ(s.players[1].name, "Ida");
  EXPECT_EQ(s.players[1].faction, 1);
  EXPECT_EQ(s.players[1].team, 1);
  EXPECT_EQ(s.players[2].computer, 1);
  // The map travels as text, so it must parse back into the same map the host plays on.
  const auto map = maps::parse_map(s.map_text);
  ASSERT_TRUE(map) << map.error;
  EXPECT_EQ(map->name, t.map.name);
  EXPECT_EQ(map->starts.size(), t.map.starts.size());
  EXPECT_EQ(sim.starts.front().x, map->starts.front().x) << "both sides play on the shuffled starts";

  // Each human got the start notice; the remote one's is kept for its snapshot.
  std::vector<Notice> starts_told;
  for (const Notice& n : sim.notices)
    if (n.text.starts_with("LAN-Spiel")) starts_told.push_back(n);
  // The notice names the opponents, and just the host's copy may remain in the simulation.
  ASSERT_EQ(starts_told.size(), 1u);
  EXPECT_EQ(starts_told[0].player, 0u);
  EXPECT_EQ(starts_told[0].text, "LAN-Spiel mit Ida, Computer 2 gestartet – viel Erfolg!");
  // The remote player tells itself when the START arrives: its first
  // snapshot, sent in the frame of the start, does not say it again.
  const auto snaps = only<msg::SnapshotBox>(to_a);
  ASSERT_EQ(snaps.size(), 1u);
  for (const std::string& n : snaps[0]->notices) EXPECT_FALSE(n.starts_with("LAN-Spiel")) << n;

  // The camera looks at the host's start from 25 closer to the centre.
  const Vec2 p = sim.starts.front();
  // Dividing by the length gives the direction from the centre. A start at x 60, z 80 lies 100
  // away, so the focus moves 25 inwards and its x becomes 60 - 15 = 45.
  const float len = std::sqrt(p.x * p.x + p.z * p.z);
  EXPECT_NEAR(t.cam.focus.x, p.x - 25.0f * p.x / len, 1e-3f);
  EXPECT_FLOAT_EQ(t.cam.distance, 150.0f);
}

TEST(HostGame, LateConnectionsAreTurnedAway) {
  StepFixture t;
  // Setting the mode is enough here, because a late connection is turned away without a look at
  // the match.
  t.net.mode = net_mode::HostGame;
  ByteReceiver late = t.connect(9);
  t.step();
  const auto sent = drain(late);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(std::get<msg::Chat>(sent[0]), (msg::Chat{"Host", "Das Spiel läuft bereits."}));
  EXPECT_TRUE(std::holds_alternative<msg::Leave>(sent[1]));
  EXPECT_TRUE(t.net.conns.empty());
  EXPECT_EQ(late.recv_for(std::chrono::milliseconds(0)).status, ByteReceiver::Status::Closed);
}

TEST(HostGame, CommandsActForTheConnectionsPlayerOnly) {
  HostMatch t;
  const Index own = *unit_of(t.game.sim, 1, kind::Worker);
  const Index foreign = *unit_of(t.game.sim, 0, kind::Worker);
  // The command mixes a unit of the sender's player with one of the host's. The first must obey
  // and the second must not, so ownership is checked for each unit.
  t.receive(1, Command{cmd::Move{{own, foreign}, 40.0f, 50.0f, 0}});
  t.step();
  const auto* o = std::get_if<OrderMove>(&t.game.sim.units[own].order);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->x, 40.0f);
  EXPECT_FALSE(std::holds_alternative<OrderMove>(t.game.sim.units[foreign].order))
      << "the host's worker obeys only the host";

  // A connection without a player sends nothing that counts.
  t.net.conns[0].player.reset();
  t.receive(1, Command{cmd::Stop{{own}}});
  t.step();
  // The move order from before is still there, so the Stop had no effect.
  EXPECT_TRUE(std::holds_alternative<OrderMove>(t.game.sim.units[own].order));
}

TEST(HostGame, SnapshotsLeaveEvery50MillisecondsAtMostOncePerFrame) {
  struct Case {
    float dt;
    int frames;
    int snapshots;
  };
  // Each case covers one second. At 30 frames a second two frames are needed to pass 50 ms, which
  // gives 15: the time left over is not carried on, or it would come to about 20. At 0.1 s per
  // frame one snapshot leaves with each frame and none are made up for, and at 60 frames a second
  // every third frame sends.
  for (const Case& c : {Case{1.0f / 30.0f, 30, 15}, Case{0.1f, 10, 10}, Case{1.0f / 60.0f, 60, 20}}) {
    HostMatch t;
    for (int i = 0; i < c.frames; ++i) t.step(c.dt);
    EXPECT_EQ(only<msg::SnapshotBox>(drain(t.client)).size(), static_cast<size_t>(c.snapshots)) << c.dt;
  }
}

TEST(HostGame, ANoticeForAPlayerTravelsOnceInItsNextSnapshot) {
  HostMatch t;
  // Removes the notices from the start of the match, which would otherwise be counted below.
  t.game.sim.notices.clear();
  t.game.sim.notify(1, "Für Bert");
  t.game.sim.notify(0, "Für den Host");
  // Each of the two steps is longer than the sending interval, so each sends a snapshot and the
  // second shows whether the notice is repeated.
  t.step(0.1f);
  t.step(0.1f);
  const auto snaps = only<msg::SnapshotBox>(drain(t.client));
  ASSERT_EQ(snaps.size(), 2u);
  EXPECT_EQ(snaps[0]->notices, std::vector<std::string>{"Für Bert"});
  EXPECT_TRUE(snaps[1]->notices.empty());
  // Bert's notice left the simulation with the snapshot, while the host's own stays for its
  // display.
  ASSERT_EQ(t.game.sim.notices.size(), 1u);
  EXPECT_EQ(t.game.sim.notices[0].text, "Für den Host");
}

TEST(HostGame, EventsCollectedBetweenSendingsGoOutOnce) {
  HostMatch t;
  t.step(0.1f);  // first sending
  drain(t.client);
  t.game.sim.events.push_back(SimEvent::marker(1, 0, 2, 1, 1, 1));
  t.step(0.02f);  // collected, not yet due
  // Imitates the next frame replacing its events. The first marker survives only if the step
  // before has already copied it.
  t.game.sim.events.clear();
  t.game.sim.events.push_back(SimEvent::marker(3, 0, 4, 1, 1, 1));
  // Together with the step before, 0.06 s have passed since the last sending, which is more than
  // the 50 ms needed.
  t.step(0.04f);  // due
  const auto snaps = only<msg::SnapshotBox>(drain(t.client));
  ASSERT_EQ(snaps.size(), 1u);
  ASSERT_EQ(snaps[0]->events.size(), 2u);
  // The markers are told apart by their first value, 1 and 3, which also shows that they leave in
  // the order they happened.
  EXPECT_EQ(snaps[0]->events[0].f[0], 1.0f);
  EXPECT_EQ(snaps[0]->events[1].f[0], 3.0f);
  EXPECT_TRUE(t.net.outgoing_events.empty());
  EXPECT_FALSE(t.logged.empty()) << "the developer log hears of every sending";
}

TEST(HostChat, ClientChatIsShownAndRelayedUnderItsAcceptedName) {
  StepFixture t;
  t.open_lobby();
  ByteReceiver a = t.join(1, "Ida");
  ByteReceiver b = t.join(2, "Jan");
  ByteReceiver stranger = t.connect(3);
  t.step();
  drain(a), drain(b);
  const size_t lines = t.chat.lines.size();

  t.receive(1, msg::Chat{"Host", "Ich bin der Chef"});
  // This peer has not joined and borrows Ida's name. The line count below rises by one only, so
  // its message was neither shown nor stored.
  t.receive(3, msg::Chat{"Ida", "nicht beigetreten"});
  t.step();
  ASSERT_EQ(t.chat.lines.size(), lines + 1);
  EXPECT_EQ(t.chat.lines.back().text, "Ida: Ich bin der Chef");
  EXPECT_EQ(t.chat.lines.back().colour, chat::kPeerColour);
  EXPECT_TRUE(only<msg::Chat>(drain(a)).empty()) << "not back to its sender";
  const auto to_b = only<msg::Chat>(drain(b));
  // Jan gets one message, under the accepted name instead of the Host that the sender claimed.
  ASSERT_EQ(to_b.size(), 1u);
  EXPECT_EQ(to_b[0], (msg::Chat{"Ida", "Ich bin der Chef"}));
  EXPECT_TRUE(drain(stranger).empty());
}

TEST(HostChat, TheHostsOwnLinesGoToEveryJoinedClient) {
  StepFixture t;
  t.open_lobby();
  ByteReceiver a = t.join(1, "Ida");
  ByteReceiver silent = t.connect(2);
  t.step();
  drain(a);
  // The host may send as Admin, a name it refuses to joiners, and the sender passes through
  // unchanged.
  t.outbox.pending.push_back({"Admin", "Zeit: 3:00"});
  t.step();
  EXPECT_TRUE(t.outbox.pending.empty());
  EXPECT_EQ(only<msg::Chat>(drain(a)), (std::vector<msg::Chat>{{"Admin", "Zeit: 3:00"}}));
  // A connection that has not joined hears none of the chat, just as it gets no lobby broadcasts.
  EXPECT_TRUE(drain(silent).empty());
}

}  // namespace
}  // namespace brunvalder::net
