// The bonus upgrade: on a bonus level, every banknote of the cash reward is worth the upgrade's
// value times the note value the game manager configured. Bound in content right after the
// upgrades are loaded (they load after the game manager's first frame), so the larger note is
// what the win pays and what the notes count up.
#pragma once

#include <string>

#include "engine/core/Object.h"

class CashManager;

class BonusUpgrade : public engine::Behaviour<BonusUpgrade> {
 public:
  static constexpr const char* kTypeName = "BonusUpgrade";

  CashManager* cashManager = nullptr;
  std::string upgradeKey;  // the upgrade whose value multiplies the note value

  // Scales the configured note value once per level; nothing on a level without a bonus.
  void Apply();

 private:
  bool applied_ = false;
};
