// The bonus upgrade's larger banknotes.
#include "game/ui/BonusUpgrade.h"

#include <algorithm>
#include <cmath>

#include "game/progress/KIT.h"
#include "game/ui/CashManager.h"
#include "game/ui/UpgradeValue.h"

void BonusUpgrade::Apply() {
  if (applied_ || !cashManager || KIT::Data::Level % 3 != 0) return;
  applied_ = true;
  const float factor = UpgradeValue(upgradeKey, 1.0f);
  // A saved value is outside input: only a sane multiplier scales the notes.
  if (!(factor > 1.0f && factor < 1000.0f)) return;
  cashManager->noteBalance = static_cast<int>(
      std::min(2.0e9f, std::round(static_cast<float>(cashManager->noteBalance) * factor)));
}
