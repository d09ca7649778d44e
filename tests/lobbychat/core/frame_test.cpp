// The lobby chat system's frames with recorded worker starts and a chosen
// frame time: when requests go out, what events do, what the panel shows.
#include <gtest/gtest.h>

#include <algorithm>

#include "lobbychat/core/fake_workers.h"
#include "lobbychat/lobbychat.h"
#include "settings/settings.h"

namespace brunvalder::lobbychat {
namespace {

using Strings = std::vector<std::string>;

class ChatFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.name = "Anna";
    settings.online_id = "0123456789abcdef0123456789abcdef";
    frame.server = true;
  }

  ChatView run(float dt) {
    frame.dt = dt;
    return lobby_chat_frame(chat, settings, frame, workers, [this](const settings::Settings&) { ++saves; });
  }
  // Frames of dt until `seconds` have passed.
  ChatView run_for(float seconds, float dt = 0.1f) {
    ChatView v;
    for (float t = 0; t + dt * 0.5f < seconds; t += dt) v = run(dt);
    return v;
  }
  void send(LobbyChatEvent e) { chat_event_sender(chat).send(std::move(e)); }
  // Workers of one kind started so far.
  long started(const std::string& what) const {
    return std::count_if(workers.starts.begin(), workers.starts.end(), [&](auto& s) { return s.what == what; });
  }
  void lan_page() { frame.menu_page = 2; }

  LobbyChat chat;
  settings::Settings settings;
  ChatFrame frame;
  bvtest::FakeChatWorkers workers;
  int saves = 0;
};

TEST_F(ChatFrameTest, TheFirstActiveFrameAsksForEverything) {
  lan_page();
  const ChatView v = run(0.016f);
  EXPECT_EQ(workers.take(), (Strings{"ping", "who", "read"}));
  EXPECT_EQ(workers.last("ping").args, (Strings{settings.online_id, "Anna", "menue"}));
  EXPECT_EQ(workers.last("read").seit, 0u);
  EXPECT_TRUE(v.active);
  EXPECT_TRUE(v.panel_shown);
  EXPECT_EQ(saves, 0);
  // Every worker holds a sender of the one channel.
  for (const auto& s : workers.starts) EXPECT_TRUE(chat.receiver->same_channel(s.tx));
}

TEST_F(ChatFrameTest, ShortClientIdsAreReplacedAndSaved) {
  for (const char* id : {"", "0123456789abcde"}) {
    settings.online_id = id;
    chat = LobbyChat{};
    run(0.016f);
    EXPECT_EQ(settings.online_id.size(), 32u);
    EXPECT_EQ(workers.last("ping").args[0], settings.online_id);
  }
  EXPECT_EQ(saves, 2);
  settings.online_id = "0123456789abcdef";  // 16 bytes stay
  run(0.016f);
  EXPECT_EQ(settings.online_id, "0123456789abcdef");
  EXPECT_EQ(saves, 2);
}

TEST_F(ChatFrameTest, PresenceEveryMinuteAndAtOnceWhenThePlaceChanges) {
  run(0.1f);
  workers.take();
  run_for(59.8f);
  auto pings = [&] {
    Strings out;
    for (const auto& s : workers.starts)
      if (s.what == "ping") out.push_back(s.args[2]);
    return out;
  };
  EXPECT_EQ(pings(), (Strings{"menue"}));
  run_for(0.3f);
  EXPECT_EQ(pings(), (Strings{"menue", "menue"}));

  frame.net_offline = false;  // into a LAN lobby
  run(0.1f);
  EXPECT_EQ(pings(), (Strings{"menue", "menue", "lobby"}));
  frame.phase = Phase::Playing;  // the match starts
  run(0.1f);
  frame.phase = Phase::Over;
  run(0.1f);
  EXPECT_EQ(pings(), (Strings{"menue", "menue", "lobby", "spiel"}));
  EXPECT_EQ(location_word(Phase::Menu, true), "menue");
  EXPECT_EQ(location_word(Phase::Over, true), "spiel");
}

