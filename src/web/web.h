// The client side of the program's own web server, as every web worker uses
// it: the server's base address, the HTTP agents (libcurl, http and https
// only, no proxy from the environment, no signals, a connect time-out and a
// deadline for the whole request), the client id, and the texts the player
// sees when a request fails.
//
// Headless: libcurl and threads, no engine. An agent belongs to the worker
// thread that made it; everything else here may be called from any thread.
//
//   HttpAgent agent(kHttpAgent);
//   HttpResult r = agent.fetch({.url = server_base_url() + "/api/lobby.php?a=list"},
//                              BodyLimit::fail_over(kTextReplyCap));
//   if (r.failure) report(r.failure->text); else parse(r.reply.body);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brunvalder::web {

// ---- Environment and server address -------------------------------------------

// The variable's value when it is set to valid UTF-8 (an empty value counts);
// nothing when it is unset or not text.
std::optional<std::string> env_text(const char* name);

inline constexpr const char* kServerVar = "BRUNVALDER_SERVER";
// The built-in address; the project runs no public server, operators set
// BRUNVALDER_SERVER to theirs.
inline constexpr std::string_view kDefaultServer = "https://brunvalder.example";

// $BRUNVALDER_SERVER when set to valid UTF-8 (an empty value stays empty), else
// the built-in address; every trailing "/" removed. Read anew at every call.
std::string server_base_url();

// ---- Agents -----------------------------------------------------------------

// "Brunvalder/" and the program version.
std::string user_agent();

struct AgentLimits {
  long connect_timeout_ms = 0;
  long total_timeout_ms = 0;  // the whole request, reply body included
};

inline constexpr AgentLimits kHttpAgent{5000, 30000};     // updates, internet lobby
inline constexpr AgentLimits kMeetingAgent{5000, 10000};  // lobby chat
inline constexpr AgentLimits kRelayAgent{6000, 15000};    // web relay

// Replies read as text are refused above this size.
inline constexpr size_t kTextReplyCap = 10 * 1024 * 1024;
// At most this much of an error reply's body is kept for its message.
inline constexpr size_t kErrorBodyCap = 64 * 1024;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // sent as is for any method but GET

  static HttpRequest get(std::string url);
  // A POST with the body and its "Content-Type".
  static HttpRequest post(std::string url, std::string body, std::string content_type);
  // A POST of form pairs (application/x-www-form-urlencoded).
  static HttpRequest post_form(std::string url, const std::vector<std::pair<std::string, std::string>>& pairs);
};

// What to do with a reply body larger than `max`.
struct BodyLimit {
  size_t max = kTextReplyCap;
  bool fail = true;  // true: a read failure; false: the rest is not read

  static constexpr BodyLimit fail_over(size_t m) { return {m, true}; }
  static constexpr BodyLimit cut_at(size_t m) { return {m, false}; }
};

// The head of the final reply (after redirections).
struct ReplyHead {
  long status = 0;
  std::string url;        // the address that answered
  std::string first_url;  // the address asked
  bool redirected = false;
  std::optional<std::string> content_length;  // the raw header value, trimmed
};

struct HttpReply {
  ReplyHead head;
  std::string body;
};

struct HttpFailure {
  enum class Kind : uint8_t {
    Transport,  // no usable answer: name, connection, TLS, time-out before the head
    Status,     // the server answered with a status of 400 or more
    Read,       // the body of a good reply could not be read
  };
  Kind kind = Kind::Transport;
  // The client's own description. For a status:
  // "{url}: status code {n}", then " (redirected from {first})" when redirected.
  std::string text;
  long status = 0;   // Status: the code
  std::string body;  // Status: the reply body, at most kErrorBodyCap (else empty)
  bool cut_short = false;  // Read: the body ended before the length its reply announced

  static HttpFailure transport(std::string text) { return {Kind::Transport, std::move(text), 0, {}, false}; }
  static HttpFailure read(std::string text) { return {Kind::Read, std::move(text), 0, {}, false}; }
};

