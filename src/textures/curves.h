// The blend curves that generated pictures share, in the float order their
// rules state (another order would change the last bit, and so bytes).
#pragma once

namespace brunvalder::textures {

// s(t) = t² (3 − 2t): 0 at 0, 1 at 1, flat at both ends.
inline float smooth(float t) { return t * t * (3.0f - 2.0f * t); }
inline float clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }
// a (1 − t) + b t.
inline float mix(float a, float b, float t) { return a * (1.0f - t) + b * t; }
// s(clamp((x − e0) / (e1 − e0), 0, 1)).
inline float smoothstep(float e0, float e1, float x) { return smooth(clamp01((x - e0) / (e1 - e0))); }

}  // namespace brunvalder::textures
