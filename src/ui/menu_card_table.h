// The menu card as data: the dishes (groups and items with their prices and
// button actions), the daily-offer jokes and the drifting pictures.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "ui/components.h"

namespace brunvalder::ui {

struct MenuCardItem {
  std::string_view name;
  std::string_view price;
  std::string_view description;
  uint8_t code;
  uint8_t arg;
};

// clang-format off
inline constexpr std::array<MenuCardItem, 9> kMenuItems = {{
    {"KAMPAGNE",      "4,50", "Drei Feldzüge, fünffach frittiert",       act::MenuPage,  kPageCampaign},
    {"EINZELSPIELER", "3,90", "Bis zu sieben Computer, scharf gewürzt",  act::MenuPage,  kPageSingle},
    {"LAN-SPIEL",     "5,20", "Die große Portion für Freunde",           act::MenuPage,  kPageLan},
    {"MODELLSCHAU",   "1,80", "Alle Figuren auf einem Teller",           act::ModelShow, 0},
    {"KARTENEDITOR",  "2,40", "Zum Selberbelegen",                       act::MapEditor, 0},
    {"EINSTELLUNGEN", "0,50", "Salz, Pfeffer, Lautstärke",               act::Settings,  0},
    {"STEUERUNG",     "0,30", "Wie man die Gabel hält",                  act::MenuPage,  kPageControls},
    {"UPDATES",       "0,00", "Frisch aus der Fritteuse",                act::Updates,   0},
    {"BEENDEN",       "–",    "Zahlen, bitte!",                          act::Quit,      0},
}};
// clang-format on

// A group heading and the run of items under it.
struct MenuCardSection {
  std::string_view heading;
  size_t first;
  size_t count;

  struct Range {
    const MenuCardItem* b;
    const MenuCardItem* e;
    const MenuCardItem* begin() const { return b; }
    const MenuCardItem* end() const { return e; }
  };
  Range items() const { return {kMenuItems.data() + first, kMenuItems.data() + first + count}; }
};

// clang-format off
inline constexpr std::array<MenuCardSection, 4> kMenuSections = {{
    {"HAUPTGERICHTE",   0, 3},
    {"BEILAGEN",        3, 2},
    {"EXTRAS & SOSSEN", 5, 3},
    {"KASSE",           8, 1},
}};
// clang-format on

// The daily-offer jokes, shown in the order 0, 7, 14, 1, 8, ... every 6.5 s.
inline constexpr std::array<std::string_view, 20> kSplashTexts = {{
    "Frisch aus der Fritteuse!",
    "Jetzt mit extra Salz!",
    "Rot-Weiß für alle Völker!",
    "Mayo oder Ketchup? Wähle dein Volk!",
    "Knusprig bis zum letzten Gefecht!",
    "Die Orks nehmen Currysauce.",
    "Elfen essen nur Süßkartoffelpommes.",
    "Die Menschen bestellen Pommes Schranke.",
    "Zehn Karten, null Kalorien!",
    "Auch als große Portion erhältlich!",
    "Fritteuse vorgeheizt.",
    "Doppelt frittiert hält besser.",
    "Achtung, Held heiß und fettig!",
    "Pommes sind Kartoffeln mit Ambitionen.",
    "Mit goldener Kruste!",
    "Ketchupflüsse in Planung.",
    "Wer zuerst frittiert, siegt.",
    "Bitte nicht in den Giftsumpf dippen.",
    "Mit Liebe frittiert.",
    "Einmal Pommes rot-weiß, zum Hiermitkämpfen!",
}};

inline constexpr uint32_t kMenuQuobs = 16;

// Picture j's drift values: position fract(0.618034 j) × 100, speed
// fract(0.37 j) × 3 + 2.2, phase fract(0.291 j), sway fract(0.53 j) × 1.6 + 0.6.
MenuQuob menu_quob(uint32_t j);

// Thirty full stops separated by single blanks.
std::string_view leader_dots();

}  // namespace brunvalder::ui
