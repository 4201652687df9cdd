#pragma once
// The text tables of the current language: every text the player sees is a key looked up here.
// The table that answered last is searched first.

#include <string>

#include "engine/EngineClasses.h"
#include "engine/EngineGame.h"

// One entry of a table: the key as Name, the text as read and its display form.
class TScriptNode : public TNamedItem {
 public:
  std::string Text;
  std::string DisplayText;  // prepared on first use

  TScriptNode(std::string name, std::string text);
  // The text with line-break hints for a language written without spaces.
  const std::string& GetText();
};

void InitializeScript();
void FinalizeScript();
// Loads the table unless it was loaded before and force is not set; a malformed file leaves it
// empty, a missing one too.
void LoadScript(TScript script, bool force);
// Reloads every table that was loaded, then refreshes the captions on screen.
void ReloadScripts();
// With "-debug": reloads the tables whose files changed since they were read.
void ActivateScript();
bool TextExists(const std::string& id);
// The text of id from the first table holding it; the key itself when none does, or the empty
// text when quiet.
std::string GetText(const std::string& id, bool quiet = false);
// The same in one table, leaving the search order alone.
std::string GetScriptText(TScript script, const std::string& id, bool quiet = false);
// The tables in the order they are searched (tests and diagnostics).
void GetScriptOrder(TScript (&order)[ScriptCount]);
