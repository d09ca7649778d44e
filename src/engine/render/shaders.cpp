// GLSL sources of the renderer. The main shader is compiled per feature set
// (see gpu.h, ShaderFeature); the rest are single programs.
#include "engine/render/gpu.h"

namespace brunvalder::engine::render::detail {

// View data shared by every draw of one camera (std140).
const char* const kViewBlock = R"(
#define MAX_POINT_LIGHTS 32
#define MAX_DIR_LIGHTS 4
layout(std140) uniform View {
  mat4 u_view_proj;
  mat4 u_view;
  vec4 u_camera_pos;        // xyz; w = exposure
  vec4 u_fog_color;         // rgb; a = 1 when the camera has fog
  vec4 u_fog_params;        // start, end, light exponent
  vec4 u_fog_light_color;   // rgb × a
  vec4 u_dir_count;         // x = directional lights, y = cascades of light 0
  vec4 u_dir_to_light[MAX_DIR_LIGHTS];
  vec4 u_dir_radiance[MAX_DIR_LIGHTS];
  mat4 u_cascade_vp[4];
  vec4 u_cascade_far;
  vec4 u_cascade_scale[4];
  vec4 u_cascade_offset[4];
  vec4 u_cascade_tile;      // per cascade: its tile in the shadow map
  vec4 u_shadow_bias;       // depth bias (world), normal bias (texels), tile side, tiles
  vec4 u_ambient;           // rgb = colour × brightness × exposure
  vec4 u_env;               // x = intensity × exposure, y = specular mip count
  mat4 u_env_rotation;      // world -> cube map directions
  vec4 u_point_count;
  vec4 u_point_pos_range[MAX_POINT_LIGHTS];
  vec4 u_point_intensity[MAX_POINT_LIGHTS];  // rgb = candela × exposure, a = radius
};
)";

// The NEED_ conditions must stay the same as those in kMainFragment, or an input there has no
// matching output here. Normals go through the cofactor matrix because the plain matrix tilts them
// under uneven scale: with scale (2,1,1) the cofactors are (1,2,2), so (1,1,0) becomes (1,2,0),
// still perpendicular to the stretched surface. A mirroring matrix has a negative determinant,
// which reverses the cofactors, and flip undoes that. Tangents lie in the surface, so they take
// the plain matrix, and their w passes through as the sign of the bitangent. Nothing is normalised
// here, since interpolation would undo it anyway.
const char* const kMainVertex = R"(
// Only the varyings a feature set needs: llvmpipe's triangle set-up pays for each.
#if defined(BASE_TEXTURE) || defined(EMISSIVE_TEXTURE) || defined(METALLIC_ROUGHNESS_TEXTURE) || defined(NORMAL_MAP)
#define NEED_UV
#endif
#if !defined(UNLIT) || defined(FOG)
#define NEED_WORLD
#endif
#if !defined(UNLIT) && !defined(FLAT_NORMALS)
#define NEED_NORMAL
#endif
#if defined(VERTEX_COLOR) || defined(INSTANCE_COLOR)
#define NEED_COLOR
#endif
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_tangent;
layout(location = 4) in vec4 a_color;
layout(location = 5) in vec4 i_row0;  // rows of the affine model matrix
layout(location = 6) in vec4 i_row1;
layout(location = 7) in vec4 i_row2;
#ifdef INSTANCE_COLOR
layout(location = 8) in vec4 i_color;  // base colour of a blended draw's instance
#endif

uniform vec2 u_uv_scale;

