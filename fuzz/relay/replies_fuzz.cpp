// The relay's text replies, each against its rule written out here once
// more: the value of a key's first "key = value" line, a peer number (an
// optional "+", then only digits, at most 65535) and the player's line for
// a failed call ("{reason} ({status})", the reason the trimmed body without
// its leading "fehler=" prefixes, no body when it is not UTF-8; words for the
// status when that leaves nothing).
//
// Input: byte 0 picks the key (or takes it from the text up to the first
// NUL), bytes 1-2 a status, the rest is the text.
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "relay/relay.h"
#include "util/utf8.h"
#include "web/web.h"

using namespace brunvalder;

namespace {

// The rule for a value: split at line feeds; the first line with "=" whose
// trimmed text before it is the key gives its trimmed text after it.
std::optional<std::string> value_by_rule(std::string_view text, std::string_view key) {
  size_t start = 0;
  for (;;) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    const size_t eq = line.find('=');
    if (eq != std::string_view::npos && utf8::trim(line.substr(0, eq)) == key)
      return std::string(utf8::trim(line.substr(eq + 1)));
    if (end == text.size()) return std::nullopt;
    start = end + 1;
  }
}

// The rule for a peer number, digit by digit.
std::optional<uint16_t> peer_by_rule(std::string_view t) {
  size_t i = t.starts_with('+') ? 1 : 0;
  if (i == t.size()) return std::nullopt;
  uint32_t v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    v = v * 10 + static_cast<uint32_t>(t[i] - '0');
    if (v > 65535) return std::nullopt;
  }
  return static_cast<uint16_t>(v);
}

std::string reason_by_rule(std::string_view body) {
  if (!utf8::valid(body)) return {};
  std::string_view r = utf8::trim(body);
  while (r.substr(0, 7) == "fehler=") r = r.substr(7);
  return std::string(r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  std::string_view text = bvfuzz::text_of(data + 3, size - 3);
  std::string_view key;
  switch (data[0] % 5) {
    case 0: key = "raum"; break;
    case 1: key = "token"; break;
    case 2: key = "peer"; break;
    case 3: key = "fehler"; break;
    default: {
      const size_t nul = text.find('\0');
      key = text.substr(0, nul);
      text = nul == std::string_view::npos ? std::string_view() : text.substr(nul + 1);
    }
  }

  const std::optional<std::string> value = relay::reply_value(text, key);
  BV_FUZZ_CHECK(value == value_by_rule(text, key), "the first matching line's trimmed value");
  if (value) {
    BV_FUZZ_CHECK(value->find('\n') == std::string::npos, "a value is one line");
    BV_FUZZ_CHECK(utf8::valid(text) ? utf8::trim(*value) == *value : true, "a value is trimmed");
    BV_FUZZ_CHECK(relay::parse_peer_number(*value) == peer_by_rule(*value), "a peer number by its rule");
  }
  BV_FUZZ_CHECK(relay::parse_peer_number(text) == peer_by_rule(text), "a peer number by its rule");

  web::HttpFailure f;
  f.status = 400 + (data[1] | data[2] << 8) % 200;
  f.body = std::string(text);
  f.text = "Verbindung abgelehnt";
  for (const auto kind : {web::HttpFailure::Kind::Status, web::HttpFailure::Kind::Transport,
                          web::HttpFailure::Kind::Read}) {
    f.kind = kind;
    const std::string line = web::http_error_text(f);
    if (kind == web::HttpFailure::Kind::Status) {
      const std::string reason = reason_by_rule(text), code = " (" + std::to_string(f.status) + ")";
      if (!utf8::trim(reason).empty())
        BV_FUZZ_CHECK(line == reason + code, "an error status reads as its reason and code");
      else
        BV_FUZZ_CHECK(line.ends_with(code) && !utf8::trim(line.substr(0, line.size() - code.size())).empty(),
                      "a status without a reason still names a cause");
    } else
      BV_FUZZ_CHECK(line == f.text, "no answer reads as the client's own words");
  }
  return 0;
}