TEST_F(ChatFrameTest, TheOnlineListEveryFifteenSecondsInTheMenuOnly) {
  run(0.1f);
  EXPECT_EQ(started("who"), 1);
  run_for(15.0f);  // still pending: the turn is skipped
  EXPECT_EQ(started("who"), 1);
  send(WhoList{2, {{"Anna", "menue", ""}, {"Bo", "spiel", ""}}});
  run(0.1f);
  EXPECT_FALSE(chat.who_pending);
  run_for(15.0f);
  EXPECT_EQ(started("who"), 2);

  // A presence answer brings the list forward to within 0.2 s.
  send(WhoList{});
  send(Presence{5});
  const ChatView v = run(0.05f);
  EXPECT_EQ(chat.online_count, 5u);
  EXPECT_EQ(v.counter_text, "● 5 Spieler online");
  EXPECT_LE(chat.who_timer, 0.2f);
  run_for(0.25f, 0.05f);
  EXPECT_EQ(started("who"), 3);

  // In a match the timer stands still.
  frame.phase = Phase::Playing;
  send(WhoList{});
  run(0.1f);
  const float stood = chat.who_timer;
  run_for(30.0f);
  EXPECT_EQ(chat.who_timer, stood);
  EXPECT_EQ(started("who"), 3);
}

// A player who joins the lobby one sits in changes its place to "lobby": the
// list follows within a second instead of showing it "im Menü" for up to 15 s.
TEST_F(ChatFrameTest, TheListFollowsAPlayerWhoJoinsOrLeavesTheLobby) {
  frame.net_offline = false;  // hosting
  run(0.1f);
  send(WhoList{1, {{"Anna", "lobby", ""}}});
  run_for(2.0f);
  EXPECT_EQ(started("who"), 1);

  frame.lobby_players = 1;  // Bo joined
  run_for(0.9f);
  EXPECT_EQ(started("who"), 1) << "Bo's own presence needs a moment to reach the server";
  run_for(0.2f);
  EXPECT_EQ(started("who"), 2);

  // A join while a list is on its way: that answer may be older than the
  // join, so another list follows it.
  frame.lobby_players = 2;
  run_for(1.1f);
  EXPECT_EQ(started("who"), 2);
  send(WhoList{2, {{"Anna", "lobby", ""}, {"Bo", "lobby", ""}}});
  run_for(0.3f);
  EXPECT_EQ(started("who"), 3);
  send(WhoList{3, {}});
  run_for(2.0f);
  EXPECT_EQ(started("who"), 3) << "once only";

  frame.lobby_players = 1;  // Cleo left
  run_for(1.1f);
  EXPECT_EQ(started("who"), 4);
}

// The same for the player's own change of place: an answer to its presence
// that comes while a list is on its way gets a fresh list after that one.
TEST_F(ChatFrameTest, APresenceAnswerDuringAListRequestAsksOnceMore) {
  run(0.1f);
  EXPECT_EQ(started("who"), 1);
  send(Presence{2});
  run_for(1.0f);
  EXPECT_EQ(started("who"), 1) << "one list at a time";
  send(WhoList{2, {{"Anna", "menue", ""}}});
  run_for(0.3f);
  EXPECT_EQ(started("who"), 2);
  send(WhoList{2, {{"Anna", "lobby", ""}}});
  run_for(1.0f);
  EXPECT_EQ(started("who"), 2);
}

TEST_F(ChatFrameTest, ReadingWhileThePanelShowsAndAtOnceAfterSending) {
  auto reads = [&] { return std::count_if(workers.starts.begin(), workers.starts.end(), [](auto& s) { return s.what == "read"; }); };
  run(0.1f);  // page 1: no reads
  EXPECT_EQ(reads(), 0);
  lan_page();
  run(0.1f);
  EXPECT_EQ(reads(), 1);
  run_for(2.6f);  // pending: skipped
  EXPECT_EQ(reads(), 1);
  send(NewLines{1, {{"Bo", "hi", 4}}});
  run(0.1f);
  EXPECT_EQ(chat.seit, 4u);
  run_for(2.5f);
  EXPECT_EQ(reads(), 2);
  EXPECT_EQ(workers.last("read").seit, 4u);
  send(NewLines{});
  send(Sent{});  // a line went out: read on the next frame
  run(0.1f);
  run(0.1f);
  EXPECT_EQ(reads(), 3);

  // The settings panel or another page hides the chat and stops reading.
  frame.settings_open = true;
  chat.typing = true;
  const ChatView v = run(0.1f);
  EXPECT_FALSE(v.panel_shown);
  EXPECT_FALSE(chat.typing);
  EXPECT_EQ(chat.poll_timer, 0.0f);
}

