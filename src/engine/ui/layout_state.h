// Internal state the layer keeps between frames (a world resource): the flex
// tree of the last layout, the draw order, root order and the text cache.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ecs/world.h"
#include "engine/ui/flex.h"
#include "engine/ui/text_layout.h"

namespace brunvalder::engine::ui::detail {

// A text's layout inputs (colours excluded) and its shapings at recent widths.
struct TextCacheEntry {
  struct Key {
    std::string text;
    FontHandle font;
    float size;
  };
  std::vector<Key> keys;
  float line_height = 0;
  LineBreak linebreak = LineBreak::WordBoundary;
  struct Shaped {
    std::optional<float> width;
    ShapedText text;
  };
  std::vector<Shaped> shaped;  // most recent last
  uint64_t frame = 0;          // last layout pass that used it
  uint64_t reshapes = 0;       // times the text was shaped (for tests)
};

struct UiState {
  FlexTree tree;
  std::vector<ecs::Entity> node_entity;  // flex index -> entity
  std::vector<ecs::Entity> order;        // draw order
  std::unordered_map<uint64_t, uint64_t> root_seq;
  uint64_t next_root_seq = 0;
  std::unordered_map<uint64_t, TextCacheEntry> texts;
  uint64_t frame = 0;
  ecs::Entity pressed;  // button the left press started on
  std::vector<ecs::Entity> changed;
};

UiState& state(ecs::World& w);

// Gathers a text node's sections (its own text, then its span descendants).
// Returns false when the entity has no Text.
bool gather_sections(ecs::World& w, ecs::Entity e, std::vector<TextSection>& out,
                     std::vector<const TextStyle*>* styles);

// Shapes (or reuses) the text of `e` at a wrap width.
const ShapedText* shaped_text(ecs::World& w, ecs::Entity e, std::optional<float> width);

}  // namespace brunvalder::engine::ui::detail
