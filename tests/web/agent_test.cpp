// The HTTP agent against the test web server: what it sends, what it makes of
// good replies, and the failure it reports for every way a server can fail.
#include <gtest/gtest.h>

#include <string>

#include "settings/test_env.h"
#include "web/test_server.h"
#include "web/web.h"

namespace brunvalder::web {
namespace {

class AgentTest : public bvtest::WebServerTest {
 protected:
  static HttpRequest get(const std::string& path) { return HttpRequest::get(server->base_url() + path); }
};

// Short limits so that stalls end quickly.
constexpr AgentLimits kQuick{1000, 1500};

// Opens a relay room through a plain agent.
HttpResult agent_open(const bvtest::TestWebServer& s) {
  HttpAgent agent(kRelayAgent);
  HttpRequest r;
  r.method = "POST";
  r.url = s.base_url() + "/api/relay.php?a=open";
  return agent.fetch(r);
}

// The value of "key=value" in a text reply.
std::string value_of(const std::string& text, const std::string& key) {
  const size_t at = text.find(key + "=");
  if (at == std::string::npos) return {};
  const size_t end = text.find('\n', at);
  return text.substr(at + key.size() + 1, end == std::string::npos ? std::string::npos : end - at - key.size() - 1);
}

TEST_F(AgentTest, SendsItsUserAgentFormsAndRawBodies) {
  HttpAgent agent(kMeetingAgent);
  const HttpRequest ping = HttpRequest::post_form(
      server->base_url() + "/api/treff.php?a=ping",
      {{"id", "0123456789abcdef"}, {"name", "Jörg B"}, {"version", "0.1.0"}, {"ort", "menue"}});
  const HttpResult r = agent.fetch(ping);
  ASSERT_TRUE(r.ok()) << r.failure->text;
  EXPECT_EQ(r.reply.head.status, 200);
  EXPECT_EQ(r.reply.body, "online=1\n");
  EXPECT_EQ(r.reply.head.content_length, "9");
  EXPECT_FALSE(r.reply.head.redirected);

  // The relay's form of request: a token header and frame bytes.
  const HttpResult open = agent.fetch(HttpRequest::post(server->base_url() + "/api/relay.php?a=open", "", "application/octet-stream"));
  ASSERT_TRUE(open.ok());
  const auto log = server->log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "POST /api/treff.php?a=ping\tBrunvalder/0.1.0\tid=0123456789abcdef&name=J%C3%B6rg%20B&version=0.1.0&ort=menue");
  EXPECT_EQ(log[1], "POST /api/relay.php?a=open\tBrunvalder/0.1.0\t");
  EXPECT_NE(server->state().find("\"name\": \"J\\u00f6rg B\""), std::string::npos) << server->state();
}

TEST_F(AgentTest, FollowsRedirectionsOverHttpOnly) {
  HttpAgent agent(kHttpAgent);
  server->put_file("latest.txt", "version=0.2.0\n");
  server->fault(R"({"path": "/alt/latest.txt", "mode": "redirect", "location": "/updates/latest.txt"})");
  HttpResult r = agent.fetch(get("/alt/latest.txt"));
  ASSERT_TRUE(r.ok()) << r.failure->text;
  EXPECT_EQ(r.reply.body, "version=0.2.0\n");
  EXPECT_TRUE(r.reply.head.redirected);
  EXPECT_EQ(r.reply.head.url, server->base_url() + "/updates/latest.txt");

  // A redirection to an error names both addresses.
  server->fault(R"({"path": "/alt/x.zip", "mode": "redirect", "location": "/updates/x.zip"})");
  r = agent.fetch(get("/alt/x.zip"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.failure->kind, HttpFailure::Kind::Status);
  EXPECT_EQ(r.failure->text, server->base_url() + "/updates/x.zip: status code 404 (redirected from " +
                                 server->base_url() + "/alt/x.zip)");

  // Other schemes are never followed.
  for (const char* target : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/x"}) {
    server->fault(std::string(R"({"path": "/alt/evil", "mode": "redirect", "location": ")") + target + "\"}");
    r = agent.fetch(get("/alt/evil"));
    ASSERT_FALSE(r.ok()) << target;
    EXPECT_EQ(r.failure->kind, HttpFailure::Kind::Transport) << target;
  }
  // Neither are they asked directly.
  r = agent.fetch(HttpRequest::get("file:///etc/hostname"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.failure->kind, HttpFailure::Kind::Transport);
  EXPECT_EQ(r.failure->text, "Adresse nicht unterstützt (nur http und https)");
}

// A token, a custom header or a body never reaches a server other than the
// one asked: a redirection there fails, and the other server sees nothing.
// Requests that carry none of them still go where they are sent, and
// redirections within the same server are followed with everything kept.
TEST_F(AgentTest, KeepsTokensAndBodiesOnTheirServer) {
  bvtest::TestWebServer other;
  const std::string elsewhere = other.base_url() + "/api/relay.php?a=io&raum=r&peer=0";
  // The same server under another name is another host too.
  const std::string renamed = "http://localhost:" + std::to_string(server->port()) + "/api/lobby.php?a=list";
  struct Case {
    const char* what;
    HttpRequest request;
    int code;
    std::string location;
    bool refused;
  };
  const std::string url = server->base_url() + "/api/relay.php?a=io&raum=r&peer=0";
  HttpRequest token = HttpRequest::post(url, "frames", "application/octet-stream");
  token.headers.push_back({"X-Token", "geheim"});
  HttpRequest header_only;
  header_only.method = "POST";
  header_only.url = url;
  header_only.headers = {{"X-Token", "geheim"}};
  const HttpRequest form = HttpRequest::post_form(url, {{"a", "host"}, {"id", "0123"}, {"name", "Hanna"}});
  const Case cases[] = {
      {"token and frames, 307", token, 307, elsewhere, true},
      {"token and frames, 308", token, 308, elsewhere, true},
      {"token alone (a leave), 307", header_only, 307, elsewhere, true},
      {"a listing's form, 307", form, 307, elsewhere, true},
      {"a form, 302 (would become a GET)", form, 302, elsewhere, true},
      {"a form, 303", form, 303, elsewhere, true},
      {"a form, to this server under another name", form, 307, renamed, true},
      {"a plain GET", HttpRequest::get(url), 302, other.base_url() + "/api/lobby.php?a=list", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server->reset();
    other.reset();
    server->fault(R"({"path": "/api/relay.php", "mode": "redirect", "code": )" + std::to_string(c.code) +
                  R"(, "location": ")" + c.location + "\"}");
    HttpAgent agent(kRelayAgent);
    const HttpResult r = agent.fetch(c.request);
    if (c.refused) {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.failure->kind, HttpFailure::Kind::Transport);
      EXPECT_EQ(http_error_text(*r.failure), "Weiterleitung zu einem anderen Server abgelehnt");
      EXPECT_EQ(other.log(), std::vector<std::string>{}) << "nothing reached the other server";
      EXPECT_EQ(server->log().size(), 1u) << "the redirected request was not made again";
    } else {
      ASSERT_TRUE(r.ok()) << r.failure->text;
      EXPECT_TRUE(r.reply.head.redirected);
      EXPECT_EQ(other.count("GET /api/lobby.php?a=list"), 1u);
    }
  }

  // Within the same server a relay exchange is followed with its token and
  // its frames (the relay checks the token and answers with the room's id).
  server->reset();
  const HttpResult open = agent_open(*server);
  ASSERT_TRUE(open.ok());
  const std::string room = value_of(open.reply.body, "raum"), host_token = value_of(open.reply.body, "token");
  const std::string io = server->base_url() + "/api/relay.php?a=io&raum=" + room + "&peer=0";
  server->fault(R"({"path": "/api/relay.php", "a": "io", "mode": "redirect", "code": 307, "location": ")" + io + "\"}");
  HttpRequest exchange = HttpRequest::post(io, "", "application/octet-stream");
  exchange.headers.push_back({"X-Token", host_token});
  HttpAgent agent(kRelayAgent);
  const HttpResult r = agent.fetch(exchange);
  ASSERT_TRUE(r.ok()) << r.failure->text;
  EXPECT_TRUE(r.reply.head.redirected);
  EXPECT_EQ(server->count("POST /api/relay.php?a=io"), 2u);
  exchange.headers.back().second = "falsch";
  EXPECT_FALSE(agent.fetch(exchange).ok()) << "the server does check the token";
}

TEST_F(AgentTest, IgnoresProxySettingsOfTheEnvironment) {
  bvtest::EnvVar a("http_proxy", "http://127.0.0.1:9");
  bvtest::EnvVar b("HTTP_PROXY", "http://127.0.0.1:9");
  bvtest::EnvVar c("ALL_PROXY", "http://127.0.0.1:9");
  HttpAgent agent(kHttpAgent);
  const HttpResult r = agent.fetch(get("/api/lobby.php?a=list"));
  EXPECT_TRUE(r.ok()) << r.failure->text;
}

// Every way a server can fail, and what the agent reports.
TEST_F(AgentTest, ReportsEveryKindOfFailure) {
  struct Case {
    const char* name;
    std::string fault;  // JSON for /api/treff.php?a=wer
    HttpFailure::Kind kind;
    std::string text_has;
    long status = 0;
    std::string body;
  };
  const Case cases[] = {
      {"404 with a reason", R"("mode": "status", "code": 404, "body": "fehler=Weg")", HttpFailure::Kind::Status,
       "/api/treff.php?a=wer: status code 404", 404, "fehler=Weg"},
      {"500 without a body", R"("mode": "status", "code": 500, "body": "")", HttpFailure::Kind::Status,
       ": status code 500", 500, ""},
      {"503", R"("mode": "status", "code": 503, "body": "fehler=Wartung")", HttpFailure::Kind::Status,
       ": status code 503", 503, "fehler=Wartung"},
      {"stall", R"("mode": "stall", "seconds": 5)", HttpFailure::Kind::Transport, "Zeitüberschreitung"},
      {"refused after accepting", R"("mode": "refuse")", HttpFailure::Kind::Transport, ""},
      {"not HTTP", R"("mode": "nothttp")", HttpFailure::Kind::Transport, "unverständliche Antwort"},
      {"unknown HTTP version", R"("mode": "raw", "data": "HTTP/9.9 200 OK\r\nContent-Length: 2\r\n\r\nok")",
       HttpFailure::Kind::Transport, "unverständliche Antwort"},
      {"status line without a code", R"("mode": "raw", "data": "HTTP/1.1 abc\r\n\r\n")", HttpFailure::Kind::Transport,
       "unverständliche Antwort"},
      {"status code of two digits", R"("mode": "raw", "data": "HTTP/1.1 99 OK\r\n\r\n")", HttpFailure::Kind::Transport,
       "unverständliche Antwort"},
      {"a version libcurl reads as status 1",
       R"("mode": "raw", "data": "HTTP/21.1 302 Found\r\nLocation: /a\r\n\r\n")", HttpFailure::Kind::Transport,
       "unverständliche Antwort"},
      {"a version libcurl reads as a status of ten digits",
       R"("mode": "raw", "data": "HTTP/2000000001345754556\r\n\r\n")", HttpFailure::Kind::Transport,
       "unverständliche Antwort"},
      {"truncated body", R"("mode": "truncate", "body": "online=3\n", "missing": 50)", HttpFailure::Kind::Read,
       "Antwort unvollständig"},
      {"data still arriving at the deadline", R"("mode": "trickle", "size": 100, "interval": 0.1)",
       HttpFailure::Kind::Read, "Zeitüberschreitung"},
      {"oversized body", R"("mode": "oversize", "size": 300000)", HttpFailure::Kind::Read, "Antwort zu groß (über 200000 Bytes)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->reset();
    server->fault(R"({"path": "/api/treff.php", "a": "wer", )" + c.fault + "}");
    HttpAgent agent(kQuick);
    const HttpResult r = agent.fetch(get("/api/treff.php?a=wer"), BodyLimit::fail_over(200000));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.failure->kind, c.kind);
    EXPECT_NE(r.failure->text.find(c.text_has), std::string::npos) << r.failure->text;
    EXPECT_FALSE(r.failure->text.empty());
    EXPECT_EQ(r.failure->status, c.status);
    EXPECT_EQ(r.failure->body, c.body);
  }

  // Nobody listening.
  HttpAgent agent(kQuick);
  const HttpResult r = agent.fetch(HttpRequest::get("http://127.0.0.1:9/api/treff.php?a=wer"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.failure->kind, HttpFailure::Kind::Transport);
  EXPECT_EQ(r.failure->text, "Verbindung abgelehnt");
  // An empty base address leaves no usable URL.
  const HttpResult e = agent.fetch(HttpRequest::get("/api/treff.php?a=wer"));
  ASSERT_FALSE(e.ok());
  EXPECT_EQ(e.failure->kind, HttpFailure::Kind::Transport);
}

// A reply whose first header line is a continuation has nothing to
// continue: unreadable, also after a reply whose headers never ended (a
// libcurl handle used again for it read freed memory and failed with "zu
// wenig Arbeitsspeicher"). The agent goes on working.
TEST_F(AgentTest, AFoldedFirstHeaderIsUnreadableAlsoAfterAnUnendedReply) {
  HttpAgent agent(kQuick);
  const HttpResult before = agent.fetch(get("/api/treff.php?a=wer"));
  ASSERT_TRUE(before.ok()) << before.failure->text;
  // A redirection whose headers never end, then a reply that starts folded.
  // (As the reply head fuzz target found them: two Locations, the first
  // followed.)
  server->fault(R"({"path": "/api/treff.php", "a": "wer", "mode": "raw", )"
                R"("data": "HTTP/1.1 302 Found\r\nLocation: /weiter\r\nLocation: /a\r\u0092\r\n"})");
  server->fault(
      R"({"path": "/weiter", "mode": "raw", "data": "HTTP/1.1 302 Found\r\n 404 o\rLocation: /b\r\n\r\n"})");
  const HttpResult r = agent.fetch(get("/api/treff.php?a=wer"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.failure->kind, HttpFailure::Kind::Transport);
  EXPECT_EQ(r.failure->text, "unverständliche Antwort");
  EXPECT_TRUE(agent.fetch(get("/api/treff.php?a=wer")).ok());
}

TEST_F(AgentTest, CutsLongBodiesWhenAskedTo) {
  server->fault(R"({"path": "/api/treff.php", "a": "wer", "mode": "oversize", "size": 300000})");
  HttpAgent agent(kHttpAgent);
  const HttpResult r = agent.fetch(get("/api/treff.php?a=wer"), BodyLimit::cut_at(100000));
  ASSERT_TRUE(r.ok()) << r.failure->text;
  EXPECT_EQ(r.reply.body.size(), 100000u);
  EXPECT_EQ(r.reply.head.content_length, "300000");
}

// A sink that records what reached it and can stop the transfer.
struct Recorder final : BodySink {
  int begins = 0;
  std::string body;
  size_t stop_after = SIZE_MAX;
  bool begin(const ReplyHead& head) override {
    ++begins;
    status = head.status;
    return true;
  }
  bool data(std::string_view bytes) override {
    body.append(bytes);
    return body.size() < stop_after;
  }
  long status = 0;
};

TEST_F(AgentTest, StreamsBodiesIntoASink) {
  server->put_file("empty.zip", "");
  server->put_file("big.zip", std::string(200000, 'z'));
  HttpAgent agent(kHttpAgent);

  Recorder empty;
  StreamResult s = agent.stream(get("/updates/empty.zip"), empty);
  EXPECT_EQ(s.end, StreamEnd::Complete);
  EXPECT_EQ(empty.begins, 1);
  EXPECT_EQ(empty.status, 200);

  Recorder whole;
  s = agent.stream(get("/updates/big.zip"), whole);
  EXPECT_EQ(s.end, StreamEnd::Complete);
  EXPECT_EQ(whole.body, std::string(200000, 'z'));

  Recorder stopper;
  stopper.stop_after = 1;
  s = agent.stream(get("/updates/big.zip"), stopper);
  EXPECT_EQ(s.end, StreamEnd::Stopped);
  EXPECT_FALSE(s.failure);
  EXPECT_LT(stopper.body.size(), 200000u);

  // An error status never reaches the sink.
  Recorder none;
  s = agent.stream(get("/updates/missing.zip"), none);
  EXPECT_EQ(s.end, StreamEnd::Failed);
  ASSERT_TRUE(s.failure);
  EXPECT_EQ(s.failure->status, 404);
  EXPECT_EQ(none.begins, 0);
  EXPECT_EQ(http_error_text(*s.failure), "Datei nicht gefunden (404)");
}

}  // namespace
}  // namespace brunvalder::web
