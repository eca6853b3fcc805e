// Colour-blind marks follow the setting and the colour they stand for.
#include "game/presentation/SymbolMark.h"

#include <string>

#include "engine/ui/Image.h"
#include "game/board/Item.h"
#include "game/board/MaterialConfig.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"
#include "game/ui/UILayoutItem.h"

namespace {

const MaterialConfig* ColourOf(int index) {
  auto found = LevelData::Materials.find(index);
  return found != LevelData::Materials.end() ? found->second : nullptr;
}

// Dark on light colours, white on dark ones, so the mark reads on every colour.
engine::Color Contrast(const MaterialConfig& c) {
  const engine::Color& k = c.PrimaryMaterial.color;
  const float luma = 0.2126f * k.r + 0.7152f * k.g + 0.0722f * k.b;
  return luma > 0.6f ? engine::Color{0.13f, 0.11f, 0.13f, 1} : engine::Color{1, 1, 1, 1};
}

}  // namespace

const MaterialConfig* SymbolMark::Colour() const {
  return ColourOf(item ? item->MaterialIndex : (button ? button->index : -1));
}

engine::MeshSymbol SymbolMark::Wanted() const {
  const MaterialConfig* c = Colour();
  return c ? c->Symbol : engine::MeshSymbol::None;
}

void SymbolMark::Start() {
  if (upright) {
    // Upright on the table: the camera looks along +Z, so a symbol's top points away from it.
    if (mark) mark->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    for (engine::MeshRenderer* r : repeats)
      if (r) r->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
  Apply(KIT::Settings::ColorBlind ? Wanted() : engine::MeshSymbol::None);
}

void SymbolMark::Update(float) {
  const engine::MeshSymbol want = KIT::Settings::ColorBlind ? Wanted() : engine::MeshSymbol::None;
  if (!applied_ || want != shown_) Apply(want);
}

void SymbolMark::Apply(engine::MeshSymbol s) {
  shown_ = s;
  applied_ = true;
  const bool on = s != engine::MeshSymbol::None;
  const MaterialConfig* colour = Colour();
  if (mark) {
    mark->symbol = s;
    if (colour) mark->symbolColor = Contrast(*colour);
  }
  for (engine::MeshRenderer* r : repeats) {
    if (!r) continue;
    r->symbol = s;
    if (colour) r->symbolColor = Contrast(*colour);
  }
  if (image) {
    image->Object().SetActive(on);
    if (on) {
      image->sprite = std::string("symbol.") + engine::MeshSymbolName(s);
      if (colour) image->color = Contrast(*colour);
    }
  }
}
