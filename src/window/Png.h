// PNG files of RGBA pixels (rows top first), for screenshots and the tests that read them back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tintbox::window {

struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, rows top first

  // The pixel at (x, y) with y counted from the top; {0,0,0,0} outside.
  std::array<std::uint8_t, 4> At(int x, int y) const;
};

// False when the file could not be written whole; `why` (if given) then says what went wrong.
bool WritePng(const std::string& path, const Pixels& p, std::string* why = nullptr);
bool ReadPng(const std::string& path, Pixels& out);

}  // namespace tintbox::window
