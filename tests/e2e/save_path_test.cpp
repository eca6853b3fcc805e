// A save path that names a folder stops the start-up with a clear error, and the folder is left as
// it was (never renamed aside, never replaced by a database).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestPaths.h"
#include "engine/store/SaveStore.h"
#include "session/Session.h"

namespace {

TEST(SavePath, AFolderAtTheSavePathStopsTheStartUpAndIsLeftAlone) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(TINTBOX_BINARY_DIR) / "e2e-save-folder";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir / "keep");
  tintbox::session::Options o;
  o.content = std::string(TINTBOX_SOURCE_DIR) + "/content";
  o.save = dir.string();
  o.headless = true;
  std::string err;
  {
    tintbox::session::Session session(o);
    EXPECT_FALSE(session.Boot(err));
  }
  engine::SaveStore::Get().Close();
  EXPECT_NE(err.find("is a folder, not a save file"), std::string::npos) << err;
  EXPECT_TRUE(fs::is_directory(dir / "keep"));
  size_t beside = 0;
  for (auto& e : fs::directory_iterator(dir.parent_path()))
    if (e.path().filename().string().rfind("e2e-save-folder.corrupt", 0) == 0) ++beside;
  EXPECT_EQ(beside, 0u);
  fs::remove_all(dir, ec);
}

}  // namespace