TEST_F(ChatFrameTest, LinesAreKeptInOrderWithoutRepeatsAndCapped) {
  lan_page();
  send(NewLines{std::nullopt, {{"A", "1", 1}, {"A", "3", 3}, {"A", "2", 2}, {"A", "3b", 3}, {"A", "4", 4}}});
  run(0.1f);
  ASSERT_EQ(chat.lines.size(), 3u);
  EXPECT_EQ(chat.lines[1].text, "3");
  EXPECT_EQ(chat.lines[2].text, "4");
  std::vector<LobbyChatLine> many;
  for (uint64_t id = 5; id < 65; ++id) many.push_back({"B", "Zeile " + std::to_string(id), id});
  send(NewLines{std::nullopt, many});
  const ChatView v = run(0.1f);
  ASSERT_EQ(chat.lines.size(), 50u);
  EXPECT_EQ(chat.lines.front().id, 15u);
  EXPECT_EQ(chat.seit, 64u);
  EXPECT_EQ(v.lines_text, "B: Zeile 58\nB: Zeile 59\nB: Zeile 60\nB: Zeile 61\nB: Zeile 62\nB: Zeile 63\nB: Zeile 64");
}

TEST_F(ChatFrameTest, FailuresEndBothRequestsAndShowBelowTheLines) {
  lan_page();
  run(0.1f);
  EXPECT_TRUE(chat.poll_pending);
  EXPECT_TRUE(chat.who_pending);
  send(Failure{"Chat nicht erreichbar: kaputt (500)"});
  ChatView v = run(0.1f);
  EXPECT_FALSE(chat.poll_pending);
  EXPECT_FALSE(chat.who_pending);
  EXPECT_EQ(v.lines_text, "Noch keine Nachrichten – sag hallo!\n(Chat nicht erreichbar: kaputt (500))");
  send(NewLines{});
  v = run(0.1f);
  EXPECT_EQ(v.lines_text, "Noch keine Nachrichten – sag hallo!");
  send(Failure{"Nicht gesendet: Leere Nachricht (400)"});
  run(0.1f);
  send(Sent{});
  v = run(0.1f);
  EXPECT_EQ(chat.error_text, "");
}

TEST_F(ChatFrameTest, SwitchedOffOrAScreenshotRunWithoutServerSendsNothing) {
  struct Case {
    bool treff, devshot, server, active;
  };
  const Case cases[] = {{true, false, false, true}, {true, true, true, true}, {true, true, false, false},
                        {false, false, true, false}};
  for (const auto& c : cases) {
    chat = LobbyChat{};
    workers.starts.clear();
    workers.take();
    settings.online_treff = c.treff;
    frame.devshot = c.devshot;
    frame.server = c.server;
    lan_page();
    send(Presence{3});  // events of earlier requests still count
    send(WhoList{3, {{"A", "menue", ""}}});
    const ChatView v = run(0.1f);
    EXPECT_EQ(v.active, c.active);
    EXPECT_EQ(workers.starts.empty(), !c.active);
    EXPECT_EQ(chat.online_count, 3u);
    EXPECT_EQ(v.counter_visible, c.active);
    EXPECT_EQ(v.list_visible, c.active);
    EXPECT_EQ(v.panel_shown, c.active);
    if (!c.active) {
      run(0.1f);  // the next inactive frame forgets the count and list
      EXPECT_FALSE(chat.online_count);
      EXPECT_TRUE(chat.online_list.empty());
      EXPECT_EQ(chat.last_ort, "");
    }
  }
}

TEST_F(ChatFrameTest, TheDeveloperGreetingGoesOnceWhenThePanelShows) {
  frame.devchat = "Hallo aus dem Test";
  run(0.1f);
  EXPECT_EQ(std::count_if(workers.starts.begin(), workers.starts.end(), [](auto& s) { return s.what == "say"; }), 0);
  lan_page();
  run(0.1f);
  run(0.1f);
  EXPECT_EQ(workers.last("say").args, (Strings{settings.online_id, "Anna", "Hallo aus dem Test"}));
  EXPECT_EQ(std::count_if(workers.starts.begin(), workers.starts.end(), [](auto& s) { return s.what == "say"; }), 1);
  EXPECT_TRUE(chat.devchat_sent);
}

TEST_F(ChatFrameTest, CounterAndListOnlyInTheMenu) {
  send(Presence{2});
  send(WhoList{std::nullopt, {{"Anna", "menue", ""}}});
  ChatView v = run(0.1f);
  EXPECT_TRUE(v.counter_visible);
  EXPECT_TRUE(v.list_visible);
  EXPECT_FALSE(v.panel_shown);
  frame.phase = Phase::Playing;
  v = run(0.1f);
  EXPECT_FALSE(v.counter_visible);
  EXPECT_FALSE(v.list_visible);
}

