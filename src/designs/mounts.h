// Riding animals and their riders: `build_mount` makes one parametric
// four-legged mount (torso and walking legs, one of three heads, a tail,
// mane or antlers, saddle); the rider sits on the seat that follows from the
// mount's proportions. Kinds 1 "Späher" and 4 "Schwere Reiterei" are built
// here, and the falconer with her circling falcon.
#pragma once

#include <array>
#include <cstdint>

#include "designs/animals.h"
#include "designs/mesh_library.h"
#include "geom/builder.h"

namespace brunvalder::designs {

enum class MountHead : uint8_t { kHorse, kCanine, kPig };
enum class MountExtras : uint8_t { kNone, kMane, kAntlers };

// One riding animal. The mount stands at the model origin, yaw 0, scale S.
struct MountParams {
  float S, H, W, T, L;
  uint8_t body_slot;    // torso, legs, head, ears
  uint8_t second_slot;  // hooves, the horse's mane, the boar's bristles
  Feet feet;
  MountHead head;
  MountExtras extras;
};

// A rider on one mount: drop d below the saddle line, size f of the mount's scale.
struct MountedUnit {
  uint8_t kind, style;
  MountParams mount;
  float drop, size;
  uint8_t equipment;
};

inline constexpr std::array<MountedUnit, 5> kMountedUnits = {{
    //kind style   S      H      W      T      L     body 2nd feet            head                extras                drop   size   equip
    {1,  0, {0.62f, 1.55f, 0.4f,  0.46f, 1.0f,  4,   2,  Feet::kHooves, MountHead::kHorse,  MountExtras::kMane},    1.15f, 0.85f, 0 },  // Kundschafter
    {1,  1, {0.85f, 0.95f, 0.3f,  0.34f, 0.85f, 0,   0,  Feet::kPaws,   MountHead::kCanine, MountExtras::kNone},    1.1f,  0.72f, 1 },  // Wolfsläufer
    {4,  0, {1.0f,  1.55f, 0.4f,  0.46f, 1.0f,  4,   2,  Feet::kHooves, MountHead::kHorse,  MountExtras::kMane},    1.15f, 0.92f, 13},  // Panzerreiter
    {4,  1, {1.15f, 1.1f,  0.55f, 0.52f, 0.95f, 2,   4,  Feet::kHooves, MountHead::kPig,    MountExtras::kNone},    1.15f, 0.92f, 1 },  // Keilerreiter
    {4,  2, {1.0f,  1.6f,  0.34f, 0.4f,  0.92f, 12,  2,  Feet::kHooves, MountHead::kHorse,  MountExtras::kAntlers}, 1.15f, 0.92f, 5 },  // Hirschritter
}};
static_assert(kMountedUnits.size() == 5);

// The mounted unit of (style, kind), or null (the falconer has no mount).
const MountedUnit* mounted_unit(uint8_t style, uint8_t kind);

// The mount's placement: origin, yaw 0, scale S.
geom::PartPlacement mount_placement(const MountParams& mount);

// Appends the animal's parts and its four leg limbs (at the model root);
// afterwards the attach target is the model root.
void build_mount(geom::ModelBuilder& b, const ShapeMeshes& m, const geom::PartPlacement& p,
                 const MountParams& mount);

// Where the rider sits: the mount placement applied to (0, H + 0.85 T − drop,
// −0.1), yaw 0, scale size × the mount placement's scale.
geom::PartPlacement rider_placement(const geom::PartPlacement& mount_at, const MountParams& mount,
                                    float drop, float size);

}  // namespace brunvalder::designs
