// The writer rules of "spieldaten.json".
#include <cmath>
#include <cstdio>

#include "util/numeric.h"
#include "webexport/webexport.h"

namespace brunvalder::webexport {

std::string json_quote(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += c;  // bytes of multi-byte characters are all >= 0x80
    }
  }
  out += '"';
  return out;
}

std::string json_number(float x) {
  const float r = round_away(x);
  // Whole numbers without a point; +0.0 turns a negative zero into "0".
  if (std::fabs(x - r) < 0.001f) return fixed_text(static_cast<double>(r) + 0.0, 0);
  return fixed_text(static_cast<double>(x), 2);
}

}  // namespace brunvalder::webexport
