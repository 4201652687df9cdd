/*
 * Draws textured quads straight to the window through OpenGL, either one call per quad or one
 * instanced call per run of quads sharing a texture. Both ways use the same vertex body and pixel
 * shader, so only the route of the five constant vectors differs. Create must succeed first, on a
 * thread with a current context. Each draw then runs between Begin, which saves device state and
 * clears the window, and End, which swaps and puts that state back from saved_.
 */
#include "host/HostGpuReference.h"

#include <epoxy/gl.h>
#include <sys/resource.h>

#include <string>

#include "host/HostSdl.h"

namespace host {
namespace {

// The device's default shading: the same placement, tint, clamps and alpha test. The window's
// row 0 is its bottom row, so design y maps to clip y without the device's flip.
// The two vertex shaders differ in where the constants come from: uniforms, or the instance.
constexpr char EachConstants[] = "uniform vec4 Constants[5];\n";
// An attribute array takes one location per element, so this fills locations 1 to 5, next to
// Corner at 0.
constexpr char InstanceConstants[] = "layout(location = 1) in vec4 Constants[5];\n";
// Corner runs from -0.5 to 0.5, so t runs from 0 to 1: the left edge samples u = c0.z and the
// right edge u = c0.x + c0.z.
constexpr char VertexBody[] =
    "layout(location = 0) in vec2 Corner;\n"
    "out vec2 Uv;\n"
    "flat out vec4 Color;\n"
    "void main() {\n"
    "  vec4 c5 = Constants[0], c6 = Constants[1], c7 = Constants[2], c0 = Constants[3];\n"
    "  vec2 p = vec2(c6.x * Corner.x + c6.y * Corner.y + c6.z,\n"
    "                c7.x * Corner.x + c7.y * Corner.y + c7.z);\n"
    "  gl_Position = vec4(p.x * c5.x, p.y * c5.y, c5.z, c5.w);\n"
    "  vec2 t = Corner + 0.5;\n"
    "  Uv = vec2(t.x * c0.x + c0.z, t.y * c0.y + c0.w);\n"
    "  Color = Constants[4];\n"
    "}\n";
// The discard matters because the source blend factor is ONE: a pixel of zero alpha would
// otherwise still add its colour to the window.
constexpr char Pixel[] =
    "#version 330 core\n"
    "uniform sampler2D Stage0;\n"
    "in vec2 Uv;\n"
    "flat in vec4 Color;\n"
    "out vec4 FragColor;\n"
    "void main() {\n"
    "  vec4 r = clamp(texture(Stage0, Uv) * clamp(Color, -1.0, 1.0), 0.0, 1.0);\n"
    "  if (r.a <= 0.0) discard;\n"
    "  FragColor = r;\n"
    "}\n";

// The compile status is not read here; a shader that failed to compile makes the link fail, and
// Link reports that.
GLuint Compile(GLenum kind, const std::string& source) {
  GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  return shader;
}

GLuint Link(const char* constants, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, std::string("#version 330 core\n") + constants + VertexBody);
  GLuint f = Compile(GL_FRAGMENT_SHADER, Pixel);
  GLuint program = glCreateProgram();
  glAttachShader(program, v);
  glAttachShader(program, f);
  glLinkProgram(program);
  // An attached shader is only marked for deletion, so it lives until its program goes.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    char log[512] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = log;
    glDeleteProgram(program);
    return 0;
  }
  // glUniform1i writes to the current program, so the program is made current first and stays so
  // on return; Create puts the earlier one back.
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, "Stage0"), 0);
  return program;
}

}  // namespace

// OpenGL calls need a current context, hence the early return. Names still 0 are ignored by the
// delete calls.
TGpuReference::~TGpuReference() {
  if (!SDL_GL_GetCurrentContext()) return;
  glDeleteProgram(eachProgram_);
  glDeleteProgram(instancedProgram_);
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteVertexArrays(1, &instancedArray_);
  glDeleteBuffers(1, &quadBuffer_);
  glDeleteBuffers(1, &instanceBuffer_);
  glDeleteSamplers(1, &sampler_);
}

bool TGpuReference::Create(std::string& error) {
  if (!SDL_GL_GetCurrentContext()) {
    error = "no OpenGL context";
    return false;
  }
  // Link and the array setup below change both bindings, so they are read before either runs.
  GLint program = 0, array = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &array);
  eachProgram_ = Link(EachConstants, error);
  // The second link is tried only after the first succeeded, so error keeps the first failure's
  // message.
  instancedProgram_ = eachProgram_ ? Link(InstanceConstants, error) : 0;
  if (!instancedProgram_) return false;
  eachConstants_ = glGetUniformLocation(eachProgram_, "Constants");

  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  glGenBuffers(1, &quadBuffer_);
  glGenBuffers(1, &instanceBuffer_);
  glGenVertexArrays(1, &vertexArray_);
  glGenVertexArrays(1, &instancedArray_);
  // Each vertex array records the buffer bound at glVertexAttribPointer, so both take their
  // corners from quadBuffer_.
  for (GLuint vao : {vertexArray_, instancedArray_}) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // instancedArray_ came last in the loop and is still bound, so these settings land in it. A
  // divisor of 1 advances the attribute once per quad, not per corner. The pointers follow in
  // DrawInstanced, since they change with each run.
  for (GLuint i = 0; i < 5; ++i) {
    glVertexAttribDivisor(1 + i, 1);
    glEnableVertexAttribArray(1 + i);
  }
  // A bound sampler overrides the texture's own filter and wrap settings, so textures need no
  // change.
  glGenSamplers(1, &sampler_);
  glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glUseProgram(program);
  glBindVertexArray(array);
  return glGetError() == GL_NO_ERROR;
}

