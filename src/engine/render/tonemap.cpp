// AgX: a log2 encoding between -12.47 and +4.03 EV around mid grey, a sigmoid
// fitted by a polynomial, and inset/outset matrices that desaturate
// highlights towards white instead of clipping channels.
#include "engine/render/tonemap.h"

#include <algorithm>
#include <cmath>

#include <glm/mat3x3.hpp>

namespace brunvalder::engine::render {

namespace {

constexpr float kMinEv = -12.47393f;
constexpr float kMaxEv = 4.026069f;

float contrast(float x) {
  const float x2 = x * x, x4 = x2 * x2;
  return 15.5f * x4 * x2 - 40.14f * x4 * x + 31.96f * x4 - 6.868f * x2 * x + 0.4298f * x2 +
         0.1191f * x - 0.00232f;
}

// Column-major like GLSL.
const glm::mat3 kInset(0.842479062253094f, 0.0423282422610123f, 0.0423756549057051f,
                       0.0784335999999992f, 0.878468636469772f, 0.0784336f,
                       0.0792237451477643f, 0.0791661274605434f, 0.879142973793104f);
const glm::mat3 kOutset(1.19687900512017f, -0.0528968517574562f, -0.0529716355144438f,
                        -0.0980208811401368f, 1.15190312990417f, -0.0980434501171241f,
                        -0.0990297440797205f, -0.0989611768448433f, 1.15107367264116f);

}  // namespace

glm::vec3 agx_tonemap(glm::vec3 c) {
  c = glm::max(c, glm::vec3(0.0f));
  c = kInset * c;
  for (int i = 0; i < 3; ++i) {
    float v = std::log2(std::max(c[i], 1e-10f));
    v = (std::clamp(v, kMinEv, kMaxEv) - kMinEv) / (kMaxEv - kMinEv);
    c[i] = contrast(v);
  }
  c = kOutset * c;
  for (int i = 0; i < 3; ++i) c[i] = std::pow(std::clamp(c[i], 0.0f, 1.0f), 2.2f);
  return c;
}

}  // namespace brunvalder::engine::render
