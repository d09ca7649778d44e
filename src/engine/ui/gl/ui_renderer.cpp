// OpenGL drawing of the interface quads.
#include "engine/window/gl.h"

#include "engine/ui/gl/ui_renderer.h"

#include <utility>

namespace brunvalder::engine::ui {

namespace {

// Turns a list of quads into batched triangles in one vertex buffer and draws them with a single
// shader program. init must succeed first, as draw does nothing while program_ is 0. Each draw
// resolves textures, uploading changed images and atlas pages, then writes vertices, then issues
// one call per run of quads sharing a texture. Cached textures and their revisions persist between
// draws, until shutdown frees them.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_mode;
uniform vec2 u_size;
out vec2 v_uv;
out vec4 v_color;
flat out float v_mode;
void main() {
  vec2 p = a_pos / u_size * 2.0 - 1.0;
  gl_Position = vec4(p.x, -p.y, 0.0, 1.0);
  v_uv = a_uv;
  v_color = a_color;
  v_mode = a_mode;
}
)";

// Mode 0: colour times texel (solid and images); mode 1: glyph coverage in red;
// mode 2: colour times a linear-light texel encoded to sRGB.
constexpr const char* kFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
flat in float v_mode;
uniform sampler2D u_tex;
out vec4 o_color;
void main() {
  vec4 t = texture(u_tex, v_uv);
  if (v_mode > 1.5) {
    vec3 lo = t.rgb * 12.92;
    vec3 hi = 1.055 * pow(max(t.rgb, vec3(0.0031308)), vec3(1.0 / 2.4)) - 0.055;
    o_color = v_color * vec4(mix(hi, lo, vec3(lessThanEqual(t.rgb, vec3(0.0031308)))), t.a);
  } else if (v_mode > 0.5) {
    o_color = vec4(v_color.rgb, v_color.a * t.r);
  } else {
    o_color = v_color * t;
  }
}
)";

// Position 2, texture coordinate 2, colour 4 and mode 1 make 9. The attribute offsets in init and
// the order written in draw must agree with this.
constexpr int kFloatsPerVertex = 9;

