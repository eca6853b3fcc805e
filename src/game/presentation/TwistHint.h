// The one-line hint of a level that brings something new onto the board (pieces that cannot be
// tapped, holes, pieces that keep a colour to themselves): shown in the tutorial hints' bubble when
// the level is set up, faded by the level's first move. Levels without an entry show nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

class TwistHint : public engine::Behaviour<TwistHint> {
 public:
  static constexpr const char* kTypeName = "TwistHint";

  struct Entry {
    int Level = 0;
    std::string Text;
  };

  std::vector<Entry> hints;              // the levels that bring a twist, and what to say
  engine::Animator* animator = nullptr;  // on the bubble's object, which waits inactive
  engine::Text* text = nullptr;          // the bubble's line

  // The entry of this level, or null.
  const Entry* EntryFor(int level) const;
  // "hidden", "shown" or "faded", as the tutorial hints report theirs; "none" without an animator.
  const char* State() const;

  void Update(float dt) override;

 private:
  bool checked_ = false, shown_ = false, faded_ = false;
};
