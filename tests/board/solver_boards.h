// Boards for the board-model and solver tests: unit grids drawn as text, an optional frame of
// border pieces, and a breadth-first search that gives the true optimum of a small board.
#pragma once

#include <map>
#include <queue>
#include <string>
#include <vector>

#include "board/BoardModel.h"

namespace tintbox::testing {

// Rows are drawn top row first; a digit is a slot's colour. Pieces are listed as the builder lists
// them: column by column with x increasing, each column from the bottom up. With a border colour,
// non-clickable border pieces follow: bottom/top pairs along x, then left/right pairs along z.
inline std::vector<board::PieceEntry> GridPieces(const std::vector<std::string>& rows,
                                                 int borderColour = -1) {
  std::vector<board::PieceEntry> pieces;
  const int height = static_cast<int>(rows.size());
  const int width = static_cast<int>(rows.front().size());
  auto add = [&](float x, float z, int colour, bool clickable) {
    board::PieceEntry p;
    p.objectPosition = {x, 1, z};
    p.translationPosition = p.objectPosition;
    p.colour = colour;
    p.clickable = clickable;
    pieces.push_back(p);
  };
  for (int x = 0; x < width; ++x)
    for (int z = 0; z < height; ++z) add(x, z, rows[height - 1 - z][x] - '0', true);
  if (borderColour >= 0) {
    for (int x = 0; x < width; ++x) {
      add(x, -1, borderColour, false);
      add(x, height, borderColour, false);
    }
    for (int z = 0; z < height; ++z) {
      add(-1, z, borderColour, false);
      add(width, z, borderColour, false);
    }
  }
  return pieces;
}

inline board::BoardModel Grid(const std::vector<std::string>& rows, int borderColour = -1,
                              float swapDistance = 1.0f) {
  return board::BoardModel(GridPieces(rows, borderColour), swapDistance);
}

// Fewest taps by exhaustive search; -1 when the board cannot be brought to one colour.
inline int BruteForceOptimum(const board::BoardModel& start) {
  if (start.IsSolved()) return 0;
  std::map<std::vector<std::uint8_t>, int> depth{{start.Colours(), 0}};
  std::queue<board::BoardModel> open;
  open.push(start);
  while (!open.empty()) {
    const board::BoardModel state = open.front();
    open.pop();
    const int d = depth[state.Colours()];
    for (int piece = 0; piece < state.PieceCount(); ++piece) {
      for (int colour = 0; colour < state.PaletteSize(); ++colour) {
        if (!state.CanTap(piece, colour)) continue;
        const board::BoardModel next = state.Apply(piece, colour);
        if (!depth.emplace(next.Colours(), d + 1).second) continue;
        if (next.IsSolved()) return d + 1;
        open.push(next);
      }
    }
  }
  return -1;
}

}  // namespace tintbox::testing
