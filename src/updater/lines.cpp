// Key/value lines: the rule shared by the online manifest and "update.txt".
#include "updater/updater.h"
#include "util/utf8.h"

namespace brunvalder::updater {

// Cuts a text into lines and turns those into key/value pairs, from which an update description is
// filled. Work is pulled from the far end: parse_update_description asks parse_key_value_line for
// a pair, which calls next_line until a line holds '='. The reader's pos_ is the shared state, so
// each call goes on where the last one stopped.
std::optional<std::string_view> LineReader::next_line() {
  if (pos_ >= text_.size()) return std::nullopt;
  size_t end = text_.find('\n', pos_);
  std::string_view line;
  if (end == std::string_view::npos) {
    line = text_.substr(pos_);
    pos_ = text_.size();
  } else {
    line = text_.substr(pos_, end - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // For "a\n" this sets pos_ to 2, the size of the text, so the next call ends and no empty line
    // follows the last line feed.
    pos_ = end + 1;
  }
  return line;
}

std::optional<KeyValue> parse_key_value_line(LineReader& reader) {
  while (auto line = reader.next_line()) {
    // Only the first '=' splits the line: "notes=a=b" gives the key "notes" and the value "a=b".
    size_t eq = line->find('=');
    if (eq == std::string_view::npos) continue;
    return KeyValue{std::string(utf8::trim(line->substr(0, eq))),
                    std::string(utf8::trim(line->substr(eq + 1)))};
  }
  return std::nullopt;
}

UpdateDescription parse_update_description(std::string_view text) {
  UpdateDescription d;
  LineReader reader(text);
  while (auto kv = parse_key_value_line(reader)) {
    if (kv->key == "version") {
      d.version = std::move(kv->value);
    } else if (kv->key == "notes" || kv->key == "hinweise") {
      d.notes = std::move(kv->value);
    } else if (kv->key == "platform" || kv->key == "plattform") {
      // Lower-cased here because the package scan compares it with PLATFORM character by
      // character.
      d.platform = utf8::lower(kv->value);
    }
  }
  return d;
}

}  // namespace brunvalder::updater
