// Where the agent may follow a redirection. A request that carries data for
// its server alone (a header of its own, a body) is followed only within the
// server it was made to, so that a token or a form never reaches another
// host; other requests go wherever http or https takes them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "web/web.h"

namespace brunvalder::web::detail {

// The server a URL names: scheme and host in lower case, the port filled in
// from the scheme when the URL has none.
struct Origin {
  std::string scheme;
  std::string host;
  long port = 0;
  friend bool operator==(const Origin&, const Origin&) = default;
};
std::optional<Origin> origin_of(const std::string& url);

// Headers of its own or a body: what must stay with its server.
bool carries_own_data(const HttpRequest& request);

// One step of a redirected request.
struct Hop {
  std::string url;
  std::string method = "GET";
  bool body = true;  // false once a redirection has turned it into a GET
};

// The next step after a reply with `status` and a Location that resolves to
// `target`, or the German reason why it is not taken. Methods change as
// browsers and libcurl change them: 301 and 302 turn a POST into a GET, 303
// turns anything but HEAD into a GET; the body goes with the change.
struct NextHop {
  std::optional<Hop> hop;
  std::string refusal;
};
NextHop follow(const HttpRequest& request, const Hop& from, long status, const std::string& target);

inline constexpr std::string_view kForeignRedirect = "Weiterleitung zu einem anderen Server abgelehnt";
inline constexpr std::string_view kSchemeRedirect = "Adresse nicht unterstützt (nur http und https)";

}  // namespace brunvalder::web::detail
