// The execution track, the log, the log file and the error box.

#include <array>
#include <memory>

#include "engine/EngineClasses.h"
#include "engine/EngineStorage.h"
#include "engine/platform/Application.h"
#include "engine/platform/ApplicationState.h"
#include "host/HostSystem.h"

namespace {

constexpr int32_t TrackCapacity = 32;
// Slot 0 stays unused so that the depth serves directly as the index of the newest text.
std::array<std::string, TrackCapacity + 1> Track;  // indexes 1..32
int32_t TrackDepth = 0;
std::unique_ptr<TContainer> Log;

}  // namespace

void PushExecutionTrack(std::string_view text) {
  // The depth goes on counting past the capacity so that pushes and pops stay paired. A 33rd push
  // stores no text, and its pop leads back to 32 with that slot's text intact.
  ++TrackDepth;
  if (TrackDepth >= 1 && TrackDepth <= TrackCapacity) Track[TrackDepth] = text;
}

void SetExecutionTrack(std::string_view text) {
  // Replaces the newest text at the same depth, for a step that moves on without nesting; with
  // nothing pushed it does nothing.
  if (TrackDepth >= 1 && TrackDepth <= TrackCapacity) Track[TrackDepth] = text;
}

void PopExecutionTrack() {
  // The text stays in its slot until a later push overwrites it; only the depth tells which slots
  // are current.
  --TrackDepth;
}

int32_t GetExecutionTrackDepth() {
  return TrackDepth;
}

void CreateLog() {
  Log = std::make_unique<TContainer>(false, true);
}

void FreeLog() {
  Log.reset();
}

void AddLogMessage(const std::string& text, bool separate) {
  // Messages arriving before CreateLog or after FreeLog are dropped.
  if (!Log) return;
  // The blank separator goes in only between lines, so a log never begins with one.
  if (separate && Log->Count > 0) Log->Add(new TNamedItem(std::string()), false);
  Log->Add(new TNamedItem(text), false);
}

int32_t GetLogLineCount() {
  return Log ? Log->Count : 0;
}

void LogExecutionTrack() {
  // Entries beyond the capacity have no text: at depth 40 the first 32 are logged, and at depth 0
  // none.
  int32_t last = std::min(TrackDepth, TrackCapacity);
  for (int32_t i = 1; i <= last; ++i) AddLogMessage(Track[i]);
}

std::string GetLogText() {
  std::string text;
  if (!Log) return text;
  for (TItem* item = Log->GetFirst(); item; item = item->GetNext()) {
    if (item != Log->GetFirst()) text += "\r\n";
    // The cast relies on AddLogMessage, which puts nothing but TNamedItem objects into the log.
    text += static_cast<TNamedItem*>(item)->Name;
  }
  return text;
}

void WriteLogFile() {
  if (!IsStorageReady()) return;
  // With nothing to report, the file of an earlier run is removed so that its messages are not
  // taken for this run's.
  if (!Log || Log->Count == 0) {
    DeleteFileIn(folderAppData, "Log", extTextPlain);
    return;
  }
  std::string content = "Quillmoor version " + VersionMajor + "." + VersionMinor + "\r\n\r\n";
  // Unlike GetLogText, the file ends its last line with a line break too.
  for (TItem* item = Log->GetFirst(); item; item = item->GetNext())
    content += static_cast<TNamedItem*>(item)->Name + "\r\n";
  WriteTextFile(folderAppData, "Log", extTextPlain, content);
}

std::string ComposeErrorBoxText() {
  std::string text = "Quillmoor version " + VersionMajor + "." + VersionMinor + "\r\n" +
                     "An error has occured during the game execution.";
  if (Log && Log->Count > 0) text += "\r\n\r\nLog messages:\r\n" + GetLogText();
  return text;
}

void ShowErrorBox(const std::string& text) {
  host::System().ShowMessageBox(text);
}

void ResetTrackAndLog() {
  TrackDepth = 0;
  for (std::string& text : Track) text.clear();
  Log.reset();
}
