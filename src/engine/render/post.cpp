// Bloom: a chain of half-size levels filled by downsampling, then added back
// up level by level; the tone-mapping pass adds the largest level to the picture.
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gpu.h"

namespace brunvalder::engine::render::detail {

// On the way down level 0 is filled from the picture and each later level from the one before; on
// the way up level i is blended into level i - 1, so level 0 ends up holding the whole chain.
void Renderer::bloom(ViewTargets& t, const Bloom& b, RenderStats& stats) {
  const size_t n = t.bloom_tex.size();
  if (n == 0) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  // The passes draw three vertices without any attributes, yet a core profile still wants a vertex
  // array bound.
  glBindVertexArray(empty_vao_);

  glUseProgram(bloom_down_program_);
  const GLint down_texel = glGetUniformLocation(bloom_down_program_, "u_texel");
  const GLint down_thr = glGetUniformLocation(bloom_down_program_, "u_threshold");
  GLuint src = t.color;
  glm::uvec2 src_size = t.size;
  for (size_t i = 0; i < n; ++i) {
    glBindFramebuffer(GL_FRAMEBUFFER, t.bloom_fbo[i]);
    glViewport(0, 0, static_cast<GLsizei>(t.bloom_size[i].x), static_cast<GLsizei>(t.bloom_size[i].y));
    // The texel size is that of the texture being read, not of the level being written.
    glUniform2f(down_texel, 1.0f / static_cast<float>(src_size.x), 1.0f / static_cast<float>(src_size.y));
    // The last two values are 1 for the first pass only, the one that reads the picture itself.
    glUniform4f(down_thr, b.threshold, b.threshold_softness, i == 0 ? 1.0f : 0.0f, i == 0 ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, src);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.post_draw_calls;
    src = t.bloom_tex[i];
    src_size = t.bloom_size[i];
  }

  glUseProgram(bloom_up_program_);
  const GLint up_texel = glGetUniformLocation(bloom_up_program_, "u_texel");
  glEnable(GL_BLEND);
  const bool conserve = b.composite == BloomComposite::EnergyConserving;
  // Energy conserving gives w * new + (1 - w) * old, additive gives w * new + old.
  auto blend_with = [&](float w) {
    glBlendColor(w, w, w, w);
    glBlendFunc(GL_CONSTANT_COLOR, conserve ? GL_ONE_MINUS_CONSTANT_COLOR : GL_ONE);
  };
  // Stops at 1 because level 0 has no larger level to go into; a single level skips the loop. With
  // n = 4 the weights are asked for levels 6, 4 and 2 of 7.
  for (size_t i = n - 1; i >= 1; --i) {
    glBindFramebuffer(GL_FRAMEBUFFER, t.bloom_fbo[i - 1]);
    glViewport(0, 0, static_cast<GLsizei>(t.bloom_size[i - 1].x), static_cast<GLsizei>(t.bloom_size[i - 1].y));
    // Each level stands for two halvings of the usual chain.
    blend_with(bloom_mip_weight(b, static_cast<uint32_t>(2 * i), static_cast<uint32_t>(2 * n - 1)));
    glUniform2f(up_texel, 1.0f / static_cast<float>(t.bloom_size[i].x), 1.0f / static_cast<float>(t.bloom_size[i].y));
    glBindTexture(GL_TEXTURE_2D, t.bloom_tex[i]);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.post_draw_calls;
  }
  glDisable(GL_BLEND);
}

}  // namespace brunvalder::engine::render::detail
