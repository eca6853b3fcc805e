// The best score as the end of a play leaves it.
#include "game/ui/BestScoreLabel.h"

#include <algorithm>
#include <string>

#include "engine/ui/Text.h"
#include "game/progress/KIT.h"

void BestScoreLabel::Show() {
  if (text) text->text = std::to_string(std::max(KIT::Data::BestScore, KIT::Data::Score));
}
