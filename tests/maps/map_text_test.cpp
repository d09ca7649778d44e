// Map-file writer, reader and canonical comparison.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "maps/maps.h"
#include "test_support.h"

namespace brunvalder::maps {
namespace {

using testing::parsed;

// Checks both directions of the map text: map_to_text must give exact lines, and parse_map must
// turn lines into clamped values or an error. The expected texts fix the number format, the order
// of lines and the cases in which a line is left out. Round trips join the two directions, and the
// last test compares maps by their sorted lines, where neither order nor the sign of zero counts.
// The two helpers cut one piece out of a written map for the format tests.
std::string start_line(float x, float z) {
  MapDef m;
  m.starts = {{x, z}};
  const std::string text = map_to_text(m);
  const size_t at = text.find("start=");
  return text.substr(at, text.find('\n', at) - at);
}

// The first two numbers of a wall line: walls are not clamped by the reader,
// so they show the number format over the whole float range.
std::string wall_pair(float x, float z) {
  MapDef m;
  m.walls = {{x, z, 0, 0, 5}};
  const std::string text = map_to_text(m);
  // The 5 skips the key and its '='. The inner find below gives the first comma and the outer one
  // the second, so the cut keeps x and z.
  const size_t at = text.find("wand=") + 5;
  const size_t second = text.find(',', text.find(',', at) + 1);
  return text.substr(at, second - at);
}

TEST(MapText, WritesTheDocumentedExample) {
  MapDef m;
  m.name = "Test";
  m.starts = {{-200, 0}, {200, 0}};
  m.gold_fields = {{0, 50, 8, 1300, false}};
  m.half_size = 400;
  m.backdrop = Backdrop::Winter;
  const std::string text = map_to_text(m);
  EXPECT_EQ(text,
            "# Brunvalder-Karte\n"
            "name=Test\n"
            "start=-200.0,0.0\n"
            "start=200.0,0.0\n"
            "feld=0.0,50.0,8,1300,0\n"
            "groesse=400\n"
            "hintergrund=winter\n");
  EXPECT_EQ(parsed(text), m);
}

TEST(MapText, OneDecimalIsCorrectlyRoundedWithTiesToEven) {
  struct Case {
    float x;
    const char* text;
  };
  // The writer has to round the float's exact value, not the decimal it was typed as. 85.25 and
  // 0.75 are exact in binary and so true ties, while 0.05f lies a little above its decimal and
  // goes up to 0.1.
  const Case cases[] = {
      {85.25f,  "85.2"},    // exact tie, to even
      {0.75f,   "0.8"},     // exact tie, to even
      {0.25f,   "0.2"},
      {0.35f,   "0.3"},     // 0.3499999940 as a float
      {0.45f,   "0.4"},     // 0.4499999881 as a float
      {0.05f,   "0.1"},     // 0.0500000007
      {-0.04f,  "-0.0"},
      {-0.0f,   "-0.0"},
      {0.0f,    "0.0"},
      {-120.0f, "-120.0"},
      {1e7f,    "10000000.0"},
      {3e9f,    "3000000000.0"},  // no exponent
  };
  for (const auto& c : cases) EXPECT_EQ(wall_pair(c.x, 0), std::string(c.text) + ",0.0") << c.x;
  EXPECT_EQ(start_line(-120, 85.25f), "start=-120.0,85.2");
}

TEST(MapText, WholeNumbersAndFlags) {
  MapDef m;
  // Amounts round to whole numbers, again with ties to even: 1302.5 becomes 1302 and 1303.5
  // becomes 1304.
  m.gold_fields = {{1, 2, 3, 1302.5f, true}, {1, 2, 16, 1303.5f, false}};
  m.oil_sources = {{1, 2, 2400.4f}};
  const std::string text = map_to_text(m);
  EXPECT_NE(text.find("feld=1.0,2.0,3,1302,1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("feld=1.0,2.0,16,1304,0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("gas=1.0,2.0,2400\n"), std::string::npos) << text;
}

TEST(MapText, LineOrderAndOptionalLines) {
  MapDef m;
  m.name = "  Alles  ";
  m.description = " Beschreibung ";
  m.starts = {{1, 2}};
  m.gold_fields = {{3, 4, 5, 600, false}};
  m.oil_sources = {{5, 6, 700}};
  m.half_size = 500;
  m.walls = {{1, 2, 3, 4, 5}};
  m.swamps = {{6, 7, 8}};
  // Water is one list with two keys. The first piece has different ends and is written as fluss
  // with five numbers; the second starts and ends at 9, 8 and becomes see with three.
  m.water = {{1, 2, 3, 4, 5}, {9, 8, 9, 8, 7}};
  m.moors = {{2, 3, 6}};
  m.backdrop = Backdrop::Volcanic;
  EXPECT_EQ(map_to_text(m),
            "# Brunvalder-Karte\n"
            "name=Alles\n"
            "beschreibung=Beschreibung\n"
            "start=1.0,2.0\n"
            "feld=3.0,4.0,5,600,0\n"
            "gas=5.0,6.0,700\n"
            "groesse=500\n"
            "wand=1.0,2.0,3.0,4.0,5.0\n"
            "nebel=6.0,7.0,8.0\n"
            "fluss=1.0,2.0,3.0,4.0,5.0\n"
            "see=9.0,8.0,7.0\n"
            "moor=2.0,3.0,6.0\n"
            "hintergrund=vulkanland\n");

  // A description of blanks alone reads back empty, so it gets no line either;
  // an empty name is written as the reader would give it back.
  MapDef blank;
  blank.description = "   ";
  EXPECT_EQ(map_to_text(blank), "# Brunvalder-Karte\nname=Unbenannt\n");

  struct SizeCase {
    float half_size;
    const char* line;  // nullptr: no line
  };
  // The rounded half size decides: 300.4 and 299.6 both become the default 300 and get no line,
  // while 300.6 is written as 301. 0 and 1 count as not set, but 1.5 is raised to the lower limit
  // of 150.
  const SizeCase sizes[] = {
      {0, nullptr}, {1, nullptr}, {300, nullptr}, {300.4f, nullptr}, {299.6f, nullptr},
      {300.6f, "groesse=301\n"}, {299.4f, "groesse=299\n"}, {1.5f, "groesse=150\n"}, {700, "groesse=700\n"},
  };
  for (const auto& c : sizes) {
    MapDef s;
    s.half_size = c.half_size;
    const std::string text = map_to_text(s);
    if (c.line)
      EXPECT_NE(text.find(c.line), std::string::npos) << c.half_size << "\n" << text;
    else
      EXPECT_EQ(text.find("groesse="), std::string::npos) << c.half_size;
  }

  const std::pair<Backdrop, const char*> words[] = {
      {Backdrop::Desert, "hintergrund=wueste\n"}, {Backdrop::Winter, "hintergrund=winter\n"},
      {Backdrop::Volcanic, "hintergrund=vulkanland\n"}};
  for (const auto& [b, line] : words) {
    MapDef w;
    w.backdrop = b;
    EXPECT_NE(map_to_text(w).find(line), std::string::npos) << line;
  }
}

TEST(MapText, LineBreaksInNamesCannotStartNewLines) {
  // Each line-break character becomes one blank, hence two blanks for \r\n. Were the break kept,
  // start=0,0 would stand on a line of its own and the reader would find three starts instead of
  // two.
  MapDef m = testing::two_start_map("Karte\nstart=0,0");
  m.description = "zwei\r\nZeilen";
  const std::string text = map_to_text(m);
  EXPECT_NE(text.find("name=Karte start=0,0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("beschreibung=zwei  Zeilen\n"), std::string::npos) << text;
  EXPECT_EQ(parsed(text).starts.size(), 2u);
}

TEST(MapText, ReaderErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // A missing '=' or too few values names the line, counted with blank and comment lines; a bad
  // number names the piece, its blanks included. Surplus pieces are no error, so start=1,2,3
  // passes and the report is about drei. The value of groesse is not split at commas, which is why
  // 400,5 is reported whole. 1e39 is refused because it is beyond the float range.
  const Case cases[] = {
      {"\n# Kommentar\nohne Gleichheitszeichen\n", "Zeile 3: '=' fehlt"},
      {"start=5\n", "Zeile 1: zu wenige Werte"},
      {"start=\n", "Zeile 1: zu wenige Werte"},
      {"name=x\r\n\r\nfeld=1,2,3\r\n", "Zeile 3: zu wenige Werte"},
      {"wand=1,2,3,4\n", "Zeile 1: zu wenige Werte"},
      {"fluss=1,2,3,4\n", "Zeile 1: zu wenige Werte"},
      {"nebel=1,2\n", "Zeile 1: zu wenige Werte"},
      {"see=1,2\n", "Zeile 1: zu wenige Werte"},
      {"moor=1,2\n", "Zeile 1: zu wenige Werte"},
      {"gas=1\n", "Zeile 1: zu wenige Werte"},
      {"start=5, abc\n", "Ungültige Zahl:  abc"},
      {"start=1,2 # Basis\n", "Ungültige Zahl: 2 # Basis"},
      {"start=,1\n", "Ungültige Zahl: "},
      {"start=1,2\nstart=x,y\n", "Ungültige Zahl: x"},  // left to right
      {"start=1e,2\n", "Ungültige Zahl: 1e"},
      {"start=.,2\n", "Ungültige Zahl: ."},
      {"start=0x10,2\n", "Ungültige Zahl: 0x10"},
      {"start=1,2,3\nfeld=1,2,drei,4\n", "Ungültige Zahl: drei"},
      {"gas=1,2,viel\n", "Ungültige Zahl: viel"},
      {"groesse=400,5\n", "Ungültige Zahl: 400,5"},
      {"groesse=\n", "Ungültige Zahl: "},
      {"\xEF\xBB\xBF# Brunvalder-Karte\nname=x\n", "Zeile 1: '=' fehlt"},
      // Non-finite numbers are refused.
      {"start=inf,0\n", "Ungültige Zahl: inf"},
      {"start=0, -Infinity\n", "Ungültige Zahl:  -Infinity"},
      {"wand=0,0,1,1,NaN\n", "Ungültige Zahl: NaN"},
      {"moor=1e39,0,5\n", "Ungültige Zahl: 1e39"},
      {"groesse=nan\n", "Ungültige Zahl: nan"},
  };
  for (const auto& c : cases) {
    const auto r = parse_map(c.text);
    EXPECT_FALSE(r) << c.text;
    EXPECT_EQ(r.error, c.error) << c.text;
  }
}

TEST(MapText, ReaderValuesAndClamps) {
  const MapDef only_name = parsed("# Brunvalder-Karte\nname=Test\n");
  MapDef expected;
  expected.name = "Test";
  EXPECT_EQ(only_name, expected);

  EXPECT_EQ(parsed("name=\n").name, "Unbenannt");
  EXPECT_EQ(parsed("start=0,0\n").name, "Unbenannt");
  EXPECT_EQ(parsed("name=Erst\nname=Zweit\n").name, "Zweit");
  EXPECT_EQ(parsed("name=  Mit Rand \t\n").name, "Mit Rand");
  // The limit of 40 counts characters, not bytes, and no character is split: fifty ü are cut to
  // 40, which is 80 bytes.
  EXPECT_EQ(parsed("name=" + std::string(50, 'x') + "\n").name, std::string(40, 'x'));
  EXPECT_EQ(parsed("name=" + std::string(45, 'u') + "ü\n").name.size(), 40u);
  const std::string long_umlauts = "name=" + [] { std::string s; for (int i = 0; i < 50; ++i) s += "ü"; return s; }() + "\n";
  EXPECT_EQ(parsed(long_umlauts).name.size(), 80u);  // 40 characters of two bytes
  EXPECT_EQ(parsed("beschreibung=" + std::string(130, 'd') + "\n").description, std::string(120, 'd'));

  // Starts are kept inside the effective half size minus 10.
  EXPECT_EQ(parsed("start=400,0\n").starts[0], (StartPoint{290, 0}));
  // groesse may follow the start it limits, so the clamp has to wait until the whole text is read.
  // With 500 the limit is 490, which leaves 400 alone and pulls -900 to -490; clamping at once
  // would use the default limit of 290.
  EXPECT_EQ(parsed("start=400,-900\ngroesse=500\n").starts[0], (StartPoint{400, -490}));
  EXPECT_EQ(parsed("groesse=500\nstart=400,0\n").starts[0], (StartPoint{400, 0}));
  EXPECT_EQ(parsed("groesse=1000\n").half_size, 700);
  EXPECT_EQ(parsed("groesse=100\n").half_size, 150);
  EXPECT_EQ(parsed("groesse= 450 \n").half_size, 450);
  EXPECT_EQ(parsed("feld=900,0,8,1300\ngas=-900,0\n").gold_fields[0].x, 290);
  EXPECT_EQ(parsed("feld=900,0,8,1300\ngas=-900,0\n").oil_sources[0].x, -290);

  const GoldField g1 = parsed("feld=0,0,0,50\n").gold_fields[0];
  EXPECT_EQ(g1, (GoldField{0, 0, 1, 100, false}));
  // A fraction of a vein is cut off, not rounded: 3.9 gives 3. The flag is trimmed before it is
  // compared, so " 1" sets it, while yes does not.
  const GoldField g2 = parsed("feld=0,0,3.9,2000, 1\n").gold_fields[0];
  EXPECT_EQ(g2, (GoldField{0, 0, 3, 2000, true}));
  const GoldField g3 = parsed("feld=0,0,40,2000,yes\n").gold_fields[0];
  EXPECT_EQ(g3, (GoldField{0, 0, 16, 2000, false}));
  // A negative vein count has to be raised to 1 before it reaches the unsigned field, since
  // converting a negative float to an unsigned type is undefined.
  EXPECT_EQ(parsed("feld=0,0,-5,20000,1,extra\n").gold_fields[0], (GoldField{0, 0, 1, 10000, true}));
  EXPECT_EQ(parsed("feld=0,0,0.9,500,x\n").gold_fields[0].veins, 1u);
  EXPECT_EQ(parsed("feld=0,0,16.9,500,0\n").gold_fields[0].veins, 16u);

  // The amount may be missing and is then 2400; a given one is held to 100 to 20000.
  EXPECT_EQ(parsed("gas=10,20\n").oil_sources[0], (OilSource{10, 20, 2400}));
  EXPECT_EQ(parsed("gas=10,20,50000\n").oil_sources[0], (OilSource{10, 20, 20000}));
  EXPECT_EQ(parsed("gas=10,20,5\n").oil_sources[0], (OilSource{10, 20, 100}));

  EXPECT_EQ(parsed("wand=1,2,3,4,100\n").walls[0], (Wall{1, 2, 3, 4, 60}));
  EXPECT_EQ(parsed("wand=1,2,3,4,1\n").walls[0], (Wall{1, 2, 3, 4, 2}));
  EXPECT_EQ(parsed("nebel=1,2,300\n").swamps[0], (MapCircle{1, 2, 200}));
  EXPECT_EQ(parsed("moor=1,2,1\n").moors[0], (MapCircle{1, 2, 5}));
  EXPECT_EQ(parsed("fluss=1,2,3,4,0\n").water[0], (WaterPiece{1, 2, 3, 4, 3}));
  EXPECT_EQ(parsed("fluss=1,2,3,4,61\n").water[0], (WaterPiece{1, 2, 3, 4, 60}));
  // A lake is stored as a water piece whose two ends coincide, with its radius as the width. Its
  // limits are 4 to 150, where a river has 3 to 60.
  EXPECT_EQ(parsed("see=0,0,200\n").water[0], (WaterPiece{0, 0, 0, 0, 150}));
  EXPECT_EQ(parsed("see=0,0,1\n").water[0], (WaterPiece{0, 0, 0, 0, 4}));
  EXPECT_NE(map_to_text(parsed("see=0,0,200\n")).find("\nsee=0.0,0.0,150.0\n"), std::string::npos);
  // Walls, water and circles are not kept inside the map.
  EXPECT_EQ(parsed("wand=-5000,0,5000,0,10\n").walls[0].x0, -5000);
}

TEST(MapText, ReaderNumberGrammar) {
  struct Case {
    const char* piece;
    float value;
  };
  const Case cases[] = {
      {"1",         1.0f},
      {"+2.5",      2.5f},
      {"-.5",       -0.5f},
      {"7.",        7.0f},
      {" 3 ",       3.0f},
      {"\u00a04\t", 4.0f},     // Unicode blanks around a piece
      {"1e2",       100.0f},
      {"1E+2",      100.0f},
      {"25e-1",     2.5f},
      {"0.1",       0.1f},     // nearest float
      {"1e-50",     0.0f},     // too small rounds to zero
      {"-1e-50",    -0.0f},
      {"3.4028235e38", 3.4028235e38f},
  };
  for (const auto& c : cases) {
    const MapDef m = parsed(std::string("wand=") + c.piece + ",0,0,0,10\n");
    ASSERT_EQ(m.walls.size(), 1u) << c.piece;
    EXPECT_EQ(m.walls[0].x0, c.value) << c.piece;
    // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign needs its own check: -1e-50 underflows to
    // zero but must stay negative.
    EXPECT_EQ(std::signbit(m.walls[0].x0), std::signbit(c.value)) << c.piece;
  }
  // The comma in 1,5e ends a piece, so it is the second piece, 5e, that fails for want of an
  // exponent. Blanks may stand around a number but not inside it.
  for (const char* bad : {"1 2", "--1", "+-1", "1.2.3", "e5", "1e5.5", "1,5e", "infinite", "nan(1)", "½"}) {
    const auto r = parse_map(std::string("wand=") + bad + ",0,0,0,10\n");
    EXPECT_FALSE(r) << bad;
  }
}

TEST(MapText, ReaderSkipsWhatItDoesNotKnow) {
  // An unknown key is skipped without an error, unlike a line without '='. Keys are trimmed before
  // the comparison, so the spaced name line below still sets the name.
  const MapDef m = parsed(
      "# Brunvalder-Karte\n"
      "Name=Gross\n"               // keys are case-sensitive
      "farbe=rot,grün\n"           // unknown key, value never tested
      "  # eingerückter Kommentar\n"
      "name = Klein \n"
      "\xEF\xBB\xBFstart=1,2\n"    // a byte-order mark spoils the key
      "hintergrund=Wueste\n");
  EXPECT_EQ(m.name, "Klein");
  EXPECT_TRUE(m.starts.empty());
  EXPECT_EQ(m.backdrop, Backdrop::Grassland);

  struct Case {
    const char* word;
    Backdrop backdrop;
  };
  // Two words can lead to one backdrop, but the writer knows one of them: sonne reads as Desert
  // and is written back as wueste.
  const Case words[] = {
      {"wueste", Backdrop::Desert},           {"sonne", Backdrop::Desert},
      {"winter", Backdrop::Winter},           {"neutronenstern", Backdrop::Winter},
      {"vulkanland", Backdrop::Volcanic},     {"schwarzes-loch", Backdrop::Volcanic},
      {"planet", Backdrop::Grassland},        {"grasland", Backdrop::Grassland},
      {" winter ", Backdrop::Winter},         {"Wueste", Backdrop::Grassland},
      {"", Backdrop::Grassland},
  };
  for (const auto& c : words)
    EXPECT_EQ(parsed(std::string("hintergrund=") + c.word + "\n").backdrop, c.backdrop) << c.word;
  // An unknown word sets Grassland; it does not leave the winter read before it in place.
  EXPECT_EQ(parsed("hintergrund=winter\nhintergrund=mond\n").backdrop, Backdrop::Grassland);
}

TEST(MapText, InvalidUtf8IsReadAsReplacementCharacters) {
  // \xE9 opens a three-byte sequence that the line end cuts short. The reader puts in U+FFFD and
  // does not refuse the map.
  const MapDef m = parsed("name=Kart\xE9\n");
  EXPECT_EQ(m.name, "Kart\uFFFD");
}

TEST(MapText, RoundTripKeepsEverythingButRoundingAndLimits) {
  MapDef m;
  m.name = "Rundreise";
  m.description = "Alle Arten";
  // These values do not fit one decimal, so the first writing rounds them: -250.04 becomes -250.0
  // and 10.06 becomes 10.1. With a half size of 420 the limit is 410, so no position here is
  // clamped.
  m.starts = {{-250.04f, 10.06f}, {250, -10}, {0, 0}};
  m.gold_fields = {{12.34f, -56.78f, 8, 1300.4f, true}, {1, 2, 3, 900, false}};
  m.oil_sources = {{-1.25f, 1.35f, 2400}};
  m.walls = {{-50, 0, 50, 0, 10}, {5, 5, 5, 5, 7.5f}};
  m.swamps = {{100, 100, 30}};
  m.water = {{0, 0, 0, 0, 24}, {-225, 225, -150, 140, 9}};
  m.moors = {{-55, 55, 15.84f}};
  m.half_size = 420;
  m.backdrop = Backdrop::Desert;

  const std::string text = map_to_text(m);
  const MapDef back = parsed(text);
  EXPECT_EQ(map_to_text(back), text);  // rounded once, stable afterwards
  // back and m differ as values, since m still holds the unrounded floats; same_map_text compares
  // what would be written.
  EXPECT_TRUE(same_map_text(back, m));
  EXPECT_EQ(back.starts[0], (StartPoint{-250.0f, 10.1f}));
  EXPECT_EQ(back.gold_fields[0].amount, 1300.0f);
  EXPECT_EQ(back.walls, m.walls);
  EXPECT_EQ(back.water, m.water);
  EXPECT_EQ(back.backdrop, Backdrop::Desert);
  EXPECT_EQ(back.half_size, 420.0f);

  // half_size 300 is the default and reads back as 0.
  m.half_size = 300;
  EXPECT_EQ(parsed(map_to_text(m)).half_size, 0.0f);
}

TEST(MapText, CanonicalComparison) {
  MapDef a = testing::two_start_map();
  a.moors = {{1, 2, 10}, {3, 4, 10}};
  MapDef b = a;
  // Swapping entries changes the lists but not which lines there are; sorting hides the order from
  // the comparison.
  std::swap(b.starts[0], b.starts[1]);
  std::swap(b.moors[0], b.moors[1]);
  EXPECT_TRUE(same_map_text(a, b));

  const auto lines = map_lines(a);
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
  EXPECT_EQ(lines.size(), 6u);

  MapDef c = a, d = a;
  // Both round to zero, but map_to_text would write -0.0 for one and 0.0 for the other. The
  // comparison has to drop that sign, or two maps that look alike would count as different.
  c.starts[0] = {-0.04f, 10};
  d.starts[0] = {0.04f, 10};
  EXPECT_TRUE(same_map_text(c, d));
  c.moors[0] = {-0.0f, -0.0f, 10};
  d.moors[0] = {0.0f, 0.0f, 10};
  EXPECT_TRUE(same_map_text(c, d));
  const auto c_lines = map_lines(c);
  EXPECT_NE(std::find(c_lines.begin(), c_lines.end(), "moor=0.0,0.0,10.0"), c_lines.end());
  EXPECT_EQ(std::find(c_lines.begin(), c_lines.end(), "moor=-0.0,-0.0,10.0"), c_lines.end());

  // Rounding decides, not distance: 1.04 and 1.06 lie 0.02 apart but become 1.0 and 1.1, while the
  // pair above lay 0.08 apart and matched.
  c.starts[0] = {1.04f, 10};
  d.starts[0] = {1.06f, 10};
  EXPECT_FALSE(same_map_text(c, d));

  MapDef e = a;
  e.name = "Anders";
  EXPECT_FALSE(same_map_text(a, e));
  MapDef f = a;
  f.moors.push_back(f.moors[0]);  // a repeated line counts
  EXPECT_FALSE(same_map_text(a, f));
}

}  // namespace
}  // namespace brunvalder::maps
