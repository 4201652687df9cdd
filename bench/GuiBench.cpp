// The GUI step on the recording device: a form of 200 controls under three open dialogs, the
// pointer sweeping over the top dialog, some controls changing every frame. CPU per frame of
// UpdateGui with its render passes (goal: under 0.3 ms), and the same with the frame drawn.
// Also the stock chooser of 200 items: opened, its first page of 128 item buttons built and
// brought to the screen in one frame, then closed (goal: under 2 ms an opening).

#include <benchmark/benchmark.h>

#include "engine/EngineGui.h"
#include "engine/EngineGuiDialogs.h"
#include "engine/media/EngineTexts.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineTimer.h"
#include "engine/platform/EngineWindow.h"
#include "tests/support/EngineRun.h"
#include "tests/support/RecordingGpu.h"

namespace {

using namespace testing_support;

// A control with one sprite, brought up to date when dirty; every 16th one pulses each frame.
class TBenchControl : public TGuiControl {
 public:
  using TGuiControl::TGuiControl;
  TSprite* Sprite = nullptr;

  void Update() override {
    if (Number % 16 == 0) SetAlpha(Alpha > 0.5f ? 0.4f : 0.9f);
  }
  void Render(bool visible) override {
    if (!visible) {
      ReleaseSprite(Sprite);
      return;
    }
    CreateSprite(Sprite, Canvas, Layer);
    Sprite->Visible = true;
    Sprite->X = X + Origin.X;
    Sprite->Y = Y + Origin.Y;
    Sprite->Width = Width;
    Sprite->Height = Height;
    Sprite->Alpha = Hovered ? 1.0f : Alpha;
  }
};

// A grid of count controls over the pen's area, each enabled with a hint and a cursor name.
void BuildGrid(TGuiForm& form, int32_t count, int32_t columns, float cell) {
  const float left = -columns * cell / 2 + cell / 2;
  for (int32_t i = 0; i < count; ++i) {
    form.Pen = {left + static_cast<float>(i % columns) * cell,
                -300 + static_cast<float>(i / columns) * cell, cell - 4, cell - 4};
    TGuiControl* control = form.AddControlWith(
        i % 3, CreateControlOf<TBenchControl>,
        {{0, "C" + std::to_string(i)}, {3, true}, {8, i}, {24, "Hint"}, {26, "Hand"}});
    if (i < ShortcutCount) form.Shortcuts[i] = control;
  }
}

class TBenchForm : public TGuiForm {
 public:
  int32_t Count = 0;
  using TGuiForm::TGuiForm;
  void Open() override { BuildGrid(*this, Count, 20, 40); }
};

class TBenchDialog : public TGuiDialog {
 public:
  using TGuiDialog::TGuiDialog;
  void Open() override { BuildGrid(*this, 12, 4, 60); }
};

class TGuiRun {
 public:
  TGuiRun() {
    gpu_.RecordCalls = false;
    run_.Start();
    InitializeVideo();
    InitializeTimer();
    SetFrameStamp(2);
    ResumeApplication();
    InitializeGui();
    RegisterCursor(new TGuiCursor("Hand"));
    RegisterHint(new TGuiHint("Custom", 0.5f, 0.25f, 0.25f));
    auto* form = CreateGuiForm<TBenchForm>("Form", "", "Custom");
    form->Count = 200;
    RegisterForm(form);
    for (const char* name : {"D1", "D2", "D3"})
      RegisterDialog(CreateGuiForm<TBenchDialog>(name, "", "Custom", 0.0f, 0.0f));
    ShowForm("Form");
    for (const char* name : {"D1", "D2", "D3"}) ShowDialog(name, "", "", 0, 0);
    Frame();
  }
  ~TGuiRun() {
    FinalizeGui();
    FinalizeTimer();
  }

  // The pointer moves on to the next of the top dialog's 12 controls (the window is 1920 x 1080
  // pixels for 1600 x 900 design units), then the frame's input step and clock.
  void Frame() {
    const int32_t place = step_++ % 12;
    const float x = -90.0f + static_cast<float>(place % 4) * 60;
    const float y = -300.0f + static_cast<float>(place / 4) * 60;
    WindowProcedure({host::msgMouseMove, static_cast<int32_t>((x / 1600 + 0.5f) * 1920),
                     static_cast<int32_t>((y / 900 + 0.5f) * 1080), 0});
    UpdateWindow();
    run_.System().Counter += 16;
    UpdateTimer();
    SetFrameStamp(GetFrameStamp() + 1);
  }
  int32_t Sprites() const { return GetScreenCanvas()->Sprites->Count; }

 private:
  TRecordingGpu gpu_;
  TEngineRun run_;
  int32_t step_ = 0;
};

void UpdateGuiUnderThreeDialogs(benchmark::State& state) {
  TGuiRun run;
  // The frame's input step and clock are a few hundred nanoseconds of the figure.
  for (auto _ : state) {
    run.Frame();
    UpdateGui();
  }
  state.counters["sprites"] = run.Sprites();
  state.counters["hovered"] = GetHoveredControl() != nullptr;
}
BENCHMARK(UpdateGuiUnderThreeDialogs)->Unit(benchmark::kMicrosecond);

void UpdateGuiAndDrawTheFrame(benchmark::State& state) {
  TGuiRun run;
  for (auto _ : state) {
    run.Frame();
    UpdateGui();
    RenderFrame();
  }
}
BENCHMARK(UpdateGuiAndDrawTheFrame)->Unit(benchmark::kMicrosecond);

// Items 1..200 of 90 x 90, each with a caption and a texture.
class TBenchChooser : public TGuiDialogChoose {
 public:
  using TGuiDialogChoose::TGuiDialogChoose;
  void FillItems() override {
    for (int32_t i = 1; i <= 200; ++i) AddItem(i, nullptr);
    ItemWidth = 90;
    ItemHeight = 90;
  }
  void DescribeItem() override {
    Current->SetCaption("Item " + std::to_string(Current->Value));
    Current->TextureName = "G2Tiles";
    Current->Segment = Current->Value % 8;
  }
};

void OpenAndCloseTheChooser(benchmark::State& state) {
  TRecordingGpu gpu;
  gpu.RecordCalls = false;
  TEngineRun run;
  run.Start();
  InitializeVideo();
  InitializeTexts();
  InitializeTimer();
  SetFrameStamp(2);
  ResumeApplication();
  InitializeGui();
  RegisterForm(CreateGuiForm<TGuiForm>("Form", "", ""));
  RegisterDialog(CreateGuiForm<TBenchChooser>("Choose", "", "", 0.0f, 0.0f));
  ShowForm("Form");
  int32_t sprites = 0;
  for (auto _ : state) {
    ShowDialog("Choose", "", "", 0, 0);
    UpdateGui();
    sprites = GetScreenCanvas()->Sprites->Count;
    CloseAllDialogs();
  }
  state.counters["sprites"] = sprites;
  FinalizeGui();
  FinalizeTimer();
  FinalizeTexts();
}
BENCHMARK(OpenAndCloseTheChooser)->Unit(benchmark::kMicrosecond);

}  // namespace
