// The hint button on the head-up display: for a price, points the tutorial's hand at the next move
// of a shortest way to one colour from the board as it stands, first at the colour to pick, then
// at the piece to tap. It never spends a move, and it is free when the player lost this level last
// time and cannot afford it.
//
// The search runs in the frame the hint is asked for (after the pieces come to rest), with a cap
// on its work: shipped boards are proven within it in a few milliseconds; past it the hint is the
// first step of the best way found, which still solves the board. Following a hint and asking
// again reuses the same answer without searching.
// Does not: pick the colour or tap for the player.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/EventHook.h"
#include "engine/core/Object.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

class HintButton : public engine::Behaviour<HintButton> {
 public:
  static constexpr const char* kTypeName = "HintButton";

  static inline HintButton* Get = nullptr;
  // Save key: the level whose last play ended lost (0: none), where a hint is free to a player who
  // cannot pay for it. Saved, so that coming back after a loss keeps the free hint.
  static constexpr const char* kLostLevelKey = "HintLostLevel";

  int price = 0;                         // money per hint
  engine::Transform* pointer = nullptr;  // the hand, on the canvas; hidden while no hint
  float paletteTurn = 0.0f;              // degrees the hand turns to point at a colour
  float glide = 10.0f;                   // how fast the hand moves to its next target, 1/s
  engine::Text* priceText = nullptr;     // shows the price, or freeText
  std::string freeText = "Free";
  engine::CanvasGroup* look = nullptr;  // dimmed while no hint can be had, gone once solved
  float unavailableAlpha = 0.45f;
  int searchNodes = 3000;           // the cap on the search's work per hint
  engine::EventHook OnHintShown;    // a hint came up (sound, haptics)
  engine::EventHook OnHintRefused;  // asked without the money for it

  // The button's click: asks for a hint. While the pieces still move, the hint comes when they
  // rest; a hint already on screen is not bought twice.
  void ShowHint();

  // What is on screen, for the state dump and tests.
  bool Shown() const { return shown_; }
  bool Waiting() const { return pending_; }
  int HintPiece() const { return piece_; }    // in the builder's items order
  int HintColour() const { return colour_; }  // the colour index to pick
  bool PointsAtPiece() const { return atPiece_; }
  bool Proven() const { return proven_; }  // the move starts a way known to be shortest
  // Whether the next hint costs nothing, and whether one can be had now at all.
  bool Free() const;
  bool Available() const;

  void Awake() override;
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  // A board in play, at rest, not solved, not over, taking taps.
  static bool BoardReady();
  static bool InPlay();
  static std::vector<int> Colours();
  // Finds the move for the board as it stands and shows it; false when none was found.
  bool Resolve();
  void Hide();
  void Refresh();
  void NoteOutcome();
  // Where the hand points now, in screen pixels; false when the target is gone.
  bool Target(glm::vec2& out) const;

  int lostLevel_ = 0;
  bool pending_ = false;
  bool shown_ = false;
  bool snap_ = false;  // the hand jumps to its first target instead of gliding
  int piece_ = -1, colour_ = -1;
  bool atPiece_ = false;
  bool proven_ = false;
  std::vector<int> shownFor_;  // the board's colours the hint was made for
  // The way last found: its steps and the colours before each, so that a player who follows the
  // hints is shown the next step without a new search.
  std::vector<std::pair<int, int>> plan_;
  std::vector<std::vector<int>> planBoards_;
  bool planProven_ = false;
};
