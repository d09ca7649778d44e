// The map of the menu's choice, the preview key and the preview picture.
#include <gtest/gtest.h>

#include <limits>

#include "maps/maps.h"
#include "maps/preview.h"
#include "ui/map_preview.h"

namespace brunvalder::ui {
namespace {

// The four colours are packed with red in the lowest byte, then green, blue, and an opaque alpha
// of 255 on top. The pixel comparisons below are exact, so a change to a drawing colour must be
// made here too.
constexpr uint32_t kBackground = 9 | 11 << 8 | 17 << 16 | 0xFFu << 24;
constexpr uint32_t kGrid = 17 | 21 << 8 | 32 << 16 | 0xFFu << 24;
constexpr uint32_t kFrame = 190 | 105 << 8 | 30 << 16 | 0xFFu << 24;
constexpr uint32_t kGold = 255 | 198 << 8 | 90 << 16 | 0xFFu << 24;

TEST(SelectedMap, TheChosenEntryAtTheChosenSize) {
  const auto maps = maps::builtin_maps();
  UiState ui;
  ui.map_index = 3;
  EXPECT_EQ(selected_map(ui, maps), maps[3]);
  ui.map_index = 99;
  EXPECT_EQ(selected_map(ui, maps), maps[0]) << "past the list: the first built-in map";
  EXPECT_EQ(selected_map(ui, {}), maps[0]);
  ui.map_index = 0;
  // The tolerance is measured from the effective size. A chosen size 0.4 away returns the map
  // untouched, equal in every compared field, where scaling it would yield a different map.
  const float own = maps[0].effective_half_size();
  ui.map_size = own + 0.4f;
  EXPECT_EQ(selected_map(ui, maps), maps[0]) << "within 0.5 of its own size";
  ui.map_size = 560.0f;
  EXPECT_EQ(selected_map(ui, maps), maps::scale_map(maps[0], 560.0f));
}

TEST(PreviewKey, NameSizeAndTextHash) {
  const auto maps = maps::builtin_maps();
  EXPECT_EQ(preview_key(std::nullopt), "-");
  const std::string key = preview_key(maps[0]);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test. The
  // size part is spelled out only when the map has no size of its own above 1; such a map counts
  // as 300.
  EXPECT_EQ(key.rfind(maps[0].name + "|" + (maps[0].half_size > 1 ? "" : "300|"), 0), 0u) << key;
  maps::MapDef unsized = maps[0];
  unsized.half_size = 0.0f;
  // The 5 is the length of "|300|", so the comparison stops just before the hash.
  EXPECT_EQ(preview_key(unsized).substr(0, maps[0].name.size() + 5), maps[0].name + "|300|");
  EXPECT_NE(preview_key(maps::scale_map(maps[0], 420.0f)), key) << "another size, another key";
  maps::MapDef moved = maps[0];
  // Name and size stay the same here, so only the hash of the map's text can make the keys differ.
  moved.gold_fields[0].x += 10.0f;
  EXPECT_NE(preview_key(moved), key) << "another content, another key";
  EXPECT_EQ(preview_key(maps::builtin_maps()[0]), key) << "equal maps, equal keys";
  maps::MapDef empty;
  empty.name = "Leer";
  // FNV-1a 64 of the empty map's text, written in decimal.
  const std::string text = maps::map_to_text(empty);
  // The hash relies on unsigned 64-bit wrap-around and on the order of xor first, multiply second.
  // Reading each byte as unsigned char keeps bytes above 127 from being sign-extended into the
  // upper bits.
  uint64_t h = 14695981039346656037ULL;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ULL;
  EXPECT_EQ(preview_key(empty), "Leer|300|" + std::to_string(h));
}

TEST(PreviewPicture, BackgroundGridFrameAndFields) {
  const std::vector<uint32_t> none = maps::render_map_preview(nullptr, 176);
  ASSERT_EQ(none.size(), 176u * 176u);
  // ASSERT stops at the first wrong pixel; EXPECT could report up to 30976 of them.
  for (uint32_t p : none) ASSERT_EQ(p, kBackground) << "no map: the plain background";

  maps::MapDef m;
  m.half_size = 300.0f;
  const auto px = maps::render_map_preview(&m, 176);
  // The picture is stored row by row, so the row is multiplied by the width. The arguments come as
  // column first, then row.
  auto at = [&](const std::vector<uint32_t>& v, uint32_t col, uint32_t row) { return v[size_t(row) * 176 + col]; };
  // The outermost pixel on all four sides must be frame, corners included, even where a grid line
  // meets the edge.
  for (uint32_t i = 0; i < 176; ++i) {
    EXPECT_EQ(at(px, i, 0), kFrame);
    EXPECT_EQ(at(px, 0, i), kFrame);
    EXPECT_EQ(at(px, i, 175), kFrame);
    EXPECT_EQ(at(px, 175, i), kFrame);
  }
  // Seven grid lines each way at −300 … 300: rows whose centre lies just past a multiple of 100.
  uint32_t grid_rows = 0;
  // At 170 pixels for 600 units the lines fall near 3, 31.3, 59.7, 88, 116.3, 144.7 and 173.
  // Columns 40 and 41 lie between two vertical lines, so a row counts only if a horizontal line
  // runs through it. Rows 0 and 175 are left out because they belong to the frame.
  for (uint32_t row = 1; row < 175; ++row) grid_rows += at(px, 40, row) == kGrid && at(px, 41, row) == kGrid;
  EXPECT_EQ(grid_rows, 7u);
  EXPECT_EQ(at(px, 88, 88), kGrid) << "the lines through the centre";
  // 70 lies between the lines at 59.7 and 88 in both directions.
  EXPECT_EQ(at(px, 70, 70), kBackground);

  // A rich field gets a ring, a small one a dot, whatever its ring flag.
  m.gold_fields = {{-150, 0, 8, 2000, true}, {150, 0, 1, 100, true}};
  const auto fields = maps::render_map_preview(&m, 176);
  // The map's 600 units cover 170 of the 176 pixels, which leaves a margin of 3 on each side, and
  // 88 is the centre.
  const float o = 170.0f / 600.0f;
  // -150 units become -42.5 pixels, so the rich field sits at 45.5 and is read at column 45; the
  // small one sits at 130.5 and is read at column 130.
  const uint32_t rich_col = uint32_t(-150 * o + 88), small_col = uint32_t(150 * o + 88);
  // Row 88 carries the middle grid line, so finding the background colour here shows that the hole
  // is painted over the grid and is not merely left undrawn.
  EXPECT_EQ(at(fields, rich_col, 88), kBackground) << "the ring's hole";
  EXPECT_EQ(at(fields, rich_col + 3, 88), kGold) << "the ring";
  EXPECT_EQ(at(fields, small_col, 88), kGold) << "a radius of 3 or less gets no ring";
}

TEST(PreviewPicture, LakesSwampsAndHugeMapsFromALobby) {
  maps::MapDef m;
  m.water = {{0, 0, 0, 0, 30}};  // a lake: two discs at one point
  m.swamps = {{-200, -200, 60}};
  const auto px = maps::render_map_preview(&m, 176);
  // The centre is also where two grid lines cross, so the lake has to be drawn after the grid to
  // give the pure water colour.
  const uint32_t water = px[88 * 176 + 88];
  EXPECT_EQ(water, 50u | 120u << 8 | 200u << 16 | 0xFFu << 24);
  // The sum is worked out in int before the cast: -34000 / 600 truncates to -56, plus 88 gives 32
  // for row and column. The map has no size set, and the 600 follows from the default half size of
  // 300.
  const uint32_t swamp = px[size_t(-200 * 170 / 600 + 88) * 176 + (-200 * 170 / 600 + 88)];
  // The shift picks the green byte. The background's green is 11, so a value above 150 can only
  // come from the swamp.
  EXPECT_GT((swamp >> 8) & 0xFF, 150u) << "tinted toward the swamp green";

  // Absurd sizes and positions draw without end and without a crash.
  for (float h : {1e30f, std::numeric_limits<float>::max(), 2.0f}) {
    maps::MapDef huge = maps::builtin_maps()[1];
    huge = maps::scale_map(huge, h);
    // The ends are so far apart that their difference, 6e38, exceeds the largest float and becomes
    // infinite. The drawing has to cope with that for loop bounds as well as for lengths.
    huge.water.push_back({-3e38f, -3e38f, 3e38f, 3e38f, 5});
    huge.walls.push_back({-1e38f, 0, 1e38f, 0, 5});
    const auto p = maps::render_map_preview(&huge, 176);
    EXPECT_EQ(p.size(), 176u * 176u);
    EXPECT_EQ(p[0], kFrame);
  }
}

TEST(ShownMap, AClientSeesTheHostsMapAtTheHostsSize) {
  const auto maps = maps::builtin_maps();
  UiState ui;
  net::Net net;
  net.mode = net_mode::ClientLobby;
  net.own_slot = 1;
  struct Case {
    std::string lobby_map;
    std::optional<float> half_size;  // none: no map
  };
  // This is the size expected whenever the text after the bar gives no usable one.
  const float own = maps[2].effective_half_size();
  // The host sends the name, then a bar and the half size. A missing, non-numeric or nan size
  // falls back to the map's own, and so does one within 0.5 of it, as with own + 0.3. 1e30 is a
  // readable number and is taken as it is. An unknown name gives no map at all.
  const Case cases[] = {
      {maps[2].name + "|420", 420.0f},
      {maps[2].name, own},
      {maps[2].name + "|Riesig", own},
      {maps[2].name + "|" + std::to_string(own + 0.3f), own},
      {maps[2].name + "|nan", own},
      {maps[2].name + "|1e30", 1e30f},
      {"Keine solche Karte|300", std::nullopt},
  };
  for (const auto& c : cases) {
    net.lobby_map = c.lobby_map;
    const auto shown = shown_map(ui, net, maps);
    // This must be an ASSERT, because the next check dereferences the expected size as soon as a
    // map is shown.
    ASSERT_EQ(shown.has_value(), c.half_size.has_value()) << c.lobby_map;
    if (shown) EXPECT_EQ(shown->effective_half_size(), *c.half_size) << c.lobby_map;
    // The line shows the host's name for the map even when no such map exists here. Without a bar,
    // find returns npos and substr keeps the whole text.
    const MapLine line = map_line(ui, net, maps);
    EXPECT_EQ(line.name, c.lobby_map.substr(0, c.lobby_map.find('|')));
  }
  // The lobby text is still the unknown name from the last case, so the first map can only come
  // from the player's own choice.
  net.own_slot.reset();  // not yet placed: the own choice
  EXPECT_EQ(shown_map(ui, net, maps), maps[0]);
}

}  // namespace
}  // namespace brunvalder::ui
