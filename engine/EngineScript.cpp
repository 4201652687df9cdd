// The text tables: loading, the move-to-front lookup and the debug reload.

#include "engine/EngineScript.h"

#include <memory>

#include "engine/EngineGui.h"
#include "engine/EngineStorage.h"
#include "engine/EngineTypes.h"
#include "engine/EngineUtils.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineWindow.h"

namespace {

// Looks up texts by key across a fixed set of tables. The Tables array owns one table per TScript
// value and never reorders, while FirstTable and the Next pointers thread the same objects into a
// search list that each successful lookup through TextExists or GetText may rearrange.
// InitializeScript must build both before LoadScript can fill a table from its XML file. A reload
// empties and refills a table in place, so its position in the list survives.
struct TScriptTable {
  TScript Script;
  TContainer Texts{false, true};
  bool Loaded = false;
  int64_t FileAge = -1;  // kept with "-debug" only
  TScriptTable* Next = nullptr;

  explicit TScriptTable(TScript script) : Script(script) {}
};

std::unique_ptr<TScriptTable> Tables[ScriptCount];
TScriptTable* FirstTable = nullptr;

// Callback for ParseXmlItems; context is the table that LoadScript passes in.
void AddScriptText(void* context, const std::string& id, const std::string& text) {
  // An empty text is looked up as a missing key.
  if (text.empty()) return;
  static_cast<TScriptTable*>(context)->Texts.Add(new TScriptNode(id, text), false);
}

TScriptNode* FindIn(TScriptTable& table, const std::string& id) {
  return static_cast<TScriptNode*>(table.Texts.Find(id));
}

// Searches in order; a table that answers moves to the front, the others keep their order.
TScriptNode* FindAndPromote(const std::string& id) {
  TScriptTable* previous = nullptr;
  for (TScriptTable* table = FirstTable; table; previous = table, table = table->Next) {
    TScriptNode* node = FindIn(*table, id);
    if (!node) continue;
    // With the order A, B, C and a hit in C, B is linked to C's old successor (none) and C to A,
    // giving C, A, B. A hit in the first table has no previous and changes nothing.
    if (previous) {
      previous->Next = table->Next;
      table->Next = FirstTable;
      FirstTable = table;
    }
    return node;
  }
  return nullptr;
}

std::string Missing(const std::string& id, bool quiet) {
  return quiet ? std::string() : id;
}

}  // namespace

TScriptNode::TScriptNode(std::string name, std::string text)
    : TNamedItem(std::move(name)), Text(std::move(text)) {}

const std::string& TScriptNode::GetText() {
  // IsSpaceless is consulted only when the display form is built; a later change shows once a
  // reload has replaced the node.
  if (DisplayText.empty() && !Text.empty())
    DisplayText = IsSpaceless ? InsertBreakHints(Text) : Text;
  return DisplayText;
}

void InitializeScript() {
  PushExecutionTrack("Initializing Script");
  for (int i = 0; i < ScriptCount; ++i)
    Tables[i] = std::make_unique<TScriptTable>(static_cast<TScript>(i));
  for (int i = 0; i + 1 < ScriptCount; ++i) Tables[i]->Next = Tables[i + 1].get();
  FirstTable = Tables[0].get();
  PopExecutionTrack();
}

void FinalizeScript() {
  FirstTable = nullptr;
  for (int i = ScriptCount - 1; i >= 0; --i) Tables[i].reset();
}

void LoadScript(TScript script, bool force) {
  TScriptTable* table = Tables[script].get();
  if (!table || (table->Loaded && !force)) return;
  PushExecutionTrack("Loading Script");
  // Loaded is set before the file is looked for, so a missing file also counts as loaded and is
  // tried again only with force.
  if (table->Loaded)
    table->Texts.Clear();
  else
    table->Loaded = true;
  const char* name = ScriptNames[script];
  if (FileExistsIn(folderLanguage, name, extTextXML)) {
    // The age is taken before the content, so a write between the two leaves an older age behind
    // and ActivateScript still sees a difference.
    if (IsDebug()) table->FileAge = GetFileAgeIn(folderLanguage, name, extTextXML);
    std::string content = ReadTextFile(folderLanguage, name, extTextXML);
    bool rootFound = false;
    const bool complete =
        ParseXmlItems(content, "script", "text", AddScriptText, table, &rootFound);
    // Entries are added while parsing, so a file that breaks off halfway would otherwise leave a
    // partial table.
    if (!complete) table->Texts.Clear();
    // A file that is no table at all (random bytes, an empty file) would pass unnoticed.
    if (!complete || !rootFound)
      AddLogMessage("Failed to load text table " +
                    Quoted(BuildFilePath(folderLanguage, name, extTextXML)));
  }
  if (script == scriptGame) SetWindowTitle(GetScriptText(scriptGame, "GameTitle", true));
  PopExecutionTrack();
}

void ReloadScripts() {
  bool reloaded = false;
  for (auto& table : Tables) {
    if (!table || !table->Loaded) continue;
    LoadScript(table->Script, true);
    reloaded = true;
  }
  if (reloaded) RefreshGuiCaptions();
}

void ActivateScript() {
  if (!IsDebug()) return;
  bool reloaded = false;
  for (auto& table : Tables) {
    if (!table || !table->Loaded) continue;
    if (GetFileAgeIn(folderLanguage, ScriptNames[table->Script], extTextXML) == table->FileAge)
      continue;
    LoadScript(table->Script, true);
    reloaded = true;
  }
  if (reloaded) RefreshGuiCaptions();
}

bool TextExists(const std::string& id) {
  // This promotes the table too, so a GetText for the same id right afterwards finds it first.
  return FindAndPromote(id) != nullptr;
}

std::string GetText(const std::string& id, bool quiet) {
  TScriptNode* node = FindAndPromote(id);
  return node ? node->GetText() : Missing(id, quiet);
}

std::string GetScriptText(TScript script, const std::string& id, bool quiet) {
  TScriptNode* node = Tables[script] ? FindIn(*Tables[script], id) : nullptr;
  return node ? node->GetText() : Missing(id, quiet);
}

void GetScriptOrder(TScript (&order)[ScriptCount]) {
  int i = 0;
  for (TScriptTable* table = FirstTable; table && i < ScriptCount; table = table->Next)
    order[i++] = table->Script;
  // Runs only when the list is shorter than the array, as after FinalizeScript, where the result
  // is plain enum order.
  for (; i < ScriptCount; ++i) order[i] = static_cast<TScript>(i);
}
