// The seven "Menschen" buildings: squared stone, round towers with pointed
// roofs in the player colour, timber and glowing windows.
#include <cmath>

#include "designs/building_builder.h"
#include "designs/humanoid.h"

namespace brunvalder::designs {

using geom::ModelBuilder;
using geom::PartPlacement;
using geom::Quat;
using geom::Vec2;
using geom::Vec3;

namespace {

// Identity placement for the parts that stand still, so their numbers are plain model coordinates.
// It does not choose the limb: that is the builder's current attach target, so a recipe that opens
// a limb has to return to the root before it adds more fixed parts or ends.
const PartPlacement kRoot{};

// The position is the part's centre, not its foot: a part of height h standing on y0 needs y = y0
// + h / 2. Cube sizes are full edge lengths, whereas the layouts treat the x and z sizes of round
// meshes as radii, as with the watchtower shaft of size 2.2 whose door sits at z = 2.15.
void part(ModelBuilder& b, geom::MeshIndex mesh, uint8_t slot, Vec3 at, Vec3 size,
          Quat rotation = Quat{}) {
  geom::add_part(b, kRoot, mesh, slot, at, size, rotation);
}

// Shaft, cap ring, roof and one window, for a tower of radius r and height h.
void round_tower(ModelBuilder& b, const ShapeMeshes& m, float x, float z, float r, float h) {
  // The shaft's radius is 2r, not r. The castle's r = 0.95 and h = 7 give a shaft 1.9 in radius, a
  // ring from 7.0 to 7.6 and a roof from 7.6 to 11.02.
  part(b, m.cyl_s, 0, {x, h / 2.0f, z}, {2.0f * r, h, 2.0f * r});
  part(b, m.cyl_s, 0, {x, h + 0.3f, z}, {2.3f * r, 0.6f, 2.3f * r});
  // Half the roof's height of 3.6r is added to the ring's top at h + 0.6, so the cone starts
  // exactly where the ring ends for every r.
  part(b, m.cone_s, 8, {x, h + 0.6f + 1.8f * r, z}, {2.6f * r, 3.6f * r, 2.6f * r});
  // At 0.97 of the shaft's radius the thin pane is partly sunk into the curved wall, so no gap
  // shows behind it. It always faces +Z.
  part(b, m.cube, 7, {x, 0.7f * h, z + 0.97f * (2.0f * r)}, {0.35f, 0.7f, 0.1f});
}

// Kind 10 "Burg": walls, four corner towers, gatehouse, keep and flag.
void castle(ModelBuilder& b, const ShapeMeshes& m) {
  // The slab's top at 0.5 is the ground level for walls, gatehouse and keep, whose centres are
  // their half heights plus 0.5.
  part(b, m.cube, 0, {0.0f, 0.25f, 0.0f}, {17.0f, 0.5f, 17.0f});
  part(b, m.cube, 0, {0.0f, 2.5f, 8.0f}, {16.0f, 4.0f, 1.2f});
  part(b, m.cube, 0, {0.0f, 2.5f, -8.0f}, {16.0f, 4.0f, 1.2f});
  part(b, m.cube, 0, {8.0f, 2.5f, 0.0f}, {1.2f, 4.0f, 16.0f});
  part(b, m.cube, 0, {-8.0f, 2.5f, 0.0f}, {1.2f, 4.0f, 16.0f});
  // The base 4.5 is the walls' top, 2.5 + 4 / 2. With blocks of 0.7 both n and m are ⌊16 / 1.4⌋ =
  // 11, which makes 44 blocks; a change of wall height has to be carried over here by hand.
  add_post_row(b, m.cube, kRoot, {0.0f, 0.0f}, 4.5f, 16.0f, 16.0f, 0.7f);
  // Vec2 holds a ground position, so its y is the model's z.
  for (const Vec2 c : {Vec2{8.0f, 8.0f}, Vec2{8.0f, -8.0f}, Vec2{-8.0f, 8.0f}, Vec2{-8.0f, -8.0f}})
    round_tower(b, m, c.x, c.y, 0.95f, 7.0f);
  part(b, m.cube, 0, {0.0f, 3.2f, 8.5f}, {4.4f, 5.4f, 2.2f});
  // The gatehouse front lies at 8.5 + 1.1 = 9.6. The gate spans 9.55 to 9.75, so it is rooted in
  // the wall and still stands out from it.
  part(b, m.cube, 2, {0.0f, 1.6f, 9.65f}, {2.4f, 3.2f, 0.2f});
  // The depth gives only ⌊2.2 / 1.2⌋ = 1, so the minimum of 2 applies: n = 3 and m = 2 make 10
  // blocks.
  add_post_row(b, m.cube, kRoot, {0.0f, 8.5f}, 5.9f, 4.4f, 2.2f, 0.6f);
  part(b, m.cube, 0, {0.0f, 5.5f, -1.5f}, {7.0f, 10.0f, 7.0f});
  add_post_row(b, m.cube, kRoot, {0.0f, -1.5f}, 10.5f, 7.0f, 7.0f, 0.7f);
  part(b, m.cone4, 8, {0.0f, 13.2f, -1.5f}, {4.6f, 4.4f, 4.6f}, rot_y(deg(45.0f)));
  const Vec3 window{0.5f, 1.0f, 0.12f};
  part(b, m.cube, 7, {0.0f, 5.0f, 2.05f}, window);
  part(b, m.cube, 7, {0.0f, 8.0f, 2.05f}, window);
  // The side windows reuse the front pane; the quarter turn brings its thin z side to face along
  // x, just outside the keep's walls at x = ±3.5.
  for (const Vec3 at : {Vec3{3.55f, 5.0f, -1.5f}, Vec3{3.55f, 8.0f, -1.5f}, Vec3{-3.55f, 5.0f, -1.5f},
                        Vec3{-3.55f, 8.0f, -1.5f}})
    part(b, m.cube, 7, at, window, rot_y(deg(90.0f)));
  // The pole runs from 15.2 to 18.8, its foot hidden in the roof tip at 15.4. The rate repeats the
  // one in this building's kBuildingModels row, so change both together.
  add_flag(b, m, {0.0f, 17.0f, -1.5f}, 0.12f, 3.6f, {0.0f, 18.6f, -1.5f}, 1.1f, 1.2f, 2.0f);
  // Stays fixed only because add_flag goes back to the root; otherwise it would sway with the
  // cloth.
  part(b, m.cyl_s, 0, {4.0f, 0.7f, 4.0f}, {0.9f, 1.0f, 0.9f});  // the well
}

// Kind 11 "Gehöft": plastered farmhouse, fence, barrels, sacks and lumps.
void farm(ModelBuilder& b, const ShapeMeshes& m) {
  part(b, m.cube, 12, {0.0f, 1.5f, -0.6f}, {5.2f, 3.0f, 3.6f});
  for (const float x : {-2.5f, -0.8f, 0.8f, 2.5f})
    part(b, m.cube, 1, {x, 1.5f, 1.22f}, {0.2f, 3.0f, 0.1f});
  part(b, m.cube, 1, {0.0f, 1.6f, 1.22f}, {5.2f, 0.2f, 0.1f});
  // The layers on the front wall (z = 1.2) end at different depths: timbers at 1.27, windows at
  // 1.28 and the door at 1.30. The door thus covers the cross beam that runs behind its upper
  // part.
  part(b, m.cube, 1, {0.0f, 0.95f, 1.25f}, {1.0f, 1.9f, 0.1f});
  part(b, m.cube, 7, {-1.7f, 2.2f, 1.24f}, {0.6f, 0.6f, 0.08f});
  part(b, m.cube, 7, {1.7f, 2.2f, 1.24f}, {0.6f, 0.6f, 0.08f});
  // Eaves at the wall top and gables in slot 12 continue the house walls without a visible seam.
  add_pitched_roof(b, m.cube, kRoot, {0.0f, -0.6f}, 3.0f, 5.2f, 3.6f, 2.0f, 12);
  // Starts at 3.2, under the roof, and ends at 5.6, which is 0.6 above the ridge.
  part(b, m.cube, 0, {1.5f, 4.4f, -1.4f}, {0.6f, 2.4f, 0.6f});
  for (int i = 0; i < 6; ++i)
    part(b, m.cube, 1, {-3.6f + 1.45f * static_cast<float>(i), 0.5f, 3.4f}, {0.15f, 1.0f, 0.15f});
  part(b, m.cube, 1, {0.0f, 0.75f, 3.4f}, {7.4f, 0.12f, 0.08f});
  for (const Vec2 at : {Vec2{3.2f, 0.8f}, Vec2{3.4f, -0.4f}}) {
    part(b, m.cyl_s, 1, {at.x, 0.55f, at.y}, {0.45f, 1.1f, 0.45f});
    part(b, m.torus_s, 2, {at.x, 0.75f, at.y}, {0.47f, 0.5f, 0.47f});
  }
  part(b, m.sph_s, 12, {-3.5f, 0.45f, 1.6f}, {0.42f, 0.5f, 0.38f});
  part(b, m.torus_s, 4, {-3.5f, 0.88f, 1.6f}, {0.16f, 0.6f, 0.16f});
  // The smaller sack has 0.85 of the first one's heights, 0.45 → 0.3825 and 0.5 → 0.425, and its
  // tie below follows with 0.88 → 0.748.
  part(b, m.sph_s, 12, {-2.75f, 0.3825f, 1.85f}, {0.42f, 0.425f, 0.38f});
  part(b, m.torus_s, 4, {-2.75f, 0.748f, 1.85f}, {0.16f, 0.6f, 0.16f});
  const Vec3 lump{0.14f, 0.11f, 0.1f};
  part(b, m.sph_s, 4, {-3.03f, 0.22f, 1.0f}, lump);
  constexpr Vec2 kLumps[] = {{-3.327f, 1.162f}, {-3.119f, 0.641f}, {-3.077f, 1.095f},
                             {-3.386f, 0.958f}, {-2.846f, 0.807f}, {-3.181f, 1.116f}};
  // The bound must match the size of kLumps. Counting from 1 gives even the first lump a turn, 2.4
  // rad, so the equal shapes do not look alike.
  for (int k = 1; k <= 6; ++k) {
    const Vec2 at = kLumps[k - 1];
    part(b, m.sph_s, 4, {at.x, 0.1f, at.y}, lump, rot_y(2.4f * static_cast<float>(k)));
  }
}

// Kind 12 "Waffenhof": barracks hall, dummies, spear rack, fence arc, flag.
void barracks(ModelBuilder& b, const ShapeMeshes& m) {
  part(b, m.cube, 0, {0.0f, 2.0f, -2.6f}, {12.0f, 4.0f, 5.0f});
  add_pitched_roof(b, m.cube, kRoot, {0.0f, -2.6f}, 4.0f, 12.0f, 5.0f, 2.5f, 0);
  part(b, m.cube, 1, {0.0f, 1.4f, -0.05f}, {2.4f, 2.8f, 0.15f});
  for (const float x : {-4.5f, -2.5f, 2.5f, 4.5f})
    part(b, m.cube, 7, {x, 2.4f, -0.06f}, {0.8f, 1.1f, 0.1f});
  for (const float x : {-3.5f, 3.5f}) {
    part(b, m.cyl_s, 1, {x, 1.2f, 3.0f}, {0.15f, 2.4f, 0.15f});
    part(b, m.cube, 1, {x, 1.9f, 3.0f}, {1.4f, 0.15f, 0.15f});
    part(b, m.sph_s, 4, {x, 1.7f, 3.0f}, {0.45f, 0.6f, 0.35f});
    part(b, m.sph_s, 4, {x, 2.55f, 3.0f}, {0.25f, 0.25f, 0.25f});
  }
  part(b, m.cube, 1, {0.0f, 1.3f, 4.5f}, {3.0f, 0.15f, 0.15f});
  for (const float x : {-1.2f, -0.4f, 0.4f, 1.2f}) {
    // Shaft and tip get the same two points, so the tip keeps the shaft's lean. Halfway up, at y =
    // 1.3, the spear is at z = 4.4 and rests against the rail.
    const Vec3 foot{x, 0.0f, 4.2f}, top{x, 2.6f, 4.6f};
    geom::add_part_between(b, kRoot, m.cyl_s, 1, foot, top, 0.05f);
    geom::add_part_along(b, kRoot, m.cone_s, 3, foot, top, 0.1f, 0.35f);
  }
  // Points of the ellipse with half axes 7.5 and 5.5 from 27° to 153°.
  constexpr Vec2 kFence[] = {{-6.682549f, 2.496948f},  {-5.5074186f, 3.7334046f},
                             {-3.9187386f, 4.6895213f}, {-2.0358028f, 5.2935038f},
                             {0.0f, 5.5f},              {2.0358045f, 5.2935038f},
                             {3.9187386f, 4.6895213f},  {5.507419f, 3.733404f},
                             {6.6825485f, 2.4969482f}};
  for (const Vec2 at : kFence) part(b, m.cube, 1, {at.x, 0.6f, at.y}, {0.2f, 1.2f, 0.2f});
  add_flag(b, m, {5.8f, 3.0f, 0.5f}, 0.12f, 6.0f, {5.8f, 5.8f, 0.5f}, 1.2f, 1.0f, 1.6f);
}

// Kind 13 "Zeughaus": two-storey workshop, forge, anvil and a turning crane.
void armoury(ModelBuilder& b, const ShapeMeshes& m) {
  part(b, m.cube, 0, {0.0f, 2.5f, -1.5f}, {12.0f, 5.0f, 8.0f});
  // The storeys meet at y = 5 and the upper one ends at 7.4, the base handed to the roof.
  part(b, m.cube, 1, {0.0f, 6.2f, -1.5f}, {12.0f, 2.4f, 8.0f});
  add_pitched_roof(b, m.cube, kRoot, {0.0f, -1.5f}, 7.4f, 12.0f, 8.0f, 3.0f, 1);
  part(b, m.cube, 2, {0.0f, 2.0f, 2.55f}, {4.0f, 4.0f, 0.15f});
  part(b, m.cube, 7, {-4.0f, 6.2f, 2.55f}, {1.2f, 1.0f, 0.1f});
  part(b, m.cube, 7, {4.0f, 6.2f, 2.55f}, {1.2f, 1.0f, 0.1f});
  part(b, m.cube, 0, {4.0f, 9.5f, -3.0f}, {1.4f, 5.0f, 1.4f});
  part(b, m.cube, 6, {4.0f, 12.05f, -3.0f}, {0.9f, 0.1f, 0.9f});
  part(b, m.cube, 0, {-4.0f, 0.8f, 5.0f}, {2.4f, 1.6f, 1.6f});
  part(b, m.cube, 6, {-4.0f, 1.62f, 5.0f}, {1.6f, 0.06f, 1.0f});
  part(b, m.cube, 2, {-1.5f, 0.7f, 5.2f}, {1.0f, 0.5f, 0.5f});
  part(b, m.cube, 2, {-1.5f, 0.3f, 5.2f}, {0.5f, 0.6f, 0.4f});
  part(b, m.cyl_s, 1, {5.5f, 3.5f, 4.5f}, {0.3f, 7.0f, 0.3f});
  // From here coordinates count from the hinge near the mast's top. The beam reaches from z = 0.5
  // to -4.5, and the rope ends at y = -2.4, inside the load that begins at -2.2.
  const PartPlacement jib = add_spin_limb(b, {5.5f, 6.8f, 4.5f}, 0.25f);
  geom::add_part(b, jib, m.cube, 1, {0.0f, 0.0f, -2.0f}, {0.3f, 0.3f, 5.0f}, Quat{});
  geom::add_part(b, jib, m.cyl_s, 4, {0.0f, -1.2f, -4.2f}, {0.03f, 2.4f, 0.03f}, Quat{});
  geom::add_part(b, jib, m.cube, 1, {0.0f, -2.5f, -4.2f}, {0.9f, 0.6f, 0.9f}, Quat{});
  to_root(b);
}

// Kind 14 "Wachturm": round tower, battlemented platform, roof on posts and
// an archer on the turret.
void watchtower(ModelBuilder& b, const ShapeMeshes& m) {
  part(b, m.cyl_s, 0, {0.0f, 4.5f, 0.0f}, {2.2f, 9.0f, 2.2f});
  part(b, m.cyl_s, 0, {0.0f, 9.3f, 0.0f}, {2.8f, 0.6f, 2.8f});
  for (int k = 0; k < 8; ++k) {
    const float t = deg(45.0f * static_cast<float>(k));
    // Turning by -t points the block's local +X outward along (cos t, 0, sin t); +t would mirror
    // the direction in z.
    part(b, m.cube, 0, {2.5f * std::cos(t), 10.0f, 2.5f * std::sin(t)}, {0.7f, 0.8f, 0.7f},
         rot_y(-t));
  }
  for (const float d : {45.0f, 135.0f, 225.0f, 315.0f}) {
    const float t = deg(d);
    part(b, m.cyl_s, 1, {2.3f * std::cos(t), 11.2f, 2.3f * std::sin(t)}, {0.12f, 3.2f, 0.12f});
  }
  // The roof's base at 12.5 lies below the post tops at 12.8, so the posts end inside the cone.
  part(b, m.cone_s, 8, {0.0f, 13.6f, 0.0f}, {3.2f, 2.2f, 3.2f});
  part(b, m.cube, 2, {0.0f, 1.2f, 2.15f}, {1.0f, 2.2f, 0.15f});
  part(b, m.cube, 7, {0.0f, 6.0f, 2.17f}, {0.4f, 0.9f, 0.1f});
  // The hinge is at the platform's top, 9.3 + 0.3, so the archer's local origin is the floor he
  // stands on. The returned placement is dropped because he brings his own, scaled to 0.7.
  add_turret_limb(b, {0.0f, 9.6f, 0.0f});
  build_humanoid(b, m, 0, PartPlacement{{}, 0.0f, 0.7f}, 3, 0);  // rigid on the turret
  to_root(b);
}

// Kind 15 "Akademie": domed rotunda with a spire and a slim tower behind.
void academy(ModelBuilder& b, const ShapeMeshes& m) {
  part(b, m.cyl_s, 0, {0.0f, 3.0f, 0.0f}, {4.6f, 6.0f, 4.6f});
  part(b, m.torus_s, 0, {0.0f, 6.0f, 0.0f}, {4.7f, 2.0f, 4.7f});
  part(b, m.sph_s, 8, {0.0f, 6.0f, 0.0f}, {4.4f, 3.4f, 4.4f});
  part(b, m.cyl_s, 3, {0.0f, 10.0f, 0.0f}, {0.1f, 2.0f, 0.1f});
  part(b, m.sph_s, 6, {0.0f, 11.1f, 0.0f}, {0.3f, 0.3f, 0.3f});
  // The window for k = 2 lies at 90°, right above the door: it starts at y = 3.1 and the door ends
  // at 2.6.
  for (int k = 0; k < 8; ++k) {
    const float t = deg(45.0f * static_cast<float>(k));
    part(b, m.cube, 7, {4.58f * std::cos(t), 3.8f, 4.58f * std::sin(t)}, {0.12f, 1.4f, 0.6f},
         rot_y(-t));
  }
  part(b, m.cube, 2, {0.0f, 1.3f, 4.6f}, {1.6f, 2.6f, 0.2f});
  round_tower(b, m, 4.2f, -3.2f, 0.65f, 9.0f);
}

// Kind 16 "Ketchupsiederei": open shed over a cauldron with a turning
// paddle, barrels beside it.
void ketchup_boilery(ModelBuilder& b, const ShapeMeshes& m) {
  part(b, m.cube, 1, {0.0f, 0.3f, 0.0f}, {6.0f, 0.6f, 4.0f});
  for (const Vec2 at : {Vec2{2.7f, 1.7f}, Vec2{2.7f, -1.7f}, Vec2{-2.7f, 1.7f}, Vec2{-2.7f, -1.7f}})
    part(b, m.cube, 1, {at.x, 2.1f, at.y}, {0.3f, 3.6f, 0.3f});
  add_pitched_roof(b, m.cube, kRoot, {0.0f, 0.0f}, 3.9f, 6.0f, 4.0f, 1.6f, 1);
  part(b, m.cyl_s, 0, {0.0f, 0.8f, 0.0f}, {1.5f, 0.5f, 1.5f});
  part(b, m.sph_s, 6, {0.0f, 1.05f, 0.0f}, {0.8f, 0.2f, 0.8f});
  // The half turn about x stands the frustum on its head to form the cauldron; being centred, it
  // still spans 1.1 to 2.4.
  part(b, m.frust_s, 3, {0.0f, 1.75f, 0.0f}, {1.3f, 1.3f, 1.3f}, rot_x(geom::kPi));
  part(b, m.torus_s, 3, {0.0f, 2.4f, 0.0f}, {1.3f, 0.6f, 1.3f});
  part(b, m.cyl_s, 16, {0.0f, 2.43f, 0.0f}, {1.2f, 0.05f, 1.2f});
  // The paddle dips to y = 2.0, below the brew at 2.43. Its foot is 0.5 off the axis, so the spin
  // carries it round in a circle within the cauldron.
  const PartPlacement paddle = add_spin_limb(b, {0.0f, 2.3f, 0.0f}, 0.8f);
  geom::add_part_between(b, paddle, m.cyl_s, 1, {0.5f, -0.3f, 0.0f}, {0.9f, 2.0f, 0.0f}, 0.08f);
  to_root(b);  // the barrels stand still
  add_post_stack(b, m.cyl_s, m.torus_s, kRoot, {-4.4f, 0.0f, -0.8f}, true);
  add_post_stack(b, m.cyl_s, m.torus_s, kRoot, {-4.5f, 0.0f, 0.4f}, false);
  add_post_stack(b, m.cyl_s, m.torus_s, kRoot, {-3.8f, 0.0f, 1.4f}, true);
}

}  // namespace

// Each recipe is complete in itself and leaves the root as attach target. The limbs it creates
// have to agree in number, role and rate with the style 0 rows of kBuildingModels. An unlisted
// kind leaves the builder untouched.
void build_menschen_building(ModelBuilder& b, const ShapeMeshes& m, uint8_t kind) {
  switch (kind) {
    case 10: castle(b, m); break;
    case 11: farm(b, m); break;
    case 12: barracks(b, m); break;
    case 13: armoury(b, m); break;
    case 14: watchtower(b, m); break;
    case 15: academy(b, m); break;
    case 16: ketchup_boilery(b, m); break;
    default: break;
  }
}

}  // namespace brunvalder::designs
