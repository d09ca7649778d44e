// Entity transforms with a parent/child hierarchy, and inherited visibility.
//
// Every entity with a Transform gets a GlobalTransform and an
// InheritedVisibility from propagate_transforms(), which the runner calls
// after each frame's update (and before rendering). Children hang below
// parents through ecs::Parent / ecs::Children (World::set_parent).
// An entity without a Transform inside a hierarchy counts as the identity.
#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/ecs/world.h"

namespace brunvalder::engine::render {

// Quaternion from components in (x, y, z, w) order (glm's constructor takes w first).
inline glm::quat quat_xyzw(float x, float y, float z, float w) { return glm::quat(w, x, y, z); }

// Local placement: scale, then rotate, then translate.
struct Transform {
  glm::vec3 translation{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};

  static Transform from_xyz(float x, float y, float z) { return {{x, y, z}}; }
  static Transform from_translation(glm::vec3 t) { return {t}; }
  // Turned so that its forward (-Z) points at `target`, its up as near `up` as
  // possible. Unchanged rotation when target coincides with the translation.
  Transform& look_at(glm::vec3 target, glm::vec3 up);
  Transform& look_to(glm::vec3 direction, glm::vec3 up);
  Transform& with_scale(glm::vec3 s) {
    scale = s;
    return *this;
  }
  Transform& with_rotation(glm::quat r) {
    rotation = r;
    return *this;
  }

  glm::mat4 matrix() const;
  glm::vec3 forward() const { return rotation * glm::vec3(0, 0, -1); }
  glm::vec3 right() const { return rotation * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation * glm::vec3(0, 1, 0); }
};

// Rotation that turns -Z toward `direction` with +Y toward `up`; identity when
// either is zero or they are parallel.
glm::quat look_rotation(glm::vec3 direction, glm::vec3 up);

// World placement, written by propagate_transforms.
struct GlobalTransform {
  glm::mat4 matrix{1.0f};

  glm::vec3 translation() const { return glm::vec3(matrix[3]); }
  glm::vec3 scale() const;
  // Rotation with the scale removed.
  glm::quat rotation() const;
  glm::vec3 forward() const;
  glm::vec3 transform_point(glm::vec3 p) const { return glm::vec3(matrix * glm::vec4(p, 1.0f)); }
};

enum class Visibility : uint8_t {
  Inherited,  // as the parent (visible for a root)
  Visible,    // visible whatever the parent says
  Hidden,     // hidden, and so are children that inherit
};

struct InheritedVisibility {
  bool visible = true;
};

// Writes GlobalTransform and InheritedVisibility of every entity reachable
// from a root (an entity with a Transform and no Parent). Entities that are
// part of a parent cycle are not reachable and keep their old values.
void propagate_transforms(ecs::World& world);

}  // namespace brunvalder::engine::render
