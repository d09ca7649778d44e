// Equipment: hand poses, the items of each hand, back items and shields.
#include "designs/equipment.h"

#include <array>
#include <cmath>
#include <string>

#include "designs/build_kit.h"
#include "designs/humanoid.h"
#include "util/numeric.h"

namespace brunvalder::designs {

using geom::MeshIndex;
using geom::ModelBuilder;
using geom::OutlinePoint;
using geom::PartPlacement;
using geom::Quat;
using geom::Vec3;

namespace {

// Hand targets per code: x is multiplied by W where marked, y always by H.
struct HandRow {
  // The z values are used unscaled, and the two walk codes are passed through to the pose
  // unchanged.
  float rx; bool rx_w; float ry; float rz; uint8_t right_walk;
  float lx; bool lx_w; float ly; float lz; uint8_t left_walk;
};

// The row index is the equipment code. The last row also serves for codes out of range, so it has
// to stay the one with empty hands.
constexpr std::array<HandRow, kEquipmentCodes> kHands = {{
    //  rx      ×W     ry     rz      walk   lx     ×W     ly     lz     walk
    {-0.50f, true,  1.40f, 0.25f,  3,     0.50f, true,  1.42f, 0.22f, 7},  //  0 sword, shield
    {-0.50f, true,  1.40f, 0.25f,  3,     0.50f, true,  1.42f, 0.22f, 7},  //  1 axe, shield
    {-0.50f, true,  1.40f, 0.25f,  3,     0.50f, true,  1.42f, 0.22f, 3},  //  2 two swords
    {-0.12f, false, 1.85f, 0.25f,  5,     0.34f, true,  1.85f, 0.62f, 0},  //  3 bow
    {-0.12f, false, 1.62f, 0.30f,  5,     0.16f, false, 1.62f, 0.62f, 0},  //  4 crossbow
    {-0.48f, true,  2.45f, -0.05f, 4,     0.42f, true,  1.40f, 0.25f, 7},  //  5 throwing spear
    {-0.48f, true,  2.45f, -0.05f, 4,     0.42f, true,  1.40f, 0.25f, 7},  //  6 harpoon
    {-0.48f, true,  2.45f, -0.05f, 4,     0.42f, true,  1.40f, 0.25f, 7},  //  7 glowing spear
    {-0.42f, true,  1.50f, 0.25f,  6,     0.45f, true,  1.35f, 0.15f, 7},  //  8 staff
    {-0.50f, true,  1.40f, 0.25f,  3,     0.50f, true,  1.42f, 0.22f, 7},  //  9 pickaxe, sack
    {-0.50f, true,  1.40f, 0.25f,  3,     0.50f, true,  1.42f, 0.22f, 7},  // 10 sickle, basket
    {-0.42f, true,  1.50f, 0.25f,  0,     0.45f, true,  1.35f, 0.15f, 7},  // 11 banner
    {-0.30f, true,  1.60f, 0.55f,  3,     0.30f, true,  1.60f, 0.55f, 3},  // 12 drum
    {-0.38f, true,  1.55f, 0.45f,  3,     0.30f, true,  1.50f, 0.45f, 7},  // 13 lance, shield
    {-0.38f, true,  1.55f, 0.45f,  0,     0.30f, true,  1.50f, 0.45f, 0},  // 14 empty hands
}};
static_assert(kHands.size() == 15);

// Symmetric in its first coordinate but not in its second, so a second head facing the other way
// needs a mirrored copy.
constexpr OutlinePoint kAxeHead[] = {{0.1f, -0.04f}, {0.1f, 0.12f},   {0.3f, 0.36f},
                                     {0.12f, 0.48f}, {0.0f, 0.5f},    {-0.12f, 0.48f},
                                     {-0.3f, 0.36f}, {-0.1f, 0.12f},  {-0.1f, -0.04f}};
// The fourth point draws the middle of the far edge in from -1.4 to -1.12, which cuts the notch of
// a swallowtail.
constexpr OutlinePoint kFlag[] = {{0.0f, 0.0f}, {0.0f, -1.0f}, {-1.4f, -1.0f}, {-1.12f, -0.5f},
                                  {-1.4f, 0.0f}};
constexpr OutlinePoint kHeaterShield[] = {{0.3f, 0.24f},   {0.1f, 0.25f},  {-0.12f, 0.17f},
                                          {-0.4f, 0.0f},   {-0.12f, -0.17f}, {0.1f, -0.25f},
                                          {0.3f, -0.24f}};
constexpr OutlinePoint kLeafShield[] = {{0.45f, 0.0f},  {0.3f, 0.16f},   {0.0f, 0.22f},
                                        {-0.3f, 0.16f}, {-0.45f, 0.0f},  {-0.3f, -0.16f},
                                        {0.0f, -0.22f}, {0.3f, -0.16f}};

// An arc blade stored under its name on first use.
MeshIndex arc_blade(ModelBuilder& b, const std::string& name, float radius, float width,
                    float thickness, float arc, size_t segments) {
  // The arguments matter only while the name is still free; afterwards the stored mesh is
  // returned. Each different shape therefore needs its own name.
  return geom::mesh_by_name(*b.library, name, [&] {
    return geom::arc_blade_mesh(radius, width, thickness, arc, segments);
  });
}

// Both the bow mesh and the ends of its string are derived from this radius, so they stay matched.
float bow_radius(uint8_t style) { return style == 2 ? 0.95f : 0.75f; }

// The parts of one hand share the arm's placement.
struct Hand {
  // References only, so a Hand must not outlive the builder, meshes and placement it was made
  // from. The functions below create one locally for each call.
  ModelBuilder& b;
  const ShapeMeshes& m;
  const PartPlacement& p;

