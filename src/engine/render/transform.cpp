// Transform maths and hierarchy propagation.
#include "engine/render/transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace brunvalder::engine::render {

glm::quat look_rotation(glm::vec3 direction, glm::vec3 up) {
  const float dl = glm::length(direction);
  if (!(dl > 1e-20f) || !std::isfinite(dl)) return glm::quat(1, 0, 0, 0);
  const glm::vec3 back = -direction / dl;  // local +Z
  glm::vec3 right = glm::cross(up, back);
  float rl = glm::length(right);
  if (!(rl > 1e-6f)) {
    // Up parallel to the direction: pick any perpendicular.
    const glm::vec3 alt = std::fabs(back.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    right = glm::cross(alt, back);
    rl = glm::length(right);
  }
  right /= rl;
  const glm::vec3 new_up = glm::cross(back, right);
  glm::mat3 m(right, new_up, back);
  return glm::normalize(glm::quat_cast(m));
}

Transform& Transform::look_at(glm::vec3 target, glm::vec3 up_dir) {
  return look_to(target - translation, up_dir);
}

Transform& Transform::look_to(glm::vec3 direction, glm::vec3 up_dir) {
  if (glm::length(direction) > 1e-20f) rotation = look_rotation(direction, up_dir);
  return *this;
}

glm::mat4 Transform::matrix() const {
  glm::mat4 m = glm::mat4_cast(rotation);
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = glm::vec4(translation, 1.0f);
  return m;
}

glm::vec3 GlobalTransform::scale() const {
  return {glm::length(glm::vec3(matrix[0])), glm::length(glm::vec3(matrix[1])),
          glm::length(glm::vec3(matrix[2]))};
}

glm::quat GlobalTransform::rotation() const {
  glm::vec3 s = scale();
  glm::mat3 r(glm::vec3(matrix[0]) / (s.x > 0 ? s.x : 1.0f), glm::vec3(matrix[1]) / (s.y > 0 ? s.y : 1.0f),
              glm::vec3(matrix[2]) / (s.z > 0 ? s.z : 1.0f));
  return glm::normalize(glm::quat_cast(r));
}

glm::vec3 GlobalTransform::forward() const {
  const glm::vec3 f = -glm::vec3(matrix[2]);
  const float l = glm::length(f);
  return l > 0 ? f / l : glm::vec3(0, 0, -1);
}

namespace {

struct PropagationItem {
  ecs::Entity e;
  uint32_t parent;  // index into PropagationStack::globals
  bool parent_visible;
};

// Resource: the walk's stack and the world matrices of the parents on it,
// kept between frames. A parent's matrix is stored once for all its children.
struct PropagationStack {
  std::vector<PropagationItem> items;
  std::vector<glm::mat4> globals;
};

}  // namespace

void propagate_transforms(ecs::World& world) {
  // Pools by reference: tens of thousands of entities a frame, each touched once.
  auto& transforms = world.pool<Transform>();
  auto& parents = world.pool<ecs::Parent>();
  auto& children = world.pool<ecs::Children>();
  auto& visibilities = world.pool<Visibility>();
  auto& globals = world.pool<GlobalTransform>();
  auto& inherited = world.pool<InheritedVisibility>();
  if (!world.has_resource<PropagationStack>()) world.insert_resource(PropagationStack{});
  auto& scratch = world.resource<PropagationStack>();
  auto& stack = scratch.items;
  auto& parent_globals = scratch.globals;
  stack.clear();
  parent_globals.assign(1, glm::mat4(1.0f));  // 0: the roots' parent
  // Roots: a Transform and no Parent, pushed in reverse so that they (and
  // children, below) are visited in order.
  const auto& indices = transforms.indices();
  for (auto i = indices.rbegin(); i != indices.rend(); ++i)
    if (!parents.contains(*i)) stack.push_back({world.entity_at(*i), 0, true});
  while (!stack.empty()) {
    const PropagationItem it = stack.back();
    stack.pop_back();
    const uint32_t index = it.e.index;
    const Transform* t = transforms.get(index);
    const glm::mat4& parent = parent_globals[it.parent];
    const glm::mat4 global = t ? parent * t->matrix() : parent;
    const Visibility* v = visibilities.get(index);
    const Visibility vis = v ? *v : Visibility::Inherited;
    const bool visible = vis == Visibility::Visible || (vis == Visibility::Inherited && it.parent_visible);

    if (auto* g = globals.get(index))
      g->matrix = global;
    else
      globals.put(index, GlobalTransform{global});
    if (auto* iv = inherited.get(index))
      iv->visible = visible;
    else
      inherited.put(index, InheritedVisibility{visible});

    if (const auto* ch = children.get(index); ch && !ch->list.empty()) {
      const auto slot = static_cast<uint32_t>(parent_globals.size());
      parent_globals.push_back(global);
      for (auto c = ch->list.rbegin(); c != ch->list.rend(); ++c) {
        // Only live children that still name this entity as their parent.
        if (!world.alive(*c)) continue;
        const auto* p = parents.get(c->index);
        if (p && p->entity == it.e) stack.push_back({*c, slot, visible});
      }
    }
  }
}

}  // namespace brunvalder::engine::render
