// Colours the screens share (sRGB with straight alpha), the faction and
// player colour tables and the faction names.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/ui/color.h"
#include "sim/types.h"

namespace brunvalder::ui {

using engine::ui::Color;

// Panels, pages and dialogs.
inline constexpr Color kPanelBg = Color::srgba(0.03f, 0.03f, 0.035f, 0.88f);
inline constexpr Color kLightText = Color::srgba(0.91f, 0.89f, 0.84f, 1.0f);
inline constexpr Color kDimText = Color::srgba(0.62f, 0.60f, 0.56f, 1.0f);
inline constexpr Color kButtonLabel = Color::srgba(0.93f, 0.97f, 0.91f, 1.0f);
constexpr Color accent(float alpha) { return Color::srgba(0.17f, 0.52f, 0.26f, alpha); }
constexpr Color white(float alpha) { return Color::srgba(1.0f, 1.0f, 1.0f, alpha); }

// The menu card.
inline constexpr Color kCardCream = Color::srgba(0.97f, 0.92f, 0.80f, 1.0f);
inline constexpr Color kCardEdge = Color::srgba(0.50f, 0.05f, 0.03f, 1.0f);
inline constexpr Color kCardRed = Color::srgba(0.74f, 0.10f, 0.06f, 1.0f);
inline constexpr Color kCardGold = Color::srgba(0.95f, 0.72f, 0.20f, 1.0f);
inline constexpr Color kTagline = Color::srgba(1.00f, 0.90f, 0.75f, 1.0f);
inline constexpr Color kOfferYellow = Color::srgba(1.00f, 0.88f, 0.30f, 1.0f);
constexpr Color brown(float alpha) { return Color::srgba(0.24f, 0.12f, 0.06f, alpha); }
inline constexpr Color kPriceText = Color::srgba(0.50f, 0.05f, 0.03f, 1.0f);
inline constexpr Color kResumeGreen = Color::srgba(0.17f, 0.52f, 0.26f, 1.0f);
inline constexpr Color kPagesBg = Color::srgba(0.05f, 0.09f, 0.07f, 0.72f);

// Faction colours, one table per channel, by faction 0 "Menschen", 1 "Orks", 2 "Elfen".
inline constexpr std::array<float, 3> kFactionR = {0.95f, 1.0f, 0.4f};
inline constexpr std::array<float, 3> kFactionG = {0.78f, 0.42f, 1.0f};
inline constexpr std::array<float, 3> kFactionB = {0.32f, 0.25f, 0.6f};
inline constexpr std::array<std::string_view, 3> kFactionNames = {"Menschen", "Orks", "Elfen"};

// A faction's colour (factions above 2 read as 2).
constexpr Color faction_colour(Faction f, float alpha = 1.0f) {
  const size_t i = f < 3 ? f : 2;
  return Color::srgba(kFactionR[i], kFactionG[i], kFactionB[i], alpha);
}
constexpr std::string_view faction_label(Faction f) { return kFactionNames[f < 3 ? f : 2]; }

// Player colours, by player index or player order modulo 8.
inline constexpr std::array<Color, 8> kPlayerColours = {{
    Color::srgba(0.35f, 0.75f, 1.00f),
    Color::srgba(1.00f, 0.32f, 0.30f),
    Color::srgba(1.00f, 0.80f, 0.20f),
    Color::srgba(0.75f, 0.42f, 1.00f),
    Color::srgba(0.35f, 1.00f, 0.55f),
    Color::srgba(1.00f, 0.55f, 0.10f),
    Color::srgba(1.00f, 0.55f, 0.80f),
    Color::srgba(0.85f, 0.85f, 0.85f),
}};
constexpr Color player_colour(size_t n) { return kPlayerColours[n % kPlayerColours.size()]; }

// Enemy colours, by the enemy number of a unit's owner modulo 7: the minimap,
// the health bars and the markers tell enemies apart by them.
inline constexpr std::array<Color, 7> kEnemyColours = {{
    Color::srgba(1.00f, 0.25f, 0.25f),
    Color::srgba(1.00f, 0.60f, 0.12f),
    Color::srgba(0.95f, 0.35f, 0.95f),
    Color::srgba(1.00f, 0.92f, 0.25f),
    Color::srgba(0.62f, 0.42f, 1.00f),
    Color::srgba(1.00f, 0.68f, 0.72f),
    Color::srgba(0.78f, 0.58f, 0.38f),
}};
constexpr Color enemy_colour(size_t e) { return kEnemyColours[e % kEnemyColours.size()]; }

// The HUD's warning red (supply at its cap, a queue that waits).
inline constexpr Color kWarningRed = Color::srgba(1.0f, 0.35f, 0.3f, 1.0f);

// The side panel's health colour of a hit-point ratio (both tests strict).
constexpr Color health_colour(float ratio) {
  if (ratio > 0.6f) return Color::srgba(0.36f, 1.0f, 0.54f, 1.0f);
  if (ratio > 0.3f) return Color::srgba(1.0f, 0.82f, 0.3f, 1.0f);
  return kWarningRed;
}

}  // namespace brunvalder::ui