  void part(MeshIndex mesh, uint8_t slot, Vec3 at, Vec3 size, Quat rot = Quat{}) const {
    geom::add_part(b, p, mesh, slot, at, size, rot);
  }
  void rod(MeshIndex mesh, uint8_t slot, Vec3 a, Vec3 c, float width) const {
    geom::add_part_between(b, p, mesh, slot, a, c, width);
  }
  void strut(uint8_t slot, Vec3 a, Vec3 c, float r0, float r1) const {
    geom::add_limb_strut(b, p, slot, a, c, r0, r1);
  }
  void jointed(uint8_t slot, Vec3 a, Vec3 c, float r0, float r1) const {
    add_jointed_strut(b, m, p, slot, a, c, r0, r1);
  }

  // g is the grip. Code 2 calls this once for each hand, so both swords are the same and neither
  // is mirrored.
  void short_sword(Vec3 g) const {
    rod(m.blade, 3, g + Vec3{0.0f, 0.04f, 0.05f}, g + Vec3{0.0f, 1.0f, 0.62f}, 0.12f);
    part(m.rbox, 4, g + Vec3{0.0f, 0.02f, 0.02f}, Vec3{0.2f, 0.05f, 0.07f}, rot_x(-0.5f));
  }
  void drumstick(Vec3 g) const { jointed(12, g, g + Vec3{0.0f, 0.3f, 0.2f}, 0.03f, 0.045f); }

  // The shaft runs from below and behind the grip to a point above and in front of it, and the
  // blade continues 0.42 along the same direction. Code 7 changes only the blade's material slot,
  // and code 6 adds two barbs.
  void spear(Vec3 g, uint8_t code) const {
    const Vec3 a = g + Vec3{0.0f, -0.5f, -0.6f};
    const Vec3 q = g + Vec3{0.0f, 0.35f, 1.5f};
    rod(m.thin_s, 1, a, q, 0.04f);
    // The unit direction of the shaft; a to q is the fixed step (0, 0.85, 2.1), so the length is
    // about 2.27 and never zero.
    const Vec3 d = (q - a) / geom::length(q - a);
    rod(m.blade, code == 7 ? 6 : 3, q, q + d * 0.42f, 0.13f);
    if (code == 6) {
      for (const float side : {0.8f, -0.8f}) {
        // Sideways minus the shaft direction points outward and back, as a barb should. The result
        // is about 1.28 long, so it is normalised before the cone's y axis is turned onto it.
        const Vec3 v = Vec3{side, 0.0f, 0.0f} - d;
        part(m.cone_s, 3, q + d * 0.05f, Vec3{0.03f, 0.18f, 0.03f},
             geom::arc_from_y(v / geom::length(v)));
      }
    }
  }

