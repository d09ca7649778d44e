// Scanning the command line for the window-less modes, and the texts of
// --help and --version.
#include "main/command_line.h"

#include <algorithm>
#include <array>

#include "util/version.h"

namespace brunvalder::startup {

namespace {

// Holds the texts of --help and --version and turns the argument list into one CommandLine.
// scan_command_line picks the mode and main acts on it, calling usage_text or version_text only
// for the modes that print them. The two tables feed usage_text alone, through append_lines; the
// scan spells its options out itself. A new mode therefore needs an entry in the table and a
// branch in the scan, or help and behaviour drift apart.
struct Line {
  // Printed unchanged, so several names that share one text stand here as a single comma-separated
  // string. The views point at string literals, which outlive the tables.
  std::string_view names;  // options or variables
  // Line breaks are set by hand, since append_lines only indents and does not wrap. The last line
  // carries no break of its own.
  std::string_view what;   // lines of at most 66 characters
};

// The array's size is deduced from the entries, so one can be added without adjusting a count. The
// entries stand in the order in which scan_command_line tests the options, which lets the help
// show the precedence too.
constexpr std::array kModes = {
    Line{"--updates-suchen",
         "listet die neueren Update-Pakete (brunvalder-update*.zip) in updates/\n"
         "neben dem Programm, in <Assets>/updates/, in <Spielerordner>/updates/\n"
         "und in ~/Downloads und ~/Download"},
    Line{"--update-installieren", "ebenso, und installiert das neueste davon"},
    Line{"--web-daten [ORDNER]", "schreibt die Spieldaten und Kartenbilder für eine Webseite nach\n"
                                 "ORDNER (ohne Angabe: webdaten)"},
    Line{"--karten-exportieren", "schreibt die zehn eingebauten Karten als Kartendateien nach\n"
                                 "<Spielerordner>/maps/"},
    Line{"--help", "zeigt diese Hilfe"},
    Line{"--version", "zeigt die Version"},
};

// The order carries meaning: the text of BRUNVALDER_DEVSHOT ends by announcing the variables that
// work only together with it, so those must follow it and independent ones must come before.
constexpr std::array kVariables = {
    Line{"BRUNVALDER_SERVER", "Adresse des Webservers für Internetspiele, Internet-Lobby,\n"
                              "Lobby-Chat und Updates (ohne Angabe: https://brunvalder.example)"},
    Line{"BRUNVALDER_ASSET_ROOT, BRUNVALDER_SOURCE_DIR",
         "der Ordner mit assets/ (Schriften, Klänge, Bilder); sonst ../Resources\n"
         "neben dem Programm, dann dessen Ordner und bis zu drei darüber"},
    Line{"APPDATA, XDG_DATA_HOME", "der Ordner, in dem der Spielerordner Brunvalder/ liegt (ohne\n"
                                   "Angabe: ~/.local/share)"},
    Line{"HOME, USERPROFILE", "Heimatverzeichnisse: ihre Downloads-Ordner sucht die Update-Suche ab"},
    Line{"USERNAME, USER", "der vorgeschlagene Spielername (sonst der Anmeldename)"},
    Line{"SDL_VIDEODRIVER", "offscreen: läuft ohne Bildschirm, das Fenster bleibt unsichtbar"},
    Line{"BRUNVALDER_NOHUD", "(beliebiger Wert) blendet die Spieloberfläche in Partien aus"},
    Line{"BRUNVALDER_SFXLOG", "(beliebiger Wert) schreibt jeden gestarteten Klang ins Protokoll"},
    Line{"BRUNVALDER_NETLOG", "(beliebiger Wert) schreibt den Zustand jedes gesendeten und\n"
                              "übernommenen Netzwerkstands ins Protokoll"},
    Line{"BRUNVALDER_DEVCHAT", "eine Zeile, die der Lobby-Chat einmal sendet, wenn er sich öffnet"},
    Line{"BRUNVALDER_DEVSHOT", "das Entwicklerwerkzeug: spielt eine Szene, schreibt ihre Bilder\n"
                               "mit diesem Präfix und beendet das Programm. Nur mit ihm gelten:"},
    Line{"BRUNVALDER_DEVSCENE", "die Szene (siehe README)"},
    Line{"BRUNVALDER_FPSLOG", "(beliebiger Wert) alle 5 Sekunden eine Zeile mit der Bildrate"},
    Line{"BRUNVALDER_DEVKIND, BRUNVALDER_DEVYAW, BRUNVALDER_DEVMOVE",
         "Einheitenart, Drehung und Bewegung der Szene nah"},
    Line{"BRUNVALDER_DEVGAS", "eine Ketchup-Öl-Quelle statt Gold in der Szene abbau"},
    Line{"BRUNVALDER_DEVDIST", "der Abstand der Kamera in der Szene karten"},
    Line{"BRUNVALDER_DEVMAP, BRUNVALDER_DEVMIN", "Karte und Spielminuten der Szenen mit Karte"},
    Line{"BRUNVALDER_DEVMISSION", "die Kampagnenmission der Szene mission"},
    Line{"BRUNVALDER_DEVSELECT, BRUNVALDER_DEVFACTION", "Auswahl und Volk der Szene baukarte"},
    Line{"BRUNVALDER_DEVJOIN, BRUNVALDER_DEVSIZE, BRUNVALDER_DEVONLINE, BRUNVALDER_DEVNETMENU",
         "die LAN-Szenen lanhost und lanclient"},
};

// Each entry: its names on one line, the text below, indented.
void append_lines(std::string& out, const auto& lines) {
  for (const Line& l : lines) {
    out += "  ";
    out += l.names;
    out += "\n      ";
    // Copied character by character so that the indent can be put in after each inner break. A
    // text "a\nb" comes out as two lines, both starting in the seventh column.
    for (const char c : l.what) {
      out += c;
      if (c == '\n') out += "      ";
    }
    out += '\n';
  }
}

}  // namespace

CommandLine scan_command_line(const std::vector<std::string>& args) {
  // Compares whole strings, so "--help" matches but "--help=1" or "--hel" does not. The position
  // of an option among the arguments plays no part.
  auto has = [&](const char* option) { return std::find(args.begin(), args.end(), option) != args.end(); };
  CommandLine cl;
  // Either update option selects the same mode. With both given, installing wins, because the flag
  // below looks only for "--update-installieren".
  if (has("--updates-suchen") || has("--update-installieren")) {
    cl.mode = ConsoleMode::Updates;
    cl.install_update = has("--update-installieren");
  } else if (const auto it = std::find(args.begin(), args.end(), "--web-daten"); it != args.end()) {
    cl.mode = ConsoleMode::WebData;
    // The next argument is the folder, whatever it looks like.
    cl.web_folder = std::next(it) != args.end() ? *std::next(it) : "webdaten";
  } else if (has("--karten-exportieren")) {
    // Reached only if no earlier option was found: "--help --karten-exportieren" exports the maps
    // and prints no help.
    cl.mode = ConsoleMode::MapExport;
  } else if (has("--help")) {
    cl.mode = ConsoleMode::Help;
  } else if (has("--version")) {
    cl.mode = ConsoleMode::Version;
  }
  // Without a match the mode is still None and main goes on to open the window; unknown arguments
  // are ignored, not reported.
  return cl;
}

// Joins the fixed paragraphs with the two tables. The text ends in a line break, so main writes it
// as it is.
std::string usage_text() {
  std::string out =
      "Aufruf: brunvalder [MODUS]\n"
      "\n"
      "Ohne Modus öffnet Brunvalder sein Fenster mit dem Hauptmenü. Die Modi\n"
      "laufen ohne Fenster und enden mit dem Status 0, oder 1 bei einem Fehler.\n"
      "\n"
      "Modi:\n";
  append_lines(out, kModes);
  out += "\nUmgebungsvariablen:\n";
  append_lines(out, kVariables);
  out += "\nDer Spielerordner (~/.local/share/Brunvalder/) hält die Einstellungen\n"
         "(einstellungen.txt), den Kampagnenfortschritt (kampagne.txt), die eigenen\n"
         "Karten (maps/), die Modelle (Modelle/) und die geladenen Updates (updates/).\n";
  return out;
}

std::string version_text() { return "Brunvalder " + std::string(VERSION) + " (" + std::string(PLATFORM) + ")\n"; }

}  // namespace brunvalder::startup
