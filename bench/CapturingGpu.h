/*
 * Passes each device call on to the device given at construction and notes a few of them on the
 * way. The state setters leave their latest values in one pending quad and in the current target
 * and texture; Draw completes that quad and appends a copy to the list. Setters must therefore
 * come before the Draw they are meant for, and a value not set again carries over to the next
 * quad. Counters and kept quads run on for the object's whole life, as nothing here resets them.
 */
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/HostGpu.h"
#include "host/HostGpuReference.h"

namespace bench_support {

// Forwards to a drawing device and counts what it is asked; while KeepQuads is on it keeps the
// quads drawn on the screen's target, as the raw drawing replays them.
class TCapturingGpu final : public host::TGpuDevice {
 public:
  explicit TCapturingGpu(host::TGpuDevice& device) : device_(device) {}
  std::vector<host::TReferenceQuad> Quads;

  bool Create(int32_t w, int32_t h, bool vsync, std::string& error) override {
    return device_.Create(w, h, vsync, error);
  }
  void Destroy() override { device_.Destroy(); }
  bool IsCreated() override { return device_.IsCreated(); }
  bool SupportsFormat(host::TGpuFormat format) override { return device_.SupportsFormat(format); }
  host::TGpuStatus TestDevice() override { return device_.TestDevice(); }
  bool Reset(int32_t w, int32_t h) override { return device_.Reset(w, h); }
  bool SetupQuads(
      const host::TGpuVertex (&quads)[host::QuadCount][host::QuadVertexCount]) override {
    return device_.SetupQuads(quads);
  }
  host::TGpuTexture CreateTexture(int32_t w, int32_t h, host::TGpuFormat format, const void* pixels,
                                  int32_t rowBytes) override {
    return device_.CreateTexture(w, h, format, pixels, rowBytes);
  }
  host::TGpuTexture CreateRenderTarget(int32_t w, int32_t h, host::TGpuFormat format) override {
    return device_.CreateRenderTarget(w, h, format);
  }
  void ReleaseTexture(host::TGpuTexture texture) override { device_.ReleaseTexture(texture); }
  host::TGpuShader CreateVertexShader(const std::string& source, std::string& error) override {
    return device_.CreateVertexShader(source, error);
  }
  host::TGpuShader CreatePixelShader(const std::string& source, std::string& error) override {
    return device_.CreatePixelShader(source, error);
  }
  void ReleaseShader(host::TGpuShader shader) override { device_.ReleaseShader(shader); }
  void BeginScene() override { device_.BeginScene(); }
  void SetTarget(host::TGpuTexture target) override {
    ++Targets;
    target_ = target;
    device_.SetTarget(target);
  }
  void Clear(uint32_t color) override {
    // Target 0 counts as the screen, so clearing a texture target leaves the noted colour alone.
    if (target_ == 0) ClearColor = color;
    device_.Clear(color);
  }
  void SetQuad(int32_t facing) override { device_.SetQuad(facing); }
  void SetBlend(host::TGpuBlend blend) override { device_.SetBlend(blend); }
  void SetShaders(host::TGpuShader v, host::TGpuShader p) override { device_.SetShaders(v, p); }
  void SetTexture(int32_t stage, host::TGpuTexture texture) override {
    // A kept quad holds one texture, the one at stage 0; textures of other stages are only
    // forwarded.
    if (stage == 0) texture_ = texture;
    device_.SetTexture(stage, texture);
  }
  void SetFilter(int32_t stage, host::TGpuFilter filter) override {
    device_.SetFilter(stage, filter);
  }
  void SetVertexConstants(const float (&constants)[host::VertexConstantCount][4]) override {
    // Rows 5 to 7 of the constants become the quad's three transform rows and row 0 its segment,
    // so a change of the vertex constants' layout must be followed here.
    for (int i = 0; i < 3; ++i) std::copy_n(constants[5 + i], 4, quad_.Transform[i]);
    std::copy_n(constants[0], 4, quad_.Segment);
    device_.SetVertexConstants(constants);
  }
  void SetPixelConstants(const float (&constants)[host::PixelConstantCount][4]) override {
    std::copy_n(constants[0], 4, quad_.Color);
    device_.SetPixelConstants(constants);
  }
  void Draw() override {
    ++Draws;
    // Two draws on target 0 and one on target 5 give Draws = 3 but two kept quads.
    if (target_ == 0 && KeepQuads) {
      quad_.Texture = texture_;
      // Stores a copy, so later setters don't alter quads already kept.
      Quads.push_back(quad_);
    }
    device_.Draw();
  }
  void EndScene() override { device_.EndScene(); }
  host::TGpuStatus Present() override {
    ++Presents;
    return device_.Present();
  }
  bool ReadPixels(host::TGpuTexture target, int32_t w, int32_t h, host::TGpuFormat format,
                  void* pixels) override {
    return device_.ReadPixels(target, w, h, format, pixels);
  }
  void ShowPicture(const uint16_t* pixels, int32_t w, int32_t h) override {
    device_.ShowPicture(pixels, w, h);
  }

  uint32_t ClearColor = 0xFF000000;
  int Draws = 0;  // on every target
  // Counts SetTarget calls, including those that set the same target again.
  int Targets = 0;
  int Presents = 0;
  // While on, the list grows by one quad per screen draw until the user of this class clears it.
  bool KeepQuads = true;

 private:
  // Held by reference and not owned: the device must outlive this object.
  host::TGpuDevice& device_;
  // Starts at 0, so draws before the first SetTarget count as drawn on the screen.
  host::TGpuTexture target_ = 0;
  host::TGpuTexture texture_ = 0;
  host::TReferenceQuad quad_ = {};
};

}  // namespace bench_support