#ifdef NEED_WORLD
out vec3 v_world;
#endif
#ifdef NEED_NORMAL
out vec3 v_normal;
#endif
#ifdef NEED_UV
out vec2 v_uv;
#endif
#ifdef NORMAL_MAP
out vec4 v_tangent;
#endif
#ifdef NEED_COLOR
out vec4 v_color;
#endif
#ifdef SHADOWS
out vec4 v_shadow;  // xyz: cascade 0 clip coordinates, w: view depth
#endif
void main() {
  vec4 p = vec4(a_position, 1.0);
  vec4 world = vec4(dot(i_row0, p), dot(i_row1, p), dot(i_row2, p), 1.0);
#ifdef NEED_WORLD
  v_world = world.xyz;
#endif
#ifdef SHADOWS
  // Both are affine in the position: per vertex, not per pixel.
  v_shadow = vec4((u_cascade_vp[0] * world).xyz,
                  -dot(vec4(u_view[0].z, u_view[1].z, u_view[2].z, u_view[3].z), world));
#endif
  vec3 c0 = vec3(i_row0.x, i_row1.x, i_row2.x);
  vec3 c1 = vec3(i_row0.y, i_row1.y, i_row2.y);
  vec3 c2 = vec3(i_row0.z, i_row1.z, i_row2.z);
#ifdef NEED_NORMAL
  // Cofactors: the inverse transpose up to a positive scale (normalised later).
  vec3 x12 = cross(c1, c2);
  float flip = dot(c0, x12) < 0.0 ? -1.0 : 1.0;
  v_normal = (mat3(x12, cross(c2, c0), cross(c0, c1)) * a_normal) * flip;
#endif
#ifdef NEED_UV
  v_uv = a_uv * u_uv_scale;
#endif
#ifdef NORMAL_MAP
  v_tangent = vec4(mat3(c0, c1, c2) * a_tangent.xyz, a_tangent.w);
#endif
#if defined(VERTEX_COLOR) && defined(INSTANCE_COLOR)
  v_color = a_color * i_color;
#elif defined(VERTEX_COLOR)
  v_color = a_color;
#elif defined(INSTANCE_COLOR)
  v_color = i_color;
#endif
  gl_Position = u_view_proj * world;
}
)";

// Roughness is held at 0.089 or more because d_ggx would divide zero by zero at a = 0 and nh = 1.
// In the point light loop, lights & -lights isolates the lowest set bit: 12 gives 4, index 2, then
// 8, index 3. The bit is cleared before any continue, or a skipped light would loop forever; one
// uint holds 32 lights, matching MAX_POINT_LIGHTS. The window reaches zero exactly at the light's
// range, so tile borders don't show. Points outside every cascade count as lit. Fog from 10 to 50
// keeps 0.75 of the colour at distance 20. Additive materials output zero alpha.
const char* const kMainFragment = R"(
#if defined(BASE_TEXTURE) || defined(EMISSIVE_TEXTURE) || defined(METALLIC_ROUGHNESS_TEXTURE) || defined(NORMAL_MAP)
#define NEED_UV
#endif
#if !defined(UNLIT) || defined(FOG)
#define NEED_WORLD
#endif
#if !defined(UNLIT) && !defined(FLAT_NORMALS)
#define NEED_NORMAL
#endif
#ifdef NEED_WORLD
in vec3 v_world;
#endif
#ifdef NEED_NORMAL
in vec3 v_normal;
#endif
#ifdef NEED_UV
in vec2 v_uv;
#endif
#ifdef NORMAL_MAP
in vec4 v_tangent;
#endif
#if defined(VERTEX_COLOR) || defined(INSTANCE_COLOR)
in vec4 v_color;
#endif
#ifdef SHADOWS
in vec4 v_shadow;
#endif
uniform vec4 u_base_color;
uniform vec4 u_emissive;
uniform vec4 u_material;   // perceptual roughness, metallic, reflectance, alpha mode (0 opaque, 1 blend, 2 add)

uniform sampler2D t_base;
uniform sampler2D t_emissive;
uniform sampler2D t_metallic_roughness;
uniform sampler2D t_normal;
uniform sampler2DShadow t_shadow;
uniform samplerCube t_env_diffuse;
uniform samplerCube t_env_specular;
uniform sampler2D t_brdf;
#ifdef POINT_LIGHTS
uniform usampler2D t_light_tiles;
#endif

out vec4 o_color;

const float PI = 3.14159265;

float d_ggx(float nh, float a) {
  float a2 = a * a;
  float f = nh * nh * (a2 - 1.0) + 1.0;
  return a2 / (PI * f * f);
}
float v_smith(float nv, float nl, float a) {
  float a2 = a * a;
  float gv = nl * sqrt(nv * nv * (1.0 - a2) + a2);
  float gl = nv * sqrt(nl * nl * (1.0 - a2) + a2);
  return 0.5 / max(gv + gl, 1e-5);
}
vec3 f_schlick(vec3 f0, float vh) {
  float x = 1.0 - vh, x2 = x * x;
  float f = x2 * x2 * x;  // pow() costs a log and an exp per pixel
  return f0 + (vec3(1.0) - f0) * f;
}

