// Construction sites and their per-faction assembly.
#include "world/system/construction.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include <glm/gtc/quaternion.hpp>

#include "world/system/quat.h"

namespace brunvalder::world {

namespace {

// Turns a building's progress in the simulation into poses for the parts of its model. update_site
// refreshes the BuildSite record on the model root, assembly_pose derives a pose from that record
// and the part alone, and assemble_system writes the pose to the part's entity. BuildSite is all
// the two systems share, so the assembly shows the progress of the last build_site_system run.
// Completion ends the animation, because the parts then lose BuildPart.
constexpr float kPi = 3.1415927f;
constexpr float kSiteReach = 7.0f;  // workers farther than radius + this are not on site

float smooth(float x) { return x * x * (3.0f - 2.0f * x); }

// Height a worker stands at, as the mirror places its model.
float worker_height(const Unit& u, float time) {
  if (u.is_building()) return -4.0f;
  if (u.is_flyer()) return u.height + 0.35f * std::sin(1.4f * time + u.bob_phase);
  return u.height;
}

}  // namespace

void update_site(const Sim& sim, size_t i, BuildSite& site) {
  const Unit& b = sim.units[i];
  site.progress = b.build_progress;
  site.complete = b.complete != 0;
  // Cleared before the completion check, so a finished site keeps no workers from an earlier run.
  site.workers.clear();
  if (site.complete) return;
  const float reach = b.radius + kSiteReach;
  for (const Unit& w : sim.units) {
    if (w.alive != 1) continue;
    const auto* c = std::get_if<OrderConstruct>(&w.order);
    if (!c || c->site != i) continue;
    const float dx = w.x - b.x, dz = w.z - b.z;
    // Distance is measured on the ground only, so a flyer's height does not count. The negated
    // test also rejects a NaN distance.
    if (!(std::sqrt(dx * dx + dz * dz) < reach)) continue;
    site.workers.push_back({dx, worker_height(w, sim.time), dz});
    if (site.workers.size() == kMaxSiteWorkers) break;
  }
}

PartPose assembly_pose(const BuildPart& part, const BuildSite& site) {
  PartPose out;
  const render::Transform& f = part.final_transform;
  out.transform = f;
  if (site.complete) {
    out.place = !part.effect;
    return out;
  }
  const float g = site.progress;
  // Each part moves during the 0.1 of progress before its threshold: with threshold 0.5 it is
  // hidden below 0.4, in motion from there, and in its final place from 0.5.
  const float start = part.threshold - 0.1f;
  if (g < start) {
    out.visible = false;
    return out;
  }
  if (part.effect) return out;
  out.place = true;
  if (g >= part.threshold) return out;

  const float e = std::clamp((g - start) / 0.1f, 0.0f, 1.0f);
  const float s = part.seed;
  const glm::vec3 fin = f.translation;
  render::Transform& t = out.transform;
  switch (site.faction) {
    case 0: {  // carried in by the workers
      // The weights d and rest sum to 1 and slow the part down on arrival: at e = 0.5 it has
      // already covered 0.75 of the way.
      const float d = 1.0f - (1.0f - e) * (1.0f - e);
      const float rest = (1.0f - e) * (1.0f - e);
      glm::vec3 from = fin + glm::vec3(0.0f, 14.0f, 0.0f);
      if (!site.workers.empty()) {
        const size_t n = site.workers.size();
        // The seed picks the same worker on each run while the list is unchanged: 3 workers and
        // seed 0.5 give index 1. The min keeps the index in range if the product rounds up to n.
        const size_t k = std::min(static_cast<size_t>(static_cast<float>(n) * s), n - 1);
        from = site.workers[k];
      }
      const float lift = (glm::length(fin) * 0.25f + 2.0f) * std::sin(kPi * e);
      t.translation = from * rest + fin * d + glm::vec3(0.0f, lift, 0.0f);
      t.rotation = slerp_short(euler_xyz(6.0f * s, 9.0f * s, 3.0f * s), f.rotation, d);
      t.scale = f.scale * (0.25f + 0.75f * d);
      break;
    }
    case 1: {  // rising out of the centre, spinning
      const float k = smooth(e);
      // The starting height is the same expression as cloud_height in build_deco.h; change both
      // together.
      t.translation = {fin.x * k, fin.y * k + (site.radius * 0.18f + 1.5f) * (1.0f - k), fin.z * k};
      t.rotation = axis_angle({0, 1, 0}, (3.0f * s + 2.0f) * (1.0f - k)) * f.rotation;
      t.scale = f.scale * (0.05f + 0.95f * std::sqrt(e));
      break;
    }
    default: {  // growing up from below with a fading wobble
      // The factor (1 - e) fades the wobble to nothing, so the part meets its final transform
      // without a jump.
      const float w = std::sin(9.0f * s + 3.0f * kPi * e) * (1.0f - e);
      t.translation = {fin.x, fin.y - (site.radius * 0.08f + 0.8f) * (1.0f - e), fin.z};
      t.rotation = f.rotation * euler_xyz(0.12f * w, 0.2f * w, -0.1f * w);
      // At e = 0 the power is 0, and the floor of 0.02 keeps the scale above zero.
      t.scale = f.scale * std::max((1.0f + 0.18f * w) * std::pow(e, 0.6f), 0.02f);
      break;
    }
  }
  return out;
}

void build_site_system(ecs::World& world) {
  const Sim& sim = world.resource<GameRes>().sim;
  const Visuals* visuals = &world.resource<Visuals>();
  const size_t n = std::min(sim.units.size(), visuals->slots.size());
  for (size_t i = 0; i < n; ++i) {
    const Unit& u = sim.units[i];
    if (u.alive != 1 || !u.is_building() || !visuals->slots[i]) continue;
    BuildSite* site = world.get<BuildSite>(visuals->slots[i]->root);
    // Skipped only when both sides are complete: the run after the unit finishes must still copy
    // the flag, or assemble_system would never release the parts.
    if (!site || (site->complete && u.complete)) continue;
    update_site(sim, i, *site);
  }
}

void assemble_system(ecs::World& world) {
  auto& commands = world.commands();
  world.each<BuildPart, render::Transform>([&](ecs::Entity e, BuildPart& part, render::Transform& t) {
    const BuildSite* site = world.get<BuildSite>(part.owner);
    if (!site) return;
    const PartPose pose = assembly_pose(part, *site);
    if (pose.place) t = pose.transform;
    const auto vis = pose.visible ? render::Visibility::Inherited : render::Visibility::Hidden;
    if (auto* v = world.get<render::Visibility>(e)) {
      if (*v != vis) *v = vis;
    } else {
      world.insert(e, vis);
    }
    // Without BuildPart this loop no longer visits the part, so its last pose and visibility have
    // to be written first.
    if (site->complete) commands.remove<BuildPart>(e);
  });
}

}  // namespace brunvalder::world
