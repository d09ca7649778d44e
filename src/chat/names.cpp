// Names from peers: cleaning, comparing, the host's reserved senders and the
// distinguishing forms.
#include "chat/names.h"

#include <algorithm>

#include "chat/chat.h"
#include "chat/submit.h"
#include "util/check.h"
#include "util/utf8.h"

namespace brunvalder::chat {

namespace {

// Characters that show nothing (zero-width spaces and joiners, direction
// marks, soft hyphens, fillers, variation selectors, tags): a name made
// with them looks like the name without them.
bool invisible(char32_t c) {
  return is_bidi_control(c) || c == 0x00AD || c == 0x034F || c == 0x115F || c == 0x1160 || c == 0x17B4 ||
         c == 0x17B5 || (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200D) ||
         (c >= 0x2060 && c <= 0x2065) || (c >= 0x206A && c <= 0x206F) || c == 0x3164 ||
         (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 || (c >= 0x1D173 && c <= 0x1D17A) ||
         (c >= 0xE0000 && c <= 0xE0FFF);
}

// The name as it shows: control and invisible characters dropped.
std::string visible_name(std::string_view name) {
  std::u32string out;
  for (char32_t c : utf8::decode(name))
    if (!invisible(c) && chat_char(c)) out.push_back(c);
  return utf8::encode(out);
}

}  // namespace

std::string clean_name(std::string_view name, size_t max_chars) {
  return std::string(utf8::trim(clean_chat_text(utf8::trim(name), max_chars)));
}

std::string name_key(std::string_view name) { return utf8::lower(utf8::trim(visible_name(name))); }

bool is_reserved_sender(std::string_view name) {
  const std::string n = name_key(name);
  return n == utf8::lower(kHostSender) || n == utf8::lower(kAdminSender);
}

std::string peer_name(std::string_view name, std::string_view fallback) {
  const std::string cleaned = clean_name(name);
  if (name_key(cleaned).empty()) return std::string(fallback);  // a name that shows nothing
  if (is_reserved_sender(cleaned)) return cleaned + " (" + std::string(fallback) + ")";
  return cleaned;
}

std::string peer_chat_sender(std::string_view name, size_t slot) {
  return peer_name(name, "Spieler " + std::to_string(slot + 1));
}

std::string distinct_name(std::string_view wanted, const std::vector<std::string>& taken, size_t max_chars) {
  std::vector<std::string> keys;
  keys.reserve(taken.size());
  for (const std::string& t : taken) keys.push_back(name_key(t));
  const auto free = [&](const std::string& name) {
    return std::find(keys.begin(), keys.end(), name_key(name)) == keys.end();
  };
  if (free(std::string(wanted))) return std::string(wanted);
  // Each taken name rules out at most one number (the numbers differ in
  // every key), so one of the first taken.size() + 1 is free.
  for (size_t n = 2;; ++n) {
    BV_CHECK(n <= taken.size() + 2, "every numbered form of a name taken");
    const std::string suffix = " (" + std::to_string(n) + ")";
    const size_t room = max_chars > suffix.size() ? max_chars - suffix.size() : 0;
    const std::string name = std::string(utf8::trim(utf8::prefix(wanted, room))) + suffix;
    if (free(name)) return name;
  }
}

}  // namespace brunvalder::chat