  // The shaft reaches 1.35 below the grip and 1.25 above it, and the heads sit just over its upper
  // end. These lengths ignore the figure's height; only the grip moves with it.
  void staff(Vec3 g, uint8_t style) const {
    strut(1, g + Vec3{0.0f, -1.35f, 0.0f}, g + Vec3{0.0f, 1.25f, 0.0f}, 0.045f, 0.06f);
    switch (style) {
      case 0:
        part(m.torus_s, 3, g + Vec3{0.0f, 1.39f, 0.0f}, Vec3{0.16f, 0.6f, 0.16f}, rot_x(geom::kHalfPi));
        part(m.sph_s, 6, g + Vec3{0.0f, 1.39f, 0.0f}, uniform(0.09f));
        break;
      case 1:
        part(m.sph_s, 12, g + Vec3{0.0f, 1.39f, 0.0f}, Vec3{0.16f, 0.15f, 0.18f});
        // s mirrors the eye and the horn to both sides, and its sign in the turn makes each horn
        // lean outward.
        for (const float s : {1.0f, -1.0f}) {
          part(m.ball_s, 6, g + Vec3{0.06f * s, 1.42f, 0.14f}, Vec3{0.035f, 0.035f, 0.03f});
          part(m.cone_s, 12, g + Vec3{0.15f * s, 1.55f, 0.0f}, Vec3{0.04f, 0.22f, 0.04f},
               rot_z(-0.5f * s));
        }
        break;
      default: {
        const MeshIndex crescent =
            arc_blade(b, "f_crescent", 0.24f, 0.06f, 0.04f, 1.2f * geom::kPi, 12);
        // The orb sits at the same centre as the crescent, so the two must be moved together.
        part(m.sph_s, 6, g + Vec3{0.0f, 1.45f, 0.0f}, uniform(0.14f));
        part(crescent, 3, g + Vec3{0.0f, 1.45f, 0.0f}, uniform(1.0f),
             rot_x(-geom::kPi / 10.0f) * rot_y(geom::kHalfPi));
        break;
      }
    }
  }

};

}  // namespace

HandPose hand_pose(uint8_t equipment, uint8_t style) {
  const FigureStyle& look = figure_style(style);
  // Out-of-range codes are clamped to the last row, which keeps the table access in bounds.
  const HandRow& r = kHands[equipment < kEquipmentCodes ? equipment : kEquipmentCodes - 1];
  const float H = look.height, W = look.breadth;
  HandPose pose;
  // With H = 1.2 and W = 1.5, code 0 puts the right hand at (-0.75, 1.68, 0.25). Rows without the
  // W mark, such as the bow's -0.12, keep the hand near the centre line however broad the figure
  // is.
  pose.right = Vec3{r.rx_w ? r.rx * W : r.rx, r.ry * H, r.rz};
  pose.left = Vec3{r.lx_w ? r.lx * W : r.lx, r.ly * H, r.lz};
  pose.right_walk = r.right_walk;
  pose.left_walk = r.left_walk;
  return pose;
}

// The pose should come from hand_pose with the same code and style, because item offsets are tuned
// to those grips. Most items are placed from hands.right; the crossbow ignores it and lies on the
// centre line.
void add_right_hand_items(ModelBuilder& b, const ShapeMeshes& m, uint8_t style,
                          const PartPlacement& p, uint8_t equipment, const HandPose& hands) {
  const Hand h{b, m, p};
  const Vec3 g = hands.right;
  const float H = figure_style(style).height;
  switch (equipment) {
    case 0:  // sword
      h.rod(m.blade, 3, g + Vec3{0.0f, 0.1f, 0.05f}, g + Vec3{0.0f, 1.2f, 0.5f}, 0.13f);
      h.part(m.rbox, 2, g + Vec3{0.0f, 0.08f, 0.03f}, Vec3{0.34f, 0.06f, 0.07f}, rot_x(-0.39f));
      h.part(m.ball_s, 2, g + Vec3{0.0f, -0.12f, -0.05f}, uniform(0.05f));
      break;
    case 1: {  // axe; the orc axe has a mirrored second head
      h.jointed(1, g + Vec3{0.0f, -0.35f, -0.1f}, g + Vec3{0.0f, 0.9f, 0.3f}, 0.045f, 0.04f);
      const MeshIndex head = geom::named_prism_mesh(*b.library, "f_axehead", kAxeHead, 0.06f);
      const Quat turn = rot_x(-0.3f) * rot_z(geom::kHalfPi);
      const Vec3 at = g + Vec3{0.0f, 0.78f, 0.3f};
      h.part(head, 3, at, uniform(style == 1 ? 0.78f : 0.62f), turn);
      // The negative z scale makes the scale product negative, so merging and flattening treat
      // this head as mirrored and swap its corners to keep the winding.
      if (style == 1) h.part(head, 3, at, Vec3{0.78f, 0.78f, -0.78f}, turn);
      break;
    }
    case 2:
      h.short_sword(g);
      break;
    case 3:  // the arrow, from the drawing hand to the bow
      // This item depends on both hands: it runs from the right grip to 0.25 in front of the left
      // one.
      h.rod(m.thin_s, 1, g, hands.left + Vec3{0.0f, 0.0f, 0.25f}, 0.015f);
      break;
    case 4: {  // crossbow, held level in front of the chest
      // Repeats the 1.62 that both hands have in row 4 of kHands. If one changes without the
      // other, the hands leave the weapon.
      const float y = 1.62f * H;
      const MeshIndex bow = arc_blade(b, "f_xbow", 0.5f, 0.07f, 0.06f, 0.75f * geom::kPi, 12);
      h.rod(m.rbox, 1, Vec3{0.0f, y, 0.1f}, Vec3{0.0f, y, 1.0f}, 0.1f);
      h.part(bow, 3, Vec3{0.0f, y, 0.55f}, uniform(1.0f),
             rot_x(geom::kHalfPi) * rot_z(geom::kPi / 8.0f));
      // The two string halves meet at z = 0.35, close to the right hand's 0.30, so the string
      // looks drawn.
      h.rod(m.thin_s, 12, Vec3{0.45f, y, 0.78f}, Vec3{0.0f, y, 0.35f}, 0.012f);
      h.rod(m.thin_s, 12, Vec3{-0.45f, y, 0.78f}, Vec3{0.0f, y, 0.35f}, 0.012f);
      break;
    }
    case 5:
    case 6:
    case 7:
      h.spear(g, equipment);
      break;
    case 8:
      h.staff(g, style);
      break;
    case 9: {  // pickaxe
      h.jointed(1, g + Vec3{0.0f, -0.3f, -0.15f}, g + Vec3{0.0f, 0.8f, 0.35f}, 0.04f, 0.04f);
      // This is 70 degrees. The two cones lean opposite ways around the handle's end: their
      // centres average to y 0.80 and z 0.35, exactly where the handle stops.
      const float tilt = 7.0f * geom::kPi / 18.0f;
      h.part(m.cone_s, 2, g + Vec3{0.0f, 0.77f, 0.55f}, Vec3{0.07f, 0.42f, 0.06f}, rot_x(tilt));
      h.part(m.cone_s, 2, g + Vec3{0.0f, 0.83f, 0.15f}, Vec3{0.07f, 0.42f, 0.06f}, rot_x(-tilt));
      break;
    }
    case 10: {  // sickle
      h.jointed(1, g + Vec3{0.0f, -0.15f, 0.0f}, g + Vec3{0.0f, 0.2f, 0.1f}, 0.035f, 0.035f);
      const MeshIndex blade = arc_blade(b, "f_sickle", 0.32f, 0.08f, 0.04f, 1.1f * geom::kPi, 12);
      // The offset in z is the handle end's 0.1 plus the blade radius 0.32, which lets the arc
      // begin at the handle. A new radius needs a new offset.
      h.part(blade, 3, g + Vec3{0.0f, 0.2f, 0.42f}, uniform(1.0f), rot_y(geom::kHalfPi));
      break;
    }
    case 11: {  // banner; the cloth sways on its own limb, only at the model root
      h.rod(m.thin_s, 1, g + Vec3{0.0f, -1.45f, 0.0f}, g + Vec3{0.0f, 3.0f, 0.0f}, 0.05f);
      h.rod(m.thin_s, 3, g + Vec3{0.0f, 2.9f, 0.0f}, g + Vec3{0.0f, 2.9f, -1.05f}, 0.03f);
      h.part(m.cone_s, 3, g + Vec3{0.0f, 3.18f, 0.0f}, Vec3{0.07f, 0.3f, 0.07f});
      if (at_root(b)) {
        // The pivot lies on the pole just under the crossbar at 2.9, and the swing turns about the
        // vertical axis, so the cloth swings around the pole.
        const PartPlacement fp = geom::add_swing_limb(b, p, g + Vec3{0.0f, 2.88f, 0.0f},
                                                      Vec3{0.0f, 1.0f, 0.0f}, 1.3f, 0.18f, 0.0f, false);
        const MeshIndex flag = geom::named_prism_mesh(*b.library, "f_flag", kFlag, 0.04f);
        // Added directly with the limb's placement fp, since h would use the arm's placement.
        geom::add_part(b, fp, flag, 5, Vec3{0.0f, 0.0f, -0.03f}, uniform(1.0f), rot_z(geom::kHalfPi));
        // Without this return, parts added afterwards would hang on the cloth's limb.
        to_root(b);
      }
      break;
    }
    case 12:
      h.drumstick(g);
      break;
    case 13: {  // lance with its point reaching past the tip, and the vamplate
      const Vec3 a = g + Vec3{0.0f, 0.05f, -0.8f};
      const Vec3 tip = g + Vec3{0.0f, 0.45f, 3.4f};
      h.strut(1, a, tip, 0.07f, 0.035f);
      // Uses the same two end points as the shaft, so the point stays in line with it.
      geom::add_part_along(b, p, m.cone_s, 3, a, tip, 0.06f, 0.4f);
      h.part(m.cone_s, 3, g + Vec3{0.0f, 0.1f, 0.25f}, Vec3{0.16f, 0.3f, 0.16f}, rot_x(geom::kHalfPi));
      break;
    }
    default:  // 14 and unknown codes: empty hands
      break;
  }
}

// Codes not listed get nothing here. For the crossbow, the right-hand function has already built
// the whole weapon.
void add_left_hand_items(ModelBuilder& b, const ShapeMeshes& m, uint8_t style,
                         const PartPlacement& p, uint8_t equipment, const HandPose& hands) {
  const Hand h{b, m, p};
  const Vec3 g = hands.left;
  switch (equipment) {
    case 0:
    case 1:
    case 13:
      // The shield's shape follows the figure's style, not the equipment code. The breadth passed
      // as size affects only the round shield of kind 1.
      add_shield(b, m, style, p, g + Vec3{0.14f, 0.08f, 0.0f},
                 figure_style(style).breadth);
      break;
    case 2:
      h.short_sword(g);
      break;
    case 3: {  // bow with its string drawn back toward the right hand
      const float r = bow_radius(style);
      const MeshIndex bow =
          arc_blade(b, "f_bow" + float_text(r), r, 0.07f, 0.05f, 0.8f * geom::kPi, 14);
      // Shifting back by the radius brings the front of the arc to 0.05 ahead of the grip: for r =
      // 0.75 the mesh origin lies 0.70 behind the hand.
      h.part(bow, 1, g + Vec3{0.0f, 0.0f, 0.05f - r}, uniform(1.0f),
             rot_x(0.4f * geom::kPi) * rot_y(-geom::kHalfPi));
      const Vec3 nock = g + Vec3{0.0f, 0.0f, -0.75f * r};
      // The factor 0.95 is the sine of half the 0.8 pi arc, about 0.951, so the string starts at
      // the height of the bow's tips. Changing the arc means changing these factors too.
      h.rod(m.thin_s, 12, g + Vec3{0.0f, 0.95f * r, -0.65f * r}, nock, 0.012f);
      h.rod(m.thin_s, 12, g + Vec3{0.0f, -0.95f * r, -0.65f * r}, nock, 0.012f);
      break;
    }
    case 12:
      h.drumstick(g);
      break;
    default:
      break;
  }
}

// These items are placed from the body's own height rather than from the hands, so no pose is
// needed. The drum is built here as well, although it hangs in front.
void add_back_items(ModelBuilder& b, const ShapeMeshes& m, uint8_t style, const PartPlacement& p,
                    uint8_t equipment) {
  const Hand h{b, m, p};
  const float H = figure_style(style).height;
  auto spare_spear = [&] {
    h.rod(m.thin_s, 1, Vec3{0.15f, 0.9f * H, -0.32f}, Vec3{-0.2f, 2.9f * H, -0.28f}, 0.035f);
  };
  switch (equipment) {
    case 3:
    case 4:  // quiver with three fletchings; these do not follow the proportions
      h.part(m.cyl_s, 4, Vec3{0.18f, 1.85f, -0.34f}, Vec3{0.11f, 0.7f, 0.11f}, rot_z(-0.3f));
      for (const Vec3 at : {Vec3{0.3f, 2.28f, -0.34f}, Vec3{0.34f, 2.28f, -0.31f},
                            Vec3{0.38f, 2.28f, -0.28f}})
        h.part(m.ball_s, 12, at, Vec3{0.03f, 0.08f, 0.012f}, rot_z(-0.3f));
      break;
    case 5:
    case 7:
      spare_spear();
      break;
    case 6:
      h.part(m.torus_s, 4, Vec3{0.0f, 1.7f * H, -0.3f}, Vec3{0.28f, 0.6f, 0.28f}, rot_x(geom::kHalfPi));
      spare_spear();
      break;
    case 9:
      h.part(m.sph_s, 12, Vec3{0.05f, 1.85f * H, -0.38f}, Vec3{0.26f, 0.32f, 0.2f});
      h.part(m.torus_s, 4, Vec3{0.05f, 2.12f * H, -0.38f}, Vec3{0.12f, 0.6f, 0.1f});
      break;
    case 10:  // basket, wide end up
      h.part(m.frust_s, 1, Vec3{0.0f, 1.62f * H, -0.36f}, Vec3{0.22f, 0.5f, 0.2f},
             rot_x(geom::kPi + 0.2f));
      break;
    case 12:  // drum carried in front
      // Heights follow H, but the drum's own size does not. At H = 1 the rings lie 0.30 below and
      // above the drum's centre at 1.45; on taller figures they move further apart.
      h.part(m.cyl_s, 4, Vec3{0.0f, 1.45f * H, 0.62f}, Vec3{0.5f, 0.6f, 0.5f});
      h.part(m.cyl_s, 12, Vec3{0.0f, 1.76f * H, 0.62f}, Vec3{0.48f, 0.03f, 0.48f});
      h.part(m.torus_s, 2, Vec3{0.0f, 1.15f * H, 0.62f}, uniform(0.5f));
      h.part(m.torus_s, 2, Vec3{0.0f, 1.75f * H, 0.62f}, uniform(0.5f));
      break;
    default:
      break;
  }
}

void add_shield(ModelBuilder& b, const ShapeMeshes& m, uint8_t kind, const PartPlacement& p,
                Vec3 at, float size) {
  // A quarter turn about z brings the mesh's y axis onto the x axis, so the shield faces sideways,
  // away from the left arm.
  const Quat face = rot_z(geom::kHalfPi);
  switch (kind) {
    case 0: {
      const MeshIndex shield = geom::named_prism_mesh(*b.library, "f_shield_h", kHeaterShield, 0.06f);
      geom::add_part(b, p, shield, 5, at, uniform(1.0f), face);
      // The same mesh again, 1.12 times as large, thinner and set slightly inward, shows as a rim
      // around the front in another material.
      geom::add_part(b, p, shield, 3, at + Vec3{-0.025f, 0.0f, 0.0f}, Vec3{1.12f, 0.6f, 1.12f}, face);
      geom::add_part(b, p, m.ball_s, 3, at + Vec3{0.04f, 0.03f, 0.0f}, uniform(0.07f), Quat{});
      break;
    }
    case 1:
      // The disc and its ring use the same radius, 0.45 times size, so the ring stays on the edge:
      // a size of 1.2 gives 0.54. The central spike keeps its own fixed size.
      geom::add_part(b, p, m.cyl_s, 1, at, Vec3{0.45f * size, 0.08f, 0.45f * size}, face);
      geom::add_part(b, p, m.torus_s, 2, at, Vec3{0.45f * size, 0.7f, 0.45f * size}, face);
      geom::add_part(b, p, m.cone_s, 2, at + Vec3{0.08f, 0.0f, 0.0f}, Vec3{0.09f, 0.22f, 0.09f},
                     rot_z(-geom::kHalfPi));
      break;
    default: {
      const MeshIndex shield = geom::named_prism_mesh(*b.library, "f_shield_e", kLeafShield, 0.05f);
      geom::add_part(b, p, shield, 3, at, uniform(1.0f), face);
      // The smaller panel is also thinner, so without the outward shift of 0.03 it would vanish
      // inside the leaf.
      geom::add_part(b, p, shield, 5, at + Vec3{0.03f, 0.0f, 0.0f}, Vec3{0.75f, 0.6f, 0.7f}, face);
      break;
    }
  }
}

}  // namespace brunvalder::designs
