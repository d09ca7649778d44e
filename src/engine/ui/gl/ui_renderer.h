// Draws the interface's quad list with OpenGL 3.3: one dynamic vertex buffer,
// batches split where the texture changes, images and glyph-atlas pages
// uploaded when their revision changes. Blends in sRGB space into the bound
// framebuffer (the window layer's overlay stage).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/draw_list.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"

namespace brunvalder::engine::ui {

// A texture made elsewhere (a renderer image). `linear`: it samples as linear
// light (an sRGB texture) and is encoded back before blending.
struct ExternalTexture {
  uint32_t gl_id = 0;  // 0: not available; the quad is left out
  bool linear = false;
};
using ExternalResolver = std::function<ExternalTexture(uint64_t key)>;

class UiRenderer {
 public:
  UiRenderer() = default;
  UiRenderer(UiRenderer&& o) noexcept;
  UiRenderer& operator=(UiRenderer&& o) noexcept;
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;
  ~UiRenderer() = default;  // GL objects are freed by shutdown() while the context exists

  // Needs a current GL 3.3 context. False with `error` set when shaders fail.
  bool init(std::string& error);
  void shutdown();
  bool ready() const { return program_ != 0; }

  // Draws into the current framebuffer, whose size is dl.width x dl.height.
  void draw(const DrawList& dl, const Images* images, const Fonts* fonts,
            const ExternalResolver* external = nullptr);

  size_t draw_calls() const { return draw_calls_; }

 private:
  struct Tex {
    uint32_t id = 0;
    uint64_t revision = 0;
    uint32_t w = 0, h = 0;
  };
  uint32_t texture_for(const DrawQuad& q, const Images* images, const Fonts* fonts);
  std::vector<uint32_t> tex_;
  std::vector<uint8_t> linear_;

  uint32_t program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
  int u_size_ = -1, u_tex_ = -1;
  std::unordered_map<uint32_t, Tex> images_;
  std::vector<Tex> pages_;
  uint64_t atlas_generation_ = 0;
  std::vector<float> vertices_;
  size_t vbo_capacity_ = 0;
  size_t draw_calls_ = 0;
};

}  // namespace brunvalder::engine::ui
