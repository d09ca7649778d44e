// What the relay sessions tell the player when the web server fails them:
// unreachable, refusing, odd replies, a restart that forgets the rooms, a
// stalled reply and a dropped connection.
#include <gtest/gtest.h>

#include "relay/relay_fixture.h"
#include "settings/test_env.h"

namespace brunvalder::relay {
namespace {

using namespace testing;

class RelayFailures : public bvtest::WebServerTest {};

// Short time-outs so that a stalled reply fails within a second or two.
RelayPace quick_pace() {
  RelayPace p;
  p.agent = {1000, 1500};
  return p;
}

std::string failed_text(net::EventReceiver& rx) {
  auto e = next(rx);
  if (!e || !std::holds_alternative<net::event::Failed>(*e)) return "(kein Failed)";
  return std::get<net::event::Failed>(*e).text;
}

TEST_F(RelayFailures, OpeningAndJoiningTellWhyTheyFailed) {
  struct Case {
    const char* what;
    std::string fault;   // for the open (host) or join (joiner) request
    bool joiner;
    std::string room;    // joiner: the room asked for
    std::string line;
  };
  const std::vector<Case> cases = {
      {"refused open", R"({"path": "/api/relay.php", "a": "open", "code": 503, "body": "fehler=Wartung"})", false,
       "", "Webserver nicht erreichbar: Wartung (503)"},
      {"open without token", R"({"path": "/api/relay.php", "a": "open", "mode": "reply", "body": "raum=abc\n"})",
       false, "", "Webserver: unerwartete Antwort"},
      {"open not text", R"({"path": "/api/relay.php", "a": "open", "mode": "reply", "body_hex": "ff7261756d3d610a746f6b656e3d620a"})",
       false, "", "Webserver: unerwartete Antwort"},
      {"unknown room", "", true, "0123456789abcdef", "Beitritt über den Webserver fehlgeschlagen: Raum nicht gefunden (404)"},
      {"peer too big", R"({"path": "/api/relay.php", "a": "join", "mode": "reply", "body": "peer=70000\ntoken=t\n"})",
       true, "r", "Webserver: unerwartete Antwort"},
      {"peer negative", R"({"path": "/api/relay.php", "a": "join", "mode": "reply", "body": "peer=-1\ntoken=t\n"})",
       true, "r", "Webserver: unerwartete Antwort"},
      {"peer blank", R"({"path": "/api/relay.php", "a": "join", "mode": "reply", "body": "peer= \ntoken=t\n"})", true,
       "r", "Webserver: unerwartete Antwort"},
      {"no token", R"({"path": "/api/relay.php", "a": "join", "mode": "reply", "body": "peer=+5\n"})", true, "r",
       "Webserver: unerwartete Antwort"},
  };
  for (const Case& c : cases) {
    server->reset();
    if (!c.fault.empty()) server->fault(c.fault);
    if (c.joiner) {
      JoinRun join(c.room);
      EXPECT_EQ(failed_text(join.events), c.line) << c.what;
      join.thread.join();  // ends by itself
    } else {
      HostRun host;
      EXPECT_TRUE(host.wait_status(c.line)) << c.what << ": " << ::testing::PrintToString(host.seen);
      host.thread.join();
      EXPECT_FALSE(host.room->get()) << c.what;
    }
  }

  // "+5" is a peer number like 5.
  server->reset();
  server->fault(R"({"path": "/api/relay.php", "a": "join", "mode": "reply", "body": "peer=+5\ntoken=t\n"})");
  JoinRun join("r");
  auto e = next(join.events);
  ASSERT_TRUE(e && std::holds_alternative<net::event::Connected>(*e));
  join.end();
  EXPECT_EQ(server->count("POST /api/relay.php?a=leave&raum=r&peer=5"), 1u);

  // Nobody listening on the port: the client's own words.
  bvtest::EnvVar closed(web::kServerVar, "http://127.0.0.1:9");
  HostRun host;
  EXPECT_TRUE(eventually([&] {
    while (auto s = host.status.try_recv()) host.seen.push_back(*s);
    return !host.seen.empty();
  }));
  ASSERT_EQ(host.seen.size(), 1u);
  EXPECT_TRUE(host.seen[0].starts_with("Webserver nicht erreichbar: ")) << host.seen[0];
  EXPECT_GT(host.seen[0].size(), std::string("Webserver nicht erreichbar: ").size());
  JoinRun joiner("r");
  EXPECT_TRUE(failed_text(joiner.events).starts_with("Beitritt über den Webserver fehlgeschlagen: "));
}

TEST_F(RelayFailures, ARestartedServerLosesTheSessionsAfterTwentySixFailures) {
  HostRun host;
  ASSERT_TRUE(host.wait_status(std::string(kRoomOpened)));
  JoinRun join(*host.room->get());
  auto e = next(join.events);
  ASSERT_TRUE(e && std::holds_alternative<net::event::Connected>(*e));
  e = next(host.events);
  ASSERT_TRUE(e && std::holds_alternative<net::event::Connected>(*e));

  server->reset();  // the rooms are forgotten, as after a restart
  const std::string why = "Raum nicht gefunden (404)";
  ASSERT_TRUE(host.wait_status("Webserver antwortet nicht (" + why + ") – versuche weiter …"));
  ASSERT_TRUE(host.wait_status("Verbindung zum Webserver verloren (" + why + ")"));
  const auto at = std::find(host.seen.begin(), host.seen.end(), "Webserver antwortet nicht (" + why + ") – versuche weiter …");
  EXPECT_EQ(host.seen.end() - at, 2) << "one warning, then the loss";
  e = next(host.events);
  ASSERT_TRUE(e && std::holds_alternative<net::event::Disconnected>(*e));
  EXPECT_EQ(std::get<net::event::Disconnected>(*e).id, 100001u);
  host.thread.join();

  EXPECT_EQ(failed_text(join.events), "Verbindung zum Webserver verloren (" + why + ")");
  e = next(join.events);
  ASSERT_TRUE(e && std::holds_alternative<net::event::Disconnected>(*e));
  join.thread.join();
  EXPECT_EQ(server->count("POST /api/relay.php?a=io"), 52u) << "26 exchanges each, none retried beyond";
  EXPECT_EQ(server->count("POST /api/relay.php?a=leave"), 0u) << "a lost session leaves no room";
}

// Stalls, dropped replies, an error status without a reason, and exchanges
// sent on to another server: each warns on the third failure with its cause,
// and the session recovers once the faults are used up. The token never
// reaches the other server.
TEST_F(RelayFailures, FailedExchangesWarnOnTheThirdWithTheirCauseAndRecover) {
  bvtest::TestWebServer other;
  struct Case {
    const char* what;
    std::string fault;  // the fault's fields besides path and action
    int times;          // faults for three failures
    std::string cause;  // what the warning names
  };
  // curl tries a request once more on a fresh connection when a kept one
  // was dropped, so a dropped reply takes two faults per failure.
  const Case cases[] = {
      {"stall", R"("mode": "stall", "seconds": 3)", 3, "Zeitüberschreitung"},
      {"refuse", R"("mode": "refuse")", 6, ""},
      {"500 without a reason", R"("mode": "status", "code": 500, "body": "")", 3, "(interner Serverfehler (500))"},
      {"sent on elsewhere",
       R"("mode": "redirect", "code": 307, "location": ")" + other.base_url() + R"(/api/relay.php?a=io&raum=x&peer=0")",
       3, "(Weiterleitung zu einem anderen Server abgelehnt)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server->reset();
    HostRun host(quick_pace());
    ASSERT_TRUE(host.wait_status(std::string(kRoomOpened)));
    server->fault(R"({"path": "/api/relay.php", "a": "io", )" + c.fault + R"(, "times": )" + std::to_string(c.times) +
                  "}");
    ASSERT_TRUE(eventually([&] {
      while (auto s = host.status.try_recv()) host.seen.push_back(*s);
      return host.seen.size() >= 2;
    }, 20.0));
    const std::string& line = host.seen[1];
    EXPECT_TRUE(line.starts_with("Webserver antwortet nicht (") && line.ends_with(") – versuche weiter …")) << line;
    EXPECT_NE(line.find(c.cause), std::string::npos) << line;
    EXPECT_EQ(line.find("( ("), std::string::npos) << "never an empty cause: " << line;
    // The faults are used up: the session carries on, no loss, and the
    // warning gives way to the room's line again.
    RawPeer joiner = RawPeer::join(*host.room->get());
    auto e = next(host.events);
    ASSERT_TRUE(e && std::holds_alternative<net::event::Connected>(*e));
    ASSERT_TRUE(eventually([&] {
      while (auto s = host.status.try_recv()) host.seen.push_back(*s);
      return host.seen.size() >= 3;
    }, 20.0));
    EXPECT_EQ(host.seen.size(), 3u) << ::testing::PrintToString(host.seen);
    EXPECT_EQ(host.seen[2], kRoomOpened);
    EXPECT_FALSE(host.status.try_recv());
  }
  EXPECT_EQ(other.log(), std::vector<std::string>{}) << "no exchange reached the other server";
}

TEST_F(RelayFailures, APeerWhoseQueueOverflowedDuringAStallIsGivenUp) {
  HostRun host(quick_pace());
  ASSERT_TRUE(host.wait_status(std::string(kRoomOpened)));
  RawPeer joiner = RawPeer::join(*host.room->get());
  auto e = next(host.events);
  ASSERT_TRUE(e && std::holds_alternative<net::event::Connected>(*e));
  const net::ByteSender to_peer = *std::get<net::event::Connected>(*e).sender;
  server->fault(R"({"path": "/api/relay.php", "a": "io", "mode": "stall", "seconds": 3})");
  std::this_thread::sleep_for(300ms);  // the host's exchange is held now
  for (int i = 0; i < 200; ++i) to_peer.send(bytes_of("\x06Zeile"));
  e = next(host.events, 10.0);
  ASSERT_TRUE(e && std::holds_alternative<net::event::Disconnected>(*e));
  EXPECT_EQ(std::get<net::event::Disconnected>(*e).id, 100001u);
  // The joiner is told: LEAVE, or it would wait for a host that left it.
  const auto leave = joiner.collect(1, [](const RelayFrame& f) { return f.data == Bytes{5}; });
  EXPECT_EQ(leave.size(), 1u);
}

// Snapshots queued during a stall replace each other: the peer keeps its
// place and gets the newest one when the exchanges flow again.
TEST_F(RelayFailures, SnapshotsQueuedDuringAStallReplaceEachOther) {
  HostRun host(quick_pace());
  ASSERT_TRUE(host.wait_status(std::string(kRoomOpened)));
  RawPeer joiner = RawPeer::join(*host.room->get());
  auto e = next(host.events);
  ASSERT_TRUE(e && std::holds_alternative<net::event::Connected>(*e));
  const net::ByteSender to_peer = *std::get<net::event::Connected>(*e).sender;
  server->fault(R"({"path": "/api/relay.php", "a": "io", "mode": "stall", "seconds": 3})");
  std::this_thread::sleep_for(300ms);
  for (int i = 0; i < 200; ++i) {
    Bytes snapshot{3};
    snapshot.push_back(static_cast<uint8_t>(i));
    EXPECT_TRUE(to_peer.send_replaceable(snapshot)) << i;
  }
  const auto got = joiner.collect(1, [](const RelayFrame& f) { return (f.kind & kFrameDelta) != 0; });
  ASSERT_EQ(got.size(), 1u);
  KeptFrames none;
  const auto delta = decode_delta(got[0].data, none);
  ASSERT_TRUE(delta);
  EXPECT_EQ(delta->snapshot, (Bytes{3, 199})) << "the newest";
  EXPECT_FALSE(next(host.events, 0.5)) << "no Disconnected";
}

}  // namespace
}  // namespace brunvalder::relay
