// Losing a connection: the host's lobby frees the seat, the host's match
// hands the player to the computer, a client loses its host.
#include <gtest/gtest.h>

#include "ai/rules.h"
#include "net/net_fixture.h"

namespace brunvalder::net {
namespace {

using namespace testing;

TEST(HostLosesClient, BeforeItsJoinNothingIsSaid) {
  StepFixture t;
  t.open_lobby();
  ByteReceiver a = t.connect(1);
  t.step();
  const auto slots = t.slots;
  t.disconnect(1);
  t.step();
  EXPECT_TRUE(t.net.conns.empty());
  EXPECT_TRUE(t.chat.lines.empty());
  EXPECT_EQ(t.slots, slots);
}

TEST(HostLosesClient, InTheLobbyItsSeatsOpenAndTheChatSaysWho) {
  StepFixture t;
  t.open_lobby();
  ByteReceiver a = t.join(1, "Ida", 2);
  ByteReceiver b = t.join(2, "Jan");
  t.slots[5] = t.slots[1];  // a second seat bound to the same connection
  t.slots[1].team = 4;
  t.receive(1, msg::Leave{});  // the peer says goodbye, then its transport ends
  t.disconnect(1);
  t.step();
  EXPECT_EQ(t.conn(1), nullptr);
  for (size_t i : {size_t{1}, size_t{5}}) {
    EXPECT_EQ(t.slots[i].state, slot_state::Open) << i;
    EXPECT_TRUE(t.slots[i].name.empty()) << i;
    EXPECT_FALSE(t.slots[i].connection) << i;
  }
  EXPECT_EQ(t.slots[1].team, 4) << "team and faction stay";
  EXPECT_EQ(t.slots[1].faction, 2);
  EXPECT_EQ(t.slots[2].name, "Jan");
  EXPECT_EQ(t.chat.lines.back().text, "Ida hat die Lobby verlassen.");
  const auto texts = chat_texts(t.chat);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Ida hat die Lobby verlassen."), 1)
      << "the second report of the same end changes nothing";
  // The remaining player hears of it with the next lobby broadcast.
  const auto lobby = only<msg::Lobby>(drain(b));
  ASSERT_FALSE(lobby.empty());
  EXPECT_EQ(lobby.back().slots[1].state, slot_state::Open);
}

struct HostMatch3 : StepFixture {
  std::vector<ByteReceiver> clients;
  HostMatch3() {
    std::vector<GameSlot> setup = {{"Anna", 0, 0, 0}, {"Bert", 0, 1, 1}, {"Cleo", 0, 2, 1}};
    game.replace(new_game(setup, AiSettings{}, 3, maps::builtin_maps().front()));
    game.sim.ai_enabled = 0;  // the host switched computer players off
    game.sim.ai_settings.aggression = 3;
    game.sim.notice_players = {1, 2};
    phase = Phase::Playing;
    net.mode = net_mode::HostGame;
    for (uint32_t id : {1u, 2u}) {
      auto [tx, rx] = make_byte_channel();
      clients.push_back(std::move(rx));
      NetConn c;
      c.tx = std::move(tx);
      c.id = id;
      c.name = id == 1 ? "Bert" : "Cleo";
      c.joined = true;
      c.player = id;
      net.conns.push_back(std::move(c));
    }
  }
};

TEST(HostLosesClient, InTheMatchTheComputerTakesOverAndEveryoneIsTold) {
  HostMatch3 t;
  t.game.sim.ai.resize(1);  // shorter than the player list
  t.disconnect(1);
  t.step();
  const Sim& sim = t.game.sim;
  EXPECT_EQ(sim.players[1].computer, 1);
  EXPECT_EQ(sim.ai_enabled, 1);
  ASSERT_EQ(sim.ai.size(), 3u);
  EXPECT_EQ(sim.ai[1].wave_supply, ai::first_wave_supply(3));
  EXPECT_EQ(sim.notice_players, std::vector<Index>{2});
  const std::string text = "Bert hat das Spiel verlassen – der Computer übernimmt.";
  int told = 0;
  for (const Notice& n : sim.notices) told += n.player == 0 && n.text == text;
  EXPECT_EQ(told, 1) << "the host";
  // The remaining player has it in the chat and in its snapshot of this frame.
  const auto to_cleo = drain(t.clients[1]);
  EXPECT_EQ(only<msg::Chat>(to_cleo), (std::vector<msg::Chat>{{"Host", text}}));
  const auto snaps = only<msg::SnapshotBox>(to_cleo);
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_EQ(std::count(snaps[0]->notices.begin(), snaps[0]->notices.end(), text), 1);
  EXPECT_EQ(t.clients[0].recv_for(std::chrono::milliseconds(0)).status, ByteReceiver::Status::Closed);
}

TEST(HostLosesClient, ADefeatedPlayerIsNotTakenOverButStillAnnounced) {
  HostMatch3 t;
  t.game.sim.players[2].defeated = 1;
  t.disconnect(2);
  t.step();
  EXPECT_EQ(t.game.sim.players[2].computer, 0);
  EXPECT_EQ(t.game.sim.ai_enabled, 0);
  EXPECT_EQ(only<msg::Chat>(drain(t.clients[0])).size(), 1u);
}

TEST(ClientLosesHost, ALeaveInTheLobbyEndsTheSessionWithTheHostsText) {
  StepFixture t;
  t.become_client();
  t.receive(0, msg::Leave{});
  t.disconnect(0);
  t.step();
  EXPECT_EQ(t.net.mode, net_mode::Offline);
  EXPECT_EQ(t.net.status, "Der Host hat die Verbindung beendet.");
}

TEST(ClientLosesHost, ALostHostEndsTheMatchWithoutAVictory) {
  struct Case {
    Phase phase;
    bool leave;
    std::string status;
    bool ended;
    std::string failed = {};  // the session failed first (a lost relay), with this text
  };
  const std::string relay_lost = "Verbindung zum Webserver verloren (Raum nicht gefunden (404))";
  const std::string left = "Der Host hat die Verbindung beendet.";
  for (const Case& c : {Case{Phase::Playing, false, "Verbindung getrennt.", true},
                        Case{Phase::Playing, true, left, true},
                        Case{Phase::Over, false, "Verbindung getrennt.", false},
                        Case{Phase::Playing, false, relay_lost, true, relay_lost},
                        Case{Phase::Over, false, relay_lost, false, relay_lost}}) {
    StepFixture t;
    t.become_client(net_mode::ClientGame);
    t.game.replace(two_player_match());
    t.game.sim.local_player = 1;
    t.game.sim.notices.clear();
    t.phase = c.phase;
    // The relay join session's order: the failure, then the end of id 0.
    if (!c.failed.empty()) t.events.send(event::Failed{c.failed});
    if (c.leave)
      t.receive(0, msg::Leave{});
    else
      t.disconnect(0);
    t.step();
    EXPECT_EQ(t.net.mode, net_mode::Offline);
    EXPECT_EQ(t.net.status, c.status) << c.failed;
    if (c.ended) {
      // One ending, one message: a host that left says so (the status's
      // words), a broken line says that.
      ASSERT_EQ(t.game.sim.notices.size(), 1u) << c.failed;
      EXPECT_EQ(t.game.sim.notices[0].text, c.leave ? left : "Die Verbindung zum Host ist abgerissen.");
      ASSERT_TRUE(t.game.sim.winner);
      EXPECT_NE(*t.game.sim.winner, t.game.sim.players[1].team) << "losing the host is no victory";
      EXPECT_EQ(*t.game.sim.winner, kNoTeamLeft);
      EXPECT_EQ(t.game.sim.host_lost, c.leave ? kHostLeft : kHostLineBroke) << "the end card names why";
    } else {
      EXPECT_TRUE(t.game.sim.notices.empty());
      EXPECT_FALSE(t.game.sim.winner);
      EXPECT_EQ(t.game.sim.host_lost, 0);
    }
  }
}

// The host leaves right after the state that decides the match, before the
// client has played it back: the match ends as decided, not as a lost host.
TEST(ClientLosesHost, AHostThatLeavesAfterTheDecidingStateEndsTheMatchAsDecided) {
  for (const bool leave : {true, false}) {
    StepFixture t;
    t.become_client(net_mode::ClientGame);
    t.game.replace(two_player_match());
    t.game.sim.local_player = 1;
    t.game.sim.notices.clear();
    t.phase = Phase::Playing;
    Snapshot running, decided, after;
    running.time = 5.0f;
    decided.time = 5.05f;
    decided.result = 1;
    after.time = 5.1f;
    after.result = 1;
    for (Snapshot* s : {&running, &decided, &after}) s->players = t.game.sim.players;
    t.net.playback.started = true;
    t.net.playback.applied_time = 4.95f;
    t.net.playback.queue = {running, decided, after};
    if (leave)
      t.receive(0, msg::Leave{});
    else
      t.disconnect(0);
    t.step(0.0f);
    EXPECT_EQ(t.net.mode, net_mode::Offline);
    ASSERT_TRUE(t.game.sim.winner) << leave;
    EXPECT_EQ(*t.game.sim.winner, 1u) << "the client's team won";
    EXPECT_EQ(t.game.sim.host_lost, 0);
    EXPECT_EQ(t.game.sim.time, 5.05f);
    EXPECT_TRUE(t.game.sim.notices.empty()) << t.game.sim.notices[0].text;
  }
}

}  // namespace
}  // namespace brunvalder::net
