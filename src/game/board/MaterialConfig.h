// One colour of the game: a configuration asset shared by all levels and never changed by the game.
#pragma once

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

struct MaterialConfig {
  // Painted on a piece's first material slot and on its edge renderers; its colour is what the
  // palette bar shows and its name identifies the colour when a level's colours are stored.
  engine::Material PrimaryMaterial;
  // Painted on a piece's second material slot.
  engine::Material InnerMaterial;
  // A splash effect template; no operation of the game reads it.
  engine::SceneObject* Splash = nullptr;
  // Drawn on the colour's pieces and palette button while the colour-blind mode is on.
  engine::MeshSymbol Symbol = engine::MeshSymbol::None;
};
