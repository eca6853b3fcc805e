// A label's font shrunk to fit its text.
#include "game/ui/TextFit.h"

#include <algorithm>

#include "engine/ui/Text.h"
#include "game/progress/Saturating.h"

void TextFit::Fit() {
  auto* t = GetComponent<engine::Text>();
  if (!t || maxCharacters < 1) return;
  const size_t n = t->text.size();
  if (n > static_cast<size_t>(maxCharacters))
    t->fontSize = std::max(1, sat::Mul(t->fontSize, maxCharacters) / static_cast<int>(n));
}
