// The one-line hint of a level that brings something new onto the board (pieces that cannot be
// tapped, holes, pieces that keep a colour to themselves): shown in the tutorial hints' bubble when
// the level is set up, faded by the level's first move. Levels without an entry show nothing.
//
// While it shows, the bubble is placed clear of the board, its tray and the bottles on screen: in
// the room between them and the palette bar (`floor`) when it fits there, else in the room above
// them up to the HUD's top row (`ceiling`), over the HUD's idle counters (taps pass through it);
// where neither has the room (a tall board on a short phone) it goes to the larger one, made
// smaller down to `smallest`.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class Animator;
class RectTransform;
class Text;
}  // namespace engine

class TwistHint : public engine::Behaviour<TwistHint> {
 public:
  static constexpr const char* kTypeName = "TwistHint";

  struct Entry {
    int Level = 0;
    std::string Text;
  };

  std::vector<Entry> hints;                  // the levels that bring a twist, and what to say
  engine::Animator* animator = nullptr;      // on the bubble's object, which waits inactive
  engine::Text* text = nullptr;              // the bubble's line
  engine::RectTransform* bubble = nullptr;   // placed while shown; left where it is when null
  engine::RectTransform* floor = nullptr;    // the bubble stays above it (the palette bar)
  engine::RectTransform* ceiling = nullptr;  // and below it (the HUD's top row)
  float margin = 24.0f;                      // canvas units between the bubble and its neighbours
  float smallest = 0.75f;                    // the least scale the bubble is made to fit

  // The entry of this level, or null.
  const Entry* EntryFor(int level) const;
  // "hidden", "shown" or "faded", as the tutorial hints report theirs; "none" without an animator.
  const char* State() const;

  void Update(float dt) override;
  // Places the bubble for the screen, camera and board as they stand.
  void Place();

 private:
  bool checked_ = false, shown_ = false, faded_ = false;
};
