// Resource node visuals: a gold node is a rock studded with seven crystals,
// a "Ketchup-Öl" node a flat rock with a red pool and ten tomato plants. The
// layout follows from hashes of the node's place and index, so every machine
// shows the same; crystals and plants vanish one by one as the node empties.
#include <cmath>

#include "world/system/node_layout.h"
#include "world/system/quat.h"
#include "world/system/spawn_model.h"
#include "world/system/sync.h"

namespace brunvalder::world {

// Derives the look of each resource node from hashes and keeps its entities in step with the
// simulation. node_layout turns a node's place, size, type and index into plain numbers without
// touching the world, build_node spawns a root with the matching parts below it, and sync_nodes
// builds, thins out or removes these trees. The hash is a fraction between 0 and 1, so the factors
// around it show the range of each value. Pieces are stored in layout order, and that order
// decides which vanish first.
float node_hash(float s) {
  const float v = 43758.547f * std::sin(s);
  return v - std::floor(v);
}

// The rock's turn follows from x and z, but crystals, blobs and plants follow from n, so a node
// that changes its index gets different pieces.
NodeLayout node_layout(const ResourceNode& node, size_t n) {
  NodeLayout out;
  const float size = node.size;
  const float nf = static_cast<float>(n);
  const bool oil = node.type == node_type::Oil;
  out.body_yaw = 3.0f * node_hash(127.1f * node.x + 311.7f * node.z + 373.5f);
  out.body_scale = oil ? glm::vec3(1.2f * size, 0.12f * size, 1.2f * size)
                       : glm::vec3(1.1f * size, 0.7f * size, 1.05f * size);
  if (oil) {
    for (int i = 0; i < 3; ++i) {
      // Each piece and node gets its own seed, and the constants added below separate the
      // properties of a piece. node_hash magnifies the smallest difference, so even regrouping
      // these float sums can change a layout.
      const float a = (2.9f * static_cast<float>(i) + 7.0f * nf) * 127.1f;
      const float angle = 6.2831855f * node_hash(a + 1870.2001f + 74.7f);
      const float r = node_hash(a + 2181.9001f + 74.7f) * size * 0.35f;
      const float g = node_hash(a + 2493.6f + 74.7f);
      out.blobs[i] = {{r * std::cos(angle), 0.13f * size, r * std::sin(angle)}, 0.25f + 0.3f * g};
    }
    for (int j = 0; j < 10; ++j) {
      const float w = 5.3f * static_cast<float>(j) + 17.0f * nf;
      const float a = 127.1f * w;
      // Plants stand 36 degrees apart, about 0.63 radians. The random shift stays within 0.5, so
      // neighbours keep their order around the ring.
      const float phi = 0.5f * node_hash(a + 311.7f + 149.4f) + 6.2831855f * static_cast<float>(j) / 10.0f;
      const float rho = (0.8f + 0.35f * node_hash(a + 623.4f + 149.4f)) * size;
      const float h = 2.4f + 1.6f * node_hash(a + 935.10004f + 149.4f);
      out.plants[j] = {{rho * std::cos(phi), 0.0f, rho * std::sin(phi)}, 3.0f * phi, h, w};
    }
  } else {
    for (int l = 0; l < 7; ++l) {
      const float a = (3.7f * static_cast<float>(l) + 13.0f * nf) * 127.1f;
      // y lies between 0.35 and 0.95 and x and z within 0.5 of zero, so crystals point upwards out
      // of the rock and none points down.
      glm::vec3 v{node_hash(a + 311.7f) - 0.5f, 0.35f + 0.6f * node_hash(a + 623.4f),
                  node_hash(a + 935.10004f) - 0.5f};
      const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
      v = (std::isfinite(len) && len > 0.0f) ? v / len : glm::vec3(0.0f);
      const glm::quat tilt = arc_from_up(v);
      const glm::quat spin = yaw(1.6f * node_hash(a + 1558.5f));
      // The spin comes first, about the crystal's own length, then the tilt. Position and tilt use
      // the same v, so each crystal points away from the node's centre.
      out.crystals[l] = {0.8f * size * v, tilt * spin, 1.3f + 0.8f * node_hash(a + 1246.8f)};
    }
  }
  return out;
}

bool piece_hidden(float remaining_share, size_t j, size_t count) {
  // With 7 pieces and a share of 0.5, pieces 4 to 6 are hidden, as 4/7 is above the share and 3/7
  // below it. Piece 0 stays until the share reaches zero.
  return remaining_share <= static_cast<float>(j) / static_cast<float>(count);
}

namespace {

ecs::Entity child(SyncCtx& ctx, ecs::Entity parent, const models::MeshHandle& mesh,
                  const models::MaterialHandle& material, const render::Transform& t) {
  const ecs::Entity e = spawn_mesh(ctx.commands, mesh, material, t);
  ctx.commands.set_parent(e, parent);
  return e;
}

render::Transform placed(glm::vec3 at, glm::vec3 scale, glm::quat rot = glm::quat(1, 0, 0, 0)) {
  render::Transform t;
  t.translation = at;
  t.rotation = rot;
  t.scale = scale;
  return t;
}

NodeSlot build_node(SyncCtx& ctx, const ResourceNode& node, size_t n) {
  const NodeLayout lay = node_layout(node, n);
  const auto& p = ctx.prims;
  const auto& m = ctx.mats;
  const bool oil = node.type == node_type::Oil;
  NodeSlot slot;
  slot.root = ctx.commands.spawn();
  // The root carries the position alone. The rock's uneven scale sits on a child of its own,
  // otherwise it would flatten the crystals and plants as well.
  ctx.commands.insert(slot.root, render::Transform::from_xyz(node.x, node.y_offset, node.z));
  ctx.commands.insert(slot.root, render::Visibility::Visible);
  ctx.commands.insert(slot.root, MatchObj{});
  child(ctx, slot.root, p.rocks[node.variant % p.rocks.size()], oil ? m.soil : m.stone,
        placed({0, 0, 0}, lay.body_scale, yaw(lay.body_yaw)));
  const float s = node.size;
  if (oil) {
    child(ctx, slot.root, p.sphere, m.red_gloss, placed({0, 0.1f * s, 0}, {0.68f * s, 0.05f * s, 0.6f * s}));
    for (const auto& b : lay.blobs) child(ctx, slot.root, p.sphere, m.red_gloss, placed(b.at, glm::vec3(b.scale)));
    for (const auto& pl : lay.plants) {
      // sync_nodes sets visibility on this group entity alone, so stake, leaves and tomatoes must
      // hang below it to vanish together.
      const ecs::Entity g = ctx.commands.spawn();
      ctx.commands.insert(g, placed(pl.at, glm::vec3(1.0f), yaw(pl.yaw)));
      ctx.commands.insert(g, render::Visibility::Inherited);
      ctx.commands.set_parent(g, slot.root);
      const float h = pl.height;
      child(ctx, g, p.cyl8, m.wood, placed({0, 0.4f * h, 0}, {0.08f, 0.8f * h, 0.08f}));
      child(ctx, g, p.sphere, m.moss, placed({0, 0.5f * h, 0}, {0.3f * h, 0.21f * h, 0.3f * h}));
      child(ctx, g, p.sphere, m.moss, placed({0, 0.78f * h, 0}, {0.22f * h, 0.154f * h, 0.22f * h}));
      for (int l = 0; l < 5; ++l) {
        // 1.26 radians is about a fifth of a turn, so the five tomatoes circle the stake once, at
        // heights cycling through 0.42, 0.56 and 0.7 of h.
        const float a = 1.26f * static_cast<float>(l) + pl.w;
        const glm::vec3 at{0.27f * h * std::cos(a), (0.42f + 0.14f * static_cast<float>(l % 3)) * h,
                           0.27f * h * std::sin(a)};
        child(ctx, g, p.sphere, m.red, placed(at, glm::vec3(0.24f + 0.06f * static_cast<float>(l % 2))));
      }
      slot.pieces.push_back(g);
    }
  } else {
    for (const auto& c : lay.crystals) {
      const ecs::Entity e = child(ctx, slot.root, p.cube, m.gold, placed(c.at, {0.22f, c.length, 0.22f}, c.rotation));
      ctx.commands.insert(e, render::Visibility::Inherited);
      slot.pieces.push_back(e);
    }
  }
  return slot;
}

}  // namespace

namespace detail {

void sync_nodes(SyncCtx& ctx) {
  auto& slots = ctx.visuals.node_slots;
  // Slots match sim.nodes by index. The list grows but is not shortened here.
  if (slots.size() < ctx.sim.nodes.size()) slots.resize(ctx.sim.nodes.size());
  for (size_t n = 0; n < ctx.sim.nodes.size(); ++n) {
    const ResourceNode& node = ctx.sim.nodes[n];
    auto& slot = slots[n];
    if (node.active != 1) {
      if (slot) {
        // Removing the root takes all its parts along; the cleared slot lets the node be built
        // afresh if it becomes active again.
        ctx.commands.despawn_recursive(slot->root);
        slot.reset();
      }
      continue;
    }
    if (!slot) {
      slot = build_node(ctx, node, n);
      // A new node shows all its pieces at first; hiding by the remaining share starts with the
      // next call.
      continue;
    }
    const size_t count = slot->pieces.size();
    if (count == 0) continue;
    const float share = node.amount / node.amount_start;
    for (size_t j = 0; j < count; ++j)
      set_visibility(ctx.world, slot->pieces[j],
                     piece_hidden(share, j, count) ? render::Visibility::Hidden : render::Visibility::Inherited);
  }
}

}  // namespace detail

}  // namespace brunvalder::world
