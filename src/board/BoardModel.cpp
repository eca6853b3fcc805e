// The repaint rule of the pieces as a pure function of positions, flags and colours.
#include "board/BoardModel.h"

#include <algorithm>
#include <cmath>

namespace tintbox::board {

struct BoardModel::Layout {
  std::vector<PieceEntry> pieces;
  std::vector<std::vector<int>> passesTo;
  std::vector<std::vector<int>> contacts;
  float swapDistance = 0;
  int paletteSize = 0;
  bool symmetric = true;
};

namespace {

// The same float arithmetic as the engine's vector distance, so that a neighbour at exactly the
// swap distance is a neighbour here too.
float Distance(const Point3& a, const Point3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

BoardModel::BoardModel() : BoardModel({}, 0.0f, 0) {}

BoardModel::BoardModel(const std::vector<PieceEntry>& pieces, float swapDistance, int paletteSize) {
  auto layout = std::make_shared<Layout>();
  layout->pieces = pieces;
  layout->swapDistance = swapDistance;
  const int n = static_cast<int>(pieces.size());
  layout->passesTo.resize(pieces.size());
  layout->contacts.resize(pieces.size());
  // reaches[q][p]: a repaint of q would pass on to p (were q passing repaints on).
  std::vector<std::vector<bool>> reaches(pieces.size(), std::vector<bool>(pieces.size(), false));
  for (int q = 0; q < n; ++q) {
    for (int p = 0; p < n; ++p) {
      if (p != q &&
          Distance(pieces[p].objectPosition, pieces[q].translationPosition) <= swapDistance)
        reaches[q][p] = true;
    }
  }
  int highest = -1;
  for (int q = 0; q < n; ++q) {
    highest = std::max(highest, pieces[q].colour);
    if (!pieces[q].swapOthers) layout->symmetric = false;
    for (int p = 0; p < n; ++p) {
      if (reaches[q][p] && pieces[q].swapOthers) layout->passesTo[q].push_back(p);
      if (reaches[q][p] != reaches[p][q]) layout->symmetric = false;
      if (reaches[q][p] || reaches[p][q]) layout->contacts[q].push_back(p);
    }
  }
  layout->paletteSize = paletteSize > 0 ? paletteSize : highest + 1;
  colours_.reserve(pieces.size());
  for (const PieceEntry& piece : pieces)
    colours_.push_back(static_cast<std::uint8_t>(piece.colour));
  layout_ = std::move(layout);
}

int BoardModel::PaletteSize() const { return layout_->paletteSize; }
float BoardModel::SwapDistance() const { return layout_->swapDistance; }
bool BoardModel::Clickable(int piece) const { return layout_->pieces[piece].clickable; }
bool BoardModel::SwapOthers(int piece) const { return layout_->pieces[piece].swapOthers; }
const PieceEntry& BoardModel::PieceAt(int piece) const { return layout_->pieces[piece]; }
const std::vector<int>& BoardModel::PassesTo(int piece) const { return layout_->passesTo[piece]; }
const std::vector<int>& BoardModel::Contacts(int piece) const { return layout_->contacts[piece]; }
bool BoardModel::Symmetric() const { return layout_->symmetric; }

bool BoardModel::CanTap(int piece, int colour) const {
  return piece >= 0 && piece < PieceCount() && Clickable(piece) && colour >= 0 && colour <= 254 &&
         colour != Colour(piece);
}

BoardModel BoardModel::Apply(int piece, int colour) const {
  BoardModel next = *this;
  next.ApplyInPlace(piece, colour);
  return next;
}

int BoardModel::ApplyInPlace(int piece, int colour) {
  if (!CanTap(piece, colour)) return 0;
  const std::uint8_t old = colours_[piece];
  const auto paint = static_cast<std::uint8_t>(colour);
  // Every repaint of one wave passes on the same old colour, and a repainted piece no longer
  // shows it, so the wave's order does not change where it ends.
  std::vector<int> wave{piece};
  colours_[piece] = paint;
  for (std::size_t i = 0; i < wave.size(); ++i) {
    for (int p : layout_->passesTo[wave[i]]) {
      if (colours_[p] == old) {
        colours_[p] = paint;
        wave.push_back(p);
      }
    }
  }
  return static_cast<int>(wave.size());
}

std::vector<int> BoardModel::Reach(int piece) const {
  if (piece < 0 || piece >= PieceCount()) return {};
  const std::uint8_t old = colours_[piece];
  std::vector<bool> seen(colours_.size(), false);
  std::vector<int> wave{piece};
  seen[piece] = true;
  for (std::size_t i = 0; i < wave.size(); ++i) {
    for (int p : layout_->passesTo[wave[i]]) {
      if (!seen[p] && colours_[p] == old) {
        seen[p] = true;
        wave.push_back(p);
      }
    }
  }
  return wave;
}

bool BoardModel::IsSolved() const {
  return std::all_of(colours_.begin(), colours_.end(),
                     [&](std::uint8_t c) { return c == colours_.front(); });
}

int BoardModel::ColourCount() const {
  std::vector<bool> present(256, false);
  int count = 0;
  for (std::uint8_t c : colours_) {
    if (!present[c]) {
      present[c] = true;
      ++count;
    }
  }
  return count;
}

std::vector<int> BoardModel::PatchOfPiece() const {
  std::vector<int> patch(colours_.size(), -1);
  int next = 0;
  std::vector<int> stack;
  for (int start = 0; start < PieceCount(); ++start) {
    if (patch[start] >= 0) continue;
    patch[start] = next;
    stack.assign(1, start);
    while (!stack.empty()) {
      const int q = stack.back();
      stack.pop_back();
      for (int p : layout_->contacts[q]) {
        if (patch[p] < 0 && colours_[p] == colours_[q]) {
          patch[p] = next;
          stack.push_back(p);
        }
      }
    }
    ++next;
  }
  return patch;
}

std::vector<std::vector<int>> BoardModel::Patches() const {
  const std::vector<int> patch = PatchOfPiece();
  std::vector<std::vector<int>> patches;
  for (int piece = 0; piece < PieceCount(); ++piece) {
    if (patch[piece] >= static_cast<int>(patches.size())) patches.resize(patch[piece] + 1);
    patches[patch[piece]].push_back(piece);
  }
  return patches;
}

void BoardModel::SetColour(int piece, int colour) {
  colours_[piece] = static_cast<std::uint8_t>(colour);
}

}  // namespace tintbox::board
