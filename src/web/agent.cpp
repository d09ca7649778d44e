// The HTTP agent over libcurl's easy interface.
#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>

#include "util/error_text.h"
#include "util/log.h"
#include "util/utf8.h"
#include "web/redirect.h"
#include "web/web.h"

namespace brunvalder::web {

namespace {

// Runs HTTP requests through libcurl and follows redirections itself. stream() walks the chain one
// hop at a time: perform_hop sets up a fresh handle, libcurl feeds header lines and body bytes to
// a Transfer, and the status decides whether the body goes to the caller's sink, is kept for the
// failure, or is dropped. After a hop, the Transfer's flags and libcurl's code, tested in a fixed
// order, choose between another hop, a failure and a finished stream. fetch() and send() are
// stream() with a sink of their own.
void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Lowers only the letters of line, and only ASCII ones, so prefix must be given in lower case.
bool iequals_prefix(std::string_view line, std::string_view prefix) {
  if (line.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char a = line[i], b = prefix[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// One transfer's state, shared with libcurl's callbacks.
struct Transfer {
  CURL* curl = nullptr;
  BodySink* sink = nullptr;
  ReplyHead head;
  bool head_seen = false;    // the sink got begin()
  bool error_reply = false;  // the final reply has a status of 400 or more
  bool location_seen = false;   // the reply names a Location
  bool redirect_reply = false;  // a 3xx with a Location: its body is not the answer
  bool unreadable = false;      // a status no server sends: not of three digits
  bool error_body_over = false;
  bool sink_stopped = false;
  std::string error_body;

  long status() const {
    // Stays 0 when libcurl has no status, which start_body() then treats as unreadable.
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    return code;
  }

  void fill_head() {
    head.status = status();
    char* url = nullptr;
    // The string belongs to the handle and goes with it, so the head takes a copy.
    if (curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url) head.url = url;
  }

  // False ends the transfer.
  bool start_body() {
    // Called for each chunk and once more by stream() after a successful transfer; a reply that is
    // already classified returns here, so begin() runs at most once per Transfer.
    if (head_seen || error_reply || redirect_reply) return true;
    if (unreadable) return false;
    fill_head();
    // libcurl takes a status line such as "HTTP/21.1 302" for status 1, and
    // "HTTP/20000000013457" for one of ten digits.
    if (head.status < 100 || head.status > 999) {
      unreadable = true;
      return false;
    }
    // A 3xx without a Location, such as 304, is no redirection and goes on to the sink as the
    // answer.
    if (head.status >= 300 && head.status < 400 && location_seen) {
      redirect_reply = true;
      return true;
    }
    if (head.status >= 400) {
      error_reply = true;
      return true;
    }
    head_seen = true;
    if (!sink->begin(head)) {
      sink_stopped = true;
      return false;
    }
    return true;
  }

  static size_t on_header(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
      t->head.content_length.reset();  // a new reply (after 100 Continue)
      // A Location in an earlier reply on this handle must not turn the final one into a
      // redirection.
      t->location_seen = false;
    } else if (iequals_prefix(line, "content-length:")) {
      // 15 is the length of "content-length:". The trim also removes the CRLF that ends the line.
      t->head.content_length = std::string(utf8::trim(line.substr(15)));
    } else if (iequals_prefix(line, "location:")) {
      t->location_seen = true;
    }
    // libcurl aborts the transfer when a callback returns another count than it was given.
    return size * count;
  }

  static size_t on_data(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const size_t n = size * count;
    // Returning 0 makes libcurl end with CURLE_WRITE_ERROR; the flag set beforehand keeps the real
    // reason for stream().
    if (!t->start_body()) return 0;
    // Swallowed rather than refused, because stream() follows a redirection only when the transfer
    // ended with CURLE_OK.
    if (t->redirect_reply) return n;
    if (t->error_reply) {
      // An error body is passed on only if all of it fits: the flag makes stream() discard the
      // part collected so far.
      if (t->error_body.size() + n > kErrorBodyCap) {
        t->error_body_over = true;
        return 0;
      }
      t->error_body.append(data, n);
      return n;
    }
    if (!t->sink->data(std::string_view(data, n))) {
      t->sink_stopped = true;
      return 0;
    }
    return n;
  }
};

struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
  void add(const std::string& line) {
    // On failure curl_slist_append returns null and leaves the old list intact, so list is
    // replaced only on success.
    if (curl_slist* l = curl_slist_append(list, line.c_str())) list = l;
  }
};

std::string status_text(const ReplyHead& head) {
  std::string text = head.url + ": status code " + std::to_string(head.status);
  if (head.redirected) text += " (redirected from " + head.first_url + ")";
  return text;
}

// Keeps the body in memory within its limit.
class BufferSink final : public BodySink {
 public:
  explicit BufferSink(BodyLimit limit) : limit_(limit) {}
  bool begin(const ReplyHead& head) override {
    reply.head = head;
    return true;
  }
  bool data(std::string_view bytes) override {
    // Keeps the body at or below limit_.max, so the subtraction below cannot wrap. A body of
    // exactly the limit is accepted; only a further byte stops the transfer.
    if (reply.body.size() + bytes.size() <= limit_.max) {
      reply.body.append(bytes);
      return true;
    }
    if (limit_.fail) {
      over = true;
    } else {
      // Keeps the part that fits: with a limit of 10, 8 bytes held and 5 arriving, 2 are added.
      reply.body.append(bytes.substr(0, limit_.max - reply.body.size()));
    }
    return false;
  }

  HttpReply reply;
  bool over = false;

 private:
  BodyLimit limit_;
};

}  // namespace

// Every request, and every step of a redirected one, gets a fresh libcurl
// handle; the handles of one agent share its connections. A handle reset and
// used again after a reply whose headers never ended made libcurl 7.88 read
// freed memory when the next reply began with a folded header line.
HttpAgent::HttpAgent(AgentLimits limits) : limits_(limits) {
  global_init();
  CURLSH* share = curl_share_init();
  // The share is optional: without it each handle simply opens its own connections. It gets no
  // lock functions, so one agent must not run requests on two threads at once.
  if (share && curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT) != CURLSHE_OK) {
    curl_share_cleanup(share);
    share = nullptr;
  }
  share_ = share;
}

HttpAgent::~HttpAgent() {
  if (share_) curl_share_cleanup(static_cast<CURLSH*>(share_));
}

// Clearing the source's pointer leaves one owner, so the share is cleaned up once.
HttpAgent::HttpAgent(HttpAgent&& o) noexcept : limits_(o.limits_), share_(o.share_) { o.share_ = nullptr; }

HttpAgent& HttpAgent::operator=(HttpAgent&& o) noexcept {
  if (this != &o) {
    if (share_) curl_share_cleanup(static_cast<CURLSH*>(share_));
    limits_ = o.limits_;
    share_ = o.share_;
    o.share_ = nullptr;
  }
  return *this;
}

namespace {

// The redirection after the fifth is refused, so one stream() sends at most six requests.
constexpr int kMaxRedirects = 5;

// One request of a redirected chain; returns libcurl's code.
CURLcode perform_hop(CURL* curl, void* share, const HttpRequest& request, const detail::Hop& hop, Transfer& t,
                     long timeout_ms, long connect_timeout_ms, char* error) {
  if (share) curl_easy_setopt(curl, CURLOPT_SHARE, share);
  const std::string agent = user_agent();
  curl_easy_setopt(curl, CURLOPT_URL, hop.url.c_str());
  // Keeps libcurl from using signals for its timeouts, which would disturb a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connect_timeout_ms);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout_ms);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(curl, CURLOPT_PROXY, "");  // never a proxy from the environment
  // Other schemes libcurl may know, such as file or ftp, fail with CURLE_UNSUPPORTED_PROTOCOL.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirections are followed here, step by step, so that each target can be
  // checked before anything is sent to it.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 65536L);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Transfer::on_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::on_data);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);

  // The caller's headers are added after the first entry, without Content-Type on a hop that no
  // longer carries the body.
  HeaderList headers;
  headers.add("Expect:");  // no 100-continue round trip before a body
  for (const auto& [name, value] : request.headers)
    if (hop.body || !iequals_prefix(name + ":", "content-type:")) headers.add(name + ": " + value);
  // libcurl keeps the pointer, not a copy, so the list must live until curl_easy_perform returns.
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);

