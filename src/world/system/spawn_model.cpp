// Spawning model instances.
#include "world/system/spawn_model.h"

#include "engine/render/render.h"
#include "world/system/random.h"

namespace brunvalder::world {

render::Transform to_render(const geom::Transform& t) {
  render::Transform out;
  out.translation = {t.translation.x, t.translation.y, t.translation.z};
  out.rotation = render::quat_xyzw(t.rotation.x, t.rotation.y, t.rotation.z, t.rotation.w);
  out.scale = {t.scale.x, t.scale.y, t.scale.z};
  return out;
}

// Sets neither visibility nor a parent; callers add what they need, as spawn_model and the
// projectile pieces do.
ecs::Entity spawn_mesh(ecs::Commands& commands, const models::MeshHandle& mesh,
                       const models::MaterialHandle& material, const render::Transform& transform) {
  const ecs::Entity e = commands.spawn();
  commands.insert(e, transform);
  commands.insert(e, render::Mesh3d{mesh});
  commands.insert(e, render::Material3d{material});
  return e;
}

// The player's colour is passed on only when the look asks for it. The fallback may be returned by
// reference, so it must outlive the result.
const models::MaterialHandle& part_material(const models::Mats& mats, const ModelLook& look,
                                            uint8_t slot, const models::MaterialHandle& fallback) {
  const std::optional<uint8_t> colour =
      look.use_player_colour ? std::optional<uint8_t>(look.colour) : std::nullopt;
  const models::MaterialHandle* m = geom::palette_material(mats, look.faction, colour, slot);
  return m ? *m : fallback;
}

// Builds a root, then the limbs below it, then the parts below a limb or the root. Limbs come
// first because parts name their limb by index.
SpawnedModel spawn_model(ecs::Commands& commands, const SceneModel& design, const models::Mats& mats,
                         const ModelLook& look, const models::MaterialHandle& fallback) {
  SpawnedModel out;
  out.root = commands.spawn();
  commands.insert(out.root, render::Transform{});
  commands.insert(out.root, render::Visibility::Visible);
  commands.insert(out.root, MatchObj{});

  // One offset per instance, from 0 to 6, is added to the phase of every mount and sway: copies of
  // a model move out of step, while the limbs of one copy keep their timing to each other.
  const float model_phase = 6.0f * rand01();

  std::vector<ecs::Entity> limbs;
  limbs.reserve(design.limbs.size());
  for (const geom::SceneLimb& l : design.limbs) {
    const ecs::Entity e = commands.spawn();
    const render::Transform rest = to_render(l.transform);
    commands.insert(e, rest);
    commands.insert(e, render::Visibility::Inherited);
    const glm::vec3 axis{l.swing_axis.x, l.swing_axis.y, l.swing_axis.z};
    // The first match wins, so a limb gets exactly one motion component: a non-zero limb_kind
    // beats aim, aim beats turret, and a limb with none of these and no amplitude spins.
    if (l.limb_kind != 0) {
      commands.insert(e, Limb{rest.rotation, out.root, l.limb_kind});
    } else if (l.aim) {
      commands.insert(e, Aim{});
    } else if (l.turret) {
      commands.insert(e, TurretMount{l.phase + model_phase, l.rate, l.amplitude});
      out.mounts.push_back({e, {rest.translation.x, rest.translation.y, rest.translation.z}});
    } else if (l.amplitude > 0.0f) {
      commands.insert(e, Sway{rest.rotation, axis, l.amplitude, l.rate, l.phase + model_phase});
    } else {
      commands.insert(e, Spin{axis, l.rate});
    }
    // Recorded whichever component was chosen above; if several limbs carry the flag, the last one
    // stays.
    if (l.aim) out.aim = e;
    commands.set_parent(e, out.root);
    // Every limb is pushed, whatever its kind, so that positions here match limb_index.
    limbs.push_back(e);
  }

  for (const auto& p : design.parts) {
    // With an override material, flagged parts are left out and the rest all wear that one
    // material.
    if (look.override_material && p.flag != 0) continue;
    const models::MaterialHandle& material =
        look.override_material ? *look.override_material : part_material(mats, look, p.material, fallback);
    const render::Transform t = to_render(p.transform);
    const ecs::Entity e = spawn_mesh(commands, p.mesh, material, t);
    commands.insert(e, render::Visibility::Inherited);
    // A threshold of 0 still counts as present. The random draw happens only for these parts, so
    // the number of draws depends on the design and the look.
    if (!look.override_material && p.build_threshold)
      commands.insert(e, BuildPart{t, out.root, *p.build_threshold, rand01(), p.flag != 0});
    if (p.flag != 0) commands.insert(e, PartFx{out.root, t.scale, 10.0f * rand01(), p.flag});
    // A limb index past the end falls back to the root instead of reading outside the list.
    const bool on_limb = p.attach_kind == geom::kAttachLimb && p.limb_index < limbs.size();
    commands.set_parent(e, on_limb ? limbs[p.limb_index] : out.root);
  }
  return out;
}

}  // namespace brunvalder::world
