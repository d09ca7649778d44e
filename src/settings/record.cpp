// Settings defaults and the player-name filter.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "settings/settings.h"
#include "util/utf8.h"

namespace brunvalder::settings {

namespace {

// The account name: $USERNAME, else $USER, else the password database.
std::optional<std::string> account_name() {
  // An empty variable is skipped like an unset one, so the next source gets its turn.
  for (const char* var : {"USERNAME", "USER"}) {
    const char* v = std::getenv(var);
    if (v && *v) return std::string(v);
  }
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd pw{};
  passwd* found = nullptr;
  // getpwuid_r returns 0 and leaves found null when the user has no entry, so both are checked.
  if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
      found->pw_name && *found->pw_name) {
    return std::string(found->pw_name);
  }
  return std::nullopt;
}

}  // namespace

bool is_name_char(char32_t c) {
  return utf8::is_alnum(c) || c == U' ' || c == U'-' || c == U'.' || c == U'_';
}

// Keeps the allowed characters in order and stops after kNameMaxChars characters, not bytes.
// Trimming comes last, so outer spaces count towards the limit and the result can be shorter or
// empty.
std::string sanitize_name(std::string_view text) {
  std::string kept;
  size_t count = 0;
  for (size_t i = 0; i < text.size() && count < kNameMaxChars;) {
    char32_t c = utf8::next(text, i);
    if (c == U'\uFFFD' || !is_name_char(c)) continue;
    utf8::append(kept, c);
    ++count;
  }
  return std::string(utf8::trim(kept));
}

std::string default_name() {
  auto account = account_name();
  // Checked before filtering, so an account name with broken bytes is replaced whole instead of
  // kept in fragments.
  if (!account || !utf8::valid(*account)) return kDefaultName;
  std::string name = sanitize_name(*account);
  return name.empty() ? std::string(kDefaultName) : name;
}

Settings Settings::defaults() {
  Settings s;
  s.name = default_name();
  return s;
}

}  // namespace brunvalder::settings
