// The search for the content folder.
#include "engine/content/ContentRoot.h"

#include <filesystem>
#include <system_error>
#include <vector>

#ifdef __linux__
#include <unistd.h>
#endif

namespace engine::content {
namespace fs = std::filesystem;

namespace {

bool HoldsBuildList(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / "build.json", ec);
}

fs::path ProgramFolder() {
#ifdef __linux__
  std::vector<char> buf(4096);
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n > 0) return fs::path(std::string(buf.data(), static_cast<size_t>(n))).parent_path();
#endif
  return {};
}

}  // namespace

std::string DefaultContentRoot() {
  if (HoldsBuildList("content")) return "content";
#ifdef TINTBOX_CONTENT_DIR
  if (HoldsBuildList(TINTBOX_CONTENT_DIR)) return TINTBOX_CONTENT_DIR;
#endif
  const fs::path program = ProgramFolder();
  if (!program.empty()) {
    const fs::path installed = program / ".." / "share" / "tintbox" / "content";
    std::error_code ec;
    if (HoldsBuildList(installed)) {
      const fs::path clean = fs::weakly_canonical(installed, ec);
      return ec ? installed.string() : clean.string();
    }
  }
  return "content";
}

}  // namespace engine::content
