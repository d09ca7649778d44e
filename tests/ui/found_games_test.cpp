// The LAN page's list of joinable games and their labels.
#include <gtest/gtest.h>

#include "ui/found_games.h"

namespace brunvalder::ui {
namespace {

TEST(FoundGames, Labels) {
  EXPECT_EQ(lan_game_label({"192.168.1.20", "Anna · Mühlbach", 0}), "LAN: Spiel von Anna · Mühlbach (192.168.1.20) beitreten");
  // An empty second field drops the "von" part, and the address moves out of its brackets.
  EXPECT_EQ(lan_game_label({"10.0.0.2", "", 0}), "LAN: Spiel bei 10.0.0.2 beitreten");
  struct Case {
    net::LobbyEntry entry;
    std::string label;
  };
  // The version suffix appears for anything but an exact 0.1.0: both the longer 0.1.0a and the
  // shorter 0.1 count as a mismatch. An empty map name reads "?", as does one left empty by the
  // cleaning. The explicit length 6 keeps the bytes after the embedded NUL in the string.
  const Case cases[] = {
      {{"r", "Bert", "Oasenland", "0.1.0", 2, 4}, "Internet: Bert · Oasenland · 2/4 Spieler"},
      {{"r", "Bert", "", "0.1.0", 1, 8}, "Internet: Bert · ? · 1/8 Spieler"},
      {{"r", "Bert", "Eiswüste", "0.1.0a", 1, 2}, "Internet: Bert · Eiswüste · 1/2 Spieler · Version 0.1.0a (passt nicht)"},
      {{"r", "Bert", "Eiswüste", "0.1", 1, 2}, "Internet: Bert · Eiswüste · 1/2 Spieler · Version 0.1 (passt nicht)"},
      // What the listing says is cleaned of control characters.
      {{"r", std::string("Be\0rt\x1b", 6), "\x07", "0.1\x7f", 1, 2},
       "Internet: Bert · ? · 1/2 Spieler · Version 0.1 (passt nicht)"},
  };
  for (const auto& c : cases) EXPECT_EQ(web_game_label(c.entry), c.label);
}

TEST(FoundGames, LanGamesFirstAtMostEight) {
  net::Net net;
  EXPECT_TRUE(joinable_games(net).empty());
  for (int i = 0; i < 3; ++i) net.web_games.push_back({"room" + std::to_string(i), "Web", "Karte", "0.1.0", 1, 2});
  net.found_games.push_back({"10.0.0.1", "", 0});
  auto games = joinable_games(net);
  ASSERT_EQ(games.size(), 4u);
  EXPECT_EQ(games[0].address, "10.0.0.1");
  // A LAN game carries an address and a port but no room; a web game is the reverse, with port 0
  // and an empty address.
  EXPECT_EQ(games[0].port, 47820);
  EXPECT_FALSE(games[0].room);
  EXPECT_EQ(games[1].room, "room0");
  EXPECT_EQ(games[1].port, 0);
  EXPECT_EQ(games[1].address, "");

  // Eight more make nine LAN games beside three web ones, so the limit of eight drops a LAN game
  // too.
  for (int i = 2; i <= 9; ++i) net.found_games.push_back({"10.0.0." + std::to_string(i), "", 0});
  games = joinable_games(net);
  ASSERT_EQ(games.size(), 8u);
  for (const auto& g : games) EXPECT_FALSE(g.room) << "internet listings are the ones cut";
}

}  // namespace
}  // namespace brunvalder::ui
