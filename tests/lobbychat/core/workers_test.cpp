// The four workers against the test web server: what they send, and the one
// event each reports for good replies, refusals, dead servers and garbage.
#include <gtest/gtest.h>

#include "lobbychat/lobbychat.h"
#include "settings/test_env.h"
#include "web/test_server.h"
#include "web/web.h"

namespace brunvalder::lobbychat {
namespace {

// Gives each test a web server and points the workers at it through the environment variable. The
// helpers run a worker on the test's own thread and hand back its event, so a test needs no
// waiting or polling.
class ChatWorkersTest : public bvtest::WebServerTest {
 protected:
  // The base class must run first, since the address comes from the server it starts.
  void SetUp() override {
    WebServerTest::SetUp();
    // A trailing slash is no part of the address.
    env = std::make_unique<bvtest::EnvVar>(web::kServerVar, server->base_url() + "/");
  }
  // Undone in the reverse order of SetUp: the variable goes before the server it names.
  void TearDown() override {
    env.reset();
    WebServerTest::TearDown();
  }

  // Runs one worker on this thread and returns its one event.
  template <class F>
  static LobbyChatEvent one_event(F&& worker) {
    // The sender is moved into the worker, so none is left here once the worker has returned.
    // After the one event is taken, the receiver must therefore report the channel as
    // disconnected.
    auto [tx, rx] = make_channel<LobbyChatEvent>();
    worker(std::move(tx));
    auto e = rx.try_recv();
    EXPECT_TRUE(rx.disconnected()) << "more than one event";
    // A worker that reports nothing would leave no event to return, so the test is ended by an
    // exception instead.
    if (!e) throw std::runtime_error("no event");
    return std::move(*e);
  }
  static LobbyChatEvent ping() {
    return one_event([](auto tx) { lobby_chat_ping(std::move(tx), std::string(32, 'a'), "Anna", "menue"); });
  }
  static LobbyChatEvent read(uint64_t seit = 0, web::AgentLimits limits = web::kMeetingAgent) {
    return one_event([seit, limits](auto tx) { lobby_chat_read(std::move(tx), seit, limits); });
  }
  static LobbyChatEvent who() {
    return one_event([](auto tx) { lobby_chat_who(std::move(tx)); });
  }
  // Capturing the text by reference is sound because the worker has finished before this function
  // returns.
  static LobbyChatEvent say(std::string text) {
    return one_event([&](auto tx) { lobby_chat_say(std::move(tx), std::string(32, 'a'), "Anna", text); });
  }
  // Any other event yields a placeholder instead of an exception, so the function can be used in
  // assertion messages and a wrong event shows up as a plain text mismatch.
  static std::string failure(const LobbyChatEvent& e) {
    const auto* f = std::get_if<Failure>(&e);
    return f ? f->text : "(no failure)";
  }

