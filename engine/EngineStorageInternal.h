#pragma once
// What the storage unit's parts share among themselves; not for other units.

#include <string>

#include "engine/EngineTypes.h"

void SetFolderPath(TFolder folder, const std::string& path);
// Fills the language list from the program folder and the store's language; raises when there
// is no language at all.
void CollectLanguages();
// Makes the start language current (command line, saved choice, store, implicit, fallback).
void ChooseStartLanguage();
void FreeLanguages();
// Puts the published language settings back to their values before any language.
void PublishDefaultLanguageSettings();
