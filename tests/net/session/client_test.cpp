// The client's side of the network step: the JOIN, the lobby copy, the game
// start with the map transfer, and which snapshots are kept.
#include <gtest/gtest.h>

#include <fstream>

#include "net/net_fixture.h"

namespace brunvalder::net {
namespace {

using namespace testing;

// Plays the host towards a client's network step and checks what the client makes of it. A test
// calls become_client first, which sets the mode and opens the to_host channel, then queues events
// with receive; nothing is handled until step runs. The outcome is read from the mode, the status,
// the sim, the chat lines and the map folder, and from the messages drained from to_host. The
// helper builds a valid START for three players, by default with the client as player 1, "Bert";
// tests change single parts of it to provoke a refusal or a map transfer.
msg::Start start_for(const maps::MapDef& map, uint8_t player = 1) {
  msg::Start s;
  s.player = player;
  s.players = {{"Anna", 0, 0, 0}, {"Bert", 0, 2, 1}, {"Computer 2", 1, 1, 1}};
  s.map_text = maps::map_to_text(map);
  return s;
}

TEST(ClientSession, AnnouncesItselfWhenTheConnectionIsUp) {
  StepFixture t;
  t.become_client();
  t.settings.name = "Bert";
  t.local_faction = 2;
  // The event brings no sender: become_client has already put one in net.host_conn, and the JOIN
  // goes out through that.
  t.events.send(event::Connected{0, std::nullopt, {}});
  t.step();
  EXPECT_EQ(only<msg::Join>(drain(t.to_host)), (std::vector<msg::Join>{{PROTOCOL_VERSION, 2, "Bert"}}));
  EXPECT_EQ(t.net.status, "Verbunden – melde an …");
}

TEST(ClientSession, MirrorsTheLobbyAndChoosesFromIt) {
  StepFixture t;
  t.become_client();
  // This choice is dropped, not held back: the drain after the lobby message finds just the two
  // later ones.
  t.net.send_lobby_choice(1, std::nullopt);
  t.step();
  EXPECT_TRUE(drain(t.to_host).empty()) << "no choice before the host placed us";

  std::vector<LobbySlot> slots = default_lobby_slots();
  // A team set by hand, so that the choice sent below can be traced to the received table.
  slots[3].team = 6;
  // The first field is the client's own slot, here 3.
  t.receive(0, msg::Lobby{3, slots, "Steppe|420"});
  t.step();
  EXPECT_EQ(t.net.own_slot, 3u);
  EXPECT_EQ(t.net.lobby_slots.size(), slots.size());
  EXPECT_EQ(t.net.lobby_map, "Steppe|420");
  EXPECT_EQ(t.net.status, "In der Lobby – der Host startet das Spiel.");

  // Without a team the choice repeats the one of the own slot in the received table, so this sends
  // faction 1 with team 6. The next call names team 4 itself. Both are sent at once, with no step
  // in between.
  t.net.send_lobby_choice(1, std::nullopt);
  t.net.send_lobby_choice(2, uint8_t{4});
  EXPECT_EQ(only<msg::LobbyChoice>(drain(t.to_host)),
            (std::vector<msg::LobbyChoice>{{1, 6}, {2, 4}}));
}

TEST(ClientSession, StartBuildsTheMatchOnTheHostsMap) {
  StepFixture t;
  t.become_client();
  // Not the first map, which the fixture holds as its own selected map: the match must take the
  // map from the START.
  const maps::MapDef map = t.maps.maps[1];
  t.receive(0, start_for(map));
  t.step();
  EXPECT_EQ(t.net.mode, net_mode::ClientGame);
  EXPECT_EQ(t.net.status, "LAN-Spiel läuft (Client)");
  EXPECT_EQ(t.phase, Phase::Playing);
  const Sim& sim = t.game.sim;
  EXPECT_EQ(sim.local_player, 1u);
  ASSERT_EQ(sim.players.size(), 3u);
  EXPECT_EQ(sim.players[1].faction, 2);
  EXPECT_EQ(sim.players[2].team, 1);
  EXPECT_EQ(sim.players[1].gold, 0.0f) << "the first snapshot supplies the rest";
  EXPECT_EQ(sim.player_names, (std::vector<std::string>{"Anna", "Bert", "Computer 2"}));
  EXPECT_EQ(sim.map_name, map.name);
  ASSERT_EQ(sim.starts.size(), 3u);
  EXPECT_FALSE(sim.nav_cells.empty()) << "the terrain is built";
  ASSERT_EQ(sim.notices.size(), 1u);
  // The notice names the other players and leaves out the local one, Bert.
  EXPECT_EQ(sim.notices[0].text, "LAN-Spiel mit Anna, Computer 2 gestartet – viel Erfolg!");
  // Playback begins with the first snapshot, not with the START.
  EXPECT_FALSE(t.net.playback.started);
  // A map the client holds is not saved again.
  EXPECT_FALSE(fs::exists(maps::map_folder(t.root.path())));
}

TEST(ClientSession, AMatchJoinedThroughTheWebRelayIsNoLanGame) {
  StepFixture t;
  t.become_client();
  // This flag is the one difference from a LAN start. The mode stays the same; the status and the
  // notice change their wording.
  t.net.relay_join_stop = new_stop_flag();  // as the relay join starts it
  t.receive(0, start_for(t.maps.maps[1]));
  t.step();
  EXPECT_EQ(t.net.mode, net_mode::ClientGame);
  EXPECT_EQ(t.net.status, "Partie läuft – Mitspieler über den Webserver verbunden.");
  ASSERT_EQ(t.game.sim.notices.size(), 1u);
  EXPECT_EQ(t.game.sim.notices[0].text, "Internet-Spiel mit Anna, Computer 2 gestartet – viel Erfolg!");
}

// A START the client cannot play comes only once: waiting for another would
// be for ever. The joiner reads why, with the map reader's own message, and
// leaves the lobby (the host hands its seat to the computer).
TEST(ClientSession, AStartItCannotPlayIsRefusedWithTheReason) {
  std::string walls = "name=Wandland\nstart=-100,0\nstart=100,0\n";
  // Writes 2001 walls, as the loop includes 2000.
  for (int i = 0; i <= 2000; ++i) walls += "wand=0,0,10,10,5\n";
  msg::Start too_long = start_for(maps::builtin_maps().front());
  // One character over a million. This fails while the message is decoded, so the status blames
  // the start message and not the map.
  too_long.map_text.assign(1'000'001, '#');
  Bytes faction_3 = encode_message(start_for(maps::builtin_maps().front()));
  // Patched in the encoded bytes. The index holds only as long as the fields before it keep their
  // encoded size.
  faction_3[6] = 3;  // the first player's faction
  struct Case {
    const char* what;
    Bytes start;
    std::string status;
  };
  // Replaces just the map text, so the message itself still decodes and the refusal comes from the
  // map reader.
  const auto with_map = [](std::string text) {
    msg::Start s = start_for(maps::builtin_maps().front());
    s.map_text = std::move(text);
    return encode_message(s);
  };
  const std::string unreadable_map = "Die Karte des Hosts ist unlesbar: ";
  const std::string unreadable_start =
      "Das Spiel des Hosts lässt sich nicht starten: Seine Startnachricht ist unlesbar.";
  // The expected status shows which stage refuses: the map reader, with its own error appended, or
  // the decoding of the message. The number 1e39 is finite as text but beyond the range of a
  // float. For the walls the expected error is taken from parse_map itself, so its wording is not
  // fixed here.
  const std::vector<Case> cases = {
      {"no map text", with_map("keine Karte"), unreadable_map + "Zeile 1: '=' fehlt"},
      {"not a number", with_map("name=Nan\nstart=nan,0\nstart=100,0\n"), unreadable_map + "Ungültige Zahl: nan"},
      {"infinite", with_map("name=Inf\nstart=-100,0\nstart=1e39,0\n"), unreadable_map + "Ungültige Zahl: 1e39"},
      {"over a cap", with_map(walls), unreadable_map + maps::parse_map(walls).error},
      {"map text over the reader's limit", encode_message(too_long), unreadable_start},
      {"a faction that is none", faction_3, unreadable_start},
  };
  for (const Case& c : cases) {
    StepFixture t;
    t.become_client();
    // Puts the client into a slot first, so that the START reaches a joiner who is in the lobby.
    t.receive(0, msg::Lobby{1, default_lobby_slots(), "x|300"});
    t.step();
    t.receive_bytes(0, c.start);
    t.step();
    EXPECT_EQ(t.net.status, c.status) << c.what;
    EXPECT_EQ(t.net.mode, net_mode::Offline) << c.what;
    EXPECT_EQ(t.phase, Phase::Menu) << c.what;
    EXPECT_TRUE(t.game.sim.players.empty()) << c.what;
    // Messages already queued outlive their sender, so the LEAVE can be read here although the
    // client is offline by now.
    EXPECT_EQ(only<msg::Leave>(drain(t.to_host)).size(), 1u) << c.what << ": the host hears the joiner go";
  }
}

// A map name from the host holds what no name should show (NUL, ESC, a
// right-to-left override): it is stored and shown cleaned like a chat name,
// in the lobby and in the match alike.
TEST(ClientSession, ReceivedMapNamesAreCleanedLikeChatNames) {
  StepFixture t;
  t.become_client();
  // The length 7 is needed because the NUL would otherwise end the string after "Bad". Cleaning
  // removes the ESC character alone, so the "[2J" behind it stays as ordinary text.
  const std::string raw = std::string("Bad\0lan", 7) + "d\x1b[2J\u202Eetrak";
  t.receive(0, msg::Lobby{1, default_lobby_slots(), raw + "|420"});
  t.step();
  // The map size behind the bar is kept.
  EXPECT_EQ(t.net.lobby_map, "Badland[2Jetrak|420");
  maps::MapDef map = maps::builtin_maps()[2];
  // The new name also makes this a map the client does not hold, so the START below saves it, and
  // the cleaned name can be checked in the file and in the map list too.
  map.name = raw;
  t.receive(0, start_for(map));
  t.step();
  ASSERT_EQ(t.net.mode, net_mode::ClientGame);
  EXPECT_EQ(t.game.sim.map_name, "Badland[2Jetrak");
  ASSERT_EQ(t.chat.lines.size(), 1u);
  EXPECT_EQ(t.chat.lines[0].text, "Karte „Badland[2Jetrak“ vom Host übernommen und gespeichert.");
  const auto files = maps::map_files(t.maps.folders.player);
  ASSERT_EQ(files.size(), 1u);
  const auto saved = maps::read_map(files[0]);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->name, "Badland[2Jetrak");
  EXPECT_NE(std::find_if(t.maps.maps.begin(), t.maps.maps.end(),
                         [](const maps::MapDef& m) { return m.name == "Badland[2Jetrak"; }),
            t.maps.maps.end());

