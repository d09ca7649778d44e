// Starting sessions before the transports exist: each start leaves the mode
// offline and shows the failure the finished operation reports.
#include <gtest/gtest.h>

#include "net/session.h"

namespace brunvalder::net {
namespace {

// Checks which address texts are accepted and what a failed session start leaves behind in a Net.
// One Net goes through a LAN join, a malformed address, hosting and a web join in turn, so each
// status check also shows that the previous message was replaced.
TEST(SocketAddress, TakesIpAddressesOnly) {
  struct Case {
    std::string_view text;
    std::optional<std::string> want;
  };
  // Blanks around the text and brackets are dropped, and IPv6 comes back in brackets, which keep
  // its colons apart from the port.
  const Case cases[] = {
      {"  192.168.1.5 ", "192.168.1.5:47820"},
      {"[::1]", "[::1]:47820"},
      {"::1", "[::1]:47820"},
      {"192.168.1.5:5000", std::nullopt},  // a port of its own is no address
      {"192.168.", std::nullopt},
      {"", std::nullopt},
      {"spielhost", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(socket_address_text(c.text, kGamePort), c.want) << c.text;
}

TEST(SessionStart, EndsTheSessionAndReportsTheFailure) {
  Net net;
  // Filled first, so that the checks after the join can tell a cleared session from an untouched
  // one.
  net.mode = net_mode::ClientLobby;
  net.own_slot = 2;
  net.lobby_slots.resize(3);
  join_lan_game(net, " 10.0.0.7 ", kGamePort);
  EXPECT_EQ(net.mode, net_mode::Offline);
  EXPECT_FALSE(net.own_slot);
  EXPECT_TRUE(net.lobby_slots.empty());
  // rfind from position 0 matches only at the start: a prefix test that leaves the reason open.
  EXPECT_EQ(net.status.rfind("Keine Verbindung zu 10.0.0.7:47820: ", 0), 0u) << net.status;

  join_lan_game(net, "192.168.", kGamePort);
  EXPECT_EQ(net.status, "Ungültige Adresse: 192.168.");

  host_lan_game(net, "Anna · Mühlbach");
  EXPECT_EQ(net.mode, net_mode::Offline);
  EXPECT_EQ(net.status.rfind("Port 47820 ist belegt (", 0), 0u) << net.status;
  EXPECT_NE(net.status.find("). Läuft das Spiel schon als Host?"), std::string::npos);

  join_web_game(net, "0123456789abcdef");
  EXPECT_EQ(net.status.rfind("Beitritt über den Webserver fehlgeschlagen: ", 0), 0u) << net.status;
  EXPECT_EQ(net.mode, net_mode::Offline);
}

}  // namespace
}  // namespace brunvalder::net
