// File and object paths: symbolic links under the content folder (a link that stays inside loads
// like the file it names; one that leads out is refused with the file's name), command-line names,
// and object paths through the sibling index giving what a plain scan gives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "TestTypes.h"
#include "engine/content/Paths.h"
#include "engine/core/Engine.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;
using namespace engine::content;

class LinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctest::RegisterTestTypes();
    base = fs::temp_directory_path() / ("content_links_" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "content" / "levels");
    fs::create_directories(base / "outside");
    Write(base / "content" / "levels" / "one.json");
    Write(base / "outside" / "secret.json");
    content.SetRoot((base / "content").string());
  }
  void TearDown() override { fs::remove_all(base); }
  static void Write(const fs::path& p) {
    std::ofstream(p) << R"({"root": {"name": "T", "components": [{"type": "Target"}]}})";
  }
  bool Loads(const std::string& file) {
    Scene scene("s");
    error.clear();
    return content.LoadTemplateInto(file, scene, error) != nullptr;
  }

  Engine engine;
  Content content;
  fs::path base;
  std::string error;
};

TEST_F(LinksTest, ALinkInsideLoadsAndALinkOutIsRefusedByName) {
  fs::create_symlink("one.json", base / "content" / "levels" / "same.json");
  EXPECT_TRUE(Loads("levels/same.json")) << error;

  fs::create_symlink(base / "outside" / "secret.json", base / "content" / "levels" / "out.json");
  EXPECT_FALSE(Loads("levels/out.json"));
  EXPECT_NE(error.find("levels/out.json"), std::string::npos) << error;
  EXPECT_NE(error.find("outside the content folder"), std::string::npos) << error;

  fs::create_directory_symlink(base / "outside", base / "content" / "linked");
  EXPECT_FALSE(Loads("linked/secret.json"));
  EXPECT_NE(error.find("linked/secret.json"), std::string::npos) << error;
  // A relative link that climbs out is the same thing.
  fs::create_symlink("../../outside/secret.json", base / "content" / "levels" / "up.json");
  EXPECT_FALSE(Loads("levels/up.json"));
}

TEST(ContentNames, AbsolutePathsCountOnlyInsideTheFolder) {
  const fs::path root = fs::temp_directory_path() / ("content_names_" + std::to_string(::getpid()));
  fs::create_directories(root / "levels");
  std::string out, error;
  EXPECT_TRUE(ContentRelativeName(root.string(), (root / "levels" / "a.json").string(), out, error))
      << error;
  EXPECT_EQ(out, "levels/a.json");
  EXPECT_TRUE(ContentRelativeName(root.string(), "levels/./b.json", out, error));
  EXPECT_EQ(out, "levels/b.json");
  for (const std::string& bad : {std::string("/tmp/x.json"), std::string("../x.json"),
                                (root / ".." / "x.json").string(), root.string()}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ContentRelativeName(root.string(), bad, out, error));
  }
  fs::remove_all(root);
}

TEST(ObjectPaths, TheSiblingIndexNamesAndFindsWhatAScanDoes) {
  Engine engine;
  Scene scene("paths");
  SceneObject* top = scene.Create("Top");
  std::vector<SceneObject*> kids;
  for (const char* name : {"A", "A", "A[1]", "B", "A", "", ".."})
    kids.push_back(scene.Create(name, &top->transform()));
  const TopObjects tops = {top};
  auto all = [&] {
    std::vector<std::string> out;
    for (SceneObject* from : {top, kids[3]})
      for (SceneObject* k : kids) {
        std::string path;
        out.push_back(MakeObjectPath(from, k, tops, path) ? path : "(none)");
      }
    for (const char* path : {"/Top/A[2]", "/Top/A[1]", "/Top/A[3]", "../A[0]", "/Top/[0]"}) {
      std::string err;
      SceneObject* o = ResolveObjectPath(path, kids[3], tops, err);
      out.push_back(o ? o->Path() + "#" + std::to_string(o->Id()) : "(none)");
    }
    return out;
  };
  const std::vector<std::string> scanned = all();
  std::vector<std::string> indexed;
  {
    ObjectPathIndex index;
    indexed = all();
  }
  EXPECT_EQ(indexed, scanned);
  EXPECT_EQ(scanned[4], "A[2]");
}

}  // namespace
