// The colour-blind switch: the mode turned over, shown and stored.
#include "game/ui/ColorBlindSwitch.h"

#include "engine/store/SaveStore.h"
#include "game/progress/KIT.h"

void ColorBlindSwitch::Change() {
  KIT::Settings::ColorBlind = !KIT::Settings::ColorBlind;
  Validate();
}

void ColorBlindSwitch::Validate() {
  const bool on = KIT::Settings::ColorBlind;
  for (size_t i = 0; i < icons.size() && i < 2; ++i)
    if (icons[i]) icons[i]->SetActive(false);
  const size_t shown = on ? 0 : 1;
  if (shown < icons.size() && icons[shown]) icons[shown]->SetActive(true);
  engine::SaveStore::Get().SetBool(SaveKeys::kColorBlind, on);
}
