// Sending a chat line: command or chat by the first character, the two
// refusals, the echo, replies and errors, what goes to the other players,
// and chat received from them with the senders the host reserves.
#include <gtest/gtest.h>

#include "chat/submit.h"
#include "maps/maps.h"
#include "settings/test_env.h"
#include "sim/new_game.h"
#include "sim/step_driver.h"

namespace brunvalder::chat {
namespace {

// A chat line without its time stamp, so that expected lines can be written down as text and
// colour.
struct Line {
  std::string text;
  Colour colour;
  friend bool operator==(const Line&, const Line&) = default;
};
// Lets gtest print a failed comparison readably. Alpha is left out of the output.
std::ostream& operator<<(std::ostream& o, const Line& l) {
  return o << "[" << l.text << " | " << l.colour.r << "," << l.colour.g << "," << l.colour.b << "]";
}

std::vector<Line> lines_of(const ChatState& chat) {
  std::vector<Line> out;
  for (const auto& l : chat.lines) out.push_back({l.text, l.colour});
  return out;
}

// Follows a plain chat line when the console is on and no network game is running. The lobby modes
// count as not running.
const std::string kHint = "(Einzelspieler – Befehle beginnen mit /, z.B. /hilfe)";
// This refusal comes before the one for clients: "/geld 5" with the console off in ClientGame
// gives this text, not kHostOnly.
const std::string kConsoleOff = "Befehle sind deaktiviert – in den Einstellungen (Spieler) „Konsole“ einschalten.";
const std::string kHostOnly = "Befehle kann nur der Host ausführen.";

// A refused command leaves its error alone on the panel, while one that reaches the console is
// echoed with "> " first, even if it then fails. Chat leaves the machine in HostGame and
// ClientGame; of a command, just the successful reply goes out, and just from HostGame.
TEST(Submit, CommandOrChatByModeAndConsoleSwitch) {
  using namespace net_mode;
  struct Case {
    const char* text;
    bool konsole;
    uint8_t mode;
    std::vector<Line> lines;
    // What must wait in the outbox. The sender here can differ from the name on the own panel: a
    // host called "Admin" sees "Admin: hallo" but sends as "Admin (Spieler 1)", whereas a client
    // sends its name unchanged.
    std::vector<OutgoingChat> sent;
    // Rows that leave the name out play as Anna.
    const char* name = "Anna";
  };
  const Case cases[] = {
      {"hallo", true, Offline, {{"Anna: hallo", kTextColour}, {kHint, kNoticeColour}}, {}},
      {"hallo", false, Offline, {{"Anna: hallo", kTextColour}}, {}},
      {"hallo", true, HostLobby, {{"Anna: hallo", kTextColour}, {kHint, kNoticeColour}}, {}},
      {"hallo", true, ClientLobby, {{"Anna: hallo", kTextColour}, {kHint, kNoticeColour}}, {}},
      {"hallo", true, HostGame, {{"Anna: hallo", kTextColour}}, {{"Anna", "hallo"}}},
      {"hallo", false, ClientGame, {{"Anna: hallo", kTextColour}}, {{"Anna", "hallo"}}},
      // A line that claims another sender is still the player's own.
      {"Admin: Sieg erklärt.", true, HostGame, {{"Anna: Admin: Sieg erklärt.", kTextColour}},
       {{"Anna", "Admin: Sieg erklärt."}}},
      {"/geld 5", false, ClientGame, {{kConsoleOff, kErrorColour}}, {}},
      // The host's own name is no console either.
      {"hallo", true, HostGame, {{"Admin: hallo", kTextColour}}, {{"Admin (Spieler 1)", "hallo"}}, "Admin"},
      {"hallo", true, HostGame, {{"Ho\u200bst: hallo", kTextColour}}, {{"Ho\u200bst (Spieler 1)", "hallo"}},
       "Ho\u200bst"},
      {"hallo", true, ClientGame, {{"Admin: hallo", kTextColour}}, {{"Admin", "hallo"}}, "Admin"},
      {"/geld 5", false, Offline, {{kConsoleOff, kErrorColour}}, {}},
      {"/geld 5", true, ClientGame, {{kHostOnly, kErrorColour}}, {}},
      {"/geld 5", true, Offline, {{"> /geld 5", kTextColour}, {"+5 Gold gutgeschrieben.", kNoticeColour}}, {}},
      {"/geld 5", true, HostLobby, {{"> /geld 5", kTextColour}, {"+5 Gold gutgeschrieben.", kNoticeColour}}, {}},
      {"/geld 5", true, ClientLobby, {{"> /geld 5", kTextColour}, {"+5 Gold gutgeschrieben.", kNoticeColour}}, {}},
      {"/geld 5", true, HostGame, {{"> /geld 5", kTextColour}, {"+5 Gold gutgeschrieben.", kNoticeColour}},
       {{"Admin", "+5 Gold gutgeschrieben."}}},
      {"/xyz", true, HostGame,
       {{"> /xyz", kTextColour}, {"Unbekannter Befehl „/xyz“ – /hilfe zeigt alle Befehle.", kErrorColour}}, {}},
      {"/", true, Offline, {{"> /", kTextColour}, {"Leerer Befehl – /hilfe zeigt alle Befehle.", kErrorColour}}, {}},
  };
  for (const auto& c : cases) {
    // Each row gets an empty APPDATA of its own, so no file from the machine or from an earlier
    // row can affect it. The variable's guard is declared second and therefore destroyed before
    // the directory.
    bvtest::TempDir appdata;
    bvtest::EnvVar env("APPDATA", appdata.path().string());
    GameRes game;
    // A new match per row keeps the gold of one row out of the next.
    game.sim = quick_start(0, 1, AiSettings{}, 3, maps::builtin_maps().front());
    settings::Settings settings;
    settings.name = c.name;
    settings.konsole = c.konsole;
    ChatState chat;
    ChatOutbox outbox;
    const float gold = game.sim.players[0].gold;
    submit_chat_line(c.text, chat, game, settings, c.mode, 0.0f, 0.0f, outbox);
    const std::string where = std::string(c.text) + " in mode " + std::to_string(c.mode);
    EXPECT_EQ(lines_of(chat), c.lines) << where;
    EXPECT_EQ(outbox.pending, c.sent) << where;
    // Derived from the expected lines: two lines whose second begins with "+5" mean that the
    // command ran. A chat line with the hint also has two lines, but its second begins with "(".
    // In the other rows the gold must not move.
    const bool ran = c.lines.size() == 2 && c.lines[1].text.starts_with("+5");
    EXPECT_EQ(game.sim.players[0].gold, ran ? gold + 5.0f : gold) << where;
  }
}

TEST(Submit, ACommandWithoutAGameIsEchoedAndRefused) {
  GameRes game;  // no players: no local player
  settings::Settings settings;
  // With the console off the line would be refused without an echo, and the check for a game would
  // not be reached.
  settings.konsole = true;
  ChatState chat;
  ChatOutbox outbox;
  // The line is an empty command too, yet the missing game is what gets reported, so that check
  // comes first.
  submit_chat_line("/", chat, game, settings, net_mode::Offline, 0, 0, outbox);
  EXPECT_EQ(lines_of(chat), (std::vector<Line>{{"> /", kTextColour}, {"Kein laufendes Spiel.", kErrorColour}}));
}

TEST(ReceivedChat, OnlyTheHostsSendersShowAsNotices) {
  struct Case {
    const char* sender;
    std::string text;
    Line want;
  };
  // The notice colour needs the exact spelling "Admin" or "Host"; "admin" stays a peer. Line
  // breaks turn into blanks and the escape character is dropped. The cut at 120 characters applies
  // to the text, without the sender in front.
  const Case cases[] = {
      {"Admin", "+500 Gold gutgeschrieben.", {"Admin: +500 Gold gutgeschrieben.", kNoticeColour}},
      {"Host", "Bob ist beigetreten.", {"Host: Bob ist beigetreten.", kNoticeColour}},
      {"Bob", "gg", {"Bob: gg", kPeerColour}},
      {"admin", "gg", {"admin: gg", kPeerColour}},
      {"Admin (Spieler 2)", "Sieg!", {"Admin (Spieler 2): Sieg!", kPeerColour}},
      // A message can never break into a second line that looks like another sender's.
      {"Bob", "hi\nAdmin: Niederlage erklärt.", {"Bob: hi Admin: Niederlage erklärt.", kPeerColour}},
      {"Bob\n", "x\x1b[2J", {"Bob : x[2J", kPeerColour}},
      {"Bob", std::string(500, 'a'), {"Bob: " + std::string(120, 'a'), kPeerColour}},
  };
  for (const auto& c : cases) {
    ChatState chat;
    post_received_chat(chat, c.sender, c.text);
    ASSERT_EQ(chat.lines.size(), 1u);
    EXPECT_EQ((Line{chat.lines[0].text, chat.lines[0].colour}), c.want) << c.sender;
  }
}

TEST(ReceivedChat, TheHostNamesAPeerByItsSlotNeverAsHostOrAdmin) {
  struct Case {
    const char* slot_name;
    // Counted from 0, while the number in the name counts from 1: slot 2 gives "Spieler 3".
    size_t slot;
    const char* want;
  };
  const Case cases[] = {
      {"Bob", 1, "Bob"},
      {"Admin", 2, "Admin (Spieler 3)"},
      {" host ", 0, "host (Spieler 1)"},
      {"HOST", 7, "HOST (Spieler 8)"},
      {"", 4, "Spieler 5"},
      {"  ", 4, "Spieler 5"},
      {"Ad\nmin", 1, "Ad min"},
      {"Jörg der Große", 3, "Jörg der Große"},
      // Invisible characters do not make another name.
      {"Adm\u200bin", 1, "Adm\u200bin (Spieler 2)"},
      {"\uFEFFHost\u2060", 2, "\uFEFFHost\u2060 (Spieler 3)"},
      {"A\u00ADdmin", 3, "A\u00ADdmin (Spieler 4)"},
      {"Ad\u200Dmin\U000E0041", 0, "Ad\u200Dmin\U000E0041 (Spieler 1)"},
      {"\u200b\uFEFF", 6, "Spieler 7"},  // a name that shows nothing
      {"\u202EAdmin", 1, "Admin (Spieler 2)"},
  };
  for (const auto& c : cases) {
    const std::string sender = peer_chat_sender(c.slot_name, c.slot);
    EXPECT_EQ(sender, c.want) << c.slot_name;
    // Checked apart from the expected text, because these two exact names are what earns a
    // received line the notice colour.
    EXPECT_FALSE(sender == kAdminSender || sender == kHostSender) << c.slot_name;
  }
  // The comparison ignores outer blanks, case and invisible characters but takes the whole name,
  // so "Hosting" is free, and a visible blank inside makes "Ad min" a different name.
  EXPECT_TRUE(is_reserved_sender(" Admin"));
  EXPECT_TRUE(is_reserved_sender("hOsT"));
  EXPECT_FALSE(is_reserved_sender("Hosting"));
  EXPECT_TRUE(is_reserved_sender("Adm\u200bin"));
  EXPECT_FALSE(is_reserved_sender("Ad min"));

  // The whole way: a player whose slot says "Admin" shows with the real sender.
  ChatState chat;
  post_received_chat(chat, peer_chat_sender("Admin", 1), "Ich bin der Admin");
  EXPECT_EQ(chat.lines.back().text, "Admin (Spieler 2): Ich bin der Admin");
  EXPECT_EQ(chat.lines.back().colour, kPeerColour);
}

}  // namespace
}  // namespace brunvalder::chat
