// The flexbox layout engine on a plain tree of styles, independent of the ECS.
// Everything is in logical pixels; a node's rectangle is relative to its
// parent's border box (roots: to the viewport).
//
// Supported: row/column, wrap, grow/shrink with min/max, gaps, align-items,
// align-self, align-content, justify-content, px/percent/auto sizes, padding,
// margin and border per side, relative offsets and absolute positioning with
// insets in px or percent (negative allowed), content-sized leaves through a
// measure callback, automatic minimum sizes (0 for clipped nodes).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/ui/style.h"

namespace brunvalder::engine::ui {

struct Size {
  float w = 0.0f, h = 0.0f;
};

// Space offered to content: a definite width/height, or "as narrow as it can
// be" (min-content), or "as wide as it wants" (max-content).
struct Space {
  enum class Kind : uint8_t { Definite, MinContent, MaxContent };
  Kind kind = Kind::MaxContent;
  float value = 0.0f;
  static Space definite(float v) { return {Kind::Definite, v}; }
  static Space min_content() { return {Kind::MinContent, 0.0f}; }
  static Space max_content() { return {Kind::MaxContent, 0.0f}; }
  bool is_definite() const { return kind == Kind::Definite; }
};

// Sizes the content of leaf nodes (texts, images). `known_w/h` are content-box
// sizes already fixed by the layout; `avail_*` is the content-box space offered.
class ContentMeasurer {
 public:
  virtual ~ContentMeasurer() = default;
  virtual Size measure(uint32_t node, std::optional<float> known_w, std::optional<float> known_h,
                       Space avail_w, Space avail_h) = 0;
};

struct Edges {
  float left = 0, right = 0, top = 0, bottom = 0;
};

struct LayoutBox {
  float x = 0, y = 0, w = 0, h = 0;  // border box, relative to the parent's border box
  Edges border, padding;
};

class FlexTree {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  void clear() { nodes_.clear(); }
  uint32_t add(const Node& style, bool measured = false);
  void add_child(uint32_t parent, uint32_t child);
  size_t size() const { return nodes_.size(); }
  const Node& style(uint32_t n) const { return nodes_[n].style; }
  const std::vector<uint32_t>& children(uint32_t n) const { return nodes_[n].children; }

  // Lays out the tree under `root` in a viewport of the given size. The root is
  // placed like an absolutely positioned child of the viewport.
  void compute(uint32_t root, float viewport_w, float viewport_h, ContentMeasurer* measurer);

  const LayoutBox& layout(uint32_t n) const { return nodes_[n].layout; }

 private:
  struct Input {
    std::optional<float> known_w, known_h;    // border-box sizes fixed by the parent
    std::optional<float> parent_w, parent_h;  // percent bases
    Space avail_w, avail_h;                   // border-box space offered
    bool perform = false;                     // false: only the size is wanted
    bool content_w = false, content_h = false;  // size from content, ignoring width/height
  };
  struct CacheEntry {
    std::optional<float> known_w, known_h, parent_w, parent_h;
    Space avail_w, avail_h;
    bool content_w, content_h;
    Size size;
  };
  struct Item;
  struct FlexNodeData {
    Node style;
    bool measured = false;
    std::vector<uint32_t> children;
    LayoutBox layout;
    std::vector<CacheEntry> cache;
  };

  Size compute_node(uint32_t n, const Input& in);
  Size compute_flex(uint32_t n, const Input& in, std::optional<float> w, std::optional<float> h,
                    const Edges& pad, const Edges& bor);
  void place_absolute(uint32_t child, float cb_x, float cb_y, float cb_w, float cb_h,
                      float static_x, float static_y, float static_w, float static_h,
                      const Node* container);

  std::vector<FlexNodeData> nodes_;
  ContentMeasurer* measurer_ = nullptr;
};

}  // namespace brunvalder::engine::ui