#ifdef SHADOWS
// Cascade 0's clip coordinates, moved along the normal by the cascade's texel
// size, mapped to cascade c by a scale and an offset: no matrix per cascade.
// Without early returns: the rasterizer runs every branch for every pixel.
float shadow_factor(vec3 n) {
  float depth = v_shadow.w;
  vec4 f = u_cascade_far;
  int c = depth < f.x ? 0 : depth < f.y ? 1 : depth < f.z ? 2 : depth < f.w ? 3 : 4;
  vec4 s = c == 0 ? u_cascade_scale[0] : c == 1 ? u_cascade_scale[1] : c == 2 ? u_cascade_scale[2] : u_cascade_scale[3];
  vec4 o = c == 0 ? u_cascade_offset[0] : c == 1 ? u_cascade_offset[1] : c == 2 ? u_cascade_offset[2] : u_cascade_offset[3];
  float tile = c == 0 ? u_cascade_tile.x : c == 1 ? u_cascade_tile.y : c == 2 ? u_cascade_tile.z : u_cascade_tile.w;
  vec3 q = (v_shadow.xyz + mat3(u_cascade_vp[0]) * n * (u_shadow_bias.y * s.w)) * s.xyz + o.xyz;
  bool outside = c == 4 || q.x <= 0.0 || q.x >= 1.0 || q.y <= 0.0 || q.y >= 1.0 || q.z >= 1.0;
  // Tiles side by side: keep the filter inside this cascade's tile.
  float half_texel = 0.5 / u_shadow_bias.z;
  q.x = (clamp(q.x, half_texel, 1.0 - half_texel) + tile) / u_shadow_bias.w;
  float lit = texture(t_shadow, vec3(q.xy, q.z - o.w));
  return outside ? 1.0 : lit;
}
#endif