void TGpuReference::Begin(uint32_t clearColor) {
  glGetIntegerv(GL_CURRENT_PROGRAM, &saved_[0]);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &saved_[1]);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &saved_[2]);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &saved_[3]);
  // The active unit is saved before this switch, and the texture and sampler are read after it, so
  // slots 4 and 5 hold unit 0's bindings.
  glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &saved_[4]);
  glGetIntegerv(GL_SAMPLER_BINDING, &saved_[5]);
  glGetIntegerv(GL_BLEND_SRC_RGB, &saved_[6]);
  glGetIntegerv(GL_BLEND_DST_RGB, &saved_[7]);
  glBindSampler(0, sampler_);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &width, &height);
  glViewport(0, 0, width, height);
  // For 0xFF336699 the channels are 51, 102 and 153 over 255, or 0.2, 0.4 and 0.6; the top byte is
  // not used.
  auto channel = [clearColor](int shift) {
    return static_cast<float>((clearColor >> shift) & 0xFF) / 255;
  };
  glClearColor(channel(16), channel(8), channel(0), 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

void TGpuReference::End() {
  SDL_GL_SwapWindow(SDL_GL_GetCurrentWindow());
  glUseProgram(static_cast<GLuint>(saved_[0]));
  glBindVertexArray(static_cast<GLuint>(saved_[1]));
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved_[2]));
  // Must come before glActiveTexture: unit 0 is still active here, and the saved texture belongs
  // to it.
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(saved_[4]));
  glBindSampler(0, static_cast<GLuint>(saved_[5]));
  glActiveTexture(static_cast<GLenum>(saved_[3]));
  glBlendFunc(static_cast<GLenum>(saved_[6]), static_cast<GLenum>(saved_[7]));
  // The device sets its viewport with each target; its target is bound again above, and
  // a frame of the device starts with setting one.
}

void TGpuReference::DrawEach(const std::vector<TReferenceQuad>& quads, uint32_t clearColor) {
  Begin(clearColor);
  glUseProgram(eachProgram_);
  glBindVertexArray(vertexArray_);
  // Starts at a value other than 0, so a first quad without a texture still binds 0 instead of
  // keeping the device's texture.
  GLuint bound = ~0u;
  for (const TReferenceQuad& quad : quads) {
    const GLuint name = OpenGlTextureName(quad.Texture);
    if (name != bound) {
      glBindTexture(GL_TEXTURE_2D, name);
      bound = name;
    }
    // Reads 20 floats from the start of Transform on through Segment and Color, so those three
    // fields must stay adjacent and in this order.
    glUniform4fv(eachConstants_, 5, &quad.Transform[0][0]);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  End();
}

void TGpuReference::DrawInstanced(const std::vector<TReferenceQuad>& quads, uint32_t clearColor) {
  Begin(clearColor);
  glUseProgram(instancedProgram_);
  glBindVertexArray(instancedArray_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // The quads go up as they are; the instances read their five vectors and skip the handle.
  const size_t bytes = quads.size() * sizeof(TReferenceQuad);
  // The store only grows: three quads of 84 bytes allocate 252, and a later list of two (168)
  // reuses it.
  if (bytes > instanceCapacity_) {
    instanceCapacity_ = bytes;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), quads.data());
  // Only neighbours are joined, which keeps the drawing order: textures A, A, B, A give three
  // calls, of 2, 1 and 1 quads.
  for (size_t first = 0; first < quads.size();) {
    size_t end = first + 1;
    while (end < quads.size() && quads[end].Texture == quads[first].Texture) ++end;
    glBindTexture(GL_TEXTURE_2D, OpenGlTextureName(quads[first].Texture));
    for (GLuint i = 0; i < 5; ++i) {
      // Instances count from 0 in every call, so the pointers move to the run's first quad
      // instead. For a run starting at quad 2, vector 3 (Segment) lies at 2 * 84 + 3 * 16 = 216.
      const size_t offset = first * sizeof(TReferenceQuad) + i * 4 * sizeof(float);
      glVertexAttribPointer(1 + i, 4, GL_FLOAT, GL_FALSE, sizeof(TReferenceQuad),
                            reinterpret_cast<const void*>(offset));
    }
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(end - first));
    first = end;
  }
  End();
}

// The count is cumulative, so the cost of a stretch of work is the difference of two calls.
int64_t ProcessPageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// glFinish blocks until the commands given so far are complete; without a current context nothing
// is waited for.
void FinishOpenGl() {
  if (SDL_GL_GetCurrentContext()) glFinish();
}

}  // namespace host
