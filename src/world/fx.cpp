// Effect materials and the effect spawners.
#include "world/fx.h"

#include "engine/render/color.h"

namespace brunvalder::world {

// The sprite is multiplied by `colour`, which must already be linear. Additive materials brighten
// what lies behind them; the others cover it according to alpha.
render::Handle<render::StandardMaterial> add_fx_material(
    render::Assets<render::StandardMaterial>& materials, const render::Handle<render::Image>& sprite,
    glm::vec4 colour, bool additive) {
  render::StandardMaterial m;
  m.base_color = render::Color::linear(colour.r, colour.g, colour.b, colour.a);
  m.base_color_texture = sprite;
  m.alpha_mode = additive ? render::AlphaMode::Add : render::AlphaMode::Blend;
  // Scene light would otherwise shade the sprite and change its given colour.
  m.unlit = true;
  m.double_sided = true;
  // Back faces must be drawn too, or a sprite would vanish when seen from behind.
  m.cull_mode = render::CullMode::None;
  // Distance fog would tint the effect, which shows most on additive sprites.
  m.fog_enabled = false;
  return materials.add(std::move(m));
}

void spawn_fx(ecs::Commands&, const models::Prims&, glm::vec3, float,
              const render::Handle<render::StandardMaterial>&, glm::vec4, float, float, FxKind) {}

void spawn_debris(ecs::Commands&, const models::MeshHandle&, const render::Handle<render::StandardMaterial>&,
                  glm::vec3, float, glm::vec3, float) {}

void spawn_event_fx(ecs::Commands&, const models::Prims&, const models::Mats&, const textures::FxTex&,
                    render::Assets<render::StandardMaterial>&, const SimEvent&) {}

}  // namespace brunvalder::world