void main() {
  vec4 base = u_base_color;
#if defined(VERTEX_COLOR) || defined(INSTANCE_COLOR)
  base *= v_color;
#endif
#ifdef BASE_TEXTURE
  base *= texture(t_base, v_uv);
#endif
  vec3 emissive = u_emissive.rgb;
#ifdef EMISSIVE_TEXTURE
  emissive *= texture(t_emissive, v_uv).rgb;
#endif

#ifdef UNLIT
  vec3 color = base.rgb + emissive;
#else
#ifdef FLAT_NORMALS
  // The face's plane from the neighbouring pixels, turned toward the eye (the
  // side that is seen): one vertex serves every face that meets there.
  vec3 face_n = normalize(cross(dFdx(v_world), dFdy(v_world)));
  if (dot(face_n, u_camera_pos.xyz - v_world) < 0.0) face_n = -face_n;
#else
  vec3 face_n = normalize(v_normal);
#endif
  vec3 n = face_n;
#ifdef NORMAL_MAP
  vec3 t = v_tangent.xyz - n * dot(n, v_tangent.xyz);
  float tl = length(t);
  if (tl > 1e-6) {
    t /= tl;
    vec3 b = cross(n, t) * (v_tangent.w < 0.0 ? -1.0 : 1.0);
    vec3 tn = texture(t_normal, v_uv).xyz * 2.0 - 1.0;
    n = normalize(mat3(t, b, n) * tn);
  }
#endif
#if defined(DOUBLE_SIDED) && !defined(FLAT_NORMALS)
  if (!gl_FrontFacing) n = -n;
#endif
  float roughness_p = u_material.x;
  float metallic = u_material.y;
#ifdef METALLIC_ROUGHNESS_TEXTURE
  vec4 mr = texture(t_metallic_roughness, v_uv);
  roughness_p *= mr.g;
  metallic *= mr.b;
#endif
  roughness_p = clamp(roughness_p, 0.089, 1.0);
  float a = roughness_p * roughness_p;
  vec3 diffuse = base.rgb * (1.0 - metallic);
  vec3 f0 = vec3(0.16 * u_material.z * u_material.z * (1.0 - metallic)) + base.rgb * metallic;

  vec3 v = normalize(u_camera_pos.xyz - v_world);
  float nv = max(dot(n, v), 1e-4);
  vec3 color = vec3(0.0);
  const int dir_count = DIR_LIGHTS;
  float vis0 = 1.0;  // light 0's shadow
#ifdef SHADOWS
  vis0 = shadow_factor(face_n);
#endif
  for (int i = 0; i < dir_count; ++i) {
    vec3 l = u_dir_to_light[i].xyz;
    float nl = dot(n, l);
    if (nl <= 0.0) continue;
    float vis = i == 0 ? vis0 : 1.0;
    vec3 h = normalize(l + v);
    vec3 spec = d_ggx(max(dot(n, h), 0.0), a) * v_smith(nv, nl, a) * f_schlick(f0, max(dot(v, h), 0.0));
    color += (diffuse / PI + spec) * u_dir_radiance[i].rgb * (nl * vis);
  }
#ifdef POINT_LIGHTS
  // Only the lights whose range reaches this pixel's tile, lowest bit first.
  uint lights = texelFetch(t_light_tiles, ivec2(gl_FragCoord.xy) / LIGHT_TILE, 0).r;
  while (lights != 0u) {
    uint bit = lights & (0u - lights);
    lights ^= bit;
    int i = int(log2(float(bit)) + 0.5);
    vec3 d = u_point_pos_range[i].xyz - v_world;
    float dist2 = dot(d, d);
    float range = u_point_pos_range[i].w;
    float fall = dist2 / (range * range);
    float window = clamp(1.0 - fall * fall, 0.0, 1.0);
    if (window <= 0.0) continue;
    vec3 l = d * inversesqrt(max(dist2, 1e-8));
    float nl = dot(n, l);
    if (nl <= 0.0) continue;
    float r = u_point_intensity[i].a;
    float atten = window * window / max(dist2, max(r * r, 1e-4));
    vec3 h = normalize(l + v);
    vec3 spec = d_ggx(max(dot(n, h), 0.0), a) * v_smith(nv, nl, a) * f_schlick(f0, max(dot(v, h), 0.0));
    color += (diffuse / PI + spec) * u_point_intensity[i].rgb * (nl * atten);
  }
#endif
#ifdef ENVIRONMENT
  vec2 brdf = texture(t_brdf, vec2(nv, roughness_p)).rg;
  vec3 spec_env = f0 * brdf.x + brdf.y;
  vec3 rn = mat3(u_env_rotation) * n;
  vec3 rr = mat3(u_env_rotation) * reflect(-v, n);
  vec3 irradiance = texture(t_env_diffuse, rn).rgb;
  vec3 radiance = textureLod(t_env_specular, rr, roughness_p * (u_env.y - 1.0)).rgb;
  color += (diffuse * irradiance + spec_env * radiance) * u_env.x;
  color += (diffuse + spec_env) * u_ambient.rgb;
#else
  color += (diffuse + f0) * u_ambient.rgb;
#endif
  color += emissive;
#endif  // UNLIT

  float alpha = u_material.w < 0.5 ? 1.0 : base.a;
#ifdef FOG
  if (u_fog_color.a > 0.0) {
    vec3 to_frag = v_world - u_camera_pos.xyz;
    float dist = length(to_frag);
    float keep = clamp((u_fog_params.y - dist) / max(u_fog_params.y - u_fog_params.x, 1e-4), 0.0, 1.0);
    vec3 fog = u_fog_color.rgb;
    if (u_dir_count.x > 0.0 && u_fog_light_color.a > 0.0) {
      float g = max(dot(to_frag / max(dist, 1e-4), u_dir_to_light[0].xyz), 0.0);
      fog += u_fog_light_color.rgb * u_fog_light_color.a * pow(g, u_fog_params.z);
    }
    if (u_material.w > 1.5)
      color *= keep;  // additive: fades out into the fog
    else
      color = mix(fog, color, keep);
  }
#endif
  if (u_material.w > 1.5)
    o_color = vec4(color * alpha, 0.0);
  else
    o_color = vec4(color, alpha);
}
)";

// Builds the world position with the same three row products as kMainVertex, so casters land where
// the visible surface is; a change to the transform in one has to be made in the other. The
// instance rows also keep locations 5 to 7, which lets the same attribute layout serve both
// programs. Setting p.w to 1 brings in the translation held in each row's w: row (1,0,0,5) takes x
// = 2 to 7. Normals, UVs and colours are not read, as only depth is wanted.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 5) in vec4 i_row0;
layout(location = 6) in vec4 i_row1;
layout(location = 7) in vec4 i_row2;
uniform mat4 u_light_view_proj;
void main() {
  vec4 p = vec4(a_position, 1.0);
  gl_Position = u_light_view_proj * vec4(dot(i_row0, p), dot(i_row1, p), dot(i_row2, p), 1.0);
}
)";

