// The largest board width and height that content may ask for and the authoring tools lay out:
// more than a phone shows already, and few enough pieces that a hand-edited size loads at once.
#pragma once

inline constexpr float kMaxBoardSide = 40.0f;
