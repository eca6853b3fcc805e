// The hint button on the head-up display: for a price, points the tutorial's hand at the next move
// of a shortest way to one colour from the board as it stands, first at the colour to pick, then
// at the piece to tap. It never spends a move, and it is free when the player lost this level last
// time and cannot afford it.
//
// The search starts once the pieces rest and runs a slice per frame (a few milliseconds at most on
// a phone), the bulb's glow pulsing while it thinks; the hand shows once the move is known.
// The whole search has a cap, and every shipped board is proven within it (the deepest in some
// 0.9 million nodes, about a second of search spread over frames); past it the hint is the first
// step of the best way found, which still solves the board. A board that changes while
// the search runs (a tap, a wave) drops it, and it starts again on the board the pieces come to
// rest on. Nothing is paid before the hand shows. Following a hint and asking again reuses the
// same answer without searching.
// Does not: pick the colour or tap for the player.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "board/BoardModel.h"

#include "engine/core/EventHook.h"
#include "engine/core/Object.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace tintbox::solver {
class Search;
}

class HintButton : public engine::Behaviour<HintButton> {
 public:
  static constexpr const char* kTypeName = "HintButton";

  static inline HintButton* Get = nullptr;
  // Whether frames keep to a display's clock (a window, a browser), so that a slice and the whole
  // search are also cut by time. A headless run counts nodes only: a script gives the same dump on
  // every machine. The session sets it for its front end.
  static inline bool keepToClock = true;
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
  // The cap on a hint's whole search, in the solver's nodes: the same answer on every machine.
  int searchNodes = 1500000;
  // Each frame's share: at most sliceNodes nodes and, where frames keep to the clock,
  // sliceMilliseconds; there the whole search also stops after searchSeconds of its own time, so
  // a slow phone thinks for a bounded while.
  int sliceNodes = 4000;
  float sliceMilliseconds = 4.0f;
  float searchSeconds = 1.5f;
  engine::Transform* glow = nullptr;  // pulses while the search thinks
  float glowPulse = 0.15f;            // how far its scale swings, as a share
  engine::EventHook OnHintShown;      // a hint came up (sound, haptics)
  engine::EventHook OnHintRefused;    // asked without the money for it

  // The button's click: asks for a hint. While the pieces still move, the hint comes when they
  // rest; a hint already on screen is not bought twice.
  void ShowHint();

  // What is on screen, for the state dump and tests.
  bool Shown() const { return shown_; }
  bool Waiting() const { return pending_; }
  bool Thinking() const { return thinking_.search != nullptr; }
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
  // Starts on the board as it stands: at once from the way found before when the player followed
  // it, else a new search (its first slice in this frame).
  void Begin();
  // One frame's share of the search; shows the hint once it is done.
  void Think();
  void StopThinking();
  // Shows step `step` of the plan and takes the price; false when it cannot be paid.
  bool Show(size_t step);
  void Hide();
  void Refresh();
  void NoteOutcome();
  // Where the hand points now, in screen pixels; false when the target is gone.
  bool Target(glm::vec2& out) const;

  // The search under way and the board it reads; a copy of the component starts without one.
  struct SearchUnderWay {
    std::unique_ptr<tintbox::solver::Search> search;
    tintbox::board::BoardModel board;
    std::vector<int> colours;  // the live board's colours it was started on
    std::int64_t frame = -1;   // the last frame that ran a slice
    SearchUnderWay();
    SearchUnderWay(const SearchUnderWay&);
    SearchUnderWay& operator=(const SearchUnderWay&);
    ~SearchUnderWay();
  };
  SearchUnderWay thinking_;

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
