// Puts the interface layer into a windowed application: the `Fonts`, `Images`,
// `UiViewport` and `UiPointer` resources, a per-frame system that feeds the
// window's cursor and left mouse button into button interaction, and an
// overlay hook that lays the tree out and draws it over the 3D cameras.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>

#include "engine/ecs/app.h"
#include "engine/render/assets.h"
#include "engine/render/image.h"
#include "engine/ui/draw_list.h"

namespace brunvalder::engine::ui {

// Renderer images the interface shows (icons, thumbnails, pictures a camera
// renders into), keyed by image id. Holding the handle keeps each alive.
struct UiRenderImages {
  std::map<uint64_t, render::Handle<render::Image>> images;
};

// The key for `ImageNode::external` that shows a renderer image; registers it
// in `UiRenderImages` (inserted when missing). 0 for an empty handle.
uint64_t ui_image_key(ecs::World& world, const render::Handle<render::Image>& image);

class UiPlugin : public ecs::Plugin {
 public:
  // `assets_dir`: the folder font and image paths are relative to.
  explicit UiPlugin(std::filesystem::path assets_dir) : assets_(std::move(assets_dir)) {}
  void build(ecs::App& app) override;

  // Full names of what the plugin adds.
  static constexpr const char* kInputSystem = "brunvalder::engine::ui::ui_input_system";

 private:
  std::filesystem::path assets_;
};

// Copies the window's size, scale factor, cursor and left button into
// `UiViewport` and `UiPointer` (unless the pointer is scripted), then updates
// button interaction.
void ui_input_system(ecs::World& world);

// This frame's laid-out interface, from prepare_ui until draw_ui draws it.
struct PreparedUi {
  bool ready = false;
  DrawList list;
};

// Lays out the interface and builds its draw list (the prepare_overlay hook:
// no GL calls, so it can run while the 3D picture is being rasterized).
void prepare_ui(ecs::World& world);
// Draws the prepared interface, laying it out first when nothing is prepared
// (the overlay hook; needs a current context).
void draw_ui(ecs::World& world);

}  // namespace brunvalder::engine::ui
