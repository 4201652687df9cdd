#pragma once
// A program folder with one language and a data folder of its own, then storage and the window
// (a fake one unless real) started as the program starts them. Stopping the run stops the video
// too, when a benchmark started it.

#include <memory>
#include <string>
#include <vector>

#include "tests/support/Fakes.h"

namespace testing_support {

// For the benchmarks and fuzz targets, which run without GoogleTest.
class TEngineRun {
 public:
  explicit TEngineRun(bool realWindow = false);
  TEngineRun(const TEngineRun&) = delete;
  TEngineRun& operator=(const TEngineRun&) = delete;
  ~TEngineRun();

  // Starts storage and the window with the command line's arguments after the program; the
  // files the run needs go into the program folder first.
  void Start(const std::vector<std::string>& arguments = {});
  std::string Program(const std::string& path) const { return folder_.File("program/" + path); }
  // The clock and folders the engine sees.
  TFakeSystem& System() { return system_; }

 private:
  TTempFolder folder_;
  TFakeSystem system_;
  TStoreScope store_;
  std::unique_ptr<TFakeWindow> window_;
};

}  // namespace testing_support