  // A name of nothing but such characters reads as an unnamed map.
  StepFixture u;
  u.become_client();
  u.receive(0, msg::Lobby{1, default_lobby_slots(), "\u202E\x1b|300"});
  u.step();
  EXPECT_EQ(u.net.lobby_map, "Unbenannt|300");
}

TEST(ClientSession, MapTransferSavesOnlyWhatIsNewAndKeepsAnotherMapOfTheSameName) {
  const maps::MapDef builtin = maps::builtin_maps()[2];
  maps::MapDef fresh = builtin;
  fresh.name = "Neuland";
  fresh.description = "vom Host";
  maps::MapDef clash = builtin;
  // The content of built-in map 2 under the name of map 3. The client must neither replace its own
  // map nor refuse the match.
  clash.name = maps::builtin_maps()[3].name;  // another map's name, other content
  struct Case {
    const char* what;
    maps::MapDef sent;
    bool saved;
    std::string line;  // the chat line, empty for none
  };
  // A map counts as held even when the host has scaled it to another size, so neither of the first
  // two cases writes a file or a chat line.
  const std::vector<Case> cases = {
      {"held", builtin, false, ""},
      {"held at another size", maps::scale_map(builtin, 420.0f), false, ""},
      {"new", fresh, true, "Karte „Neuland“ vom Host übernommen und gespeichert."},
      {"name clash", clash, false,
       "Karte „" + clash.name + "“ konnte nicht gespeichert werden: Eine andere Karte dieses Namens ist schon vorhanden."},
  };
  // Each case has its own fixture and with it its own temporary folder, so a map saved by one is
  // not held in the next.
  for (const Case& c : cases) {
    StepFixture t;
    t.become_client();
    t.receive(0, start_for(c.sent));
    t.step();
    EXPECT_EQ(t.net.mode, net_mode::ClientGame) << c.what;
    const fs::path file = maps::map_folder(t.root.path()) / (maps::file_stem(c.sent.name) + ".qvmap");
    EXPECT_EQ(fs::exists(file), c.saved) << c.what;
    const auto texts = chat_texts(t.chat);
    if (c.line.empty()) {
      EXPECT_TRUE(texts.empty()) << c.what;
    } else {
      ASSERT_EQ(texts.size(), 1u) << c.what;
      EXPECT_EQ(texts[0], c.line) << c.what;
    }
    if (c.saved) {
      const auto back = maps::read_map(file);
      ASSERT_TRUE(back) << c.what;
      // Compares the content as well, since the file name alone would not show that the whole map
      // arrived.
      EXPECT_TRUE(maps::same_map_text(*back, c.sent)) << c.what;
      EXPECT_EQ(t.chat.lines.back().colour, chat::kNoticeColour);
      EXPECT_TRUE(std::any_of(t.maps.maps.begin(), t.maps.maps.end(),
                              [&](const maps::MapDef& m) { return m.name == c.sent.name; }))
          << "the map list is read again";
    }
  }
}

TEST(ClientSession, AMapThatCannotBeSavedIsReportedAndTheGameStarts) {
  StepFixture t;
  t.become_client();
  // The map folder's place is taken by a file.
  std::ofstream(maps::map_folder(t.root.path())) << "kein Ordner";
  maps::MapDef fresh = maps::builtin_maps()[2];
  fresh.name = "Neuland";
  t.receive(0, start_for(fresh));
  t.step();
  EXPECT_EQ(t.net.mode, net_mode::ClientGame);
  ASSERT_EQ(t.chat.lines.size(), 1u);
  // Only the beginning is compared; the cause after the colon is left open.
  EXPECT_TRUE(t.chat.lines[0].text.starts_with("Karte „Neuland“ konnte nicht gespeichert werden: "))
      << t.chat.lines[0].text;
  EXPECT_EQ(t.chat.lines[0].colour, chat::kErrorColour);
}

TEST(ClientSession, MessagesOutsideTheirModeAreDropped) {
  StepFixture t;
  t.become_client();
  Snapshot s;
  s.players.resize(2);
  s.time = 1.0f;
  t.receive(0, msg::SnapshotBox(s));  // a snapshot in the lobby
  t.step();
  EXPECT_TRUE(t.net.playback.queue.empty());

  // Set directly, without a START, so the sim has no players yet and a START wrongly accepted
  // below would show in it.
  t.net.mode = net_mode::ClientGame;
  t.phase = Phase::Playing;
  t.receive(0, msg::Lobby{1, default_lobby_slots(), "x|300"});
  t.receive(0, start_for(t.map));
  t.step();
  EXPECT_FALSE(t.net.own_slot);
  EXPECT_TRUE(t.game.sim.players.empty()) << "no second start in a running match";
}

TEST(ClientSession, SnapshotsWithoutTheLocalPlayerOrWithForeignIndicesAreDropped) {
  StepFixture t;
  t.become_client(net_mode::ClientGame);
  t.phase = Phase::Playing;
  t.game.sim.local_player = 1;
  // Too short for local player 1, who needs at least two entries.
  Snapshot lacks;
  lacks.players.resize(1);
  lacks.time = 1.0f;
  Snapshot bad_target;
  bad_target.players.resize(2);
  bad_target.units.resize(2);
  // With two units only the indices 0 and 1 exist.
  bad_target.units[0].target = 5;
  bad_target.time = 2.0f;
  // Each snapshot is copied from the one before and mends its fault, so each of the bad ones is
  // dropped for a single reason.
  Snapshot bad_order = bad_target;
  bad_order.units[0].target.reset();
  bad_order.units[1].order = OrderGather{3, 0, 0};  // no node 3
  bad_order.time = 3.0f;
  Snapshot good = bad_order;
  good.units[1].order = OrderAttackUnit{0};
  good.time = 4.0f;
  // The times rise from 1 to 4 and all four arrive in one step, so an applied time of 4 with an
  // empty queue means nothing is left waiting.
  for (const Snapshot* s : {&lacks, &bad_target, &bad_order, &good}) t.receive(0, msg::SnapshotBox(*s));
  t.step();
  ASSERT_TRUE(t.net.playback.started);
  EXPECT_EQ(t.net.playback.applied_time, 4.0f) << "only the good one was applied";
  EXPECT_TRUE(t.net.playback.queue.empty());
}

TEST(ClientSession, OrdersInAMatchGoToTheHostAndChangeNothingHere) {
  StepFixture t;
  t.become_client(net_mode::ClientGame);
  t.phase = Phase::Playing;
  t.game.replace(two_player_match());
  // Set after replace, which puts in a whole new game state.
  t.game.sim.local_player = 1;
  const Index own = *unit_of(t.game.sim, 1, kind::Worker);
  const Order before = t.game.sim.units[own].order;
  t.input.pending.push_back(cmd::Move{{own}, 5.0f, 6.0f, 0});
  t.step();
  EXPECT_TRUE(t.input.pending.empty());
  // The unit keeps its order here; the command goes to the host instead of being carried out.
  EXPECT_EQ(t.game.sim.units[own].order, before);
  EXPECT_EQ(only<Command>(drain(t.to_host)), (std::vector<Command>{cmd::Move{{own}, 5.0f, 6.0f, 0}}));
  // The cue for the player is set in the same step, without waiting for an answer from the host.
  EXPECT_EQ(t.input.order_cue, input::kCueMove);
}

}  // namespace
}  // namespace brunvalder::net
