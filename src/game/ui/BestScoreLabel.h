// The best score on the HUD once a play has ended: the interface manager writes it at the start of
// a level, and the save that ends the play folds this play's score into it, so the screen after a
// new best would still show the old one. Bound last in the game-over hooks (won and lost), which
// run just before that save: it shows the best the save is about to keep.
#pragma once

#include "engine/core/Object.h"

namespace engine {
class Text;
}

class BestScoreLabel : public engine::Behaviour<BestScoreLabel> {
 public:
  static constexpr const char* kTypeName = "BestScoreLabel";

  engine::Text* text = nullptr;

  void Show();
};
