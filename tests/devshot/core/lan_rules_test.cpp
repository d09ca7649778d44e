// The rules the LAN scenes decide by.
#include <gtest/gtest.h>

#include "devshot/lan.h"

namespace brunvalder::devshot {
namespace {

// A slot counts as a guest when it is Human and its connection is not 0, the number the host's
// slot carries here.
TEST(DevshotLan, GuestInLobby) {
  using namespace net::slot_state;
  const auto slot = [](net::SlotState s, std::optional<uint32_t> conn) {
    net::LobbySlot l;
    l.state = s;
    l.connection = conn;
    return l;
  };
  EXPECT_FALSE(guest_in_lobby({slot(Human, 0), slot(Computer, std::nullopt), slot(Open, std::nullopt)}));
  // A connection number alone is not enough: slot 1 has connection 3 but is still Open.
  EXPECT_FALSE(guest_in_lobby({slot(Human, 0), slot(Open, 3)}));
  EXPECT_TRUE(guest_in_lobby({slot(Human, 0), slot(Open, std::nullopt), slot(Human, 3)}));
  EXPECT_TRUE(guest_in_lobby({slot(Human, std::nullopt)}));  // not bound to the host either
  EXPECT_FALSE(guest_in_lobby({}));
}

TEST(DevshotLan, FirstInternetGame) {
  const std::vector<ui::JoinableGame> games = {
      {"10.0.0.2", "LAN: Spiel von Testhost (10.0.0.2) beitreten", std::nullopt, 47820},
      {"", "Internet: Ada · Moorland · 1/8 Spieler", "raum-7", 0},
      {"", "Internet: Bo · ? · 2/8 Spieler", "raum-8", 0},
  };
  // The LAN entry at index 0 has no room and is passed over; of the two entries with a room, the
  // earlier in the list wins.
  const auto g = first_internet_game(games);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->room, "raum-7");
  EXPECT_FALSE(first_internet_game({games[0]}));
}

TEST(DevshotLan, WorkersAndTheirMeanPosition) {
  Sim sim;
  sim.local_player = 1;
  const auto add = [&](Index owner, UnitKind k, float x, float z, bool alive) {
    Unit u;
    u.owner = owner;
    u.kind = k;
    u.x = x;
    u.z = z;
    u.alive = alive;
    sim.units.push_back(u);
  };
  add(1, kind::Worker, 10.0f, -4.0f, true);
  add(0, kind::Worker, 99.0f, 99.0f, true);   // another player's
  add(1, kind::Worker, 50.0f, 50.0f, false);  // dead
  add(1, kind::Fighter, 70.0f, 70.0f, true);
  add(1, kind::Worker, 20.0f, 8.0f, true);
  const auto workers = local_workers(sim);
  EXPECT_EQ(workers, (std::vector<Index>{0, 4}));
  // Indices 0 and 4 remain, so x is (10 + 20) / 2 = 15 and z is (-4 + 8) / 2 = 2.
  EXPECT_EQ(mean_position(sim, workers), (Vec2{15.0f, 2.0f}));
  // With no workers the mean falls back to the origin instead of dividing by a count of zero.
  EXPECT_EQ(mean_position(sim, {}), (Vec2{0.0f, 0.0f}));
  EXPECT_EQ(position_text({15.0f, -2.5f}), "(15, -2.5)");
}

}  // namespace
}  // namespace brunvalder::devshot