  if (hop.method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    // Never a null pointer: libcurl would read the body from standard input.
    const char* body = hop.body ? request.body.c_str() : "";
    const size_t size = hop.body ? request.body.size() : 0;
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body);
    // With an explicit size the body may contain NUL bytes; otherwise libcurl would measure it
    // with strlen. The bytes are not copied, so request.body must stay unchanged during the
    // transfer.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
    // Replaces only the method word; the body is still sent the way a POST sends it.
    if (hop.method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, hop.method.c_str());
  }
  return curl_easy_perform(curl);
}

// libcurl resolves a relative Location against the current URL even though it does not follow it.
// The result is copied because the string belongs to the handle; empty means there is no usable
// target.
std::string redirect_target(CURL* curl) {
  char* url = nullptr;
  if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &url) != CURLE_OK || !url) return {};
  return url;
}

}  // namespace

StreamResult HttpAgent::stream(const HttpRequest& request, BodySink& sink) {
  StreamResult result;
  // One deadline for the whole chain of redirections.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits_.total_timeout_ms);
  detail::Hop hop{request.url, request.method, true};
  for (int redirects = 0;; ++redirects) {
    using std::chrono::milliseconds;
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    // The first hop always runs. Later ones get what is left: with 30000 ms allowed and 12000
    // spent, the next hop has 18000.
    if (redirects > 0 && left.count() <= 0) {
      result.failure = HttpFailure::transport(transport_error_text(CURLE_OPERATION_TIMEDOUT, 0));
      return result;
    }
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), &curl_easy_cleanup);
    CURL* curl = handle.get();
    if (!curl) {
      result.failure = HttpFailure::transport("HTTP-Client nicht verfügbar");
      return result;
    }
    Transfer t;
    t.curl = curl;
    t.sink = &sink;
    t.head.first_url = request.url;
    t.head.redirected = redirects > 0;
    char error[CURL_ERROR_SIZE] = {};
    // At least 1 ms, because libcurl takes a timeout of 0 as no limit.
    CURLcode code = perform_hop(curl, share_, request, hop, t, std::max<long>(left.count(), 1),
                                limits_.connect_timeout_ms, error);

    if (code == CURLE_OK) t.start_body();  // an empty body never reached the write callback
    // The flags are tested before the plain code, since a stop from on_data shows up in code only
    // as a write error.
    if (t.unreadable) {
      result.failure = HttpFailure::transport(transport_error_text(CURLE_WEIRD_SERVER_REPLY, 0));
      return result;
    }
    if (code == CURLE_OK && t.redirect_reply) {
      const std::string target = redirect_target(curl);
      std::string refusal = "ungültige Weiterleitung";
      if (redirects == kMaxRedirects) {
        refusal = transport_error_text(CURLE_TOO_MANY_REDIRECTS, 0);
      } else if (!target.empty()) {
        // Gives either the next hop, run with a fresh handle and Transfer, or the text that says
        // why the target is refused.
        detail::NextHop next = detail::follow(request, hop, t.head.status, target);
        if (next.hop) {
          hop = std::move(*next.hop);
          continue;
        }
        refusal = std::move(next.refusal);
      }
      log_info("brunvalder::web", hop.url + ": " + refusal + " (" + target + ")");
      result.failure = HttpFailure::transport(std::move(refusal));
      return result;
    }
    if (t.error_reply) {
      // The status counts even if the transfer broke off within the error body; what had arrived
      // by then is passed on, but a body over the cap is left out.
      HttpFailure f{HttpFailure::Kind::Status, status_text(t.head), t.head.status,
                    t.error_body_over ? std::string() : std::move(t.error_body), false};
      result.failure = std::move(f);
      return result;
    }
    // A sink that has seen enough is not a failure, so result.failure stays empty.
    if (t.sink_stopped) {
      result.end = StreamEnd::Stopped;
      return result;
    }
    if (code == CURLE_OK) {
      result.end = StreamEnd::Complete;
      return result;
    }
    // Once a server has answered, an unsupported protocol is its reply's (a
    // status line libcurl cannot read), not the address's; so is a "bad
    // argument" (a reply whose first header line continues nothing).
    char* ip = nullptr;
    if ((code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_BAD_FUNCTION_ARGUMENT) &&
        curl_easy_getinfo(curl, CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip && *ip)
      code = CURLE_WEIRD_SERVER_REPLY;
    long os_errno = 0;
    curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &os_errno);
    std::string description = transport_error_text(code, static_cast<int>(os_errno));
    // libcurl's own detail goes only to the log; the caller gets the short German text.
    log_info("brunvalder::web", hop.url + ": " + description + " (" +
                                    (error[0] ? std::string(error) : std::string(curl_easy_strerror(code))) + ")");
    // Once begin() has run, the sink may already hold part of the body, so this is a read failure
    // and not one of reaching the server.
    result.failure =
        t.head_seen ? HttpFailure::read(std::move(description)) : HttpFailure::transport(std::move(description));
    // Marks a body whose connection ended before all of it had arrived.
    result.failure->cut_short = t.head_seen && code == CURLE_PARTIAL_FILE;
    return result;
  }
}

