// modelstats — prints one line per model design:
//   faction=<f> kind=<k> parts=<n> limbs=<n> triangles=<n> min=<x,y,z> max=<x,y,z> meshes=<n>
// parts and limbs as the part builder made them, triangles and box of the
// finished design (after the final scale), meshes the distinct meshes its
// parts use. Built-in designs only; the output is the same on every run.
//
//   modelstats                         all 63 designs
//   modelstats --faction F [--kind K]  one faction, or one design (any numbers)
//   modelstats --kind K                one kind in every faction
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "designs/design_library.h"
#include "designs/mesh_library.h"
#include "designs/stats.h"
#include "util/numeric.h"

namespace {

using brunvalder::geom::ModelKey;

int usage() {
  std::fputs("usage: modelstats [--faction F] [--kind K]   (F, K: 0..255)\n", stderr);
  return 2;
}

std::optional<uint8_t> byte_arg(std::string_view text) {
  const std::optional<uint64_t> v = brunvalder::parse_u64(text);
  if (!v || *v > 255) return std::nullopt;
  return static_cast<uint8_t>(*v);
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<uint8_t> faction, kind;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "--faction" || arg == "--kind") && i + 1 < argc) {
      const std::optional<uint8_t> v = byte_arg(argv[++i]);
      if (!v) return usage();
      (arg == "--faction" ? faction : kind) = v;
    } else {
      return usage();
    }
  }

  std::vector<ModelKey> keys;
  for (int f = 0; f < brunvalder::designs::kFactionCount; ++f)
    for (int k = 0; k < brunvalder::designs::kKindCount; ++k)
      keys.push_back(ModelKey{static_cast<uint8_t>(f), static_cast<uint8_t>(k)});
  if (faction || kind) {
    std::vector<ModelKey> chosen;
    if (faction && kind) {
      chosen.push_back(ModelKey{*faction, *kind});
    } else {
      for (const ModelKey& key : keys)
        if ((!faction || key.faction == *faction) && (!kind || key.kind == *kind))
          chosen.push_back(key);
    }
    keys = chosen;
  }

  // One library in design-loop order, as the game builds it.
  brunvalder::geom::MeshLibrary library;
  const brunvalder::geom::PrimIndices prims =
      brunvalder::designs::register_primitive_meshes(library);
  for (const ModelKey& key : keys) {
    const auto stats = brunvalder::designs::measure_design(library, prims, key);
    std::printf("%s\n", brunvalder::designs::stats_line(key, stats).c_str());
  }
  return 0;
}
