// The colour-blind mode's mark: while the mode is on, shows the symbol of the colour a piece or a
// palette button stands for (its colour's designer-set `Symbol`): on a mesh renderer's top face
// (the piece's body, or clear carriers where the body's top is not square) or as the sprite of
// the button's image; nothing while the mode is off. It follows repaints and the setting.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
class Image;
}  // namespace engine
class Item;
struct MaterialConfig;
class UILayoutItem;

class SymbolMark : public engine::Behaviour<SymbolMark> {
 public:
  static constexpr const char* kTypeName = "SymbolMark";

  Item* item = nullptr;                  // a piece: its colour index
  UILayoutItem* button = nullptr;        // or a palette button: its colour index
  engine::MeshRenderer* mark = nullptr;  // carries the symbol on its top face
  // More carriers of the same symbol: a slim border piece repeats it along its length, so the
  // frame's colour reads as a row of symbols rather than one small mark per piece.
  std::vector<engine::MeshRenderer*> repeats;
  // Turn the carriers, once placed, so their symbols stand as they do on the slots whatever way
  // the piece is turned: the frame's four sides would otherwise show one symbol four ways.
  bool upright = false;
  engine::Image* image = nullptr;  // shows sprite "symbol.<name>"

  // The symbol shown now (None while the mode is off or the colour is unknown).
  engine::MeshSymbol Shown() const { return shown_; }
  // The symbol of the colour this mark stands for, whether or not the mode shows it.
  engine::MeshSymbol Wanted() const;

  void Start() override;
  void Update(float dt) override;

 private:
  void Apply(engine::MeshSymbol s);
  // The colour of the piece's or the button's index; null when there is none.
  const MaterialConfig* Colour() const;
  engine::MeshSymbol shown_ = engine::MeshSymbol::None;
  bool applied_ = false;
};
