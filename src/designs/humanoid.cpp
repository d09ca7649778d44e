// The humanoid figure, part by part in a fixed order: legs, garment, belt,
// neck and head, head dress, right arm, left arm, shoulder pads, back items.
#include "designs/humanoid.h"

#include <cmath>

#include "designs/build_kit.h"
#include "designs/equipment.h"

namespace brunvalder::designs {

using geom::MeshIndex;
using geom::ModelBuilder;
using geom::PartPlacement;
using geom::ProfilePoint;
using geom::Quat;
using geom::Vec3;

namespace {

// Garments, revolved from (radius, height) profiles. The "_m" cuts are the
// seated variants, the skirt cut off above the bent thighs.
constexpr ProfilePoint kTunic[] = {{0.44f, 0.8f},  {0.39f, 1.0f},  {0.31f, 1.24f}, {0.33f, 1.5f},
                                   {0.37f, 1.78f}, {0.33f, 1.97f}, {0.19f, 2.07f}, {0.0f, 2.11f}};
// Repeats the tunic from height 1.24 up, so edit both together. The new lowest point lies on the
// tunic's own slope: between 0.39 at 1.0 and 0.31 at 1.24, height 1.08 gives about 0.36.
constexpr ProfilePoint kTunicSeated[] = {{0.36f, 1.08f}, {0.31f, 1.24f}, {0.33f, 1.5f},
                                         {0.37f, 1.78f}, {0.33f, 1.97f}, {0.19f, 2.07f},
                                         {0.0f, 2.11f}};
constexpr ProfilePoint kPlate[] = {{0.32f, 1.2f},   {0.35f, 1.48f}, {0.39f, 1.77f},
                                   {0.345f, 1.97f}, {0.2f, 2.07f},  {0.0f, 2.11f}};
// The open lower end at 1.12 is hidden inside the kilt, which is wider there.
constexpr ProfilePoint kOrcBody[] = {{0.3f, 1.12f},  {0.33f, 1.4f}, {0.42f, 1.76f},
                                     {0.39f, 1.97f}, {0.2f, 2.08f}, {0.0f, 2.12f}};
// The top closes inside the orc body: at height 1.3 the kilt's radius is 0.31 and the body's about
// 0.32. Lower down the kilt is the wider one.
constexpr ProfilePoint kKilt[] = {
    {0.45f, 0.82f}, {0.38f, 1.02f}, {0.33f, 1.22f}, {0.31f, 1.3f}, {0.0f, 1.32f}};
constexpr ProfilePoint kKiltSeated[] = {{0.38f, 1.05f}, {0.33f, 1.22f}, {0.31f, 1.3f}, {0.0f, 1.32f}};
constexpr ProfilePoint kRobe[] = {{0.44f, 0.5f},  {0.36f, 0.85f}, {0.27f, 1.24f}, {0.3f, 1.52f},
                                  {0.33f, 1.78f}, {0.29f, 1.97f}, {0.17f, 2.06f}, {0.0f, 2.1f}};
constexpr ProfilePoint kRobeSeated[] = {{0.34f, 1.02f}, {0.27f, 1.24f}, {0.3f, 1.52f},
                                        {0.33f, 1.78f}, {0.29f, 1.97f}, {0.17f, 2.06f},
                                        {0.0f, 2.1f}};
// Closes at 2.02, below the robe's 2.1, so the robe shows at the neck while the vest covers the
// chest.
constexpr ProfilePoint kVest[] = {
    {0.29f, 1.32f}, {0.315f, 1.52f}, {0.345f, 1.77f}, {0.3f, 1.96f}, {0.0f, 2.02f}};

// The parts of one figure share its placement, style and meshes.
struct Figure {
  // References, not copies: a Figure must not outlive the builder, the meshes or the style entry
  // it was made from.
  ModelBuilder& b;
  const ShapeMeshes& m;
  const FigureStyle& look;
  uint8_t style;
  PartPlacement p;
  bool limbs;  // built at the model root: legs and arms get walk limbs

  float H() const { return look.height; }
  float W() const { return look.breadth; }
  float D() const { return look.depth; }