struct HttpResult {
  HttpReply reply;                     // valid when no failure
  std::optional<HttpFailure> failure;  // set when the request failed

  bool ok() const { return !failure; }
};

// Receives a reply body piece by piece. Either call may end the transfer by
// returning false; the sink then knows why.
class BodySink {
 public:
  virtual ~BodySink() = default;
  // Once, with the head of a reply whose status is below 400.
  virtual bool begin(const ReplyHead& head) = 0;
  virtual bool data(std::string_view bytes) = 0;
};

enum class StreamEnd : uint8_t {
  Complete,  // the whole body reached the sink
  Stopped,   // the sink ended the transfer
  Failed,    // see the failure
};

struct StreamResult {
  StreamEnd end = StreamEnd::Failed;
  std::optional<HttpFailure> failure;
};

// One configured HTTP client. Replies with a status of 400 or more are
// failures. Redirections are followed (at most 5, http and https only); a
// request with headers of its own or a body only to the same server (scheme,
// host and port), since they may hold a token or a form: a redirection
// elsewhere fails with "Weiterleitung zu einem anderen Server abgelehnt". The
// deadline covers every step including the body. Move-only.
class HttpAgent {
 public:
  explicit HttpAgent(AgentLimits limits);
  ~HttpAgent();
  HttpAgent(HttpAgent&& o) noexcept;
  HttpAgent& operator=(HttpAgent&& o) noexcept;
  HttpAgent(const HttpAgent&) = delete;
  HttpAgent& operator=(const HttpAgent&) = delete;

  // The whole reply in memory, within the limit. A failure "Antwort zu groß
  // (über {} Bytes)" when the limit says so.
  HttpResult fetch(const HttpRequest& request, BodyLimit limit = {});
  // The reply body into a sink.
  StreamResult stream(const HttpRequest& request, BodySink& sink);
  // A request whose good reply is not read: the failure, or nothing.
  std::optional<HttpFailure> send(const HttpRequest& request);

  const AgentLimits& limits() const { return limits_; }

 private:
  AgentLimits limits_;
  void* share_ = nullptr;  // CURLSH*: the connections its requests share
};

// The agents of the web services.
HttpAgent make_http_agent();
HttpAgent make_meeting_agent();
HttpAgent make_relay_agent();

// ---- Bodies and failures ------------------------------------------------------

// application/x-www-form-urlencoded: pairs in the given order.
std::string form_encode(const std::vector<std::pair<std::string, std::string>>& pairs);
// Every byte but A-Z a-z 0-9 - . _ ~ as %XX.
std::string percent_encode(std::string_view text);

// An error reply's reason: trimmed, then every leading "fehler=" removed.
std::string error_reason(std::string_view body);

// An error status's reason for the player: the reply's (the body counts as
// empty when it is not UTF-8), or, when that says nothing, German words for
// the status, so that no message ever shows an empty cause.
std::string status_reason(long status, std::string_view body);

// One line for the player: "{reason} ({status})" for an error status, else
// the client's description.
std::string http_error_text(const HttpFailure& failure);

// The German words for a failed transfer, from libcurl's code and the
// system's error number behind it ("Verbindung abgelehnt", "Zeitüberschreitung",
// "Server nicht gefunden", ...); libcurl's own text goes to the log only.
std::string transport_error_text(int curl_code, int os_errno);

// A body read as text: itself when valid UTF-8, else empty.
std::string_view text_or_empty(std::string_view body);

// ---- Client id ----------------------------------------------------------------

// 32 lower-case hex digits: SipHash-1-3 (zero key) of the time in 100 ns since
// 1601 and the process id, then of the same bytes followed by the first hash.
std::string new_client_id();
// The same from given inputs.
std::string client_id_from(uint64_t file_time, uint32_t pid);

}  // namespace brunvalder::web
