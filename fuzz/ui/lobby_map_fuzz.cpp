// The host's lobby map text "{name}|{half size}" as a client in the lobby
// takes it from a LOBBY message and the set-up shows it: the map line's name
// is one line of at most 40 characters with nothing that hides or turns
// text around, its size is a finite number, and the map shown for it holds
// finite numbers. A text the host writes for a clean name and a size reads
// back as that name and that size.
//
// Input: byte 0 bit 0 clear: the rest is the text as a hostile host sends
// it; set: bytes 1-4 are a half size (f32) and the rest a map name, which
// the host writes as its lobby map text.
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "net/step_input.h"
#include "net_proto/lobby.h"
#include "ui/map_preview.h"
#include "ui/setup_texts.h"
#include "ui/ui_state.h"
#include "util/numeric.h"
#include "util/utf8.h"

using namespace brunvalder;

namespace {

// What no shown name may hold: C0 and C1 controls, DEL, and the
// bidirectional marks, embeddings, overrides and isolates.
bool hidden(char32_t c) {
  return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x061c || c == 0x200e || c == 0x200f ||
         (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

bool finite_map(const maps::MapDef& m) {
  bool ok = bvfuzz::finite({m.half_size});
  for (const auto& p : m.starts) ok = ok && bvfuzz::finite({p.x, p.z});
  for (const auto& g : m.gold_fields) ok = ok && bvfuzz::finite({g.x, g.z, g.amount});
  for (const auto& o : m.oil_sources) ok = ok && bvfuzz::finite({o.x, o.z, o.amount});
  for (const auto& w : m.walls) ok = ok && bvfuzz::finite({w.x0, w.z0, w.x1, w.z1, w.thickness});
  for (const auto& w : m.water) ok = ok && bvfuzz::finite({w.x0, w.z0, w.x1, w.z1, w.width});
  for (const auto& c : m.swamps) ok = ok && bvfuzz::finite({c.x, c.z, c.r});
  for (const auto& c : m.moors) ok = ok && bvfuzz::finite({c.x, c.z, c.r});
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool written = data[0] & 1;
  std::string name;
  float half = 0.0f;
  std::string text;
  if (written) {
    if (size < 5) return 0;
    uint32_t bits = 0;
    std::memcpy(&bits, data + 1, 4);
    half = std::bit_cast<float>(bits);
    name.assign(reinterpret_cast<const char*>(data + 5), size - 5);
    text = net::lobby_map_text(name, half);
  } else {
    text.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  }

  bvfuzz::Session s;
  s.connect_to_host();
  s.net.mode = net_mode::ClientLobby;
  s.events.send(net::event::Data{0, net::encode_message(net::msg::Lobby{1, net::default_lobby_slots(), text})});
  s.step();
  BV_FUZZ_CHECK(s.net.client_view(), "the client sits in the host's lobby");

  ui::UiState ui;
  const ui::MapLine line = ui::map_line(ui, s.net, s.maps.maps);
  BV_FUZZ_CHECK(utf8::valid(line.name), "the shown name is UTF-8");
  const std::u32string chars = utf8::decode(line.name);
  BV_FUZZ_CHECK(!chars.empty() && chars.size() <= maps::kMaxNameChars, "a shown name of 1 to 40 characters");
  for (char32_t c : chars) BV_FUZZ_CHECK(!hidden(c), "a shown name hides nothing and turns nothing around");
  BV_FUZZ_CHECK(std::isfinite(line.shown_size) && std::isfinite(line.list_size), "the sizes are numbers");
  if (const auto shown = ui::shown_map(ui, s.net, s.maps.maps))
    BV_FUZZ_CHECK(finite_map(*shown), "the map shown for it holds finite numbers");
  BV_FUZZ_CHECK(ui::preview_key(ui::shown_map(ui, s.net, s.maps.maps)).size() < 4096, "a short preview key");

  if (written) {
    // A clean name (one line, trimmed, short, without a bar) reads back as
    // it was written, and so does the size the host writes for its map.
    const std::u32string wanted = utf8::decode(name);
    const bool clean = utf8::valid(name) && !name.empty() && utf8::trim(name) == name &&
                       name.find('|') == std::string::npos && wanted.size() <= maps::kMaxNameChars &&
                       std::none_of(wanted.begin(), wanted.end(), hidden);
    if (clean) BV_FUZZ_CHECK(line.name == name, "a clean name reads back");
    const float written_size = half > 1.0f ? half : 300.0f;
    if (clean && std::isfinite(written_size))
      BV_FUZZ_CHECK(line.shown_size == std::nearbyint(written_size), "the size reads back");
  }
  return 0;
}
