// Version texts major.minor.patch and their order.
#include "updater/updater.h"
#include "util/numeric.h"
#include "util/utf8.h"

namespace brunvalder::updater {

namespace {

// One part: one optional '+', then ASCII digits only, at most 4294967295.
uint32_t read_part(std::string_view part) { return parse_plus_u32(utf8::trim(part)).value_or(0); }

}  // namespace

Version parse_version(std::string_view text) {
  text = utf8::trim(text);
  uint32_t parts[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    size_t dot = text.find('.');
    parts[i] = read_part(text.substr(0, dot));
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return {parts[0], parts[1], parts[2]};
}

bool is_newer(std::string_view candidate, std::string_view than) {
  return parse_version(candidate) > parse_version(than);
}

}  // namespace brunvalder::updater
