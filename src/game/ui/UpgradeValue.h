// What the game's own upgrade components (the bonus and revive upgrades) read to apply an upgrade:
// the current value of the record `key` of the registered upgrade manager, or `fallback` when no
// manager is registered, the key is empty or no record has it.
#pragma once

#include <string>

#include "game/ui/IncrementManager.h"

inline float UpgradeValue(const std::string& key, float fallback) {
  if (key.empty() || !IncrementManager::get) return fallback;
  const IncrementData* d = IncrementManager::get->GetData(key);
  return d ? d->Value : fallback;
}
