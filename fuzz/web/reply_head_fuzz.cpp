// Reply heads through the game's HTTP agent: a server thread of this process
// on 127.0.0.1 answers each connection with the next reply of the input,
// byte for byte, and the agent reads it as the game's workers do. Whatever
// arrives, the agent gives either a reply below 400 within its body limit
// or a failure whose text the player can read; an error status names a
// cause; a sink sees one head before any body; and no redirection leaves
// this server (every request here carries a header of its own, so only the
// same scheme, host and port may be followed: nothing can reach an outside
// address).
//
// Input: byte 0 picks the request (bits 0-1: a GET with a token header, a
// form POST, a relay exchange, or the same GET into a sink; bit 2: a body
// limit that cuts instead of failing); the rest is the replies, one for
// each connection in turn, separated by the line "#NEXT#".
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fuzz_check.h"
#include "util/log.h"
#include "util/utf8.h"
#include "web/web.h"

using namespace brunvalder;

namespace {

constexpr std::string_view kNext = "\n#NEXT#\n";
constexpr size_t kBodyLimit = 2048;
// One request and at most five redirections, each perhaps tried once more
// on a fresh connection when a kept one was closed.
constexpr size_t kMostConnections = 12;

// Reads a request's head and its Content-Length body, with a time limit.
void read_request(int fd) {
  std::string in;
  size_t want = std::string::npos;
  char buf[4096];
  for (;;) {
    if (want != std::string::npos && in.size() >= want) return;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 1000) <= 0) return;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return;
    in.append(buf, static_cast<size_t>(n));
    if (want == std::string::npos) {
      const size_t end = in.find("\r\n\r\n");
      if (end == std::string::npos) continue;
      size_t length = 0;
      const std::string head = utf8::lower(in.substr(0, end));
      if (const size_t at = head.find("\r\ncontent-length:"); at != std::string::npos)
        length = std::strtoul(head.c_str() + at + 17, nullptr, 10);
      want = end + 4 + length;
    }
  }
}

