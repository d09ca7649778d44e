// The internet lobby list reply: any bytes are read; every game has a 16-byte
// room and fields without TABs or line ends, and written back as list lines
// the games read the same.
#include "fuzz_check.h"
#include "online/online.h"
#include "util/utf8.h"

using namespace brunvalder;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto games = online::parse_lobby_list(bvfuzz::text_of(data, size));
  std::string again;
  bool writable = true;
  for (const auto& g : games) {
    BV_FUZZ_CHECK(g.room.size() == 16, "rooms are 16 bytes");
    for (const std::string* f : {&g.room, &g.name, &g.map, &g.version})
      BV_FUZZ_CHECK(f->find_first_of("\t\n") == std::string::npos, "fields hold no separators");
    BV_FUZZ_CHECK(utf8::trim(g.version) == g.version, "the version is trimmed");
    // A carriage return at a line's end would be read as part of the line end.
    for (const std::string* f : {&g.room, &g.name, &g.map}) writable &= f->empty() || f->back() != '\r';
    again += "x\t" + g.room + "\t" + g.name + "\t" + g.map + "\t" + std::to_string(g.players) + "\t" +
             std::to_string(g.max_players) + "\t" + g.version + "\n";
  }
  if (!writable) return 0;
  const auto back = online::parse_lobby_list(again);
  BV_FUZZ_CHECK(back.size() == games.size(), "every game reads back");
  for (size_t i = 0; i < back.size(); ++i)
    BV_FUZZ_CHECK(back[i].room == games[i].room && back[i].name == games[i].name && back[i].map == games[i].map &&
                      back[i].version == games[i].version && back[i].players == games[i].players &&
                      back[i].max_players == games[i].max_players,
                  "a game reads back the same");
  return 0;
}
