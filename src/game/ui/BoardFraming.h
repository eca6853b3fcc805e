// On the puzzle's virtual camera: narrows its view until the board fills the share of the screen
// it may take (`fill` of the width, `fillHeight` of the height), so a small board uses the room a
// phone has instead of sitting small in the middle. It never widens the view past the scene's own
// field of view (a large board is framed as authored) nor narrows it past `closest` times it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"

class BoardFraming : public engine::Behaviour<BoardFraming> {
 public:
  static constexpr const char* kTypeName = "BoardFraming";

  float fill = 0.85f;       // of the screen's width the board may span
  float fillHeight = 0.5f;  // of its height
  float closest = 0.5f;     // the narrowest view, as a share of the authored field of view

  void Update(float dt) override;

  // The field of view for the board, camera, screen and settings as they stand, worked out from
  // every piece's corners without the kept answer; the scene's own before the first Update.
  float Frame() const;
  // How many times Update has worked the view out anew (it does only when something it reads
  // changed).
  std::uint64_t Framings() const { return framings_; }

 private:
  // What the kept view was worked out from. Every value is kept bit for bit, so a change that
  // gives an equal number (or a NaN setting) is still seen. A copy of a framing carries them, and
  // works its view out on its first frame all the same: no other transform has its camera's
  // revision.
  // A piece's world matrix is its parent's times its local pose's, so the pose and the parent's
  // revision stand for it: a board's pieces share a parent, asked once for all of them.
  struct Piece {
    bool box = false;
    glm::vec3 center{0.0f}, size{0.0f};
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::uint64_t parent = 0;  // the parent's Transform::WorldRevision; 0: none
  };
  struct Inputs {
    int width = 0, height = 0;
    float fill = 0.0f, fillHeight = 0.0f, closest = 0.0f;
    bool board = false;
    std::uint64_t camera = 0;  // this object's Transform::WorldRevision
    std::vector<Piece> pieces;
  };
  // Brings `seen_` up to now; true when anything in it differed.
  bool Changed();

  std::optional<float> authored_;  // the scene's field of view, degrees
  Inputs seen_;
  bool made_ = false;  // `fov_` was worked out from `seen_`
  float fov_ = 0.0f;
  std::uint64_t framings_ = 0;
};
