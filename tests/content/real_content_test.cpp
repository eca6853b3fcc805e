// The game's own content: every scene of the build list and every template loads, and writes back
// to text that reads again into the same objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestPaths.h"
#include "engine/content/Check.h"
#include "engine/content/Content.h"
#include "engine/content/Registry.h"
#include "engine/content/Writer.h"
#include "game/registry.h"

using namespace engine;
using namespace engine::content;

namespace {

class RealContent : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool registered = false;
    if (!registered) {
      RegisterEngineTypes();
      RegisterGame();
      registered = true;
    }
    content.SetRoot(std::string(TINTBOX_SOURCE_DIR) + "/content");
  }
  Content content;
};

TEST_F(RealContent, ScenesRoundTrip) {
  std::vector<BuildEntry> list;
  std::string error;
  ASSERT_TRUE(content.LoadBuildList(list, error)) << error;
  ASSERT_FALSE(list.empty());
  for (auto& entry : list) {
    Scene scene(entry.name);
    ASSERT_TRUE(entry.build(scene, error)) << error;
    Json doc;
    ASSERT_TRUE(SceneToJson(scene, doc, error, content)) << entry.name << ": " << error;
    std::string first = DumpJson(doc);
    Scene again(entry.name);
    ASSERT_TRUE(content.LoadSceneText(first, "scenes/" + entry.name + ".json", again, error))
        << error;
    ASSERT_TRUE(SceneToJson(again, doc, error, content)) << error;
    EXPECT_EQ(DumpJson(doc), first) << entry.name;
    EXPECT_EQ(again.Objects().size(), scene.Objects().size());
  }
}

TEST_F(RealContent, TemplatesRoundTrip) {
  namespace fs = std::filesystem;
  fs::path root = fs::path(TINTBOX_SOURCE_DIR) / "content";
  int count = 0;
  for (const auto& e : fs::recursive_directory_iterator(root / "templates")) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    std::string file = fs::relative(e.path(), root).generic_string();
    std::string error;
    Scene scene("t");
    SceneObject* t = content.LoadTemplateInto(file, scene, error);
    ASSERT_TRUE(t) << error;
    Json doc;
    ASSERT_TRUE(TemplateToJson(*t, doc, error, content)) << file << ": " << error;
    std::string first = DumpJson(doc);
    Scene again("again");
    SceneObject* back = content.LoadTemplateText(first, file, again, error);
    ASSERT_TRUE(back) << error;
    ASSERT_TRUE(TemplateToJson(*back, doc, error, content)) << error;
    EXPECT_EQ(DumpJson(doc), first) << file;
    ++count;
  }
  EXPECT_GT(count, 0);
}

// The content check reads every file, the level templates the game reads only when played among
// them.
TEST_F(RealContent, TheContentCheckFindsNoFault) {
  int files = 0;
  std::vector<std::string> errors = CheckContent(content, &files);
  for (const std::string& e : errors) ADD_FAILURE() << e;
  EXPECT_GE(files, 45);
  EXPECT_GE(content.TemplatesRead(), 35u);
}

// The level files are the author tool's output: reading one and writing it again changes no byte,
// and its pieces are instances of the board templates rather than whole copies.
TEST_F(RealContent, LevelsAreWrittenLinkedAndRewriteUnchanged) {
  namespace fs = std::filesystem;
  fs::path root = fs::path(TINTBOX_SOURCE_DIR) / "content";
  int count = 0;
  for (const auto& e : fs::directory_iterator(root / "templates" / "levels")) {
    std::string name = e.path().filename().string();
    if (name.rfind("level", 0) != 0 || e.path().extension() != ".json") continue;
    std::string file = "templates/levels/" + name;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string error;
    Scene scene("t");
    SceneObject* t = content.LoadTemplateInto(file, scene, error);
    ASSERT_TRUE(t) << error;
    Json doc;
    ASSERT_TRUE(TemplateToJson(*t, doc, error, content, &file)) << file << ": " << error;
    EXPECT_EQ(DumpContent(doc), bytes.str()) << file;
    EXPECT_NE(bytes.str().find("{\"template\": \"templates/board/slot"), std::string::npos)
        << file;
    ++count;
  }
  EXPECT_GE(count, 30);
}

}  // namespace