// Returns 0 on failure with the driver's log in the error, and deletes the failed shader itself,
// so the caller has nothing to clean up.
GLuint compile(GLenum type, const char* src, std::string& error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("ui shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint make_texture(GLint internal, GLenum format, uint32_t w, uint32_t h, const void* data) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  // Rows are tightly packed. Under the default alignment of 4, a one-byte-per-pixel row 5 pixels
  // wide would be read as 8 bytes and the picture would skew.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, internal, GLsizei(w), GLsizei(h), 0, format, GL_UNSIGNED_BYTE, data);
  // The default minifying filter expects mipmaps; as none are made, the texture would be
  // incomplete without this.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

}  // namespace

UiRenderer::UiRenderer(UiRenderer&& o) noexcept { *this = std::move(o); }

UiRenderer& UiRenderer::operator=(UiRenderer&& o) noexcept {
  // Zeroing the source's names leaves one owner, so calling shutdown on the moved-from renderer
  // cannot delete these objects, and its ready() turns false.
  program_ = std::exchange(o.program_, 0);
  vao_ = std::exchange(o.vao_, 0);
  vbo_ = std::exchange(o.vbo_, 0);
  white_ = std::exchange(o.white_, 0);
  u_size_ = o.u_size_;
  u_tex_ = o.u_tex_;
  images_ = std::move(o.images_);
  pages_ = std::move(o.pages_);
  atlas_generation_ = o.atlas_generation_;
  vertices_ = std::move(o.vertices_);
  vbo_capacity_ = std::exchange(o.vbo_capacity_, 0);
  return *this;
}

bool UiRenderer::init(std::string& error) {
  GLuint vs = compile(GL_VERTEX_SHADER, kVertex, error);
  if (!vs) return false;
  GLuint fs = compile(GL_FRAGMENT_SHADER, kFragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // The linked program no longer needs the shader objects, and attached ones are released along
  // with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    error = std::string("ui shader link: ") + log;
    glDeleteProgram(program_);
    // Back to 0 so that ready() stays false and draw returns early.
    program_ = 0;
    return false;
  }
  u_size_ = glGetUniformLocation(program_, "u_size");
  u_tex_ = glGetUniformLocation(program_, "u_tex");

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  glEnableVertexAttribArray(0);
  // The vertex array records the buffer bound at this moment, so vbo_ has to be bound first. Later
  // reallocation keeps the same buffer name, and this setup stays valid.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
  glBindVertexArray(0);

  // Solid quads sample this white texel, so colour times texel leaves their colour unchanged and
  // they need no shader mode of their own.
  const uint8_t white[4] = {255, 255, 255, 255};
  white_ = make_texture(GL_RGBA8, GL_RGBA, 1, 1, white);
  return true;
}

// Needs the context current. Names are zeroed afterwards, so a second call deletes nothing.
// Textures from the external resolver are not touched, as they belong to their maker.
void UiRenderer::shutdown() {
  for (auto& [id, t] : images_) glDeleteTextures(1, &t.id);
  images_.clear();
  for (auto& t : pages_)
    if (t.id) glDeleteTextures(1, &t.id);
  pages_.clear();
  if (white_) glDeleteTextures(1, &white_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
  white_ = vbo_ = vao_ = program_ = 0;
  vbo_capacity_ = 0;
}

// Returns a cached texture, uploading first when its revision is out of date. Whatever cannot be
// found gets the white texel, so the quad is still drawn, in its plain colour.
uint32_t UiRenderer::texture_for(const DrawQuad& q, const Images* images, const Fonts* fonts) {
  if (q.texture == QuadTexture::Image && images) {
    const ImageHandle h{static_cast<uint32_t>(q.texture_id)};
    const ImageData* d = images->get(h);
    if (!d) return white_;
    // First use creates an entry with id 0, which forces the upload below.
    Tex& t = images_[h.id];
    const uint64_t rev = images->revision(h);
    if (t.id == 0 || t.revision != rev) {
      // Unchanged dimensions allow the existing storage to be overwritten; a new size needs a new
      // texture.
      if (t.id != 0 && t.w == d->width && t.h == d->height) {
        glBindTexture(GL_TEXTURE_2D, t.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(d->width), GLsizei(d->height), GL_RGBA, GL_UNSIGNED_BYTE,
                        d->rgba.data());
      } else {
        if (t.id) glDeleteTextures(1, &t.id);
        t.id = make_texture(GL_RGBA8, GL_RGBA, d->width, d->height, d->rgba.data());
        t.w = d->width;
        t.h = d->height;
      }
      t.revision = rev;
    }
    return t.id;
  }
  if (q.texture == QuadTexture::Glyph && fonts) {
    const auto& pages = fonts->atlas_pages();
    if (q.texture_id >= pages.size()) return white_;
    // Resizing may move the entries, so the reference into pages_ is taken afterwards. Added
    // entries have id 0 and are uploaded on first use.
    if (pages_.size() < pages.size()) pages_.resize(pages.size());
    Tex& t = pages_[q.texture_id];
    const AtlasPage& p = pages[q.texture_id];
    if (t.id == 0) {
      t.id = make_texture(GL_R8, GL_RED, AtlasPage::kSize, AtlasPage::kSize, p.pixels.data());
      t.revision = p.revision;
    } else if (t.revision != p.revision) {
      glBindTexture(GL_TEXTURE_2D, t.id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, AtlasPage::kSize, AtlasPage::kSize, GL_RED, GL_UNSIGNED_BYTE,
                      p.pixels.data());
      t.revision = p.revision;
    }
    return t.id;
  }
  return white_;
}

void UiRenderer::draw(const DrawList& dl, const Images* images, const Fonts* fonts,
                      const ExternalResolver* external) {
  draw_calls_ = 0;
  if (!ready() || dl.quads.empty() || dl.width <= 0 || dl.height <= 0) return;
  // Page revisions alone are not enough here: a new page starts at revision 1 again and could
  // match the texture of an old one.
  if (fonts && fonts->atlas_generation() != atlas_generation_) {
    // The atlas started afresh: every page is new.
    for (auto& t : pages_)
      if (t.id) glDeleteTextures(1, &t.id);
    pages_.clear();
    atlas_generation_ = fonts->atlas_generation();
  }
  // Resolve textures first (uploads bind textures), then build the vertices.
  // Quads whose external texture is not there are left out.
  tex_.clear();
  linear_.clear();
  std::vector<const DrawQuad*> quads;
  quads.reserve(dl.quads.size());
  for (const DrawQuad& q : dl.quads) {
    ExternalTexture t{0, false};
    if (q.texture == QuadTexture::External) {
      if (external && *external) t = (*external)(q.texture_id);
    } else {
      t.gl_id = texture_for(q, images, fonts);
    }
    // Skipping before the three pushes keeps tex_, linear_ and quads parallel, so one index serves
    // all of them below.
    if (t.gl_id == 0) continue;
    tex_.push_back(t.gl_id);
    linear_.push_back(t.linear);
    quads.push_back(&q);
  }
  if (quads.empty()) return;

  vertices_.clear();
  vertices_.reserve(quads.size() * 6 * kFloatsPerVertex);
  for (size_t i = 0; i < quads.size(); ++i) {
    const DrawQuad& q = *quads[i];
    // Glyph coverage takes mode 1, external textures holding linear light take 2, and the rest
    // take 0.
    const float mode = q.texture == QuadTexture::Glyph ? 1.0f : linear_[i] ? 2.0f : 0.0f;
    const float c[4] = {q.color.r, q.color.g, q.color.b, q.color.a};
    auto vert = [&](float x, float y, float u, float v) {
      vertices_.insert(vertices_.end(), {x, y, u, v, c[0], c[1], c[2], c[3], mode});
    };
    // Two triangles share the diagonal from (x0, y0) to (x1, y1), giving six vertices per quad.
    vert(q.x0, q.y0, q.u0, q.v0);
    vert(q.x1, q.y0, q.u1, q.v0);
    vert(q.x1, q.y1, q.u1, q.v1);
    vert(q.x0, q.y0, q.u0, q.v0);
    vert(q.x1, q.y1, q.u1, q.v1);
    vert(q.x0, q.y1, q.u0, q.v1);
  }

  glViewport(0, 0, GLsizei(dl.width), GLsizei(dl.height));
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  // The shader already outputs sRGB values; with this enabled, they would be encoded a second time
  // on an sRGB framebuffer.
  glDisable(GL_FRAMEBUFFER_SRGB);
  glEnable(GL_BLEND);
  // Alpha uses a source factor of one so that coverage accumulates: 0.5 over 0.5 gives 0.75, where
  // GL_SRC_ALPHA would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  // The vertex shader maps pixels with y down to clip space: at 800 x 600, the point (400, 0)
  // becomes (0, 1), the middle of the top edge.
  glUniform2f(u_size_, dl.width, dl.height);
  glUniform1i(u_tex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const size_t bytes = vertices_.size() * sizeof(float);
  if (bytes > vbo_capacity_) {
    // Doubling leaves room to grow: 100 quads need 21600 bytes and reserve 43200, so later lists
    // up to 200 quads fit without reallocating.
    vbo_capacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vbo_capacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices_.data());

  size_t start = 0;
  while (start < quads.size()) {
    // Only neighbouring quads are merged, because later quads blend over earlier ones and
    // reordering would change the picture. Textures A, A, B, A take three draw calls.
    size_t end = start + 1;
    while (end < quads.size() && tex_[end] == tex_[start]) ++end;
    glBindTexture(GL_TEXTURE_2D, tex_[start]);
    glDrawArrays(GL_TRIANGLES, GLint(start * 6), GLsizei((end - start) * 6));
    ++draw_calls_;
    start = end;
  }
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_BLEND);
}

}  // namespace brunvalder::engine::ui
