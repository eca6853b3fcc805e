// Content registration of the board's types: the colour and jump assets, the builder with its
// authoring palette record, the pieces, the bottles, the level flow and the move budget.
#include "engine/content/Registry.h"
#include "engine/anim/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Registration.h"
#include "game/board/BoardLimits.h"
#include "game/board/Item.h"
#include "game/board/ItemConfig.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelManager.h"
#include "game/board/LevelProof.h"
#include "game/board/LevelProgress.h"
#include "game/board/MaterialConfig.h"
#include "game/board/Polish.h"

namespace {

// A level a player could not play is a content error. A builder with neither pieces nor colours is
// a blank for the authoring tools to lay out (the level skeleton) and passes.
std::string PaletteProblem(const LevelBuilder& b) {
  if (b.levelMaterials.empty() && !b.items.empty())
    return "the board has " + std::to_string(b.items.size()) +
           " pieces but levelMaterials names no colour";
  for (size_t k = 0; k < b.levelMaterials.size(); ++k)
    if (!b.levelMaterials[k]) return "levelMaterials[" + std::to_string(k) + "] names no colour";
  return "";
}

// A board past what the authoring tools lay out is more than a phone can show, and would take the
// game and the solver minutes a move.
std::string SizeProblem(const LevelBuilder& b) {
  const float most = kMaxBoardSide;
  if (!(b.width >= 0.0f && b.width <= most && b.height >= 0.0f && b.height <= most))
    return "a board of " + std::to_string(b.width) + " x " + std::to_string(b.height) +
           ": width and height lie within 0 to " + std::to_string(static_cast<int>(most));
  return "";
}

std::string PiecesProblem(const LevelBuilder& b) {
  const size_t mostPieces = static_cast<size_t>((kMaxBoardSide + 2) * (kMaxBoardSide + 2));
  if (b.items.size() > mostPieces)
    return std::to_string(b.items.size()) + " pieces: a board holds at most " +
           std::to_string(mostPieces) + " (" + std::to_string(static_cast<int>(kMaxBoardSide)) +
           " x " + std::to_string(static_cast<int>(kMaxBoardSide)) + " slots and their frame)";
  if (b.items.empty() && !b.levelMaterials.empty())
    return "the level has colours but items lists no pieces";
  const int colours = static_cast<int>(b.levelMaterials.size());
  for (size_t i = 0; i < b.items.size(); ++i) {
    const engine::SceneObject* o = b.items[i];
    const std::string at = "items[" + std::to_string(i) + "]";
    if (!o) return at + " names no piece";
    const Item* piece = o->GetComponent<Item>();
    if (piece && colours > 0 && (piece->MaterialIndex < 0 || piece->MaterialIndex >= colours))
      return at + " (\"" + o->name + "\") has colour index " +
             std::to_string(piece->MaterialIndex) + ", but levelMaterials holds " +
             std::to_string(colours) + (colours == 1 ? " colour" : " colours");
  }
  return "";
}

}  // namespace

