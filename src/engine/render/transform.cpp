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

void propagate_transforms(ecs::World& world) {
  struct Item {
    ecs::Entity e;
    glm::mat4 parent;
    bool parent_visible;
  };
  std::vector<Item> stack;
  // Roots: a Transform and no Parent.
  for (ecs::Entity e : world.query<Transform>().without<ecs::Parent>().entities())
    stack.push_back({e, glm::mat4(1.0f), true});
  // Children are pushed in reverse so they are visited in list order.
  std::reverse(stack.begin(), stack.end());
  while (!stack.empty()) {
    const Item it = stack.back();
    stack.pop_back();
    const Transform* t = world.get<Transform>(it.e);
    const glm::mat4 global = t ? it.parent * t->matrix() : it.parent;
    const Visibility* v = world.get<Visibility>(it.e);
    const Visibility vis = v ? *v : Visibility::Inherited;
    const bool visible = vis == Visibility::Visible || (vis == Visibility::Inherited && it.parent_visible);

    if (auto* g = world.get<GlobalTransform>(it.e))
      g->matrix = global;
    else
      world.insert(it.e, GlobalTransform{global});
    if (auto* iv = world.get<InheritedVisibility>(it.e))
      iv->visible = visible;
    else
      world.insert(it.e, InheritedVisibility{visible});

    if (const auto* ch = world.get<ecs::Children>(it.e)) {
      for (auto c = ch->list.rbegin(); c != ch->list.rend(); ++c) {
        // Only children that still name this entity as their parent.
        const auto* p = world.get<ecs::Parent>(*c);
        if (p && p->entity == it.e) stack.push_back({*c, global, visible});
      }
    }
  }
}

}  // namespace brunvalder::engine::render