  std::unique_ptr<bvtest::EnvVar> env;
};

// The calls build on each other: the ping registers Anna, the two sent lines receive the numbers 1
// and 2, and the later reads and the player list must return just that. The server's log at the
// end checks the requests themselves.
TEST_F(ChatWorkersTest, PingSayReadAndWhoAgainstTheServer) {
  LobbyChatEvent e = ping();
  ASSERT_TRUE(std::holds_alternative<Presence>(e)) << failure(e);
  EXPECT_EQ(std::get<Presence>(e).online, 1u);
  EXPECT_TRUE(std::holds_alternative<Sent>(say("Hallo & Grüße = 100%")));
  EXPECT_TRUE(std::holds_alternative<Sent>(say("zweite")));

  e = read();
  ASSERT_TRUE(std::holds_alternative<NewLines>(e)) << failure(e);
  const auto& lines = std::get<NewLines>(e);
  EXPECT_EQ(lines.online, 1u);
  EXPECT_EQ(lines.lines, (std::vector<LobbyChatLine>{{"Anna", "Hallo & Grüße = 100%", 1}, {"Anna", "zweite", 2}}));
  // The argument is the last number already known, so reading from 1 returns only the second line.
  EXPECT_EQ(std::get<NewLines>(read(1)).lines.size(), 1u);

  e = who();
  ASSERT_TRUE(std::holds_alternative<WhoList>(e)) << failure(e);
  // The server's third field: the tag of the id, which the client can match.
  EXPECT_EQ(std::get<WhoList>(e).players,
            (std::vector<LobbyOnlineEntry>{{"Anna", "menue", presence_tag(std::string(32, 'a'))}}));

  // The log fixes order, agent and exact encoding. In the form body a space becomes %20 and not a
  // plus, "&", "=" and "%" are escaped so that they cannot split or alter the fields, and umlauts
  // are escaped byte by byte as UTF-8. Only the ping carries the version and the place.
  EXPECT_EQ(server->log(), (std::vector<std::string>{
                               "POST /api/treff.php?a=ping\tBrunvalder/0.1.0\tid=" + std::string(32, 'a') +
                                   "&name=Anna&version=0.1.0&ort=menue",
                               "POST /api/treff.php?a=sagen\tBrunvalder/0.1.0\tid=" + std::string(32, 'a') +
                                   "&name=Anna&text=Hallo%20%26%20Gr%C3%BC%C3%9Fe%20%3D%20100%25",
                               "POST /api/treff.php?a=sagen\tBrunvalder/0.1.0\tid=" + std::string(32, 'a') +
                                   "&name=Anna&text=zweite",
                               "GET /api/treff.php?a=lesen&seit=0\tBrunvalder/0.1.0\t",
                               "GET /api/treff.php?a=lesen&seit=1\tBrunvalder/0.1.0\t",
                               "GET /api/treff.php?a=wer\tBrunvalder/0.1.0\t",
                           }));
}

// One failure per worker and kind of trouble, with the text the player sees.
TEST_F(ChatWorkersTest, EveryFailureHasItsText) {
  struct Case {
    const char* name;
    const char* action;
    std::string fault;
    std::string ping, read, who, say;  // the expected text, or "=ok" when the worker succeeds
  };
  // A reason in the body is shown without its "fehler=" prefix, even a doubled one, and without
  // the line end; with an empty body the status gets words of its own. For the last three rows the
  // workers differ: a ping needs a readable count, while the others accept a reply without
  // content. The truncated body does contain "online=3", but an incomplete body is not parsed, so
  // the ping still fails.
  const Case cases[] = {
      {"400 with reason", nullptr, R"("mode": "status", "code": 400, "body": "fehler=Zu oft")",
       "Treffpunkt nicht erreichbar: Zu oft (400)", "Chat nicht erreichbar: Zu oft (400)",
       "Liste nicht erreichbar: Zu oft (400)", "Nicht gesendet: Zu oft (400)"},
      {"503 twice prefixed", nullptr, R"("mode": "status", "code": 503, "body": "fehler=fehler=Wartung\n")",
       "Treffpunkt nicht erreichbar: Wartung (503)", "Chat nicht erreichbar: Wartung (503)",
       "Liste nicht erreichbar: Wartung (503)", "Nicht gesendet: Wartung (503)"},
      {"404 without body", nullptr, R"("mode": "status", "code": 404, "body": "")",
       "Treffpunkt nicht erreichbar: nicht gefunden (404)", "Chat nicht erreichbar: nicht gefunden (404)",
       "Liste nicht erreichbar: nicht gefunden (404)", "Nicht gesendet: nicht gefunden (404)"},
      {"garbage", nullptr, R"("mode": "reply", "body_hex": "00ff13fe0a09090a6f6e6c696e653d")",
       "Treffpunkt: unerwartete Antwort", "=ok", "=ok", "=ok"},
      {"oversized", nullptr, R"("mode": "oversize", "size": 10485761)", "Treffpunkt: unerwartete Antwort", "=ok",
       "=ok", "=ok"},
      {"truncated", nullptr, R"("mode": "truncate", "body": "online=3\n", "missing": 20)",
       "Treffpunkt: unerwartete Antwort", "=ok", "=ok", "=ok"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->reset();
    // The fault has to outlast all four requests of a case, hence the unlimited count of -1; the
    // reset before it starts each case afresh.
    server->fault(R"({"path": "/api/treff.php", "times": -1, )" + c.fault + "}");
    // A braced list is evaluated from left to right, so the workers run in the order ping, read,
    // who, say.
    const std::pair<std::string, LobbyChatEvent> got[] = {
        {c.ping, ping()}, {c.read, read()}, {c.who, who()}, {c.say, say("x")}};
    for (const auto& [want, event] : got) {
      if (want == "=ok")
        EXPECT_FALSE(std::holds_alternative<Failure>(event)) << failure(event);
      else
        EXPECT_EQ(failure(event), want);
    }
  }
  // Garbage, oversized and broken-off bodies read as empty.
  server->reset();
  server->fault(R"({"path": "/api/treff.php", "a": "lesen", "mode": "oversize", "size": 10485761})");
  const auto empty = std::get<NewLines>(read());
  EXPECT_FALSE(empty.online);
  EXPECT_TRUE(empty.lines.empty());
}

TEST_F(ChatWorkersTest, NobodyListening) {
  // This variable replaces the fixture's address for the length of the test, so the running test
  // server is not asked at all.
  bvtest::EnvVar dead(web::kServerVar, "http://127.0.0.1:9");
  for (const auto& [prefix, event] : std::vector<std::pair<std::string, LobbyChatEvent>>{
           {"Treffpunkt nicht erreichbar: ", ping()},
           {"Chat nicht erreichbar: ", read()},
           {"Liste nicht erreichbar: ", who()},
           {"Nicht gesendet: ", say("x")}}) {
    // German words for the player, never the HTTP library's English.
    EXPECT_EQ(failure(event), prefix + "Verbindung abgelehnt");
  }
}

TEST_F(ChatWorkersTest, AStalledServerIsGivenUpAtTheDeadline) {
  EXPECT_EQ(web::kMeetingAgent.total_timeout_ms, 10000) << "the game gives the meeting point 10 s";
  // The same with a deadline of 1.5 s against a server that stalls for 30.
  server->fault(R"({"path": "/api/treff.php", "a": "lesen", "mode": "stall", "seconds": 30})");
  // The server stalls for far longer than the limits given here, so the failure can only come from
  // the client's own deadline. Both checks look at the same text: the prefix names the worker, the
  // full text the reason.
  const std::string text = failure(read(0, {1000, 1500}));
  EXPECT_TRUE(text.starts_with("Chat nicht erreichbar: ")) << text;
  EXPECT_EQ(text, "Chat nicht erreichbar: Zeitüberschreitung");
}

TEST_F(ChatWorkersTest, TheServerRefusesBadLines) {
  // The status in the text shows that the refusal is the server's: the worker passes on overlong
  // and blank lines unchecked, unlike the input field, which would not produce them.
  EXPECT_EQ(failure(say(std::string(201, 'x'))), "Nicht gesendet: Nachricht zu lang (400)");
  EXPECT_EQ(failure(say("   ")), "Nicht gesendet: Leere Nachricht (400)");
}

// The first call creates the channel and keeps its receiver in the chat; later calls only add
// senders to it.
TEST(ChatEventSender, OneChannelMadeOnFirstUse) {
  LobbyChat chat;
  EXPECT_FALSE(chat.receiver);
  Sender<LobbyChatEvent> a = chat_event_sender(chat);
  // The address is remembered to show that the second call leaves the receiver in place. A new one
  // would cut off the sender handed out before.
  Receiver<LobbyChatEvent>* held = &*chat.receiver;
  Sender<LobbyChatEvent> b = chat_event_sender(chat);
  EXPECT_TRUE(a.same_channel(b));
  EXPECT_EQ(&*chat.receiver, held);
  EXPECT_TRUE(chat.receiver->same_channel(a));
  a.send(Sent{});
  b.send(Presence{2});
  EXPECT_EQ(chat.receiver->drain().size(), 2u);
}

}  // namespace
}  // namespace brunvalder::lobbychat
