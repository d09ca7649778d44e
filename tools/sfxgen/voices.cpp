// Voice lines. Humans sound like soldiers in a stone hall, orcs low, rough and
// growling, elves high and airy with a shimmer of chorus and a long echo.
#include "voices.h"

#include <array>
#include <iterator>
#include <span>

namespace sfxgen {

namespace {

// Holds the spoken lines of the three factions and turns them into jobs, one per sound file. Each
// table row gives a file name, a text and a speaker; the faction adds the espeak-ng settings and
// the sox effects. voice_jobs() joins the two by position, so the tables and factions() must keep
// the same order: human, orc, elf. Nothing is run here: the jobs are plain argument lists, which
// main.cpp completes with the program and file paths and hands to its worker threads.
enum Who : uint8_t { Male, Female };

// File names must be unique over all three tables: parallel workers also name their temporary
// files after them, so two equal names would overwrite each other. A row without a third value is
// spoken by the male voice.
struct Line {
  const char* file;  // without ".wav"
  const char* text;
  Who who = Male;
};

// The numbers are kept as text because they go into the argument lists unchanged.
struct Faction {
  const char* male;    // espeak-ng voice with variant
  // May equal the male voice, as it does for the orcs; the speaker of a row then makes no
  // difference.
  const char* female;
  const char* speed;   // words per minute
  const char* pitch;   // 0..99
  // One element per argument, since no shell splits them: an effect's name is followed by its
  // parameters, and sox applies the effects from left to right.
  std::vector<std::string> shape;  // sox effects after trimming the silence
};

// The vectors of strings are built once, on the first call, and later calls return the same table
// by reference. The position in the array is the faction's index in voice_jobs().
const std::array<Faction, 3>& factions() {
  // In each chain, pad adds silence at the end just before reverb, so the reverb has time to ring
  // out: 0.2 s for humans and orcs, 0.45 s for elves. That time counts towards the length
  // finish_voice() checks. The pitch steps are in cents: -380 lowers the orcs to about 0.80 of the
  // frequency, +160 raises the elves to about 1.10.
  static const std::array<Faction, 3> kFactions = {{
      {"de+m3", "de+f3", "170", "42",
       {"highpass", "90", "equalizer", "2800", "1.2q", "+3", "compand", "0.005,0.12", "6:-60,-50,-30,-14,0,-6",
        "-8", "pad", "0", "0.2", "reverb", "22", "50", "35"}},
      {"de+croak", "de+croak", "150", "18",
       {"pitch", "-380", "overdrive", "9", "12", "lowpass", "3200", "bass", "+6", "120", "compand", "0.005,0.12",
        "6:-60,-50,-30,-14,0,-6", "-8", "pad", "0", "0.2", "reverb", "25", "60", "30"}},
      {"de+m2", "de+f4", "150", "58",
       {"pitch", "+160", "highpass", "180", "treble", "+4", "chorus", "0.6", "0.9", "50", "0.4", "0.25", "2", "-t",
        "pad", "0", "0.45", "reverb", "55", "40", "90"}},
  }};
  return kFactions;
}

// clang-format off
constexpr Line kMensch[] = {
    {"mensch_bewegen_1",  "Zu Befehl!"},
    {"mensch_bewegen_2",  "Wird erledigt."},
    {"mensch_bewegen_3",  "Bin unterwegs!"},
    {"mensch_angriff_1",  "Zum Angriff!"},
    {"mensch_angriff_2",  "Für die Krone!"},
    {"mensch_angriff_3",  "Drauf und dran!"},
    {"mensch_wahl_allg_1", "Ja, Herr?"},
    {"mensch_wahl_allg_2", "Eure Befehle?"},
    {"mensch_wahl_allg_3", "Zu Diensten."},
    {"mensch_wahl_worker",  "Arbeit, Herr?"},
    {"mensch_wahl_scout",   "Kundschafter bereit."},
    {"mensch_wahl_fighter", "Landsknecht, bereit!"},
    {"mensch_wahl_frigate", "Bogen gespannt."},
    {"mensch_wahl_heavy",   "Aufgesessen!"},
    {"mensch_wahl_bomber",  "Mörser geladen."},
    {"mensch_wahl_support", "Wer ist verwundet?"},
    {"mensch_wahl_carrier", "Die Hunde sind hungrig."},
    {"mensch_wahl_capital", "Luftschiff klar!"},
    {"mensch_wahl_torpedo", "Armbrust gespannt."},
    {"mensch_wahl_escort",  "Das Banner weht!"},
    {"mensch_wahl_cruiser", "Bombarde feuerbereit."},
    {"mensch_wahl_hero",    "Isolde, zu Euren Diensten.", Female},
    {"mensch_gebaeude_hq",       "Die Burg."},
    {"mensch_gebaeude_depot",    "Das Gehöft."},
    {"mensch_gebaeude_yard",     "Der Waffenhof."},
    {"mensch_gebaeude_dock",     "Das Zeughaus."},
    {"mensch_gebaeude_turret",   "Wachturm, wachsam."},
    {"mensch_gebaeude_lab",      "Die Akademie."},
    {"mensch_gebaeude_refinery", "Die Ketchupsiederei."},
    {"mensch_fertig_hq",       "Burg fertiggestellt."},
    {"mensch_fertig_depot",    "Gehöft fertiggestellt."},
    {"mensch_fertig_yard",     "Waffenhof fertiggestellt."},
    {"mensch_fertig_dock",     "Zeughaus fertiggestellt."},
    {"mensch_fertig_turret",   "Wachturm fertiggestellt."},
    {"mensch_fertig_lab",      "Akademie fertiggestellt."},
    {"mensch_fertig_refinery", "Siederei fertiggestellt."},
};

// No row names a speaker, so all of them use the male entry, also the hero.
constexpr Line kOrk[] = {
    {"ork_bewegen_1",  "Jo, Boss!"},
    {"ork_bewegen_2",  "Mach ich!"},
    {"ork_bewegen_3",  "Los, los!"},
    {"ork_angriff_1",  "Draufhauen!"},
    {"ork_angriff_2",  "Zermalmen!"},
    {"ork_angriff_3",  "Auf sie!"},
    {"ork_wahl_allg_1", "Was is?"},
    {"ork_wahl_allg_2", "Jo?"},
    {"ork_wahl_allg_3", "Boss?"},
    {"ork_wahl_worker",  "Schuften, schuften."},
    {"ork_wahl_scout",   "Wolf schnüffelt."},
    {"ork_wahl_fighter", "Raufen? Gut!"},
    {"ork_wahl_frigate", "Speer is spitz."},
    {"ork_wahl_heavy",   "Keiler grunzt!"},
    {"ork_wahl_bomber",  "Tor kaputt machen!"},
    {"ork_wahl_support", "Knochen flicken."},
    {"ork_wahl_carrier", "Meine Ratten!"},
    {"ork_wahl_capital", "Lindwurm hat Hunger!"},
    {"ork_wahl_torpedo", "Große Beute?"},
    {"ork_wahl_escort",  "Bumm, bumm, Trommel!"},
    {"ork_wahl_cruiser", "Steine werfen!"},
    {"ork_wahl_hero",    "Grubnak hört."},
    {"ork_gebaeude_hq",       "Häuptlingsfeste."},
    {"ork_gebaeude_depot",    "Schweinepferch."},
    {"ork_gebaeude_yard",     "Kampfgrube."},
    {"ork_gebaeude_dock",     "Bestiengehege."},
    {"ork_gebaeude_turret",   "Speerturm."},
    {"ork_gebaeude_lab",      "Knochenschrein."},
    {"ork_gebaeude_refinery", "Ölgrube."},
    {"ork_fertig_hq",       "Feste fertig!"},
    {"ork_fertig_depot",    "Pferch fertig!"},
    {"ork_fertig_yard",     "Grube fertig!"},
    {"ork_fertig_dock",     "Gehege fertig!"},
    {"ork_fertig_turret",   "Turm fertig!"},
    {"ork_fertig_lab",      "Schrein fertig!"},
    {"ork_fertig_refinery", "Ölgrube fertig!"},
};

// Male and female speakers are mixed in the move, attack, selection and general lines, while every
// building and finished line is female. A new row needs its speaker written out if it is to match.
constexpr Line kElf[] = {
    {"elf_bewegen_1",  "Wie der Wind.", Female},
    {"elf_bewegen_2",  "Ich folge."},
    {"elf_bewegen_3",  "Leise Schritte.", Female},
    {"elf_angriff_1",  "Für den Hain!"},
    {"elf_angriff_2",  "Mein Pfeil trifft.", Female},
    {"elf_angriff_3",  "Sie sollen fallen."},
    {"elf_wahl_allg_1", "Ich höre.", Female},
    {"elf_wahl_allg_2", "Sprich."},
    {"elf_wahl_allg_3", "Ja?", Female},
    {"elf_wahl_worker",  "Der Hain wartet."},
    {"elf_wahl_scout",   "Mein Falke sieht alles.", Female},
    {"elf_wahl_fighter", "Die Klingen tanzen."},
    {"elf_wahl_frigate", "Die Sehne singt.", Female},
    {"elf_wahl_heavy",   "Der Hirsch ist schnell."},
    {"elf_wahl_bomber",  "Der Sturm erwacht.", Female},
    {"elf_wahl_support", "Die Quelle heilt.", Female},
    {"elf_wahl_carrier", "Die Bienen summen.", Female},
    {"elf_wahl_capital", "Der Phönix erhebt sich."},
    {"elf_wahl_torpedo", "Dornen, scharf und spitz."},
    {"elf_wahl_escort",  "Ich webe Schilde.", Female},
    {"elf_wahl_cruiser", "Sternenballiste gespannt."},
    {"elf_wahl_hero",    "Aelwen wacht.", Female},
    {"elf_gebaeude_hq",       "Der Mondhain.", Female},
    {"elf_gebaeude_depot",    "Der Quellbrunnen.", Female},
    {"elf_gebaeude_yard",     "Der Klingenhain.", Female},
    {"elf_gebaeude_dock",     "Die Sternwarte.", Female},
    {"elf_gebaeude_turret",   "Der Dornenwächter.", Female},
    {"elf_gebaeude_lab",      "Die Mondbibliothek.", Female},
    {"elf_gebaeude_refinery", "Die Tomatenpresse.", Female},
    {"elf_fertig_hq",       "Der Mondhain erblüht.", Female},
    {"elf_fertig_depot",    "Der Quellbrunnen erblüht.", Female},
    {"elf_fertig_yard",     "Der Klingenhain erblüht.", Female},
    {"elf_fertig_dock",     "Die Sternwarte erblüht.", Female},
    {"elf_fertig_turret",   "Der Dornenwächter erwacht.", Female},
    {"elf_fertig_lab",      "Die Mondbibliothek erblüht.", Female},
    {"elf_fertig_refinery", "Die Tomatenpresse erblüht.", Female},
};
// clang-format on
// Per faction: three move, attack and general lines, 13 unit lines, 7 building names, 7 finished buildings.
static_assert(std::size(kMensch) == 36 && std::size(kOrk) == 36 && std::size(kElf) == 36);

}  // namespace

// Jobs come out faction by faction in table order. main.cpp builds the list before it starts its
// threads, which then only read it by index.
std::vector<VoiceJob> voice_jobs() {
  // The spans view the constant tables without copying them. This order has to match factions(),
  // or a faction would speak with another one's voice and effects.
  const std::span<const Line> lines[3] = {kMensch, kOrk, kElf};
  // Silence before and after the words goes first, so every line answers at once.
  // Headroom after that, so that no filter on the way clips; the end normalises.
  const std::vector<std::string> trim = {"silence", "1", "0.01", "-50d", "reverse", "silence", "1",
                                         "0.01",    "-50d", "reverse", "gain", "-10"};
  std::vector<VoiceJob> jobs;
  for (size_t f = 0; f < 3; ++f) {
    const Faction& fa = factions()[f];
    for (const Line& l : lines[f]) {
      VoiceJob j;
      // The ending matters twice: sox picks the output format by it, and the clean-up in main()
      // looks at .wav files only.
      j.file = std::string(l.file) + ".wav";
      // These are only the voice options; main.cpp appends -w with the raw file and then the text.
      // For ork_wahl_hero this gives -v de+croak -s 150 -p 18 -a 160.
      j.speak = {"-v", l.who == Female ? fa.female : fa.male, "-s", fa.speed, "-p", fa.pitch, "-a", "160"};
      j.text = l.text;
      // The silence effect used here trims only from the start, so the sound is reversed to trim
      // its end and then reversed back. This has to come before the faction's effects, or the
      // padding and the reverb tail would be cut off again.
      j.shape = trim;
      j.shape.insert(j.shape.end(), fa.shape.begin(), fa.shape.end());
      // Goes last, because the effects before it change the level. -1 dB is a peak of about 0.89,
      // the same as the default of finish() for the effects, and the fades in finish_voice() can
      // only lower it. A human line ends up with 12 + 17 + 2 = 31 effect arguments.
      j.shape.insert(j.shape.end(), {"norm", "-1"});
      // j is made anew for each row, so its strings can be moved out instead of copied.
      jobs.push_back(std::move(j));
    }
  }
  return jobs;
}

}  // namespace sfxgen
