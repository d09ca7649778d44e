// The map text is a fixed point: what the writer writes reads back to a map
// that writes the same text again. Also the caps of the reader and the check
// that save_map runs on the map as it will be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>

#include "maps/maps.h"
#include "test_support.h"

namespace brunvalder::maps {
namespace {

using testing::parsed;

// write -> read -> write; the second text must equal the first.
void expect_fixed_point(const MapDef& map) {
  // The texts are compared, not the maps: writing rounds and clamps, so the map read back may
  // differ from the one given. From the first text on, nothing may change any more.
  const std::string first = map_to_text(map);
  const auto read = parse_map(first);
  // A failed ASSERT leaves only this helper; the calling test goes on with its next case.
  ASSERT_TRUE(read) << read.error << "\n" << first;
  EXPECT_EQ(map_to_text(*read), first);
}

TEST(MapRoundTrip, WrittenValuesReadBackUnchanged) {
  // Each case alters a fresh two-start map in one respect. The expected line includes its line
  // break, so "groesse=150" can't be found inside a longer number.
  struct Case {
    const char* what;
    std::function<void(MapDef&)> change;
    const char* line;  // a line the first text must hold
  };
  // Sizes are rounded before starts are clamped to 10 inside the edge: 150.4 becomes 150, so a
  // start at 140.4 is written as 140.0; 299.6 becomes 300 and moves 295 to 290. Whether a water
  // piece is a lake is likewise decided on rounded ends: 0.04 is written as 0.0, so a piece of
  // width 5 becomes "see", while one of 3.5 stays a "fluss" with equal ends. Values outside the
  // reader's range are written already clamped, as otherwise the second text would differ from the
  // first.
  const Case cases[] = {
      {"start beyond a rounded size", [](MapDef& m) { m.half_size = 150.4f, m.starts[0] = {140.4f, 0}; },
       "start=140.0,0.0\n"},
      {"size below the reader's minimum", [](MapDef& m) { m.half_size = 1.5f; }, "groesse=150\n"},
      {"size above the reader's maximum", [](MapDef& m) { m.half_size = 900; }, "groesse=700\n"},
      {"start clamped to the default size", [](MapDef& m) { m.half_size = 299.6f, m.starts[0] = {295, -295}; },
       "start=290.0,-290.0\n"},
      {"river with coinciding ends", [](MapDef& m) { m.water = {{0, 0, 0, 0, 3}}; }, "fluss=0.0,0.0,0.0,0.0,3.0\n"},
      {"river whose ends coincide once written", [](MapDef& m) { m.water = {{0, 0, 0.04f, 0, 5}}; },
       "see=0.0,0.0,5.0\n"},
      {"thin river whose ends coincide once written", [](MapDef& m) { m.water = {{0, 0, 0.04f, 0, 3.5f}}; },
       "fluss=0.0,0.0,0.0,0.0,3.5\n"},
      {"lake wider than a river may be", [](MapDef& m) { m.water = {{5, 5, 5, 5, 140}}; }, "see=5.0,5.0,140.0\n"},
      {"river wider than the reader allows", [](MapDef& m) { m.water = {{0, 0, 50, 0, 90}}; },
       "fluss=0.0,0.0,50.0,0.0,60.0\n"},
      {"thin wall", [](MapDef& m) { m.walls = {{0, 0, 50, 0, 1.9f}}; }, "wand=0.0,0.0,50.0,0.0,2.0\n"},
      {"tiny swamp", [](MapDef& m) { m.swamps = {{0, 0, 1}}; }, "nebel=0.0,0.0,5.0\n"},
      {"huge moor", [](MapDef& m) { m.moors = {{0, 0, 900}}; }, "moor=0.0,0.0,200.0\n"},
      {"gold field without veins", [](MapDef& m) { m.gold_fields = {{0, 0, 0, 50, true}}; },
       "feld=0.0,0.0,1,100,1\n"},
      {"oil beyond its cap", [](MapDef& m) { m.oil_sources = {{0, 0, 90000}}; }, "gas=0.0,0.0,20000\n"},
      {"long name cut before a blank",
       [](MapDef& m) { m.name = std::string(39, 'a') + " und mehr"; }, "name=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n"},
      {"Latin-1 byte in the name", [](MapDef& m) { m.name = "L\xfc" "beck"; }, "name=L\xef\xbf\xbd" "beck\n"},
      {"empty name", [](MapDef& m) { m.name = ""; }, "name=Unbenannt\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapDef m = testing::two_start_map();
    c.change(m);
    EXPECT_NE(map_to_text(m).find(c.line), std::string::npos) << map_to_text(m);
    expect_fixed_point(m);
  }
  // A description of blanks alone reads back empty, so it gets no line.
  MapDef blank = testing::two_start_map();
  blank.description = "   ";
  EXPECT_EQ(map_to_text(blank).find("beschreibung"), std::string::npos);
}

// Random maps with the awkward values: ties, negative zeros, values beyond
// the reader's clamps, near-coinciding river ends, odd sizes and names.
MapDef random_map(std::mt19937& rng) {
  // Picks one of the listed values, each with the same chance. The list must not be empty, or
  // size() - 1 would wrap around.
  auto pick = [&](std::initializer_list<float> values) {
    return *(values.begin() + std::uniform_int_distribution<size_t>(0, values.size() - 1)(rng));
  };
  // Two of the six numbers fall to the default, so a third of the coordinates are ordinary ones
  // and the rest lean towards trouble.
  auto coord = [&]() -> float {
    switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
      case 0: return std::uniform_real_distribution<float>(-800, 800)(rng);
      // Steps of 0.05 up to 400 either way. Every odd number lands halfway between two one-decimal
      // values, as near as a float can: 7 / 20 = 0.35 lies between 0.3 and 0.4.
      case 1: return static_cast<float>(std::uniform_int_distribution<int>(-8000, 8000)(rng)) / 20.0f;  // ties
      // Values around zero that round to 0.0, to 0.1 or to a negative zero, and values close to
      // 140 and 290, the clamps for half sizes of 150 and 300.
      case 2: return pick({-0.0f, 0.04f, -0.04f, 0.05f, -0.05f, 139.95f, 290.04f, -290.06f});
      case 3: return pick({1e30f, -3e38f, 1e-30f, 123456.78f});
      default: return std::uniform_real_distribution<float>(-300, 300)(rng);
    }
  };
  auto size = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  // None is possible too, also for starts. These maps need not be playable, since they go through
  // parse_map alone and not through validate_map.
  auto count = [&] { return std::uniform_int_distribution<int>(0, 4)(rng); };

  MapDef m;
  // "L\xfc" and "beck" are separate literals because b, e and c are hex digits and would be taken
  // into the escape. "\xc3" is the first byte of a two-byte character whose second is missing.
  const char* names[] = {"", "  Karte  ", "Lübeck", "L\xfc" "beck", "zwei\nZeilen\r", "\xc3", "Ünterwäldchen 1234567890 1234567890 12345 \t x"};
  m.name = names[std::uniform_int_distribution<size_t>(0, std::size(names) - 1)(rng)];
  const char* descriptions[] = {"", "   ", "Eine Karte", "\xe2\x80\xa8x\xff"};
  m.description = descriptions[std::uniform_int_distribution<size_t>(0, std::size(descriptions) - 1)(rng)];
  // size(0, 800) is evaluated on each call, picked or not, so it uses up random numbers either
  // way.
  m.half_size = pick({0, 1, 1.5f, 100, 150.4f, 150.5f, 299.6f, 300, 300.4f, 300.6f, 450.5f, 700.4f, 1e9f, size(0, 800)});
  m.backdrop = static_cast<Backdrop>(std::uniform_int_distribution<int>(0, 3)(rng));
  // Braced values are evaluated from left to right, so the order of the draws is fixed; as
  // arguments of an ordinary function call they could come in any order.
  for (int i = count(); i > 0; --i) m.starts.push_back({coord(), coord()});
  for (int i = count(); i > 0; --i)
    m.gold_fields.push_back({coord(), coord(), std::uniform_int_distribution<uint64_t>(0, 40)(rng), size(0, 30000),
                             std::uniform_int_distribution<int>(0, 1)(rng) == 1});
  for (int i = count(); i > 0; --i) m.oil_sources.push_back({coord(), coord(), size(0, 30000)});
  for (int i = count(); i > 0; --i) m.walls.push_back({coord(), coord(), coord(), coord(), size(0, 80)});
  for (int i = count(); i > 0; --i) m.swamps.push_back({coord(), coord(), size(0, 250)});
  for (int i = count(); i > 0; --i) m.moors.push_back({coord(), coord(), size(0, 250)});
  for (int i = count(); i > 0; --i) {
    const float x = coord(), z = coord();
    switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
      case 0: m.water.push_back({x, z, x, z, size(0, 200)}); break;                             // lake
      // Whether the ends coincide once written depends on x: with 0.04 added, 1.00 gives 1.0
      // twice, but 1.02 gives 1.0 and 1.1.
      case 1: m.water.push_back({x, z, x + pick({0.04f, -0.04f, 0.06f}), z, size(0, 80)}); break;  // nearly one
      default: m.water.push_back({x, z, coord(), coord(), size(0, 80)}); break;
    }
  }
  return m;
}

TEST(MapRoundTrip, RandomMapsWriteReadWriteGivesTheSameText) {
  // The fixed seed makes a failure repeatable with the same standard library. The generator's
  // numbers are laid down by the standard, but what the distributions make of them is not.
  std::mt19937 rng(20261217);
  for (int i = 0; i < 3000; ++i) {
    const MapDef m = random_map(rng);
    const std::string first = map_to_text(m);
    const auto read = parse_map(first);
    ASSERT_TRUE(read) << read.error << "\n" << first;
    const std::string second = map_to_text(*read);
    ASSERT_EQ(second, first) << "map " << i;
    // The texts are equal by now; this adds that reading the same text again gives an equal map.
    ASSERT_EQ(parsed(second), *read) << "map " << i;
  }
}

std::string lines(const char* line, size_t n) {
  std::string text = "name=Viel\nstart=-200,0\nstart=200,0\n";
  for (size_t i = 0; i < n; ++i) text += line;
  return text;
}

TEST(MapCaps, TheLinePastACapIsRefusedByNumber) {
  struct Case {
    const char* line;
    size_t cap;
    const char* error;
    size_t given = 0;  // elements of the kind the text already holds
  };
  // The messages spell out the caps as numbers, so changing a constant means changing its text
  // here too. Rivers and lakes share one cap, and each row fills it with one kind alone.
  const Case cases[] = {
      {"start=100,100\n",      kMaxStarts,      "zu viele Startpunkte (höchstens 8)", 2},
      {"feld=0,0,8,1300,0\n",  kMaxGoldFields,  "zu viele Goldfelder (höchstens 15)"},
      {"gas=0,0\n",            kMaxOilSources,  "zu viele Ketchup-Öl-Quellen (höchstens 20)"},
      {"wand=0,0,10,10,3\n",   kMaxWalls,       "zu viele Wände (höchstens 2000)"},
      {"fluss=0,0,10,10,3\n",  kMaxWaterPieces, "zu viele Fluss- und Seestücke (höchstens 2000)"},
      {"see=50,0,10\n",        kMaxWaterPieces, "zu viele Fluss- und Seestücke (höchstens 2000)"},
      {"nebel=0,0,10\n",       kMaxSwamps,      "zu viele Giftsümpfe (höchstens 1000)"},
      {"moor=0,0,10\n",        kMaxMoors,       "zu viele Moore (höchstens 1000)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Filled exactly to the cap, the text is still read. The added starts all lie on one spot,
    // which parse_map accepts: the distance between starts is a matter for validate_map.
    EXPECT_TRUE(parse_map(lines(c.line, c.cap - c.given)));
    const auto over = parse_map(lines(c.line, c.cap - c.given + 1));
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error, "Zeile " + std::to_string(c.cap - c.given + 4) + ": " + c.error);
  }
  // Maps made in code are held to the same caps.
  MapDef m = testing::two_start_map();
  m.walls.assign(kMaxWalls + 1, Wall{250, 250, 260, 260, 3});
  EXPECT_EQ(validate_map(m), "Die Karte hat zu viele Wände (höchstens 2000).");
  // Cutting the list back to the cap makes the map valid, so the number of walls was the only
  // objection.
  m.walls.resize(kMaxWalls);
  EXPECT_EQ(validate_map(m), std::nullopt);
}

// A map of 49,000 gold fields cost the simulation 60 ms per step: such a map
// is neither listed nor saved, and its file names the line past the cap.
TEST(MapCaps, ResourceFieldsPastTheCapAreNeitherSavedNorRead) {
  testing::TempDir dir;
  MapDef m = testing::two_start_map("Goldrausch");
  m.gold_fields.assign(49000, GoldField{0, 150, 16, 10000, false});
  const auto saved = save_map(m, map_folder(dir.path()));
  EXPECT_FALSE(saved);
  EXPECT_EQ(saved.error, "Die Karte hat zu viele Goldfelder (höchstens 15).");
  // map_files gives an empty list for a missing folder as well, so this holds whether or not the
  // refused save made one.
  EXPECT_TRUE(map_files(map_folder(dir.path())).empty());
  // The fields left all lie on the same spot and are accepted: only their number counted against
  // the map.
  m.gold_fields.resize(kMaxGoldFields);
  EXPECT_EQ(validate_map(m), std::nullopt);

  m = testing::two_start_map("Ölrausch");
  m.oil_sources.assign(kMaxOilSources + 1, OilSource{0, 150, 2400});
  EXPECT_EQ(validate_map(m), "Die Karte hat zu viele Ketchup-Öl-Quellen (höchstens 20).");

  std::string text = "name=Goldrausch\nstart=-200,0\nstart=200,0\n";
  for (int i = 0; i < 49000; ++i) text += "feld=0,150,16,10000,0\n";
  const auto read = parse_map(text);
  ASSERT_FALSE(read);
  // The same line as for sixteen fields: the first one past the cap is named, however many follow.
  EXPECT_EQ(read.error, "Zeile 19: zu viele Goldfelder (höchstens 15)");
}

// The caps of the resource fields and start points are the least that keep
// every built-in map (the campaign plays them, scaled).
TEST(MapCaps, TheRichestBuiltInMapReachesEachResourceCap) {
  // The greatest number of each kind is found separately, so the three may come from different
  // maps.
  size_t starts = 0, gold = 0, oil = 0;
  for (const MapDef& b : builtin_maps()) {
    starts = std::max(starts, b.starts.size());
    gold = std::max(gold, b.gold_fields.size());
    oil = std::max(oil, b.oil_sources.size());
  }
  // Equality is asked for, not just "at most": a richer built-in map fails here until the cap is
  // raised, and a cap higher than any built-in map needs fails as well.
  EXPECT_EQ(starts, kMaxStarts);
  EXPECT_EQ(gold, kMaxGoldFields);
  EXPECT_EQ(oil, kMaxOilSources);
}

TEST(SaveMapRoundTrip, RefusesStartsThatRoundCloserThanAllowed) {
  testing::TempDir dir;
  MapDef m = testing::two_start_map("Knapp");
  // 80.0016 apart as given, 79.96 apart as written with one decimal.
  m.starts = {{0, 0}, {79.94f, 3.14f}};
  // As given, the map passes the check, so the refusal that follows can only come from checking
  // the map as it reads back from its text.
  ASSERT_EQ(validate_map(m), std::nullopt);
  const auto saved = save_map(m, map_folder(dir.path()));
  EXPECT_FALSE(saved);
  EXPECT_EQ(saved.error, "Die Startpunkte liegen zu nah beieinander (mind. 80).");
  EXPECT_TRUE(map_files(map_folder(dir.path())).empty());

  m.starts[1] = {79.96f, 3.16f};  // rounds up: 80.06 apart
  const auto ok = save_map(m, map_folder(dir.path()));
  ASSERT_TRUE(ok) << ok.error;
  // The saved folder is passed as the player's, with no shipped one. Being listed shows that the
  // file is both readable and playable.
  const auto listed = list_maps({{}, map_folder(dir.path())});
  EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [](const MapDef& l) { return l.name == "Knapp"; }));
}

}  // namespace
}  // namespace brunvalder::maps
