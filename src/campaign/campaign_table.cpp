// The three campaigns with all their missions, and the kinds and research each
// mission number allows.
#include <array>
#include <string>

#include "campaign/campaign.h"

namespace brunvalder::campaign {

// The five goal builders fill MissionGoal by position: a goal code, a kind, a float amount and a
// count. Codes 0 to 4 tell the goals apart, and members a goal has no use for are set to zero.
// mission_state copies the result into the running match unchanged, so a new goal needs a code of
// its own that the reader of st.goal also knows.
MissionGoal goal_victory() { return {0, 0, 0.0f, 0}; }
// Stores only the kind, with no owner and no number of targets. How many there are to destroy
// depends on what stands on the map, so the tables place targets through .objects: two Dock
// entries in the third menschen mission, three Refinery entries in the second elfen mission.
MissionGoal goal_destroy(UnitKind k) { return {1, k, 0.0f, 0}; }
// Uses the same clock unit as the wave and message times, so these have to be kept in step by
// hand. With goal_hold(480.0f) the last wave comes at 440 and the last message at 470, both before
// the goal is reached.
MissionGoal goal_hold(float seconds) { return {2, 0, seconds, 0}; }
// Shares the float member with goal_hold; only the goal code 3 tells whether the number means gold
// or seconds. The 1500 passed by the first elfen mission is repeated in its opening message, so
// both must change together.
MissionGoal goal_gold(float gold) { return {3, 0, gold, 0}; }
// The count goes into the integer member and the float stays zero, so goal_build(Turret, 4)
// becomes {4, Turret, 0.0f, 4}. The kind has to be one the player may build in that mission:
// Turret is among the first 10 entries of kKindOrder, which mission 2 allows.
MissionGoal goal_build(UnitKind k, uint64_t count) { return {4, k, 0.0f, count}; }

namespace {

using namespace brunvalder::kind;
using faction::Elfen;
using faction::Menschen;
using faction::Orks;

// clang-format off
std::vector<Mission> menschen_missions() {
  // Player 0 is the human, so computer_players[0] is player 1, and the leading number of each wave
  // and object is such a player index. start_slots lists the human's slot first: in "Zwei
  // Fronten", {0, 2, 1, 3} puts the ally at map start 2 and the two enemies at 1 and 3. A
  // map_half_size of zero keeps the map's own size. .number must stay equal to the list position
  // plus one, because start_mission picks by index while locks and ids use the number.
  return {
    Mission{
      .title = "Am Waldrand",
      .briefing = "Ölzapfer aus Falkenried wurden jenseits des Mühlbachs angegriffen. Ein kleiner Elfenposten wacht dort über die Quelle. Baue einen Waffenhof, bilde Landsknechte aus und zerstöre den Posten, bevor Verstärkung kommt.",
      .map = "Mühlbach",
      .computer_players = {{"Wachposten Silberblatt", 1, Elfen}},
      .start_slots = {0, 1},
      .start_units = {{Fighter, 4}},
      .objects = {},
      .waves = {},
      .messages = {
        { 2.0f, "Späher melden: ein Elfenposten jenseits des Felskreuzes."},
        {12.0f, "Wähle Tagelöhner und baue einen Waffenhof (B). Dort bildest du Landsknechte aus."},
        {45.0f, "Tipp: F + Klick schickt deine Truppen im Angriffsmodus los – sie greifen alles auf dem Weg an."},
      },
      .goal = goal_victory(),
      .map_half_size = 0.0f, .start_gold = 300.0f, .start_oil = 0.0f,
      .computer_level = 0, .computer_aggression = 0, .number = 1,
    },
    Mission{
      .title = "Öl und Türme",
      .briefing = "Die Elfen haben Falkenried entdeckt. Das Heer des Königs braucht acht Minuten bis hierher. Errichte eine Ketchupsiederei an einer Quelle, baue Wachtürme rund um die Burg und halte durch.",
      .map = "Oasenland",
      .computer_players = {{"Klingen des Westhains", 1, Elfen}},
      .start_slots = {0, 1},
      .start_units = {{Fighter, 4}, {Frigate, 2}},
      .objects = {},
      .waves = {
        {1,  90.0f, {{Fighter,  5}}},
        {1, 180.0f, {{Fighter,  6}, {Frigate, 2}}},
        {1, 270.0f, {{Fighter,  6}, {Frigate, 3}, {Heavy, 2}}},
        {1, 360.0f, {{Fighter,  8}, {Frigate, 4}, {Heavy, 3}}},
        {1, 440.0f, {{Fighter, 10}, {Heavy,   4}, {Carrier, 1}}},
      },
      .messages = {
        {  2.0f, "Die Elfen greifen an! Halte acht Minuten durch, bis das Heer des Königs eintrifft."},
        { 15.0f, "Baue eine Ketchupsiederei (R) an einer Ketchup-Öl-Quelle und Wachtürme (T) rund um die Burg."},
        {300.0f, "Ein Bote meldet: Das Heer ist nur noch drei Minuten entfernt!"},
        {470.0f, "Fanfaren im Osten! Das Heer des Königs ist da."},
      },
      .goal = goal_hold(480.0f),
      .map_half_size = 0.0f, .start_gold = 450.0f, .start_oil = 0.0f,
      .computer_level = 1, .computer_aggression = 0, .number = 2,
    },
    Mission{
      .title = "Der Pass im Schnee",
      .briefing = "Hinter dem verschneiten Kamm der Nordmark sammeln die Elfen ihre Kräfte in zwei Sternwarten. Finde einen Pass – meide das Moor in der Mitte – und zerstöre beide. Die Akademie verbessert Waffen, Rüstung und Marschtempo.",
      .map = "Nordmark",
      .computer_players = {{"Sternenhain", 1, Elfen}},
      .start_slots = {0, 1},
      .start_units = {{Fighter, 4}, {Heavy, 2}},
      .objects = {
        {1, 45.0f,  32.0f, Dock},
        {1, 45.0f, -32.0f, Dock},
      },
      .waves = {
        {1, 300.0f, {{Fighter, 6}, {Heavy, 2}}},
        {1, 560.0f, {{Fighter, 8}, {Heavy, 3}, {Carrier, 1}}},
      },
      .messages = {
        { 2.0f, "Zwei Sternwarten hinter dem Grenzkamm – zerstöre sie, bevor die Elfen ihr Heer sammeln."},
        {20.0f, "Eine Akademie (L) verbessert Waffen und Rüstung deiner Truppen."},
      },
      .goal = goal_destroy(Dock),
      .map_half_size = 0.0f, .start_gold = 500.0f, .start_oil = 100.0f,
      .computer_level = 1, .computer_aggression = 1, .number = 3,
    },
    Mission{
      .title = "Zwei Fronten",
      .briefing = "Die Nachbarburg Kesselfels steht dir bei, doch zwei Elfenheere rücken von Osten und Süden gegen den Wall des Lavakessels vor. Mit dem Zeughaus und Mörserkarren knackst du ihre Haine. Vernichte beide Heere.",
      .map = "Lavakessel",
      .computer_players = {
        {"Burg Kesselfels", 0, Menschen},
        {"Osthain",         1, Elfen},
        {"Südhain",         1, Elfen},
      },
      .start_slots = {0, 2, 1, 3},
      .start_units = {{Heavy, 3}, {Frigate, 2}},
      .objects = {},
      .waves = {},
      .messages = {
        { 2.0f, "Kesselfels ist bereit. Zwei Elfenheere greifen an – haltet zusammen!"},
        {25.0f, "Neu: Zeughaus (N) und Mörserkarren gegen Gebäude (Forschung Belagerungskunst)."},
      },
      .goal = goal_victory(),
      .map_half_size = 0.0f, .start_gold = 600.0f, .start_oil = 150.0f,
      .computer_level = 1, .computer_aggression = 2, .number = 4,
    },
    Mission{
      .title = "Falkenried hält",
      .briefing = "Die Orks der Aschesteppe haben sich mit den Elfen verbündet. In den Schluchten zwischen den Lavaströmen fällt die Entscheidung über die Grenzmark. Alle Künste des Königreichs stehen dir zur Verfügung – auch das Luftschiff.",
      .map = "Lavaströme",
      .computer_players = {
        {"Großhain",       1, Elfen},
        {"Klan Blutfaust", 1, Orks},
        {"Mondwacht",      1, Elfen},
      },
      .start_slots = {0, 1, 2, 3},
      .start_units = {{Heavy, 4}, {Carrier, 1}},
      .objects = {},
      .waves = {},
      .messages = {
        { 2.0f, "Elfen und Orks greifen gemeinsam an. Das ist die Entscheidungsschlacht."},
        {15.0f, "Alle Forschungen sind freigegeben – erforsche „Ruf der Lüfte“ für das Luftschiff."},
      },
      .goal = goal_victory(),
      .map_half_size = 0.0f, .start_gold = 800.0f, .start_oil = 300.0f,
      .computer_level = 2, .computer_aggression = 2, .number = 5,
    },
  };
}

// Shows the two ways to reuse a map. start_slots can turn it round: in "Die Burgen am Pass", {1,
// 0} starts the human at map start 1 and the enemy at 0. map_half_size can rescale it: "Das erste
// Lager" asks for 220, and any value above 1 makes mission_map scale the map.
std::vector<Mission> orks_missions() {
  // Object coordinates are offsets from the owner's start point and not map coordinates. {1,
  // 140.0f, 70.0f, Hq} stands 140 from player 1's start towards the map centre and 70 to the side,
  // so it moves along when start_slots changes. Computer players with team 0, such as the
  // mercenaries in "Bündnis auf Zeit", share the human's team.
  return {
    Mission{
      .title = "Das erste Lager",
      .briefing = "Grubnak schlägt sein erstes Lager zwischen den Bergarmen und Eisseen des Nordens auf. Ein Elfenhain blockiert die Jagdgründe. Baue eine Kampfgrube, sammle Raufbolde und vertreibe die Elfen.",
      .map = "Eisseen",
      .computer_players = {{"Frosthain", 1, Elfen}},
      .start_slots = {0, 1},
      .start_units = {{Fighter, 3}},
      .objects = {},
      .waves = {},
      .messages = {
        { 2.0f, "Grubnak brüllt: Die Elfen sitzen auf unseren Jagdgründen. Jagt sie fort!"},
        {15.0f, "Wähle Schufter und baue eine Kampfgrube (B). Dort sammelst du Raufbolde."},
      },
      .goal = goal_victory(),
      .map_half_size = 220.0f, .start_gold = 300.0f, .start_oil = 0.0f,
      .computer_level = 0, .computer_aggression = 0, .number = 1,
    },
    Mission{
      .title = "Die Speertürme",
      .briefing = "Der Klan lagert im Oasenland an einer heiligen Quelle. Errichte vier Speertürme um das Lager, während die Elfen immer wieder angreifen.",
      .map = "Oasenland",
      .computer_players = {{"Wüstenhain", 1, Elfen}},
      .start_slots = {0, 1},
      .start_units = {{Fighter, 3}, {Frigate, 2}},
      .objects = {},
      .waves = {
        {1, 150.0f, {{Fighter,  5}}},
        {1, 300.0f, {{Fighter,  6}, {Frigate, 2}}},
        {1, 420.0f, {{Fighter,  8}, {Frigate, 3}}},
        {1, 540.0f, {{Fighter, 10}, {Frigate, 4}, {Heavy, 2}}},
      },
      .messages = {
        {  2.0f, "Errichte vier Speertürme (T) um die heilige Quelle."},
        {140.0f, "Elfen im Anmarsch!"},
      },
      .goal = goal_build(Turret, 4),
      .map_half_size = 0.0f, .start_gold = 450.0f, .start_oil = 0.0f,
      .computer_level = 1, .computer_aggression = 0, .number = 2,
    },
    Mission{
      .title = "Die Burgen am Pass",
      .briefing = "Menschliche Siedler haben zwei Burgen in der Nordmark gebaut – auf altem Orkland. Zerstöre beide Burgen. Der Knochenschrein weckt die alten Kriegsrunen wieder.",
      .map = "Nordmark",
      .computer_players = {{"Ritterbund vom Pass", 1, Menschen}},
      .start_slots = {1, 0},
      .start_units = {{Fighter, 4}, {Heavy, 2}},
      .objects = {
        {1, 140.0f, 70.0f, Hq},
      },
      .waves = {
        {1, 320.0f, {{Fighter, 6}, {Frigate, 3}}},
      },
      .messages = {
        { 2.0f, "Zwei Burgen der Menschen stehen auf unserem Land – reißt sie nieder."},
        {20.0f, "Ein Knochenschrein (L) weckt alte Waffen und Kriegsrunen."},
      },
      .goal = goal_destroy(Hq),
      .map_half_size = 0.0f, .start_gold = 500.0f, .start_oil = 100.0f,
      .computer_level = 1, .computer_aggression = 1, .number = 3,
    },
    Mission{
      .title = "Bündnis auf Zeit",
      .briefing = "Ausgerechnet Menschen bieten ein Bündnis an: Zwei Elfenheere bedrohen beide Seiten. Ein Bündnis auf Zeit – vernichte die Elfen gemeinsam mit den Söldnern von Rabenstein.",
      .map = "Mühlbach",
      .computer_players = {
        {"Söldner von Rabenstein", 0, Menschen},
        {"Nordhain",               1, Elfen},
        {"Westhain",               1, Elfen},
      },
      .start_slots = {0, 2, 1, 3},
      .start_units = {{Heavy, 3}, {Frigate, 2}},
      .objects = {},
      .waves = {},
      .messages = {
        { 2.0f, "Die Söldner von Rabenstein kämpfen an deiner Seite – vorerst."},
        {25.0f, "Neu: Bestiengehege (N) und Sturmböcke gegen Gebäude."},
      },
      .goal = goal_victory(),
      .map_half_size = 300.0f, .start_gold = 600.0f, .start_oil = 150.0f,
      .computer_level = 1, .computer_aggression = 2, .number = 4,
    },
    Mission{
      .title = "Die große Horde",
      .briefing = "Elfen und Menschen haben sich gegen die Horde verbündet und stürmen das Herz des Lavakessels. Alle Klans folgen jetzt Grubnaks Trommeln – auch die Lindwürmer. Wenn der Krater fällt, fällt die Steppe.",
      .map = "Lavakessel",
      .computer_players = {
        {"Großhain",        1, Elfen},
        {"Heer des Königs", 1, Menschen},
        {"Mondwacht",       1, Elfen},
      },
      .start_slots = {0, 1, 2, 3},
      .start_units = {{Heavy, 4}, {Carrier, 1}},
      .objects = {},
      .waves = {},
      .messages = {
        {2.0f, "Alle Klans sind versammelt. Verteidigt den Lavakessel!"},
      },
      .goal = goal_victory(),
      .map_half_size = 560.0f, .start_gold = 800.0f, .start_oil = 300.0f,
      .computer_level = 2, .computer_aggression = 3, .number = 5,
    },
  };
}

// Team numbers above zero also separate the computer players from each other. "Zwischen den
// Fronten" gives the orcs team 1 and the humans team 2, which makes three sides, while "Der Sturm
// der Wälder" has two human armies on team 1 and the orcs on team 2.
std::vector<Mission> elfen_missions() {
  // "Die Feuerprobe" alternates its waves between players 1 and 2, the two entries of its
  // computer_players, so removing one of them would leave waves with an owner that does not exist.
  // Its message at 420 promises three more minutes, which is 600 - 420 = 180 seconds until
  // goal_hold ends. Wave and object kinds may lie beyond what the mission number allows, because
  // start_mission sets locks for player 0 only.
  return {
    Mission{
      .title = "Der erste Samen",
      .briefing = "Der Hain erwacht, doch er ist noch schwach. Sammle Gold, um zu wachsen. Ein menschlicher Zapfposten liegt in der Nähe, wehrt sich aber kaum.",
      .map = "Seenplatte",
      .computer_players = {{"Zapfposten Eichgrund", 1, Menschen}},
      .start_slots = {0, 1},
      .start_units = {{Fighter, 3}},
      .objects = {},
      .waves = {},
      .messages = {
        { 2.0f, "Der Hain erwacht. Sammle 1500 Gold."},
        {20.0f, "Mehr Hainweber sammeln schneller – der Mondhain bildet weitere aus."},
      },
      .goal = goal_gold(1500.0f),
      .map_half_size = 220.0f, .start_gold = 200.0f, .start_oil = 0.0f,
      .computer_level = 0, .computer_aggression = 0, .number = 1,
    },
    Mission{
      .title = "Die Siedereien",
      .briefing = "Die Menschen haben drei Ketchupsiedereien an unseren Quellen errichtet. Zerstöre alle drei – der Rest ihrer Siedlung ist unwichtig.",
      .map = "Moorland",
      .computer_players = {{"Siedlung Moorbrück", 1, Menschen}},
      .start_slots = {0, 1},
      .start_units = {{Fighter, 5}},
      .objects = {
        {1,  55.0f,  40.0f, Refinery},
        {1,  55.0f, -40.0f, Refinery},
        {1, -20.0f,  55.0f, Refinery},
      },
      .waves = {
        {1, 240.0f, {{Fighter, 5}, {Frigate, 2}}},
        {1, 480.0f, {{Fighter, 6}, {Frigate, 3}}},
      },
      .messages = {
        {  2.0f, "Drei Siedereien saugen unsere Quellen leer. Zerstöre sie."},
        {240.0f, "Die Menschen schicken Verstärkung."},
      },
      .goal = goal_destroy(Refinery),
      .map_half_size = 0.0f, .start_gold = 400.0f, .start_oil = 0.0f,
      .computer_level = 1, .computer_aggression = 1, .number = 2,
    },
    Mission{
      .title = "Die Feuerprobe",
      .briefing = "Zwei Ritterheere wollen unseren Hain jenseits des Flusses niederbrennen. Halte zehn Minuten stand, bis die jungen Bäume erwacht sind.",
      .map = "Flusstal",
      .computer_players = {
        {"Ritter der Sonne",  1, Menschen},
        {"Ritter des Sturms", 1, Menschen},
      },
      .start_slots = {0, 1, 2},
      .start_units = {{Fighter, 5}, {Heavy, 2}},
      .objects = {},
      .waves = {
        {1, 100.0f, {{Fighter,  5}, {Frigate, 1}}},
        {2, 200.0f, {{Fighter,  6}, {Frigate, 2}}},
        {1, 300.0f, {{Fighter,  6}, {Frigate, 2}, {Heavy, 2}}},
        {2, 400.0f, {{Fighter,  8}, {Heavy,   3}}},
        {1, 500.0f, {{Fighter,  8}, {Heavy,   3}, {Support, 1}}},
        {2, 560.0f, {{Fighter, 10}, {Heavy,   4}, {Carrier, 1}}},
      },
      .messages = {
        {  2.0f, "Zwei Ritterheere rücken an. Halte zehn Minuten stand."},
        {420.0f, "Die jungen Bäume regen sich – nur noch drei Minuten!"},
      },
      .goal = goal_hold(600.0f),
      .map_half_size = 0.0f, .start_gold = 500.0f, .start_oil = 100.0f,
      .computer_level = 1, .computer_aggression = 0, .number = 3,
    },
    Mission{
      .title = "Zwischen den Fronten",
      .briefing = "Ein Orkklan versperrt die Pässe der Nordmark, und die Menschen nutzen die Gelegenheit. Beide sind auch untereinander verfeindet – vertreibe sie alle.",
      .map = "Nordmark",
      .computer_players = {
        {"Klan Eisenzahn",        1, Orks},
        {"Expedition Falkenried", 2, Menschen},
      },
      .start_slots = {0, 1, 2},
      .start_units = {{Heavy, 3}, {Fighter, 4}},
      .objects = {},
      .waves = {},
      .messages = {
        { 2.0f, "Orks und Menschen – jeder gegen jeden. Nutze ihren Streit."},
        {25.0f, "Neu: Sternwarte (N) für Bienenhüterinnen und Sturmruferinnen."},
      },
      .goal = goal_victory(),
      .map_half_size = 420.0f, .start_gold = 600.0f, .start_oil = 150.0f,
      .computer_level = 1, .computer_aggression = 2, .number = 4,
    },
    Mission{
      .title = "Der Sturm der Wälder",
      .briefing = "Am Wüstenstrom stellen sich zwei Menschenheere und die Orkhorde dem Waldvolk entgegen. Entfessle alles, was der Hain hervorbringen kann – auch den Phönix.",
      .map = "Wüstenstrom",
      .computer_players = {
        {"Heer des Königs",            1, Menschen},
        {"Kreuzritter von Kesselfels", 1, Menschen},
        {"Klan Blutfaust",             2, Orks},
      },
      .start_slots = {0, 1, 2, 3},
      .start_units = {{Heavy, 4}, {Carrier, 1}},
      .objects = {},
      .waves = {},
      .messages = {
        {2.0f, "Der Sturm der Wälder beginnt. Nichts darf den Hain aufhalten."},
      },
      .goal = goal_victory(),
      .map_half_size = 560.0f, .start_gold = 800.0f, .start_oil = 300.0f,
      .computer_level = 2, .computer_aggression = 3, .number = 5,
    },
  };
}
// clang-format on

// clang-format off
// Kinds and research in the order missions allow them; mission n allows the
// first kKindsUpTo[n] kinds and the first kResearchUpTo[n] research kinds.
constexpr std::array<UnitKind, kind::Count> kKindOrder = {
    Worker, Scout, Fighter, Drone, Hq, Depot, Yard,  // always
    Frigate, Turret, Refinery,                       // from mission 2
    Heavy, Support, Lab, Torpedo, Hero,              // from mission 3
    Dock, Carrier, Bomber, Escort, Cruiser,          // from mission 4
    Capital,                                         // mission 5
};
// Indexed directly by mission number, with entry 0 repeating mission 1 so that number 0 is valid
// too. The values are running totals of the groups above: 7, then 7 + 3 = 10, 10 + 5 = 15, 15 + 5
// = 20 and 20 + 1 = 21. Mission 3 thus allows Worker up to Hero. A kind inserted into a group
// raises its total and every later one, and no total may exceed the size of kKindOrder, since the
// range is taken without a check.
constexpr std::array<size_t, 6> kKindsUpTo = {7, 7, 10, 15, 20, 21};

// Position decides the mission: moving an entry across a group border changes when it is allowed,
// while moving it inside a group only changes the order of the returned list. GreatPack and
// HeavyBlow belong to mission 5 as well, because the last total, 13, includes them.
constexpr std::array<ResearchKind, research::Count> kResearchOrder = {
    research::Weapons1, research::Armour1, research::ForcedMarch,                         // from mission 3
    research::Weapons2, research::Armour2, research::Siegecraft, research::FactionA,      // from mission 4
    research::Weapons3, research::Armour3, research::CallOfTheSkies, research::FactionB,  // mission 5
    research::GreatPack, research::HeavyBlow,
};
// Running totals again: 3, then 3 + 4 = 7, then 7 + 6 = 13. The three leading zeros mean that
// numbers 0 to 2 allow no research at all; the first entries open in mission 3, the same mission
// in which Lab enters the allowed kinds.
constexpr std::array<size_t, 6> kResearchUpTo = {0, 0, 0, 3, 7, 13};
// clang-format on

size_t clamp_number(uint8_t n) { return n > 5 ? 5 : n; }

}  // namespace

// Builds all three campaigns anew on each call and returns them by value. A reference to a
// Campaign or Mission stays valid only as long as the caller keeps the returned vector, so store
// it before passing an element to start_mission.
std::vector<Campaign> campaigns() {
  std::vector<Campaign> out;
  // The designated initialisers must follow the order in which Campaign declares its members. The
  // key becomes the first part of each mission id, for example "menschen-1", so changing it
  // changes the ids of all five missions.
  out.push_back(Campaign{
      .missions = menschen_missions(),
      .key = "menschen",
      .title = "Die Grenzmark",
      .intro = "Falkenried, die jüngste Siedlung des Königreichs, liegt am Rand der alten Wälder. Als die "
               "Ölzapfer von den Ketchup-Öl-Quellen nicht mehr zurückkehren, bist du der einzige Hauptmann "
               "der Grenzmark.",
      .faction = Menschen,
  });
  // .faction is independent of .key: it decides the human player's faction in start_mission and
  // the faction name that mission_title puts in front.
  out.push_back(Campaign{
      .missions = orks_missions(),
      .key = "orks",
      .title = "Der Ruf der Trommeln",
      .intro = "Die Klans der Aschesteppe waren zerstritten, bis der junge Häuptling Grubnak die "
               "Kriegstrommeln schlagen ließ. Nun holen sich die Orks zurück, was Menschen und Elfen ihnen "
               "genommen haben.",
      .faction = Orks,
  });
  // The intro is one string made of adjacent literals, so each piece but the last needs its
  // trailing space to keep words apart.
  out.push_back(Campaign{
      .missions = elfen_missions(),
      .key = "elfen",
      .title = "Das Erwachen des Hains",
      .intro = "Jahrhundertelang lebte das Waldvolk verborgen. Nun zapfen Menschen die heiligen "
               "Ketchup-Öl-Quellen an, und Orks brennen die Haine nieder. Die Hüterin des Mondhains ruft "
               "die Elfen zu den Waffen.",
      .faction = Elfen,
  });
  return out;
}

// Joins key and number, so "orks" and 3 give "orks-3". It expects the mission's 1-based number and
// not its index in the list, and does not check that such a mission exists. mission_state stores
// the result as the key of the running mission.
std::string mission_id(std::string_view campaign_key, uint64_t number) {
  return std::string(campaign_key) + "-" + std::to_string(number);
}

// Copies the first part of kKindOrder. Numbers above 5 are treated as 5 and 0 gives the same seven
// kinds as 1, so every uint8_t value has a result.
std::vector<UnitKind> mission_kinds(uint8_t n) {
  // With two iterators the braces select the vector's range constructor, as iterators are not
  // convertible to UnitKind. clamp_number keeps the index within the six table entries.
  return {kKindOrder.begin(), kKindOrder.begin() + kKindsUpTo[clamp_number(n)]};
}

// Works like mission_kinds on the research tables. For numbers 0 to 2 both ends of the range are
// equal and the list is empty, which makes locked_research_bits lock everything.
std::vector<ResearchKind> mission_research(uint8_t n) {
  return {kResearchOrder.begin(), kResearchOrder.begin() + kResearchUpTo[clamp_number(n)]};
}

}  // namespace brunvalder::campaign