  // Adds under the body's placement, so the part stays rigid with the body. Parts that must swing
  // go through geom::add_part with the limb's placement instead.
  void part(MeshIndex mesh, uint8_t slot, Vec3 at, Vec3 size, Quat rot = Quat{}) const {
    geom::add_part(b, p, mesh, slot, at, size, rot);
  }
  // The profile is not scaled by the style; the sizes passed to part() do that. A seated cut needs
  // a name of its own because the library finds meshes by name.
  MeshIndex lathe(const char* name, std::span<const ProfilePoint> profile) const {
    return geom::named_lathe_mesh(*b.library, name, profile);
  }
};

void legs(const Figure& f, bool seated) {
  const float H = f.H(), W = f.W();
  // The root lets thickness grow more slowly than breadth: W = 1.44 makes the hip 1.2 times as
  // thick, 0.168.
  const float hip_r = 0.14f * std::sqrt(W);
  for (const float s : {1.0f, -1.0f}) {
    const Vec3 hip{0.16f * s * W, 1.2f * H, 0.0f};
    // Seated, the knee goes out and forward and only 0.2 H below the hip, so the thigh lies almost
    // level astride the mount.
    const Vec3 knee = seated ? Vec3{0.5f * s * W, H, 0.38f} : Vec3{0.18f * s * W, 0.66f * H, 0.05f};
    const Vec3 ankle =
        seated ? Vec3{0.56f * s * W, 0.45f * H, 0.22f} : Vec3{0.19f * s * W, 0.17f * H, 0.0f};
    // Seated legs stay rigid even at the root, since a walk swing would carry them off the mount.
    const bool limb = !seated && f.limbs;
    // The limb's placement still takes points in the figure's frame, so hip, knee and ankle serve
    // both cases. Left (+x) is walk kind 1, right is 2.
    const PartPlacement lp =
        limb ? geom::add_pivot_limb(f.b, f.p, hip, s > 0.0f ? uint8_t{1} : uint8_t{2}) : f.p;
    add_jointed_strut(f.b, f.m, lp, f.look.upper_leg_slot, hip, knee, hip_r, 0.11f);
    // Starts 22% of the way down the shin and a little thicker than the knee, 0.12 against 0.11,
    // which leaves a visible edge. With H = 1, standing, that is y 0.66 - 0.22 × 0.49, about 0.55.
    geom::add_limb_strut(f.b, lp, f.look.lower_leg_slot, knee + (ankle - knee) * 0.22f, ankle, 0.12f,
                         0.1f);
    geom::add_part(f.b, lp, f.m.ball_s, f.look.lower_leg_slot,
                   Vec3{ankle.x, ankle.y - 0.06f, ankle.z + 0.08f}, Vec3{0.11f, 0.085f, 0.2f}, Quat{});
    // Without this the other leg and the torso would join this leg's limb. It runs only if a limb
    // was opened here, so a figure built inside another limb does not leave it.
    if (limb) to_root(f.b);
  }
}

void torso(const Figure& f, bool seated) {
  const float H = f.H(), W = f.W(), D = f.D();
  const Vec3 o{};
  // The outer layer is 4% larger sideways and in depth, which keeps its surface clear of the
  // garment beneath; the height is shared so the profiles stay level.
  const Vec3 body{W, H, D}, cover{1.04f * W, H, 1.04f * D};
  switch (f.style) {
    case 0:
      f.part(seated ? f.lathe("f_h_tunic_m", kTunicSeated) : f.lathe("f_h_tunic", kTunic), 5, o, body);
      f.part(f.lathe("f_h_plate", kPlate), 3, o, cover);
      break;
    case 1:
      // The body ends above the thighs and needs no seated cut; only the kilt has one.
      f.part(f.lathe("f_o_body", kOrcBody), 11, o, body);
      f.part(seated ? f.lathe("f_o_kilt_m", kKiltSeated) : f.lathe("f_o_kilt", kKilt), 5, o, body);
      // A strap across the chest from the left shoulder to the right hip.
      add_jointed_strut(f.b, f.m, f.p, 4, Vec3{0.3f * W, 2.0f * H, 0.08f},
                        Vec3{-0.27f * W, 1.3f * H, 0.22f}, 0.05f, 0.05f);
      break;
    default:
      f.part(seated ? f.lathe("f_e_robe_m", kRobeSeated) : f.lathe("f_e_robe", kRobe), 5, o, body);
      f.part(f.lathe("f_e_vest", kVest), 3, o, cover);
      break;
  }
  // Belt and buckle; 0.2574 = 0.78 × 0.33, both scaled with the torso depth.
  f.part(f.m.torus_s, 4, Vec3{0.0f, 1.25f * H, 0.0f}, Vec3{0.33f * W, 0.6f, 0.2574f * W * D / 0.72f});
  f.part(f.m.ball_s, 3, Vec3{0.0f, 1.25f * H, 0.19305f * D / 0.72f}, Vec3{0.06f, 0.05f, 0.03f});
}

void head(const Figure& f) {
  const float H = f.H();
  // Only the head's position follows the height. Its parts have fixed sizes and fixed offsets from
  // P, so a taller style gets a higher head, not a larger one: H = 1 gives 2.42, H = 1.1 gives
  // 2.66.
  const float P = 2.4f * H + 0.02f;             // head centre height
  const float fwd = f.style == 1 ? 0.1f : 0.0f;  // the orc head sits forward
  // The neck takes 0.3 of the forward shift at its foot and 0.8 at its top, so the orc's leans
  // from z 0.03 to 0.08. The top ends inside the skull and hides the joint.
  add_jointed_strut(f.b, f.m, f.p, 11, Vec3{0.0f, 2.04f * H, 0.3f * fwd},
                    Vec3{0.0f, P - 0.14f, 0.8f * fwd}, 0.09f, 0.085f);
  f.part(f.m.sph_s, 11, Vec3{0.0f, P, fwd}, Vec3{0.19f, 0.225f, 0.205f});
  f.part(f.m.ball_s, 11, Vec3{0.0f, P - 0.02f, fwd + 0.2f}, Vec3{0.04f, 0.055f, 0.05f});

  switch (f.style) {
    case 0:
      f.part(f.m.dome_s, 3, Vec3{0.0f, P + 0.02f, 0.0f}, Vec3{0.225f, 0.23f, 0.238f});
      f.part(f.m.torus_s, 3, Vec3{0.0f, P + 0.02f, 0.0f}, Vec3{0.27f, 0.5f, 0.28f});
      f.part(f.m.ball_s, 3, Vec3{0.0f, P + 0.25f, 0.0f}, uniform(0.04f));
      f.part(f.m.rbox, 3, Vec3{0.0f, P - 0.02f, 0.215f}, Vec3{0.035f, 0.14f, 0.025f});
      break;
    case 1:
      // The depths in this case are plain numbers that already allow for the 0.1 forward shift. If
      // `fwd` changes, they have to be moved by hand.
      f.part(f.m.sph_s, 11, Vec3{0.0f, P + 0.07f, 0.22f}, Vec3{0.17f, 0.06f, 0.1f});
      f.part(f.m.sph_s, 11, Vec3{0.0f, P - 0.12f, 0.17f}, Vec3{0.17f, 0.1f, 0.15f});
      for (const float s : {1.0f, -1.0f}) {
        f.part(f.m.cone_s, 12, Vec3{0.09f * s, P - 0.06f, 0.29f}, Vec3{0.035f, 0.13f, 0.035f},
               rot_x(-0.15f));
        // The sign of s turns each ear outwards, about 72 degrees from upright.
        f.part(f.m.cone_s, 11, Vec3{0.22f * s, P + 0.03f, 0.08f}, Vec3{0.04f, 0.17f, 0.05f},
               rot_z(-1.25f * s));
      }
      f.part(f.m.ball_s, 2, Vec3{0.0f, P + 0.2f, 0.02f}, Vec3{0.1f, 0.08f, 0.1f});
      f.part(f.m.cone_s, 2, Vec3{0.0f, P + 0.33f, -0.02f}, Vec3{0.07f, 0.22f, 0.07f}, rot_x(-0.3f));
      break;
    default:
      f.part(f.m.dome_s, 12, Vec3{0.0f, P + 0.01f, -0.015f}, Vec3{0.205f, 0.235f, 0.22f},
             rot_x(-0.12f));
      // The hair starts at the head but ends at a height scaled by H, so it reaches the same place
      // on the back in a taller figure.
      add_jointed_strut(f.b, f.m, f.p, 12, Vec3{0.0f, P - 0.02f, -0.11f},
                        Vec3{0.0f, 1.86f * H, -0.17f}, 0.13f, 0.07f);
      // Tilted by the same -0.12 as the hair, so the circlet lies evenly around it.
      f.part(f.m.torus_s, 3, Vec3{0.0f, P + 0.08f, 0.0f}, Vec3{0.205f, 0.3f, 0.22f}, rot_x(-0.12f));
      f.part(f.m.ball_s, 6, Vec3{0.0f, P + 0.1f, 0.21f}, Vec3{0.025f, 0.025f, 0.02f});
      for (const float s : {1.0f, -1.0f})
        f.part(f.m.cone_s, 11, Vec3{0.22f * s, P + 0.06f, -0.02f}, Vec3{0.035f, 0.24f, 0.045f},
               rot_z(-1.05f * s) * rot_x(-0.25f));
      break;
  }
}

void arms(const Figure& f, uint8_t equipment) {
  const float H = f.H(), W = f.W();
  // Looked up once for both arms, because the item builders of either side receive both hand
  // points.
  const HandPose hands = hand_pose(equipment, f.style);
  for (const float s : {-1.0f, 1.0f}) {  // right arm first
    const bool right = s < 0.0f;
    const Vec3 shoulder{0.4f * s * W, 1.97f * H, 0.0f};
    const Vec3 g = right ? hands.right : hands.left;
    // The midpoint of shoulder and hand, pushed outwards, down by 0.14 and back by 0.08. With H =
    // W = 1, a right hand at (-0.5, 1.3, 0.5) puts the elbow at (-0.55, 1.495, 0.17). Arm length
    // is not held constant: the struts stretch to wherever the hand is.
    const Vec3 elbow{(shoulder.x + g.x) / 2.0f + 0.1f * s * W, (shoulder.y + g.y) / 2.0f - 0.14f,
                     g.z / 2.0f - 0.08f};
    const uint8_t walk = right ? hands.right_walk : hands.left_walk;
    // Being seated does not matter here, unlike for the legs: a rider's arm may swing if its pose
    // has a walk kind and the builder was at the root.
    const bool limb = f.limbs && walk != kNoArmLimb;
    const PartPlacement ap = limb ? geom::add_pivot_limb(f.b, f.p, shoulder, walk) : f.p;
    add_jointed_strut(f.b, f.m, ap, f.look.upper_arm_slot, shoulder, elbow, 0.11f * std::sqrt(W),
                      0.09f);
    geom::add_limb_strut(f.b, ap, f.look.forearm_slot, elbow, g, 0.095f, 0.075f);
    geom::add_part(f.b, ap, f.m.ball_s, f.look.hand_slot, g, uniform(0.085f), Quat{});
    // Items go in before the limb is closed, under the arm's placement, so they swing with the
    // hand.
    if (right)
      add_right_hand_items(f.b, f.m, f.style, ap, equipment, hands);
    else
      add_left_hand_items(f.b, f.m, f.style, ap, equipment, hands);
    if (limb) to_root(f.b);
  }
}

void shoulder_pads(const Figure& f) {
  const float H = f.H(), W = f.W();
  for (const float s : {1.0f, -1.0f}) {
    switch (f.style) {
      case 0:
        // Pads use the body's placement and stay still while the arm swings beneath them. The turn
        // by -s tips each one outwards.
        f.part(f.m.dome_s, 3, Vec3{0.4f * W * s, 1.97f * H - 0.02f, 0.0f}, Vec3{0.19f, 0.16f, 0.2f},
               rot_z(-0.35f * s));
        break;
      case 1:
        f.part(f.m.dome_s, 2, Vec3{0.42f * W * s, 1.97f * H - 0.04f, 0.0f}, Vec3{0.25f, 0.2f, 0.25f},
               rot_z(-0.4f * s));
        // The spike stands 0.22 above the pad's centre and a little further out, leaning slightly
        // more than the pad.
        f.part(f.m.cone_s, 12, Vec3{0.5f * W * s, 1.97f * H + 0.18f, 0.0f},
               Vec3{0.06f, 0.26f, 0.06f}, rot_z(-0.45f * s));
        break;
      default:
        f.part(f.m.dome_s, 3, Vec3{0.37f * W * s, 1.97f * H - 0.02f, 0.0f},
               Vec3{0.15f, 0.1f, 0.17f}, rot_z(-0.5f * s));
        break;
    }
  }
}

}  // namespace

void build_humanoid(ModelBuilder& b, const ShapeMeshes& m, uint8_t style,
                    const PartPlacement& placement, uint8_t equipment, uint8_t seated) {
  // An unknown style adds nothing at all. The check must come before the table is indexed below.
  if (style >= kFigureStyles.size()) return;
  // at_root is read once, before any limb is opened. If the caller is already inside a limb, the
  // whole figure is built rigid within it.
  const Figure f{b, m, kFigureStyles[style], style, placement, at_root(b)};
  legs(f, seated != 0);
  torso(f, seated != 0);
  head(f);
  arms(f, equipment);
  shoulder_pads(f);
  // Uses the figure's placement after the arms have closed their limbs, so the load on the back
  // does not swing with an arm.
  add_back_items(b, m, style, placement, equipment);
}

}  // namespace brunvalder::designs