class LoopbackServer {
 public:
  LoopbackServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    BV_FUZZ_CHECK(fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                      ::listen(fd_, 16) == 0 && ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0,
                  "a loopback port to listen on");
    port_ = ntohs(a.sin_port);
    std::thread([this] { serve(); }).detach();
  }

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

  void script(std::vector<std::string> replies) {
    std::lock_guard lock(mutex_);
    replies_ = std::move(replies);
    next_ = 0;
    connections_ = 0;
  }
  size_t connections() {
    std::lock_guard lock(mutex_);
    return connections_;
  }

 private:
  void serve() {
    for (;;) {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      std::string reply;
      {
        std::lock_guard lock(mutex_);
        if (next_ < replies_.size()) reply = replies_[next_++];
        ++connections_;
      }
      read_request(c);
      for (size_t sent = 0; sent < reply.size();) {
        const ssize_t n = ::send(c, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      ::shutdown(c, SHUT_WR);
      ::close(c);
    }
  }

  int fd_ = -1;
  uint16_t port_ = 0;
  std::mutex mutex_;
  std::vector<std::string> replies_;
  size_t next_ = 0;
  size_t connections_ = 0;
};

LoopbackServer& server() {
  static LoopbackServer s;
  // The agent's log of every failure would only slow the run down.
  static const bool quiet = (set_log_sink([](LogLevel, std::string_view, std::string_view) {}), true);
  (void)quiet;
  return s;
}

struct Recorder final : web::BodySink {
  int begins = 0;
  bool data_before_head = false;
  size_t bytes = 0;
  bool begin(const web::ReplyHead& head) override {
    ++begins;
    BV_FUZZ_CHECK(head.status >= 100 && head.status < 400, "a sink is shown good replies only");
    return true;
  }
  bool data(std::string_view b) override {
    if (begins == 0) data_before_head = true;
    bytes += b.size();
    return bytes <= kBodyLimit;
  }
};

void check_failure(const web::HttpFailure& f) {
  BV_FUZZ_CHECK(!f.text.empty() && utf8::valid(f.text), "a failure has words");
  for (char32_t c : utf8::decode(f.text)) BV_FUZZ_CHECK(c >= 0x20 && c != 0x7F, "on one line");
  const std::string line = web::http_error_text(f);
  BV_FUZZ_CHECK(!utf8::trim(line).empty(), "the player's line names a cause");
  if (f.kind != web::HttpFailure::Kind::Status) {
    BV_FUZZ_CHECK(line == f.text, "no answer reads as the agent's own words");
    return;
  }
  BV_FUZZ_CHECK(f.status >= 400 && f.status <= 999, "an error status");
  BV_FUZZ_CHECK(f.body.size() <= web::kErrorBodyCap, "an error body stays within its cap");
  const std::string code = " (" + std::to_string(f.status) + ")";
  BV_FUZZ_CHECK(line.ends_with(code) && !utf8::trim(line.substr(0, line.size() - code.size())).empty(),
                "an error status reads as a cause and its code");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t pick = data[0];
  std::string_view rest = bvfuzz::text_of(data + 1, size - 1);
  std::vector<std::string> replies;
  for (;;) {
    const size_t at = rest.find(kNext);
    replies.emplace_back(rest.substr(0, at));
    if (at == std::string_view::npos) break;
    rest.remove_prefix(at + kNext.size());
  }
  LoopbackServer& s = server();
  s.script(std::move(replies));

  const std::string url = s.base() + "/api/relay.php?a=io&raum=r&peer=0";
  web::HttpRequest request = web::HttpRequest::get(url);
  request.headers = {{"X-Token", "geheim"}};
  switch (pick & 3) {
    case 1: request = web::HttpRequest::post_form(url, {{"a", "host"}, {"id", "0123"}}); break;
    case 2:
      // One relay frame: kind 0 to peer 0, three bytes.
      request = web::HttpRequest::post(url, std::string("\x00\x00\x00\x03\x00\x00\x00" "abc", 10),
                                       "application/octet-stream");
      request.headers.push_back({"X-Token", "geheim"});
      break;
    default: break;
  }
  web::HttpAgent agent({1000, 1500});

  if ((pick & 3) == 3) {
    Recorder sink;
    const web::StreamResult r = agent.stream(request, sink);
    BV_FUZZ_CHECK(!sink.data_before_head, "the head before the body");
    BV_FUZZ_CHECK(sink.begins <= 1, "one head");
    BV_FUZZ_CHECK((r.end == web::StreamEnd::Failed) == r.failure.has_value(), "a failed stream says why");
    if (r.end == web::StreamEnd::Complete) BV_FUZZ_CHECK(sink.begins == 1, "a complete body had its head");
    if (r.failure) {
      check_failure(*r.failure);
      if (r.failure->kind == web::HttpFailure::Kind::Status) BV_FUZZ_CHECK(sink.begins == 0, "no error reaches a sink");
    }
  } else {
    const web::BodyLimit limit = pick & 4 ? web::BodyLimit::cut_at(kBodyLimit) : web::BodyLimit::fail_over(kBodyLimit);
    const web::HttpResult r = agent.fetch(request, limit);
    if (r.failure) {
      check_failure(*r.failure);
    } else {
      BV_FUZZ_CHECK(r.reply.head.status >= 100 && r.reply.head.status < 400, "a good reply");
      BV_FUZZ_CHECK(r.reply.body.size() <= kBodyLimit, "within the body limit");
      BV_FUZZ_CHECK(r.reply.head.url.starts_with(s.base() + "/"), "answered by this server");
      BV_FUZZ_CHECK(r.reply.head.first_url == url, "the address asked");
    }
  }
  BV_FUZZ_CHECK(s.connections() <= kMostConnections, "no more requests than redirections allow");
  return 0;
}
