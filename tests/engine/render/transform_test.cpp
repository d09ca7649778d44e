// Transform hierarchy and inherited visibility.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/render/transform.h"

namespace brunvalder::engine::render {
namespace {

// Builds small entity hierarchies, runs propagate_transforms and reads back the GlobalTransform
// and InheritedVisibility it derives from the local components. The hierarchy tests link parents
// first and propagate before reading, and propagate again after an edit or a despawn. near()
// compares component by component within eps, which absorbs the rounding that rotations bring. The
// last test needs no world: it checks look_at and the splitting of a matrix into scale and
// rotation.
bool near(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) { return glm::all(glm::epsilonEqual(a, b, eps)); }

TEST(Transform, ChildrenFollowParentsThroughThreeLevels) {
  ecs::World w;
  const auto root = w.spawn_with(Transform::from_xyz(10, 0, 0).with_rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))));
  const auto child = w.spawn_with(Transform::from_xyz(0, 0, -2).with_scale(glm::vec3(2.0f)));
  const auto grandchild = w.spawn_with(Transform::from_xyz(1, 0, 0));
  w.set_parent(child, root);
  w.set_parent(grandchild, child);
  propagate_transforms(w);

  // Yaw 90°: local -Z points along world -X.
  EXPECT_TRUE(near(w.get<GlobalTransform>(child)->translation(), {8, 0, 0}));
  // Child scale 2 doubles the grandchild's offset; local +X is world -Z.
  EXPECT_TRUE(near(w.get<GlobalTransform>(grandchild)->translation(), {8, 0, -2}));
  // The grandchild's own scale is 1, so the 2 comes wholly from its parent.
  EXPECT_TRUE(near(w.get<GlobalTransform>(grandchild)->scale(), {2, 2, 2}));

  // Moving the root moves everything below on the next propagation.
  w.get<Transform>(root)->translation = {0, 5, 0};
  propagate_transforms(w);
  // The root keeps its yaw, so the grandchild's offset from it is still (-2, 0, -2).
  EXPECT_TRUE(near(w.get<GlobalTransform>(grandchild)->translation(), {-2, 5, -2}));

  // Reparenting to the world root: the child's own transform is its global one.
  w.despawn(root);
  // Despawning the root leaves its child alive without a parent. The grandchild still hangs below
  // it: -2 on z from the child, plus 1 * 2 on x.
  propagate_transforms(w);
  EXPECT_TRUE(near(w.get<GlobalTransform>(child)->translation(), {0, 0, -2}));
  EXPECT_TRUE(near(w.get<GlobalTransform>(grandchild)->translation(), {2, 0, -2}));
}

TEST(Transform, GroupWithoutTransformCountsAsIdentity) {
  ecs::World w;
  const auto root = w.spawn_with(Transform::from_xyz(1, 2, 3));
  const auto group = w.spawn();  // no Transform
  const auto leaf = w.spawn_with(Transform::from_xyz(0, 1, 0));
  w.set_parent(group, root);
  w.set_parent(leaf, group);
  // The group must pass the root's position on to the leaf: (1, 2, 3) + (0, 1, 0).
  propagate_transforms(w);
  EXPECT_TRUE(near(w.get<GlobalTransform>(leaf)->translation(), {1, 3, 3}));
}

TEST(Transform, CycleIsIgnoredNotLoopedForever) {
  ecs::World w;
  const auto a = w.spawn_with(Transform::from_xyz(1, 0, 0));
  const auto b = w.spawn_with(Transform::from_xyz(0, 1, 0));
  w.set_parent(a, b);
  w.set_parent(b, a);  // now neither is a root
  propagate_transforms(w);
  // Neither entity is reached from a root, so no GlobalTransform is attached and get returns null.
  EXPECT_EQ(w.get<GlobalTransform>(a), nullptr);
  EXPECT_EQ(w.get<GlobalTransform>(b), nullptr);
}

TEST(Visibility, InheritedThroughTheHierarchy) {
  struct Case {
    // A root set to Inherited has nothing to inherit from and counts as visible. Below it,
    // Inherited takes the parent's computed result, so a Visible mid under a Hidden root also
    // shows its leaf.
    Visibility root, mid, leaf;
    bool mid_visible, leaf_visible;
  };
  using V = Visibility;
  const Case cases[] = {
      {V::Inherited, V::Inherited, V::Inherited, true, true},
      {V::Hidden, V::Inherited, V::Inherited, false, false},
      {V::Visible, V::Hidden, V::Inherited, false, false},
      {V::Hidden, V::Visible, V::Inherited, true, true},   // Visible overrides the parent
      {V::Inherited, V::Inherited, V::Hidden, true, false},
      {V::Hidden, V::Inherited, V::Visible, false, true},
  };
  for (const auto& c : cases) {
    ecs::World w;
    const auto root = w.spawn_with(Transform{}, c.root);
    const auto mid = w.spawn_with(Transform{}, c.mid);
    const auto leaf = w.spawn_with(Transform{}, c.leaf);
    w.set_parent(mid, root);
    w.set_parent(leaf, mid);
    propagate_transforms(w);
    EXPECT_EQ(w.get<InheritedVisibility>(mid)->visible, c.mid_visible)
        << int(c.root) << int(c.mid) << int(c.leaf);
    EXPECT_EQ(w.get<InheritedVisibility>(leaf)->visible, c.leaf_visible)
        << int(c.root) << int(c.mid) << int(c.leaf);
  }
}

TEST(Transform, LookAtPointsForwardAtTheTarget) {
  const struct {
    glm::vec3 eye, target;
  } cases[] = {
      {{0, 200, 200}, {0, 0, 0}},
      {{-62.024815f, 48.019207f, -62.024815f}, {0, 0, 0}},
      {{5, 0, 0}, {5, 10, 0}},  // straight up: up vector parallel, still a valid rotation
  };
  for (const auto& c : cases) {
    Transform t = Transform::from_translation(c.eye);
    t.look_at(c.target, {0, 1, 0});
    EXPECT_TRUE(near(t.forward(), glm::normalize(c.target - c.eye)));
    // When the view direction is parallel to the up vector their cross product is zero, and
    // normalising that would give NaN. The length check catches it.
    EXPECT_NEAR(glm::length(t.rotation), 1.0f, 1e-5f);
    // Looking straight up puts up.y at about 0, so rounding may take it slightly negative.
    EXPECT_GE(t.up().y, -1e-5f) << "never upside down";
  }
  GlobalTransform g{Transform::from_xyz(1, 2, 3).with_scale({2, 3, 4}).matrix()};
  EXPECT_TRUE(near(g.scale(), {2, 3, 4}));
  // q and -q are the same rotation, hence the absolute value. The glm constructor takes w first,
  // so this is the identity, and the uneven scale must not leak into the rotation.
  EXPECT_NEAR(std::abs(glm::dot(g.rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace brunvalder::engine::render
