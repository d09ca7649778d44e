// The server address, request bodies and the texts of failed requests.
#include <cstdlib>
#include <iterator>

#include "util/utf8.h"
#include "util/version.h"
#include "web/web.h"

namespace brunvalder::web {

// Turns environment values, request parts and failures into the strings that the web code sends or
// shows. A form passes from post_form through form_encode and percent_encode into post. A failure
// passes from http_error_text to status_reason, which tries the reply's own words before the
// table. No state is kept between calls.
std::optional<std::string> env_text(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !utf8::valid(value)) return std::nullopt;
  return std::string(value);
}

std::string server_base_url() {
  // The default replaces only an unset or invalid value. A value made of slashes alone ends up
  // empty after the loop below.
  std::string base = env_text(kServerVar).value_or(std::string(kDefaultServer));
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

std::string user_agent() { return "Brunvalder/" + std::string(VERSION); }

std::string percent_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // char may be signed, and a negative value would break the table index below. As unsigned
    // bytes, "ü" becomes "%C3%BC"; a blank becomes "%20", not "+".
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~';
    if (plain) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::string form_encode(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string out;
  for (const auto& [key, value] : pairs) {
    // Testing out is enough to find the first pair, because even an empty key and value leave a
    // "=" behind.
    if (!out.empty()) out.push_back('&');
    out += percent_encode(key);
    out.push_back('=');
    out += percent_encode(value);
  }
  return out;
}

HttpRequest HttpRequest::get(std::string url) {
  HttpRequest r;
  r.url = std::move(url);
  return r;
}

HttpRequest HttpRequest::post(std::string url, std::string body, std::string content_type) {
  HttpRequest r;
  r.method = "POST";
  r.url = std::move(url);
  // This header alone makes carries_own_data true, so a POST follows redirections only within its
  // server even when its body is empty.
  r.headers.push_back({"Content-Type", std::move(content_type)});
  r.body = std::move(body);
  return r;
}

HttpRequest HttpRequest::post_form(std::string url, const std::vector<std::pair<std::string, std::string>>& pairs) {
  return post(std::move(url), form_encode(pairs), "application/x-www-form-urlencoded");
}

// The result points into the caller's bytes and is good only as long as they are.
std::string_view text_or_empty(std::string_view body) { return utf8::valid(body) ? body : std::string_view(); }

std::string error_reason(std::string_view body) {
  std::string_view reason = utf8::trim(body);
  constexpr std::string_view kPrefix = "fehler=";
  while (reason.starts_with(kPrefix)) reason.remove_prefix(kPrefix.size());
  return std::string(reason);
}

namespace {

// What an error status says when its reply gives no reason.
struct StatusWords {
  long status;
  std::string_view words;
};
constexpr StatusWords kStatusWords[] = {
    {400, "ungültige Anfrage"},
    {401, "nicht angemeldet"},
    {403, "Zugriff verweigert"},
    {404, "nicht gefunden"},
    {408, "Zeitüberschreitung beim Server"},
    {413, "Anfrage zu groß"},
    {429, "zu viele Anfragen"},
    {500, "interner Serverfehler"},
    {502, "fehlerhaftes Gateway"},
    {503, "Dienst nicht verfügbar"},
    {504, "Gateway-Zeitüberschreitung"},
};
// Adding or removing a row fails to compile until this count is changed too.
static_assert(std::size(kStatusWords) == 11);

}  // namespace

std::string status_reason(long status, std::string_view body) {
  std::string reason = error_reason(text_or_empty(body));
  if (!utf8::trim(reason).empty()) return reason;
  for (const StatusWords& w : kStatusWords)
    if (w.status == status) return std::string(w.words);
  // Statuses outside the table still get words: 507 gives "Serverfehler", 418 gives "Anfrage
  // abgelehnt".
  return status >= 500 ? "Serverfehler" : "Anfrage abgelehnt";
}

std::string http_error_text(const HttpFailure& failure) {
  if (failure.kind != HttpFailure::Kind::Status) return failure.text;
  // A 404 with an empty body reads "nicht gefunden (404)"; a 409 with the body "fehler=Raum voll"
  // reads "Raum voll (409)".
  return status_reason(failure.status, failure.body) + " (" + std::to_string(failure.status) + ")";
}

}  // namespace brunvalder::web
