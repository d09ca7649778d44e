// designs — the procedural model of every faction and kind, headless.
//
//   mesh_library.h    the fixed primitive and shaped meshes, ShapeMeshes
//   design_library.h  build_model_library: the 63 designs, final scale,
//                     import fitting and splitting, merging of unit parts
//   buildup.h         build-up thresholds, flattening into FlatTriangles
//   humanoid.h        the figure in three styles
//   equipment.h       the 15 equipment codes and shields
//   unit_builder.h    unit kind dispatch, unit figures, add_wheel
//   unit_families.h   the family builders the dispatch calls
//   animals.h         quadruped torso and legs; hound, rat, pig
//   mounts.h          riding animals and rider seats
//   heroes.h          the hero's cape
//   build_kit.h       axis turns, add_jointed_strut, return to the root
//   stats.h           per-design counts and extents (the modelstats tool)
//
// Model space: y up, front toward +Z, the model's left on +X; a figure's right
// hand is on −X. Everything is f32 in a fixed order, so builds are identical.
#pragma once

#include "designs/animals.h"
#include "designs/build_kit.h"
#include "designs/buildup.h"
#include "designs/design_library.h"
#include "designs/equipment.h"
#include "designs/heroes.h"
#include "designs/humanoid.h"
#include "designs/mesh_library.h"
#include "designs/mounts.h"
#include "designs/stats.h"
#include "designs/unit_builder.h"
#include "designs/unit_families.h"
