// The record lines of the four arrays.
#include <gtest/gtest.h>

#include "maps/maps.h"
#include "settings/keys.h"
#include "sim/new_game.h"
#include "webexport/webexport.h"

namespace brunvalder::webexport {
namespace {

// Checks the lines from which the data file's arrays are put together, and the small helpers
// behind the map entries. Factions are compared as whole lines, objects and research by telling
// parts, with the position in the list giving faction and entry. Object lines need a running game,
// which a fixture sets up for each test. The remaining tests cover the thinning of points, the
// size classes and the map picture, each with its boundary values.
TEST(FactionRecords, AreTheThreeLinesOfTheDataFile) {
  const auto lines = faction_records();
  // Stops here on a wrong count, since the lines are indexed next.
  ASSERT_EQ(lines.size(), 3u);
  // Comparing the whole line also pins the order of the fields and the form of the numbers.
  // "heilung" has four digits where the others have at most two: the elves' 0.0120 would otherwise
  // shrink to 0.01.
  EXPECT_EQ(lines[0],
            "  {\"key\": \"menschen\", \"name\": \"Menschen\", \"sub\": \"Die Königreiche\", \"desc\": \"Ausgewogene "
            "Truppen in Rüstung. Schutzzauber laden sich außerhalb des Kampfes wieder auf.\", \"res\": \"Gold\", "
            "\"gas\": \"Ketchup-Öl\", \"sup\": \"Nahrung\", \"farbe\": [0.95, 0.78, 0.32], \"huelle\": 1, "
            "\"schild\": 0.45, \"kosten\": 1, \"gebaeudekosten\": 1, \"bauzeit\": 1, \"tempo\": 1, \"schaden\": 1, "
            "\"reichweite\": 1, \"heilung\": 0.0000, \"heilung_max\": 6, \"drohnen\": 6, \"selbstbau\": false, "
            "\"held\": \"Ritterin Isolde\", \"faehigkeiten\": [{\"name\": \"Heiliges Licht\", \"desc\": \"Heilt alle "
            "eigenen und verbündeten Einheiten im Umkreis um 150 Leben.\", \"abklingzeit\": 30, \"taste\": \"R\"}, "
            "{\"name\": \"Schlachtruf\", \"desc\": \"Eigene und verbündete Einheiten im Umkreis richten 10 s lang 40 % "
            "mehr Schaden an und sind 25 % schneller.\", \"abklingzeit\": 45, \"taste\": \"T\"}]}");
  EXPECT_EQ(lines[1],
            "  {\"key\": \"orks\", \"name\": \"Orks\", \"sub\": \"Die Stämme\", \"desc\": \"Teuer, aber zäh und "
            "schlagkräftig. Kriegsrunen schützen, Wurfwaffen reichen weit.\", \"res\": \"Gold\", \"gas\": "
            "\"Ketchup-Öl\", \"sup\": \"Fressen\", \"farbe\": [1, 0.42, 0.25], \"huelle\": 1.05, \"schild\": 0.60, "
            "\"kosten\": 1.30, \"gebaeudekosten\": 1.10, \"bauzeit\": 1.15, \"tempo\": 0.90, \"schaden\": 1.25, "
            "\"reichweite\": 1.20, \"heilung\": 0.0000, \"heilung_max\": 6, \"drohnen\": 5, \"selbstbau\": true, "
            "\"held\": \"Häuptling Grubnak\", \"faehigkeiten\": [{\"name\": \"Erdstampfer\", \"desc\": \"120 Schaden "
            "an allen Bodenfeinden im Umkreis, die danach 5 s lang nur halb so schnell sind.\", \"abklingzeit\": 30, "
            "\"taste\": \"R\"}, {\"name\": \"Kriegsgeheul\", \"desc\": \"Eigene und verbündete Einheiten im Umkreis "
            "greifen 10 s lang 50 % schneller an.\", \"abklingzeit\": 45, \"taste\": \"T\"}]}");
  EXPECT_EQ(lines[2],
            "  {\"key\": \"elfen\", \"name\": \"Elfen\", \"sub\": \"Das Waldvolk\", \"desc\": \"Günstig und flink. "
            "Wunden heilen von selbst, Bienenhüterinnen führen große Schwärme.\", \"res\": \"Gold\", \"gas\": "
            "\"Ketchup-Öl\", \"sup\": \"Quellkraft\", \"farbe\": [0.40, 1, 0.60], \"huelle\": 0.95, \"schild\": 0, "
            "\"kosten\": 0.80, \"gebaeudekosten\": 0.80, \"bauzeit\": 0.85, \"tempo\": 1.20, \"schaden\": 1.10, "
            "\"reichweite\": 0.95, \"heilung\": 0.0120, \"heilung_max\": 6, \"drohnen\": 9, \"selbstbau\": true, "
            "\"held\": \"Hüterin Aelwen\", \"faehigkeiten\": [{\"name\": \"Sternenregen\", \"desc\": \"100 Schaden an "
            "allen Feinden im Umkreis – auch an Fliegern.\", \"abklingzeit\": 30, \"taste\": \"R\"}, {\"name\": "
            "\"Wurzelgriff\", \"desc\": \"Ranken halten alle Bodenfeinde im Umkreis 5 s lang fest.\", "
            "\"abklingzeit\": 40, \"taste\": \"T\"}]}");
}

// Key bindings are process-wide; the export writes whatever they say.
TEST(FactionRecords, AbilityLettersFollowTheKeyTable) {
  settings::set_key(settings::KeyAction::ability(0), U'Ä');
  const auto lines = faction_records();
  // Put back before the check, because the binding outlives this test and the whole-line test
  // above expects the letter R there.
  settings::set_key(settings::KeyAction::ability(0), settings::default_key(settings::KeyAction::ability(0)));
  EXPECT_NE(lines[0].find("\"abklingzeit\": 30, \"taste\": \"Ä\"}"), std::string::npos) << lines[0];
}

// Holds the object lines of all factions, built anew for each test, since GoogleTest creates a
// fixture object per test.
struct ObjectLines : ::testing::Test {
  static std::vector<std::string> make() {
    auto maps = maps::builtin_maps();
    // object_records works on a Sim, so a small game with two players on the first built-in map is
    // made for it. It is dropped as soon as the lines exist.
    Sim scratch = new_game({{"", 0, 0, 0}, {"", 1, 2, 1}}, AiSettings{}, 1, maps.front());
    return object_records(scratch);
  }
  std::vector<std::string> lines = make();
  // Each faction has a block of 21 lines: faction 2, kind 20 is 2 · 21 + 20 = 62, the last of the
  // 63. Nothing checks the range, so faction must be 0 to 2 and kind 0 to 20.
  const std::string& line(int faction, int kind) { return lines[faction * 21 + kind]; }
  bool has(int faction, int kind, const std::string& part) {
    return line(faction, kind).find(part) != std::string::npos;
  }
};

TEST_F(ObjectLines, OneLinePerFactionAndKindInOrder) {
  ASSERT_EQ(lines.size(), 63u);
  // First and last line together show that the faction is the outer order and the kind the inner
  // one.
  EXPECT_EQ(lines.front().rfind("  {\"fraktion\": \"menschen\", \"kind\": \"worker\", ", 0), 0u) << lines.front();
  EXPECT_EQ(lines.back().rfind("  {\"fraktion\": \"elfen\", \"kind\": \"hero\", \"name\": \"Hüterin Aelwen\"", 0),
            0u)
      << lines.back();
  for (const auto& l : lines) {
    // A record carries neither a comma nor a newline at its end; what separates the lines in the
    // file is not part of them.
    EXPECT_EQ(l.back(), '}');
    EXPECT_EQ(l.find('\n'), std::string::npos);
  }
}

TEST_F(ObjectLines, FixedColumnsAndDerivedFigures) {
  // Each part is searched for inside its line. A part that spans several fields also pins their
  // order, and one that ends in a brace shows that the line ends there. A kind that nothing builds
  // has an empty "gebaut_in", and a kind without a key has a blank as "taste". The ork worker's
  // 12.65 is 11 times the 1.15 in that faction's record.
  const struct {
    int faction, kind;
    const char* part;
  } cases[] = {
      {0, 0, "\"gebaut_in\": \"Burg\", \"benoetigt\": \"\", \"forschung\": \"\", \"taste\": \"R\""},
      {1, 0, "\"gebaut_in\": \"Häuptlingsfeste\""},
      {2, 0, "\"gebaut_in\": \"Mondhain\""},
      {1, 0, "\"bauzeit\": 12.65"},
      {0, 9, "\"kosten\": 5, \"gas\": 0"},
      {0, 9, "\"gebaut_in\": \"\", \"benoetigt\": \"\", \"forschung\": \"\", \"taste\": \" \", \"waffe\": \"Biss\", "
             "\"fliegt\": false, \"gegen_luft\": false}"},
      {2, 9, "\"fliegt\": true, \"gegen_luft\": true}"},
      {0, 10, "\"gebaeude\": true"},
      {0, 10, "\"gebaut_in\": \"\", \"benoetigt\": \"\", \"forschung\": \"\", \"taste\": \"C\""},
      {2, 10, "\"bauzeit\": 0,"},
      {2, 12, "\"bauzeit\": 100,"},
      {0, 5, "\"forschung\": \"Belagerungskunst\""},
      {1, 8, "\"gebaut_in\": \"Bestiengehege\", \"benoetigt\": \"\", \"forschung\": \"Ruf der Lüfte\""},
      {2, 15, "\"benoetigt\": \"Klingenhain\""},
      {0, 8, "\"waffe\": \"Feuer\", \"fliegt\": true, \"gegen_luft\": true}"},
      {2, 20, "\"waffe\": \"Bogen\", \"fliegt\": false, \"gegen_luft\": true}"},
      {1, 19, "\"waffe\": \"Felsbrocken\""},
      {0, 6, "\"waffe\": \"\""},
      {0, 6, "\"klasse\": \"Heiler\""},
      {0, 16, "\"klasse\": \"Ketchup-Öl-Lager\""},
      {0, 11, "\"taste\": \"V\""},
      {0, 19, "\"taste\": \"C\""},
  };
  for (const auto& c : cases) EXPECT_TRUE(has(c.faction, c.kind, c.part)) << line(c.faction, c.kind) << "\n  " << c.part;
}

// The comma belongs to the searched text: without it a figure such as 0.50 would match as well.
TEST_F(ObjectLines, KindsWithoutAnAttackHaveNoDps) {
  // Buildings other than the tower and the healers do no damage.
  for (int f = 0; f < 3; ++f)
    for (int k : {6, 10, 11, 12, 13, 15, 16}) EXPECT_TRUE(has(f, k, "\"dps\": 0,")) << line(f, k);
}

TEST(ResearchRecords, ThirteenPerFactionThatDifferOnlyWhereNamed) {
  const auto lines = research_records();
  // The loop below reaches an entry as faction · 13 + r, up to 2 · 13 + 12 = 38, so the count must
  // hold first.
  ASSERT_EQ(lines.size(), 39u);
  EXPECT_EQ(lines[0],
            "  {\"fraktion\": \"menschen\", \"name\": \"Waffen I\", \"desc\": \"+15 % Schaden für alle Einheiten und "
            "Türme.\", \"kosten\": 100, \"gas\": 50, \"zeit\": 30, \"taste\": \"J\"}");
  EXPECT_EQ(lines[38].rfind("  {\"fraktion\": \"elfen\", \"name\": \"Schwerer Schlag\", ", 0), 0u);
  EXPECT_NE(lines[13 + 10].find("\"name\": \"Blutrausch\", \"desc\": \"+25 % Schaden für schwere Reiterei und "
                                "Luftkolosse.\", \"kosten\": 225, \"gas\": 150, \"zeit\": 50, \"taste\": \"G\""),
            std::string::npos)
      << lines[23];
  for (int r = 0; r < 13; ++r) {
    // The five entries whose line differs between humans and orks. In the other eight everything
    // from the name on must be equal, costs and key included.
    const bool differs = r == 3 || r == 4 || r == 5 || r == 9 || r == 10;
    // From the costs to the end of the line, which leaves out name and description. Humans and
    // elves must agree on this part in all thirteen entries. If the field were missing, substr
    // would throw and the test would fail.
    auto tail = [&](int f) { return lines[f * 13 + r].substr(lines[f * 13 + r].find("\"kosten\"")); };
    // Starts behind the faction key, which differs in any case and would make every comparison
    // unequal.
    auto rest = [&](int f) { return lines[f * 13 + r].substr(lines[f * 13 + r].find("\"name\"")); };
    EXPECT_EQ(tail(0), tail(2)) << r;
    EXPECT_EQ(rest(0) == rest(1), !differs) << r;
  }
}

TEST(ThinPoints, KeepsPointsFarFromEveryKeptOne) {
  // A point is measured against the kept ones only. With points at 0, 60 and 120 and a distance of
  // 80, 60 is dropped for being too near 0; 120 is then 120 away from 0 and stays, although the
  // dropped point is just 60 away. The result is a count, 2 here, and the same in reverse order.
  const struct {
    std::vector<PlanePoint> points;
    float d;
    size_t kept;
  } cases[] = {
      {{}, 80, 0},
      {{{0, 0}, {30, 0}, {60, 0}}, 80, 1},   // one swamp of three circles
      {{{0, 0}, {80, 0}}, 80, 2},            // 80 is not less than 80
      {{{0, 0}, {79.9f, 0}}, 80, 1},
      {{{0, 0}, {60, 0}, {120, 0}}, 80, 2},  // B skipped, C compared with A only
      {{{120, 0}, {60, 0}, {0, 0}}, 80, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(thin_points(c.points, c.d), c.kept);
}

TEST(SizeClass, NearestClassTheSmallerOnATie) {
  // The values sit on and beside the turning points. 260 is 40 away from both 220 and 300 and
  // counts as the smaller class, while 261 is nearer to 300. In the same way 490 is still "Groß"
  // and 491 "Riesig". Heights far outside, such as 0 and 1000, get the first and the last class.
  const struct {
    float h;
    const char* name;
  } cases[] = {{220, "Klein"}, {259, "Klein"}, {260, "Klein"}, {261, "Mittel"}, {300, "Mittel"},
               {360, "Mittel"}, {420, "Groß"}, {490, "Groß"}, {491, "Riesig"}, {1000, "Riesig"}, {0, "Klein"}};
  for (const auto& c : cases) EXPECT_EQ(size_class(c.h), c.name) << c.h;
}

TEST(MapPicture, IsABinaryPpmOfTheMapPreview) {
  const auto maps = maps::builtin_maps();
  const std::string ppm = map_picture(maps[0]);
  // A fixed size of 15 header bytes and 360 · 360 · 3 bytes of colour. The assertion also makes
  // the byte accesses below valid.
  ASSERT_EQ(ppm.size(), 388815u);
  // The header fills bytes 0 to 14, so the first pixel's red, green and blue are bytes 15 to 17.
  // The casts below are needed because char may be signed, and 190 would then read as -66.
  EXPECT_EQ(ppm.substr(0, 15), "P6\n360 360\n255\n");
  // The frame colour in the corner.
  EXPECT_EQ(static_cast<uint8_t>(ppm[15]), 190);
  EXPECT_EQ(static_cast<uint8_t>(ppm[16]), 105);
  EXPECT_EQ(static_cast<uint8_t>(ppm[17]), 30);
  // The index counts from 0, the file name from 1 with two digits.
  EXPECT_EQ(map_picture_name(0), "karte_01.ppm");
  EXPECT_EQ(map_picture_name(9), "karte_10.ppm");
}

}  // namespace
}  // namespace brunvalder::webexport
