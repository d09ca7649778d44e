// Driver-dependent choices of the renderer.
#include <gtest/gtest.h>

#include "engine/render/render.h"

namespace brunvalder::engine::render {
namespace {

TEST(Driver, CpuRasterizersGetNoAnisotropicNorTrilinearFilteringSmallerShadowMapsAndNoMultisampling) {
  struct Case {
    const char* renderer;
    float driver_max, expected;
    // Rows that leave this out expect the 8192 limit, so only the CPU rasterizers spell out their
    // 2048.
    uint32_t shadow_map = 8192;
  };
  // The radeonsi row also mentions LLVM yet keeps its 16, so matching on that word alone would
  // fail here. A driver maximum of 0 must still come out as 1.
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", 16.0f, 1.0f, 2048},
      {"softpipe", 16.0f, 1.0f, 2048},
      {"Software Rasterizer (swrast)", 4.0f, 1.0f, 2048},
      {"SWR (LLVM 11.0.0, 256 bits)", 16.0f, 1.0f, 2048},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", 16.0f, 16.0f},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 16.0f, 16.0f},
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", 8.0f, 8.0f},
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", 1.0f, 1.0f},  // no extension
      {"", 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(usable_anisotropy(c.renderer, c.driver_max), c.expected) << c.renderer;
    // An expected 1 marks a CPU rasterizer only if the driver offered more: 4 cut to 1 does, 1
    // left at 1 does not. A software row therefore needs a driver_max above 1.
    EXPECT_EQ(software_rasterizer(c.renderer), c.expected == 1.0f && c.driver_max > 1.0f) << c.renderer;
    const DriverLimits l = driver_limits(c.renderer, c.driver_max);
    EXPECT_EQ(l.anisotropy, c.expected) << c.renderer;
    EXPECT_EQ(l.max_shadow_map, c.shadow_map) << c.renderer;
    // From here on software_rasterizer picks the expected values, having been checked against the
    // table above.
    EXPECT_EQ(l.multisampling, !software_rasterizer(c.renderer)) << c.renderer;
    EXPECT_EQ(l.trilinear, !software_rasterizer(c.renderer)) << c.renderer;
    EXPECT_EQ(l.covered_view_scale, software_rasterizer(c.renderer) ? 0.35f : 1.0f) << c.renderer;
    EXPECT_EQ(l.detail_scale, software_rasterizer(c.renderer) ? 0.45f : 1.0f) << c.renderer;
    EXPECT_EQ(l.shadow_detail_scale, software_rasterizer(c.renderer) ? 0.35f : 1.0f) << c.renderer;
    EXPECT_EQ(l.bloom_levels, software_rasterizer(c.renderer) ? 2u : 4u) << c.renderer;
  }
}

}  // namespace
}  // namespace brunvalder::engine::render
