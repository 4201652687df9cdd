#pragma once
// Plain OpenGL drawing of textured quads on the drawing device's context, for measuring the
// device against: each quad in a call of its own with its constants as uniforms, or runs of
// quads that share a texture in one instanced call. Also the process's page-fault count.

#include <cstdint>
#include <string>
#include <vector>

#include "host/HostGpu.h"

namespace host {

// A quad as the device's default shading places and tints it: Transform holds the vertex
// constants 5 to 7 (clip scale; the 2 x 3 placement), Segment constant 0 (texture scale and
// offset), Color the tint times alpha and alpha.
struct TReferenceQuad {
  float Transform[3][4];
  float Segment[4];
  float Color[4];
  TGpuTexture Texture;
};

class TGpuReference {
 public:
  TGpuReference() = default;
  TGpuReference(const TGpuReference&) = delete;
  TGpuReference& operator=(const TGpuReference&) = delete;
  ~TGpuReference();

  // Needs the OpenGL device created; false with the reason.
  bool Create(std::string& error);
  // Clears the window, draws the quads over it in order and shows it; the device's state is
  // left as it was.
  void DrawEach(const std::vector<TReferenceQuad>& quads, uint32_t clearColor);
  void DrawInstanced(const std::vector<TReferenceQuad>& quads, uint32_t clearColor);

 private:
  void Begin(uint32_t clearColor);
  void End();

  uint32_t eachProgram_ = 0, instancedProgram_ = 0;
  int32_t eachConstants_ = -1;
  uint32_t vertexArray_ = 0, instancedArray_ = 0;
  uint32_t quadBuffer_ = 0, instanceBuffer_ = 0;
  size_t instanceCapacity_ = 0;
  uint32_t sampler_ = 0;
  // The device's state, put back by End.
  int32_t saved_[8] = {};
};

// The OpenGL texture behind a device texture of the OpenGL device; 0 for none.
uint32_t OpenGlTextureName(TGpuTexture texture);
// Waits until the OpenGL device has drawn everything it was given.
void FinishOpenGl();
// Minor and major page faults of the process so far.
int64_t ProcessPageFaults();

}  // namespace host
