// Ping and read replies of the meeting point: any bytes are read; chat lines
// hold no line ends, and written back the lines and the count read the same.
#include "fuzz_check.h"
#include "lobbychat/lobbychat.h"

using namespace brunvalder::lobbychat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const MeetingReply r = parse_line_records(bvfuzz::text_of(data, size));
  std::string again;
  bool writable = true;
  for (const auto& l : r.lines) {
    BV_FUZZ_CHECK(l.name.find_first_of("\t\n") == std::string::npos, "a name holds no separators");
    BV_FUZZ_CHECK(l.text.find('\n') == std::string::npos, "a text is one line");
    writable &= l.text.empty() || l.text.back() != '\r';
    again += std::to_string(l.id) + "\t\t" + l.name + "\t" + l.text + "\n";
  }
  if (r.online) again += "online=" + std::to_string(*r.online) + "\n";
  if (!writable) return 0;
  const MeetingReply back = parse_line_records(again);
  BV_FUZZ_CHECK(back.lines == r.lines, "the lines read back the same");
  BV_FUZZ_CHECK(back.online == r.online, "the count reads back the same");
  return 0;
}
