// Readers of the meeting point's replies, and the tag its online list shows.
#include "lobbychat/lobbychat.h"
#include "updater/updater.h"
#include "util/numeric.h"
#include "util/utf8.h"
#include "web/digest.h"

namespace brunvalder::lobbychat {

namespace {

// Turns the line-based text replies of the meeting point into structs, and hashes a client id into
// the tag for the online list. Both readers offer each line to read_count_line first and split it
// at tabs only if it is not a count line. A line that does not fit is skipped on its own, so the
// records around it survive.
constexpr std::string_view kCountPrefix = "online=";

// A count line sets the count, or clears it when its number does not read.
bool read_count_line(std::string_view line, std::optional<uint32_t>& online) {
  if (!line.starts_with(kCountPrefix)) return false;
  // An unreadable number still returns true, so the line is not tried as a record afterwards.
  online = parse_plus_u32(utf8::trim(line.substr(kCountPrefix.size())));
  return true;
}

}  // namespace

MeetingReply parse_line_records(std::string_view text) {
  MeetingReply reply;
  updater::LineReader reader(text);
  while (auto line = reader.next_line()) {
    if (read_count_line(*line, reply.online)) continue;
    std::string_view fields[4];
    std::string_view rest = *line;
    bool four = true;
    // Only the first three tabs split, so the last field keeps later ones: "7\tx\tAnna\ta\tb"
    // yields id 7, "Anna" and "a\tb".
    for (int i = 0; i < 3; ++i) {
      const size_t tab = rest.find('\t');
      if (tab == std::string_view::npos) {
        four = false;
        break;
      }
      fields[i] = rest.substr(0, tab);
      rest.remove_prefix(tab + 1);
    }
    if (!four) continue;
    fields[3] = rest;
    const auto id = parse_plus_u64(fields[0]);
    if (!id) continue;
    reply.lines.push_back({std::string(fields[2]), std::string(fields[3]), *id});
  }
  return reply;
}

WhoList parse_who_reply(std::string_view text) {
  WhoList who;
  updater::LineReader reader(text);
  while (auto line = reader.next_line()) {
    if (read_count_line(*line, who.online)) continue;
    std::vector<std::string_view> fields;
    std::string_view rest = *line;
    for (;;) {
      const size_t tab = rest.find('\t');
      // At the last field tab is npos and substr takes the whole rest, so it is stored before the
      // loop ends. Fields beyond the third are ignored.
      fields.push_back(rest.substr(0, tab));
      if (tab == std::string_view::npos) break;
      rest.remove_prefix(tab + 1);
    }
    if (fields.size() < 3) continue;
    const std::string_view name = utf8::trim(fields[0]);
    if (name.empty()) continue;
    who.players.push_back({std::string(name), std::string(utf8::trim(fields[1])), std::string(utf8::trim(fields[2]))});
  }
  return who;
}

std::string presence_tag(std::string_view client_id) { return web::sha256_hex(client_id); }

}  // namespace brunvalder::lobbychat
