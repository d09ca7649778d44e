// Who replies of the meeting point: any bytes are read; every player has a
// name, and all three fields are trimmed and free of separators.
#include "fuzz_check.h"
#include "lobbychat/lobbychat.h"
#include "util/utf8.h"

using namespace brunvalder;
using namespace brunvalder::lobbychat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const WhoList who = parse_who_reply(bvfuzz::text_of(data, size));
  std::string again;
  bool writable = true;
  for (const auto& p : who.players) {
    BV_FUZZ_CHECK(!p.name.empty(), "every player has a name");
    for (const std::string* f : {&p.name, &p.ort, &p.info}) {
      BV_FUZZ_CHECK(utf8::trim(*f) == *f, "fields are trimmed");
      BV_FUZZ_CHECK(f->find_first_of("\t\n") == std::string::npos, "fields hold no separators");
    }
    again += p.name + "\t" + p.ort + "\t" + p.info + "\n";
    writable &= !p.name.starts_with("online=");  // such a line would read as a count
  }
  if (!writable) return 0;
  BV_FUZZ_CHECK(parse_who_reply(again).players == who.players, "the players read back the same");
  return 0;
}