// Empty on purpose: the depth written is the one the rasterizer interpolates from gl_Position, and
// no colour output is declared. With no texture lookup and no discard, a triangle casts the shadow
// of its whole area, whatever the alpha of its material, and early depth testing stays possible.
const char* const kShadowFragment = R"(
void main() {}
)";

// A triangle covering the viewport; v_uv runs 0..1 over it.
const char* const kFullscreenVertex = R"(
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The order in main matters: edges and bloom work on linear HDR, then comes the tone curve, then
// the clamp and sRGB encoding, and alpha multiplies the encoded value last. agx leaves out its
// final power of 2.2, so mode 1 must pass 2.2 to encode_srgb_pow. With weight 0.1, picture 2 and
// bloom 4, mixing gives 2.2 and adding 2.4. smooth_edges leaves a pixel alone when its contrast is
// below 0.0625 or 16.6% of the brightest sample; the wider four-tap average is dropped for the
// two-tap one when its brightness leaves the neighbourhood's range, a sign that it reached past
// the edge.
const char* const kTonemapFragment = R"(
in vec2 v_uv;
uniform sampler2D t_hdr;
uniform sampler2D t_bloom;
uniform int u_mode;     // 0 none (clamp), 1 AgX
uniform int u_edge_filter;
uniform int u_stretch;  // 1: the picture is smaller than the viewport
uniform vec4 u_bloom;   // x weight, y 1 = bloom on, z 1 = energy-conserving
out vec4 o_color;

const mat3 AGX_INSET = mat3(0.842479062253094, 0.0423282422610123, 0.0423756549057051,
                            0.0784335999999992, 0.878468636469772, 0.0784336,
                            0.0792237451477643, 0.0791661274605434, 0.879142973793104);
const mat3 AGX_OUTSET = mat3(1.19687900512017, -0.0528968517574562, -0.0529716355144438,
                             -0.0980208811401368, 1.15190312990417, -0.0980434501171241,
                             -0.0990297440797205, -0.0989611768448433, 1.15107367264116);
