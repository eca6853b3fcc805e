// Colour templates of the board's pieces.
#include "game/board/ColourTemplates.h"

#include "engine/content/Paths.h"
#include "engine/content/Writer.h"
#include "engine/core/Engine.h"
#include "game/board/Item.h"
#include "game/board/LevelBuilder.h"
#include "game/board/MaterialConfig.h"

namespace tintbox::board {
namespace {

// The slot or the border template of a piece, as Grid names the copies.
const engine::SceneObject* PieceTemplate(const LevelBuilder& b, const engine::SceneObject& piece) {
  return LevelBuilder::IsSlot(piece) ? b.itemTemplate : b.borderTemplate;
}

}  // namespace

std::string ColourTemplateFile(const std::string& pieceTemplate, const std::string& material) {
  size_t slash = pieceTemplate.rfind('/');
  std::string dir = slash == std::string::npos ? "" : pieceTemplate.substr(0, slash + 1);
  return dir + engine::content::FileStem(pieceTemplate) + "-" +
         engine::content::FileStem(material) + ".json";
}

bool MakeColourTemplates(const LevelBuilder& b, const std::vector<const MaterialConfig*>& colours,
                         engine::content::Content& content, std::string& error) {
  const MaterialConfig* was = LevelBuilder::CurrentMaterial;
  bool ok = true;
  for (const engine::SceneObject* t : {b.itemTemplate, b.borderTemplate}) {
    const std::string* tfile = t ? content.FileOfTemplate(t) : nullptr;
    if (!tfile) continue;
    for (const MaterialConfig* m : colours) {
      const std::string* mfile = m ? content.FileOfAsset(m) : nullptr;
      if (!mfile) continue;
      engine::Scene scene("colour template");
      engine::SceneObject* copy = engine::Engine::InstantiateInto(scene, *t, nullptr);
      Item* piece = copy ? copy->GetComponent<Item>() : nullptr;
      if (!piece) continue;
      LevelBuilder::CurrentMaterial = m;
      piece->EditorSwap();
      std::string file = ColourTemplateFile(*tfile, *mfile);
      // Made again from the piece template and the colour each time: no backup to keep.
      ok = engine::content::WriteTemplate(*copy, content.DisplayName(file), error, content, false);
      if (!ok) break;
    }
    if (!ok) break;
  }
  LevelBuilder::CurrentMaterial = was;
  return ok;
}

int LinkToColourTemplates(LevelBuilder& b, engine::content::Content& content) {
  int linked = 0;
  for (engine::SceneObject* o : b.items) {
    Item* piece = o ? o->GetComponent<Item>() : nullptr;
    const engine::SceneObject* t = o ? PieceTemplate(b, *o) : nullptr;
    const std::string* tfile = t ? content.FileOfTemplate(t) : nullptr;
    const std::string* mfile = piece && piece->EditorMaterialReference
                                   ? content.FileOfAsset(piece->EditorMaterialReference)
                                   : nullptr;
    if (!tfile || !mfile) continue;
    std::string file = ColourTemplateFile(*tfile, *mfile);
    std::string error;
    const engine::SceneObject* colour = content.Template(file, error);  // null when not made
    if (colour && engine::content::LinkToTemplate(*o, *colour))
      ++linked;
    else
      engine::content::LinkToTemplate(*o, *t);  // a colour without its template: the plain one
  }
  return linked;
}

}  // namespace tintbox::board
