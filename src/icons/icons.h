// The icon set: every flat picture of the interface (command symbols, the
// unit-kind glyphs, faction emblems, hero-ability and research pictures) is
// drawn in code on an `IconCanvas` and keyed by a three-byte `IconKey`.
// Headless: `draw_icon` gives the coverage mask, `icon_rgba` the white picture
// whose alpha is the coverage. The renderer-side map from key to image handle
// is `icons::Icons` (icon_images/icon_images.h), over `IconsT` below.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "icons/canvas.h"

namespace brunvalder::icons {

// What a key's picture shows.
namespace category {
inline constexpr uint8_t kGlyph = 0;        // index: unit kind 0..20
inline constexpr uint8_t kAttackMove = 1;
inline constexpr uint8_t kStop = 2;
inline constexpr uint8_t kHold = 3;
inline constexpr uint8_t kGather = 4;
inline constexpr uint8_t kCancel = 5;
inline constexpr uint8_t kEmblem = 6;       // index: faction 0..2
inline constexpr uint8_t kResearch = 7;     // index: picture 0..4
inline constexpr uint8_t kPatrol = 8;
inline constexpr uint8_t kThumbnail = 9;    // index: unit kind, faction: 0..2; rendered, never drawn
inline constexpr uint8_t kHeroAbility = 10; // index: ability 0..1, faction: 0..2
}  // namespace category

// Category, index, faction. Only the fields that belong to the category's key
// are compared and hashed: categories 0, 6 and 7 use `index`, 9 and 10 use
// `index` and `faction`, all others neither. Builders write 0 into the rest.
struct IconKey {
  uint8_t category = 0;
  uint8_t index = 0;
  uint8_t faction = 0;

  static constexpr IconKey command(uint8_t cat) { return {cat, 0, 0}; }
  static constexpr IconKey glyph(uint8_t kind) { return {category::kGlyph, kind, 0}; }
  static constexpr IconKey emblem(uint8_t faction) { return {category::kEmblem, faction, 0}; }
  static constexpr IconKey research(uint8_t picture) { return {category::kResearch, picture, 0}; }
  static constexpr IconKey thumbnail(uint8_t kind, uint8_t faction) {
    return {category::kThumbnail, kind, faction};
  }
  static constexpr IconKey hero_ability(uint8_t ability, uint8_t faction) {
    return {category::kHeroAbility, ability, faction};
  }

  // The same key with the fields outside it set to 0.
  constexpr IconKey canonical() const {
    switch (category) {
      case category::kGlyph:
      case category::kEmblem:
      case category::kResearch: return {category, index, 0};
      case category::kThumbnail:
      case category::kHeroAbility: return {category, index, faction};
      default: return {category, 0, 0};
    }
  }
  // The canonical key as one number: category + 256 * index + 65536 * faction.
  constexpr uint32_t code() const {
    const IconKey k = canonical();
    return uint32_t(k.category) | uint32_t(k.index) << 8 | uint32_t(k.faction) << 16;
  }
  friend constexpr bool operator==(IconKey a, IconKey b) { return a.code() == b.code(); }
};

struct IconKeyHash {
  size_t operator()(IconKey k) const { return std::hash<uint32_t>{}(k.code()); }
};

// The 41 pictures drawn at start-up, in the order they are made: the six
// commands, the 21 glyphs, per faction its emblem and two hero abilities, the
// five research pictures.
inline constexpr size_t kDrawnIconCount = 41;
inline constexpr std::array<IconKey, kDrawnIconCount> kDrawnIconKeys = [] {
  std::array<IconKey, kDrawnIconCount> keys{};
  size_t n = 0;
  for (const uint8_t c : {category::kAttackMove, category::kStop, category::kHold,
                          category::kGather, category::kCancel, category::kPatrol})
    keys[n++] = IconKey::command(c);
  for (uint8_t kind = 0; kind <= 20; ++kind) keys[n++] = IconKey::glyph(kind);
  for (uint8_t f = 0; f < 3; ++f) {
    keys[n++] = IconKey::emblem(f);
    keys[n++] = IconKey::hero_ability(0, f);
    keys[n++] = IconKey::hero_ability(1, f);
  }
  for (uint8_t r = 0; r < 5; ++r) keys[n++] = IconKey::research(r);
  return keys;
}();

// A fresh 64 x 64 canvas with the key's picture. Keys without a drawn picture
// (thumbnails, indices or factions out of range, unknown categories) give an
// empty canvas.
IconCanvas draw_icon(IconKey key);

// Alpha of a coverage: coverage * 255 limited to 0..255 and truncated (a NaN gives 0).
uint8_t coverage_alpha(float coverage);
// The canvas as a white RGBA8 picture whose alpha is the coverage, rows from the top.
std::vector<uint8_t> icon_rgba(const IconCanvas& canvas);

// Pictures by key. Inserting under a present key replaces its picture;
// nothing removes one.
template <class Image>
class IconsT {
 public:
  void insert(IconKey key, Image image) { map_.insert_or_assign(key.canonical(), std::move(image)); }
  // nullptr when the key has no picture.
  const Image* find(IconKey key) const {
    const auto it = map_.find(key);
    return it == map_.end() ? nullptr : &it->second;
  }
  bool contains(IconKey key) const { return map_.contains(key); }
  size_t size() const { return map_.size(); }

 private:
  std::unordered_map<IconKey, Image, IconKeyHash> map_;
};

}  // namespace brunvalder::icons
