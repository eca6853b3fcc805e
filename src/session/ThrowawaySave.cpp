// The throwaway save: mkdtemp's folder, so no other process can have placed a file or a link
// where the store writes.
#include "session/ThrowawaySave.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace tintbox::session {

ThrowawaySave::ThrowawaySave() {
  std::error_code ec;
  std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  if (ec) tmp = "/tmp";
  std::string pattern = (tmp / "tintbox-run-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) {
    error_ = "cannot make a folder for a throwaway save under " + tmp.string() + " (" +
             std::strerror(errno) + ")";
    return;
  }
  folder_ = name.data();
  path_ = folder_ + "/save.db";
}

ThrowawaySave::~ThrowawaySave() {
  if (folder_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

}  // namespace tintbox::session