vec3 agx(vec3 c) {
  const float min_ev = -12.47393, max_ev = 4.026069;
  c = AGX_INSET * max(c, vec3(0.0));
  c = clamp(log2(max(c, vec3(1e-10))), min_ev, max_ev);
  c = (c - min_ev) / (max_ev - min_ev);
  vec3 x2 = c * c, x4 = x2 * x2;
  c = 15.5 * x4 * x2 - 40.14 * x4 * c + 31.96 * x4 - 6.868 * x2 * c + 0.4298 * x2 + 0.1191 * c - 0.00232;
  return AGX_OUTSET * c;  // the display value still to be raised to the power 2.2
}
// sRGB encoding of pow(c, p) for c in 0..1: both powers from one logarithm.
vec3 encode_srgb_pow(vec3 c, float p) {
  vec3 l = log2(max(c, vec3(1e-10))) * p;
  vec3 lin = exp2(l);
  return mix(lin * 12.92, 1.055 * exp2(l * (1.0 / 2.4)) - 0.055, step(vec3(0.0031308), lin));
}
// Edges smoothed after the fact, for views drawn without multisampling: where
// the corners around a pixel differ in brightness, two and four filtered taps
// along the edge. The taps are averaged with HDR highlights squeezed (and
// unsqueezed after), so that a bright pixel does not bleed over its edge.
float edge_luma(vec3 c) {
  float l = dot(c, vec3(0.299, 0.587, 0.114));
  return l / (1.0 + l);
}
vec3 squeeze(vec3 c) { return c / (1.0 + max(c.r, max(c.g, c.b))); }
vec3 unsqueeze(vec3 c) { return c / max(1.0 - max(c.r, max(c.g, c.b)), 1e-3); }
vec3 edge_tap(vec2 uv) { return squeeze(texture(t_hdr, uv).rgb); }
vec3 smooth_edges(vec2 uv, vec3 centre) {
  vec2 texel = 1.0 / vec2(textureSize(t_hdr, 0));
  float nw = edge_luma(texture(t_hdr, uv + vec2(-0.5, 0.5) * texel).rgb);
  float ne = edge_luma(texture(t_hdr, uv + vec2(0.5, 0.5) * texel).rgb);
  float sw = edge_luma(texture(t_hdr, uv + vec2(-0.5, -0.5) * texel).rgb);
  float se = edge_luma(texture(t_hdr, uv + vec2(0.5, -0.5) * texel).rgb);
  float m = edge_luma(centre);
  float lo = min(m, min(min(nw, ne), min(sw, se)));
  float hi = max(m, max(max(nw, ne), max(sw, se)));
  if (hi - lo < max(0.0625, hi * 0.166)) return centre;
  // Across the edge is the steepest change; the taps run along it.
  vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
  dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), vec2(-8.0), vec2(8.0)) * texel;
  vec3 a = 0.5 * (edge_tap(uv - dir / 6.0) + edge_tap(uv + dir / 6.0));
  vec3 b = 0.5 * a + 0.25 * (edge_tap(uv - dir * 0.5) + edge_tap(uv + dir * 0.5));
  float lb = edge_luma(unsqueeze(b));
  return unsqueeze(lb < lo || lb > hi ? a : b);
}
void main() {
  // One texel per pixel: a fetch, not a filtered lookup.
  vec4 hdr = u_stretch != 0 ? texture(t_hdr, v_uv) : texelFetch(t_hdr, ivec2(v_uv * vec2(textureSize(t_hdr, 0))), 0);
  if (u_edge_filter != 0) hdr.rgb = smooth_edges(v_uv, hdr.rgb);
  if (u_bloom.y > 0.5) {
    vec3 b = texture(t_bloom, v_uv).rgb;
    hdr.rgb = u_bloom.z > 0.5 ? mix(hdr.rgb, b, u_bloom.x) : hdr.rgb + b * u_bloom.x;
  }
  vec3 c = u_mode == 1 ? agx(hdr.rgb) : hdr.rgb;
  // Premultiplied: a camera that does not clear shows the target through
  // where it drew nothing.
  o_color = vec4(encode_srgb_pow(clamp(c, 0.0, 1.0), u_mode == 1 ? 2.2 : 1.0) * hdr.a, hdr.a);
}
)";

// 13-tap downsample (first pass optionally thresholded).
const char* const kBloomDownFragment = R"(
in vec2 v_uv;
uniform sampler2D t_src;
uniform vec2 u_texel;       // one texel of the source
uniform vec4 u_threshold;   // x threshold, y softness, z = 1 prefilter, w = 1 first pass (4 taps)
out vec4 o_color;
vec3 tap(vec2 o) { return texture(t_src, v_uv + o * u_texel).rgb; }
// Keeps colour above the threshold (soft knee); nothing to do without one.
vec3 prefilter(vec3 s) {
  s = max(s, vec3(0.0));
  if (u_threshold.x <= 0.0) return s;
  float br = max(s.r, max(s.g, s.b));
  float knee = u_threshold.x * u_threshold.y;
  float soft = clamp(br - u_threshold.x + knee, 0.0, 2.0 * knee);
  soft = soft * soft / (4.0 * knee + 1e-5);
  return s * (max(soft, br - u_threshold.x) / max(br, 1e-5));
}
void main() {
  if (u_threshold.w > 0.5) {
    // From the full picture, shrinking about threefold: a 4×4 box of texels.
    vec3 s = (tap(vec2(-1, -1)) + tap(vec2(1, -1)) + tap(vec2(-1, 1)) + tap(vec2(1, 1))) * 0.25;
    o_color = vec4(prefilter(s), 1.0);
    return;
  }
  vec3 a = tap(vec2(-2, 2)), b = tap(vec2(0, 2)), c = tap(vec2(2, 2));
  vec3 d = tap(vec2(-2, 0)), e = tap(vec2(0, 0)), f = tap(vec2(2, 0));
  vec3 g = tap(vec2(-2, -2)), h = tap(vec2(0, -2)), i = tap(vec2(2, -2));
  vec3 j = tap(vec2(-1, 1)), k = tap(vec2(1, 1)), l = tap(vec2(-1, -1)), m = tap(vec2(1, -1));
  vec3 s = e * 0.125 + (a + c + g + i) * 0.03125 + (b + d + f + h) * 0.0625 + (j + k + l + m) * 0.125;
  o_color = vec4(u_threshold.z > 0.5 ? prefilter(s) : s, 1.0);
}
)";