void RegisterBoard(engine::content::Registry& r) {
  r.Asset<MaterialConfig>("MaterialConfig")
      .Field("PrimaryMaterial", &MaterialConfig::PrimaryMaterial)
      .Field("InnerMaterial", &MaterialConfig::InnerMaterial)
      .Field("Splash", &MaterialConfig::Splash)
      .Field("Symbol", &MaterialConfig::Symbol);
  r.Asset<ItemConfig>("ItemConfig")
      .Field("swapDistance", &ItemConfig::swapDistance)
      .Field("jumpHeight", &ItemConfig::jumpHeight)
      .Field("minJumpDuration", &ItemConfig::minJumpDuration)
      .Field("maxJumpDuration", &ItemConfig::maxJumpDuration)
      .Field("jumpEase", &ItemConfig::jumpEase)
      .Check("minJumpDuration",
             [](const ItemConfig& c) { return SecondsProblem(c.minJumpDuration); })
      .Check("maxJumpDuration",
             [](const ItemConfig& c) { return SecondsProblem(c.maxJumpDuration); });

  r.Record<LevelBuilder::MaterialData>("LevelBuilder.MaterialData")
      .Field("Material", &LevelBuilder::MaterialData::Material);

  r.Component<Item>("Item")
      .Field("MaterialIndex", &Item::MaterialIndex)
      .Field("translation", &Item::translation)
      .Field("renderTranslation", &Item::renderTranslation)
      .Field("renderer", &Item::renderer)
      .Field("edgeRenderers", &Item::edgeRenderers)
      .Field("config", &Item::config)
      .Field("leftEdge", &Item::leftEdge)
      .Field("rightEdge", &Item::rightEdge)
      .Field("outline", &Item::outline)
      .Field("clickable", &Item::clickable)
      .Field("swapOthers", &Item::swapOthers)
      .Field("EditorMaterialReference", &Item::EditorMaterialReference)
      .Op("Swap", &Item::Swap)
      .Op("EditorSwap", &Item::EditorSwap)
      .Op("EnableLeftEdge", &Item::EnableLeftEdge)
      .Op("EnableRightEdge", &Item::EnableRightEdge);

  r.Component<LevelBuilder>("LevelBuilder")
      .Field("itemTemplate", &LevelBuilder::itemTemplate)
      .Field("borderTemplate", &LevelBuilder::borderTemplate)
      .Field("gridHolder", &LevelBuilder::gridHolder)
      .Field("items", &LevelBuilder::items)
      .Field("materials", &LevelBuilder::materials)
      .Field("polishSet", &LevelBuilder::polishSet)
      .Field("width", &LevelBuilder::width)
      .Field("height", &LevelBuilder::height)
      .Field("levelMaterials", &LevelBuilder::levelMaterials)
      .Field("recommendedMoves", &LevelBuilder::recommendedMoves)
      .Field("organizationInterval", &LevelBuilder::organizationInterval)
      .Field("organizationIntervalAcceleration", &LevelBuilder::organizationIntervalAcceleration)
      .Field("organizationMinInterval", &LevelBuilder::organizationMinInterval)
      .Field("tweenDuration", &LevelBuilder::tweenDuration)
      .Field("tweenEase", &LevelBuilder::tweenEase)
      .Field("organizedPolishScale", &LevelBuilder::organizedPolishScale)
      .Field("organizedPolishScaleTween", &LevelBuilder::organizedPolishScaleTween)
      // A budget below one move would drain the bar by an infinite width.
      .Check("recommendedMoves",
             [](const LevelBuilder& b) {
               return b.recommendedMoves < 1 ? "recommendedMoves must be at least 1" : "";
             })
      .Check("width", SizeProblem)
      .Check("organizationInterval",
             [](const LevelBuilder& b) { return SecondsProblem(b.organizationInterval); })
      .Check("organizationMinInterval",
             [](const LevelBuilder& b) { return SecondsProblem(b.organizationMinInterval); })
      .Check("tweenDuration", [](const LevelBuilder& b) { return SecondsProblem(b.tweenDuration); })
      .CheckResolved("levelMaterials", PaletteProblem)
      .CheckResolved("items", PiecesProblem)
      .Op("Grid", &LevelBuilder::Grid)
      .Op("Save", &LevelBuilder::Save);

  r.Component<LevelProof>("LevelProof")
      .Field("fewest", &LevelProof::fewest)
      .Field("proofSeconds", &LevelProof::proofSeconds)
      .Field("solution", &LevelProof::solution);

  r.Component<Polish>("Polish")
      .Field("renderer", &Polish::renderer)
      .Field("materials", &Polish::materials)
      .Op("SetParent", &Polish::SetParent);

  r.Component<LevelManager>("LevelManager")
      .Field("grid", &LevelManager::grid)
      .Field("confetti", &LevelManager::confetti)
      .Field("boxes", &LevelManager::boxes)
      .Field("levelCompleteDelay", &LevelManager::levelCompleteDelay)
      .Field("closeDelay", &LevelManager::closeDelay)
      .Field("boxClosedPosition", &LevelManager::boxClosedPosition)
      .Field("boxCloseDuration", &LevelManager::boxCloseDuration)
      .Field("boxCloseEase", &LevelManager::boxCloseEase)
      .Field("boxShakePositionOffset", &LevelManager::boxShakePositionOffset)
      .Field("boxShakeDuration", &LevelManager::boxShakeDuration)
      .Field("boxShakeEase", &LevelManager::boxShakeEase)
      .Field("boxShakeInterval", &LevelManager::boxShakeInterval)
      .Check("levelCompleteDelay",
             [](const LevelManager& m) { return SecondsProblem(m.levelCompleteDelay); })
      .Check("closeDelay", [](const LevelManager& m) { return SecondsProblem(m.closeDelay); })
      .Check("boxCloseDuration",
             [](const LevelManager& m) { return SecondsProblem(m.boxCloseDuration); })
      .Check("boxShakeDuration",
             [](const LevelManager& m) { return SecondsProblem(m.boxShakeDuration); })
      .Check("boxShakeInterval",
             [](const LevelManager& m) { return SecondsProblem(m.boxShakeInterval); })
      .Op("PuzzleComplete", &LevelManager::PuzzleComplete)
      .Op("LevelComplete", &LevelManager::LevelComplete);

  r.Component<LevelProgress>("LevelProgress")
      .Field("movesCountText", &LevelProgress::movesCountText)
      .Field("fillImage", &LevelProgress::fillImage)
      .Field("start3Animator", &LevelProgress::start3Animator)
      .Field("start2Animator", &LevelProgress::start2Animator)
      .Field("start1Animator", &LevelProgress::start1Animator)
      .Field("starsStep", &LevelProgress::starsStep)
      .Field("star1Position", &LevelProgress::star1Position)
      .Field("star2Position", &LevelProgress::star2Position)
      .Field("star3Position", &LevelProgress::star3Position)
      .Op("Configure", &LevelProgress::Configure)
      .Op("Move", &LevelProgress::Move)
      .Op("MoveFinished", &LevelProgress::MoveFinished);
}