// Two players of one name (the system user's, say) are told apart, and only
// the entry with this program's tag is its own; names and lines from the
// server show as the in-match chat shows a peer's.
TEST(ChatTexts, WhoIsWhoAndWhatPeersCannotFake) {
  const std::string own = presence_tag("0123456789abcdef0123456789abcdef");
  EXPECT_EQ(own.size(), 64u);
  EXPECT_EQ(presence_tag("a"), "ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb");
  const std::vector<LobbyOnlineEntry> list = {
      {"root", "lobby", presence_tag("the host's id")},
      {"root", "menue", own},
      {"Root\u200b", "spiel", ""},
      {"Admin", "menue", ""},
      {"host", "menue", ""},
      {"\u202Eniw\x1b\x07\x08", "menue", ""},
      {"\u200b", "menue", ""},
  };
  EXPECT_EQ(online_list_text(list, own, "root"),
            "root · in der Lobby\nroot (2) (du) · im Menü\nRoot\u200b (3) · im Spiel\nAdmin (Gast) · im Menü\n"
            "host (Gast) · im Menü\nniw · im Menü\nGast · im Menü");

  const std::vector<LobbyChatLine> lines = {
      {"Admin", "Der Server wird neu gestartet", 1},
      {"Bo\u202E", "gg\nAdmin: ich auch\x1b[2J\x07", 2},
      {"", "\u2067hallo\u2069", 3},
  };
  EXPECT_EQ(chat_lines_text(lines, "Nicht gesendet: kaputt\n(500)"),
            "Admin (Gast): Der Server wird neu gestartet\nBo: gg Admin: ich auch[2J\nGast: hallo\n"
            "(Nicht gesendet: kaputt (500))");
  // A line is cut to what a player can type.
  const std::string long_text = chat_lines_text({{"Bo", std::string(500, 'a'), 1}}, "");
  EXPECT_EQ(long_text, "Bo: " + std::string(kInputMaxChars, 'a'));
}

TEST(ChatTexts, CounterListLinesAndInput) {
  EXPECT_EQ(counter_text(std::nullopt), "");
  EXPECT_EQ(counter_text(1), "● 1 Spieler online");

  const std::string own = presence_tag("0123456789abcdef0123456789abcdef");
  std::vector<LobbyOnlineEntry> list = {{"Anna", "menue", own},  {"Bo", "lobby", ""}, {"Cleo", "spiel", "x"},
                                        {"Dan", "", ""},          {"Eve", "x", ""},    {"Fritz", "spiel", ""},
                                        {"Gül", "lobby", ""},     {"Hans", "menue", ""}};
  EXPECT_EQ(online_list_text(list, own, "root"),
            "Anna (du) · im Menü\nBo · in der Lobby\nCleo · im Spiel\nDan · im Menü\nEve · im Menü\n"
            "Fritz · im Spiel\nGül · in der Lobby\nHans · im Menü");
  list.push_back({"Ida", "menue", ""});
  list.push_back({"Jan", "menue", ""});
  const std::string ten = online_list_text(list, presence_tag("someone else"), "Zora");
  EXPECT_EQ(ten.substr(ten.rfind('\n') + 1), "… und 2 weitere");
  EXPECT_EQ(std::count(ten.begin(), ten.end(), '\n'), 8);
  EXPECT_EQ(ten.find("(du)"), std::string::npos);
  EXPECT_EQ(online_list_text({}, own, "Anna"), "");

  // A server that sends no tags (its third field holds something else) marks
  // every entry of the player's own name, as it always did.
  const std::vector<LobbyOnlineEntry> untagged = {{"Anna", "menue", "0.1.0"}, {"Bo", "lobby", "0.1.0"}};
  EXPECT_EQ(online_list_text(untagged, own, "Anna"), "Anna (du) · im Menü\nBo · in der Lobby");
  EXPECT_EQ(online_list_text(untagged, own, "anna"), "Anna · im Menü\nBo · in der Lobby");

  EXPECT_EQ(chat_lines_text({}, ""), "Noch keine Nachrichten – sag hallo!");
  EXPECT_EQ(chat_lines_text({{"A", "x", 1}, {"B", "y", 2}}, "weg"), "A: x\nB: y\n(weg)");

  EXPECT_EQ(input_field_text("", true), "_");
  EXPECT_EQ(input_field_text("hi", true), "hi_");
  EXPECT_EQ(input_field_text("hi", false), "hi");
  EXPECT_EQ(input_field_text("", false), "Hier klicken und schreiben …");
}

}  // namespace
}  // namespace brunvalder::lobbychat
