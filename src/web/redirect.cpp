// The agent's rules for following a redirection.
#include "web/redirect.h"

#include <curl/curl.h>

#include <charconv>
#include <memory>

namespace brunvalder::web::detail {

namespace {

// Decides the next step of a redirected request from its arguments alone. follow parses the target
// with origin_of and refuses it unless the scheme is http or https. It then compares servers if
// the request carries data, and only after that works out the new method and body. A refusal
// returns a text and no hop.
std::string lower_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::optional<std::string> part(CURLU* url, CURLUPart which, unsigned flags) {
  char* value = nullptr;
  if (curl_url_get(url, which, &value, flags) != CURLUE_OK || !value) return std::nullopt;
  std::string out(value);
  curl_free(value);
  return out;
}

}  // namespace

std::optional<Origin> origin_of(const std::string& url) {
  const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), &curl_url_cleanup);
  // A URL without a scheme is read as libcurl reads it when asked for it.
  constexpr unsigned kFlags = CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME;
  if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), kFlags) != CURLUE_OK) return std::nullopt;
  const auto scheme = part(u.get(), CURLUPART_SCHEME, 0);
  const auto host = part(u.get(), CURLUPART_HOST, 0);
  // CURLU_DEFAULT_PORT fills in the scheme's port, so an https URL without a port equals the same
  // one with 443.
  const auto port = part(u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme || !host || !port) return std::nullopt;
  Origin o{lower_ascii(*scheme), lower_ascii(*host), 0};
  const auto r = std::from_chars(port->data(), port->data() + port->size(), o.port);
  if (r.ec != std::errc() || r.ptr != port->data() + port->size()) return std::nullopt;
  return o;
}

bool carries_own_data(const HttpRequest& request) { return !request.headers.empty() || !request.body.empty(); }

NextHop follow(const HttpRequest& request, const Hop& from, long status, const std::string& target) {
  const std::optional<Origin> to = origin_of(target);
  if (!to || (to->scheme != "http" && to->scheme != "https")) return {std::nullopt, std::string(kSchemeRedirect)};
  // The test looks at the original request, not at the hop. A POST that has already become a GET
  // without a body therefore still stays on its server.
  if (carries_own_data(request)) {
    const std::optional<Origin> here = origin_of(from.url);
    if (!here || *here != *to) return {std::nullopt, std::string(kForeignRedirect)};
  }
  Hop next{target, from.method, from.body};
  // Other statuses keep method and body: a POST answered with 307 stays a POST, with 302 it goes
  // on as a GET. Once false, the body flag is carried along from hop to hop.
  const bool to_get = ((status == 301 || status == 302) && from.method == "POST") ||
                      (status == 303 && from.method != "GET" && from.method != "HEAD");
  if (to_get) {
    next.method = "GET";
    next.body = false;
  }
  return {std::move(next), {}};
}

}  // namespace brunvalder::web::detail
