#pragma once
// The renderer on OpenGL against plain OpenGL drawing the same quads in the same process: one
// call a quad with its constants as uniforms ("each"), and runs of quads sharing a texture as
// one instanced call ("instanced"). Every frame ends with glFinish; the three ways take turns
// round by round. Printed: ms a frame (min and median), page faults a frame (median over
// rounds), and the ratios.

#include <functional>
#include <string>
#include <vector>

namespace testing_support {
class TEngineRun;
}

namespace bench_support {

struct TCompareSettings {
  int Rounds = 15;
  int FramesPerRound = 8;
  std::string Only;  // measures only the scenes whose names hold it
};
extern TCompareSettings Settings;

double Median(std::vector<double> values);

// Measures the engine's frame against the raw drawing of the quads it drew (once, after three
// frames to warm up) and prints one line of figures.
void Compare(const std::string& name, const std::function<void()>& engineFrame);

// N sprites of 64 x 64 pixels in rows over the screen (N from counts) with one texture and with
// eight used in turn, each compared; with more than one count the empty screen first. The video
// of the run must be started.
void SpriteScenes(testing_support::TEngineRun& run, const std::vector<int>& counts);

}  // namespace bench_support