// 3×3 tent upsample; blended onto the next larger level by the caller.
const char* const kBloomUpFragment = R"(
in vec2 v_uv;
uniform sampler2D t_src;
uniform vec2 u_texel;
out vec4 o_color;
vec3 tap(vec2 o) { return texture(t_src, v_uv + o * u_texel).rgb; }
void main() {
  vec3 s = tap(vec2(0, 0)) * 4.0 + (tap(vec2(-1, 0)) + tap(vec2(1, 0)) + tap(vec2(0, -1)) + tap(vec2(0, 1))) * 2.0
         + tap(vec2(-1, -1)) + tap(vec2(1, -1)) + tap(vec2(-1, 1)) + tap(vec2(1, 1));
  o_color = vec4(s / 16.0, 1.0);
}
)";

// Screen-space wide lines: each segment is two triangles expanded in clip space.
const char* const kGizmoVertex = R"(
layout(location = 0) in vec3 a_from;
layout(location = 1) in vec3 a_to;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_corner;  // x: 0 at from, 1 at to; y: side -1 / +1
uniform mat4 u_line_view_proj;
uniform vec2 u_viewport;   // pixels
uniform float u_width;     // pixels
out vec4 v_color;
void main() {
  vec4 c0 = u_line_view_proj * vec4(a_from, 1.0);
  vec4 c1 = u_line_view_proj * vec4(a_to, 1.0);
  // Clip the segment against the near plane (w > small) so it never flips.
  const float eps = 1e-4;
  if (c0.w < eps && c1.w < eps) { gl_Position = vec4(2.0, 2.0, 2.0, 1.0); v_color = vec4(0.0); return; }
  if (c0.w < eps) c0 = mix(c0, c1, (eps - c0.w) / (c1.w - c0.w));
  if (c1.w < eps) c1 = mix(c1, c0, (eps - c1.w) / (c0.w - c1.w));
  vec2 s0 = c0.xy / c0.w * u_viewport * 0.5, s1 = c1.xy / c1.w * u_viewport * 0.5;
  vec2 dir = s1 - s0;
  float len = length(dir);
  dir = len > 1e-5 ? dir / len : vec2(1.0, 0.0);
  vec2 normal = vec2(-dir.y, dir.x);
  vec4 c = mix(c0, c1, a_corner.x);
  vec2 offset = normal * a_corner.y * u_width * 0.5 / (u_viewport * 0.5);
  gl_Position = vec4(c.xy + offset * c.w, c.z, c.w);
  v_color = a_color;
}
)";

// A bias of exactly -1 skips the depth test, so the line shows through everything; 0 is an
// ordinary test with a slack of 1e-6 for lines lying on a surface. Between them the line's depth
// shrinks toward the near end: at -0.5 a depth of 0.8 is tested as 0.4. Reversed depths have to be
// turned round first, because scaling toward 0 would otherwise push the line away. gl_FragCoord
// counts from the window's corner, hence the subtraction: origin (100,50), scale 0.5 and pixel
// (300.5,150.5) read scene texel (100,50).
const char* const kGizmoFragment = R"(
in vec4 v_color;
uniform sampler2D t_scene_depth;
uniform vec2 u_viewport_origin;
uniform float u_depth_bias;   // -1 .. 0
uniform int u_reversed_z;     // depth runs from 1 (near) to 0 (far)
uniform vec2 u_depth_scale;   // scene depth pixels per viewport pixel
out vec4 o_color;
void main() {
  if (u_depth_bias > -1.0) {
    float scene = texelFetch(t_scene_depth, ivec2((gl_FragCoord.xy - u_viewport_origin) * u_depth_scale), 0).r;
    float line = gl_FragCoord.z;
    // 1 - reversed depth is the standard depth of the same point.
    if (u_reversed_z != 0) {
      scene = 1.0 - scene;
      line = 1.0 - line;
    }
    float z = line * (1.0 + u_depth_bias);
    if (z > scene + 1e-6) discard;
  }
  o_color = v_color;
}
)";

}  // namespace brunvalder::engine::render::detail
