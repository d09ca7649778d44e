// The online update check: the manifest and the worker that fetches it.
#include "online/online.h"
#include "util/numeric.h"
#include "util/utf8.h"
#include "util/version.h"
#include "web/web.h"

namespace brunvalder::online {

namespace {

// Decides whether the server offers a release this program can use. check_for_update fetches the
// manifest, repairs its text with lossy_text and passes it to judge_manifest, which reads the
// lines and then tests file name, digest length and version. The file name is held to a small set
// of characters without separators, because it later names a file in the updates folder.
bool usable_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;  // names that are folders, not files
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// The i-th piece of a value split at every "|" (empty when missing), trimmed.
std::string_view piece(std::string_view value, int i) {
  // Each round cuts off one piece: for "a | b | c" and i = 1, " b | c" remains and "b" is
  // returned.
  for (int k = 0; k < i; ++k) {
    const size_t bar = value.find('|');
    if (bar == std::string_view::npos) return {};
    value.remove_prefix(bar + 1);
  }
  return utf8::trim(value.substr(0, value.find('|')));
}

// Invalid byte sequences become U+FFFD.
std::string lossy_text(std::string_view bytes) {
  if (utf8::valid(bytes)) return std::string(bytes);
  return utf8::encode(utf8::decode(bytes));
}

}  // namespace

std::optional<OnlineUpdate> judge_manifest(std::string_view text) {
  OnlineUpdate u;
  updater::LineReader reader(text);
  while (auto kv = updater::parse_key_value_line(reader)) {
    if (kv->key == "version") {
      u.version = std::move(kv->value);
    } else if (kv->key == PLATFORM) {
      u.file = std::string(piece(kv->value, 0));
      u.sha256 = utf8::lower(piece(kv->value, 1));
      // An unreadable size becomes 0 and doesn't cost the offer.
      u.size = parse_plus_u64(piece(kv->value, 2)).value_or(0);
    } else if (kv->key == "hinweise") {
      u.notes = std::move(kv->value);
    }
  }
  // Tested after the loop, so the keys may come in any order. Without a line for this platform the
  // name is empty and fails here.
  if (!usable_file_name(u.file)) return std::nullopt;
  if (u.sha256.size() != 64) return std::nullopt;
  if (!updater::is_newer(u.version, VERSION)) return std::nullopt;
  return u;
}

void check_for_update(Sender<UpdateCheckResult> tx) {
  web::HttpAgent agent = web::make_http_agent();
  const web::HttpResult r = agent.fetch(web::HttpRequest::get(web::server_base_url() + "/updates/latest.txt"),
                                        web::BodyLimit::fail_over(web::kTextReplyCap));
  if (!r.ok()) {
    tx.send(CheckFailed{r.failure->text});
    return;
  }
  // Refused manifests count as no newer version; CheckFailed is kept for a failed fetch.
  if (auto update = judge_manifest(lossy_text(r.reply.body)))
    tx.send(UpdateAvailable{std::move(*update)});
  else
    tx.send(NoNewerVersion{});
}

}  // namespace brunvalder::online
