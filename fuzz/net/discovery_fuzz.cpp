// LAN discovery: datagrams from any of a few addresses read as beacons, and
// the found-games list kept over frames of any length. The list holds one
// entry per address, in the order first heard; a beacon refreshes its entry
// (payload and time); an entry lives while less than 4 s passed since its
// last beacon; untouched entries keep what they had.
//
// Input: records of [time step in 1/32 s][beacon count, low 2 bits], then per
// beacon [address, low 3 bits][length][length bytes of datagram].
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "net/discovery.h"
#include "util/utf8.h"

using namespace brunvalder;

namespace {

const char* const kAddresses[] = {"192.168.1.2", "192.168.1.3", "10.0.0.1", "::1", "fe80::1", "127.0.0.1",
                                  "192.168.1.20", "1.2.3.4"};

// C0 and C1 control characters and DEL, and the marks, embeddings,
// overrides and isolates of writing direction, which a label never shows.
bool has_control(std::string_view s) {
  const std::u32string chars = utf8::decode(s);
  return std::any_of(chars.begin(), chars.end(), [](char32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
  });
}

void check_beacon(const uint8_t* datagram, size_t n, const std::optional<std::string>& payload) {
  const std::string_view raw(reinterpret_cast<const char*>(datagram), n);
  if (n > net::kMaxBeaconBytes) {
    BV_FUZZ_CHECK(!payload, "a datagram over 256 bytes is dropped");
    return;
  }
  if (!raw.starts_with(net::kBeaconMagic)) {
    BV_FUZZ_CHECK(!payload, "no beacon without the magic");
    return;
  }
  if (!utf8::valid(raw)) {
    if (payload) BV_FUZZ_CHECK(utf8::valid(*payload), "a payload is UTF-8");
    return;
  }
  BV_FUZZ_CHECK(payload.has_value(), "the magic makes a beacon");
  BV_FUZZ_CHECK(utf8::valid(*payload), "a payload is UTF-8");
  BV_FUZZ_CHECK(!has_control(*payload), "a payload shows no control or direction characters");
  const size_t m = net::kBeaconMagic.size();
  if (n == m || raw[m] != '|') {
    BV_FUZZ_CHECK(payload->empty(), "no payload without the bar after the magic");
  } else if (!has_control(raw)) {
    BV_FUZZ_CHECK(*payload == raw.substr(m + 1), "the payload is the text after the bar");
    const std::string sent = net::beacon_text(*payload);
    BV_FUZZ_CHECK(net::beacon_payload(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(sent.data()),
                                                               sent.size())) == payload,
                  "a payload sent again reads the same");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<net::FoundGame> found;
  float now = 1.0f;
  size_t i = 0;
  while (i + 2 <= size) {
    now += data[i] / 32.0f;
    const int count = data[i + 1] & 3;
    i += 2;
    std::vector<net::Beacon> beacons;
    for (int b = 0; b < count && i + 2 <= size; ++b) {
      const char* address = kAddresses[data[i] & 7];
      const size_t n = std::min<size_t>(data[i + 1] + (data[i] & 8 ? 256 : 0), size - i - 2);
      const uint8_t* datagram = data + i + 2;
      i += 2 + n;
      const std::optional<std::string> payload = net::beacon_payload(std::span<const uint8_t>(datagram, n));
      check_beacon(datagram, n, payload);
      if (payload) beacons.push_back({address, *payload});
    }

    const std::vector<net::FoundGame> before = found;
    net::update_found_games(found, beacons, now);

    std::map<std::string, std::string> latest;
    for (const net::Beacon& b : beacons) latest[b.first] = b.second;
    for (const net::FoundGame& g : found) {
      BV_FUZZ_CHECK(std::count_if(found.begin(), found.end(), [&](const net::FoundGame& o) { return o.ip == g.ip; }) == 1,
                    "one entry per address");
      BV_FUZZ_CHECK(now - g.seen < net::kFoundGameLifetime, "an entry lives less than 4 s past its beacon");
      const auto it = latest.find(g.ip);
      if (it != latest.end()) {
        BV_FUZZ_CHECK(g.seen == now, "a beacon refreshes its entry's time");
        BV_FUZZ_CHECK(utf8::valid(g.payload), "a shown label is UTF-8");
      } else {
        const auto old = std::find(before.begin(), before.end(), g);
        BV_FUZZ_CHECK(old != before.end(), "an entry without a beacon is one there before, unchanged");
      }
    }
    for (const auto& heard : latest)
      BV_FUZZ_CHECK(std::any_of(found.begin(), found.end(), [&](const net::FoundGame& g) { return g.ip == heard.first; }),
                    "every address heard now is listed");
    for (const net::FoundGame& g : before)
      if (now - g.seen < net::kFoundGameLifetime)
        BV_FUZZ_CHECK(std::any_of(found.begin(), found.end(), [&](const net::FoundGame& o) { return o.ip == g.ip; }),
                      "an entry stays while it is young");
    // The order in which addresses were first heard.
    size_t at = 0;
    for (const net::FoundGame& g : before) {
      const auto it = std::find_if(found.begin(), found.end(), [&](const net::FoundGame& o) { return o.ip == g.ip; });
      if (it == found.end()) continue;
      BV_FUZZ_CHECK(static_cast<size_t>(it - found.begin()) >= at, "entries keep their order");
      at = static_cast<size_t>(it - found.begin());
    }
  }
  return 0;
}
