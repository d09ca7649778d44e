// `draw_icon`'s dispatch by category and the conversion of a mask into a picture.
#include "icons/icons.h"
#include "icons/pictures.h"
#include "util/numeric.h"

namespace brunvalder::icons {

// Picks a drawing family from the key's category, which draws on a fresh canvas, and then turns
// the finished coverage mask into RGBA bytes; a key that matches no drawing leaves the canvas as
// created.
IconCanvas draw_icon(IconKey key) {
  IconCanvas c(kIconSize);
  switch (key.category) {
    case category::kGlyph: detail::draw_glyph(c, key.index); break;
    case category::kAttackMove:
    case category::kStop:
    case category::kHold:
    case category::kGather:
    case category::kCancel:
    case category::kPatrol: detail::draw_command(c, key.category); break;
    case category::kEmblem: detail::draw_emblem(c, key.index); break;
    case category::kResearch: detail::draw_research(c, key.index); break;
    case category::kHeroAbility: detail::draw_hero_ability(c, key.faction, key.index); break;
    default: break;  // thumbnails are rendered, not drawn
  }
  return c;
}

// Truncation means half coverage gives 127 (0.5 * 255 = 127.5).
uint8_t coverage_alpha(float coverage) { return sat_cast<uint8_t>(coverage * 255.0f); }

std::vector<uint8_t> icon_rgba(const IconCanvas& canvas) {
  // Filling with 255 already makes every pixel opaque white, so the loop writes just each fourth
  // byte.
  std::vector<uint8_t> rgba(canvas.pixels.size() * 4, 255);
  for (size_t i = 0; i < canvas.pixels.size(); ++i) rgba[4 * i + 3] = coverage_alpha(canvas.pixels[i]);
  return rgba;
}

}  // namespace brunvalder::icons