HttpResult HttpAgent::fetch(const HttpRequest& request, BodyLimit limit) {
  BufferSink sink(limit);
  StreamResult s = stream(request, sink);
  HttpResult result;
  // A full buffer ends the stream as Stopped without a failure, so over must be asked separately.
  // A body cut to its limit without limit_.fail counts as a normal reply.
  if (s.failure) {
    result.failure = std::move(s.failure);
  } else if (sink.over) {
    result.failure = HttpFailure::read("Antwort zu groß (über " + std::to_string(limit.max) + " Bytes)");
  } else {
    result.reply = std::move(sink.reply);
  }
  return result;
}

std::optional<HttpFailure> HttpAgent::send(const HttpRequest& request) {
  struct HeadOnly final : BodySink {
    bool begin(const ReplyHead&) override { return false; }
    bool data(std::string_view) override { return false; }
  } sink;
  // Redirections are still followed and error statuses reported before the sink is asked. An empty
  // result thus means that the final reply had a status below 400; its body is not kept.
  return stream(request, sink).failure;
}

std::string transport_error_text(int curl_code, int os_errno) {
  switch (curl_code) {
    // The only code for which os_errno matters; callers without a system reason pass 0.
    case CURLE_COULDNT_CONNECT:
      // The system's reason tells a refusal from an unreachable network.
      if (os_errno == ECONNREFUSED || os_errno == ENETUNREACH || os_errno == EHOSTUNREACH ||
          os_errno == ENETDOWN || os_errno == EHOSTDOWN || os_errno == ETIMEDOUT)
        return system_error_text(os_errno);
      return "keine Verbindung";
    case CURLE_COULDNT_RESOLVE_HOST: return "Server nicht gefunden";
    case CURLE_COULDNT_RESOLVE_PROXY: return "Proxy nicht gefunden";
    case CURLE_OPERATION_TIMEDOUT: return "Zeitüberschreitung";
    case CURLE_URL_MALFORMAT: return "ungültige Adresse";
    case CURLE_UNSUPPORTED_PROTOCOL: return "Adresse nicht unterstützt (nur http und https)";
    case CURLE_SSL_CONNECT_ERROR: return "sichere Verbindung fehlgeschlagen";
    case CURLE_PEER_FAILED_VERIFICATION: return "Zertifikat des Servers ungültig";
    case CURLE_SSL_CACERT_BADFILE: return "Zertifikate nicht lesbar";
    case CURLE_GOT_NOTHING: return "leere Antwort";
    case CURLE_WEIRD_SERVER_REPLY: return "unverständliche Antwort";
    case CURLE_SEND_ERROR: return "Senden fehlgeschlagen";
    case CURLE_RECV_ERROR: return "Empfang fehlgeschlagen";
    case CURLE_PARTIAL_FILE: return "Antwort unvollständig";
    case CURLE_TOO_MANY_REDIRECTS: return "zu viele Weiterleitungen";
    case CURLE_BAD_CONTENT_ENCODING: return "Antwort nicht lesbar";
    case CURLE_OUT_OF_MEMORY: return "zu wenig Arbeitsspeicher";
    case CURLE_WRITE_ERROR: return "Schreiben fehlgeschlagen";
    case CURLE_ABORTED_BY_CALLBACK: return "abgebrochen";
    case CURLE_FAILED_INIT: return "HTTP-Client nicht verfügbar";
    // Keeps the number so that an unlisted code can still be identified.
    default: return "Übertragungsfehler " + std::to_string(curl_code);
  }
}

// These agents differ only in their limits, and each call builds one with its own connection
// share.
HttpAgent make_http_agent() { return HttpAgent(kHttpAgent); }
HttpAgent make_meeting_agent() { return HttpAgent(kMeetingAgent); }
HttpAgent make_relay_agent() { return HttpAgent(kRelayAgent); }

}  // namespace brunvalder::web
