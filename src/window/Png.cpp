// stb_image_write and stb_image from Debian's libstb.
#include "window/Png.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tintbox::window {

std::array<std::uint8_t, 4> Pixels::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

bool WritePng(const std::string& path, const Pixels& p, std::string* why) {
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (p.rgba.empty() || p.width <= 0 || p.height <= 0) return fail("no picture to write");
  // Encoded in memory and written here: the library's own file write does not check its writes,
  // so a full disk would leave a cut-off file and report success.
  std::string bytes;
  stbi_flip_vertically_on_write(0);
  auto append = [](void* ctx, void* data, int size) {
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data),
                                           static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &bytes, p.width, p.height, 4, p.rgba.data(), p.width * 4))
    return fail("the picture could not be encoded");
  struct stat st;
  const bool existed = ::stat(path.c_str(), &st) == 0;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return fail(std::strerror(errno));
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ok;
  const int err = errno;
  ok = std::fclose(f) == 0 && ok;
  if (ok) return true;
  // A file this run made and could not finish goes; one that was there is not ours to remove.
  if (!existed) std::remove(path.c_str());
  return fail(std::strerror(err ? err : EIO));
}

bool ReadPng(const std::string& path, Pixels& out) {
  int w = 0, h = 0, n = 0;
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) return false;
  out.width = w;
  out.height = h;
  out.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace tintbox::window
