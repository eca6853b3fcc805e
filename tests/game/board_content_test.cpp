// Level templates as content: a move budget below one move is rejected when the template loads,
// and the test levels made with tintbox-author load with their colours stored.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestPaths.h"
#include "board_fixture.h"
#include "engine/content/Content.h"
#include "engine/content/Writer.h"
#include "engine/render/MeshRenderer.h"
#include "game/board/ColourTemplates.h"
#include "game/board/MaterialConfig.h"
#include "engine/core/Engine.h"
#include "game/board/Item.h"
#include "game/board/LevelBuilder.h"

using namespace boardtest;

namespace {

class BoardContentTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    content.SetRoot(std::string(TINTBOX_TEST_CONTENT) + "/board");
  }
  engine::content::Content content;
  engine::Scene scene{"loaded"};
};

TEST_F(BoardContentTest, ARecommendedMoveCountBelowOneIsAContentError) {
  for (int moves : {0, -3}) {
    const std::string text = R"({"root": {"name": "Level", "components": [{"type": "LevelBuilder",
        "fields": {"width": 2, "height": 2, "recommendedMoves": )" +
                             std::to_string(moves) + "}}]}}";
    std::string error;
    EXPECT_EQ(content.LoadTemplateText(text, "levels/bad.json", scene, error), nullptr);
    EXPECT_NE(error.find("levels/bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("/root/components/0/fields/recommendedMoves"), std::string::npos) << error;
    EXPECT_NE(error.find("at least 1"), std::string::npos) << error;
    EXPECT_TRUE(scene.Objects().empty());
  }
  std::string error;
  EXPECT_NE(content.LoadTemplateText(
                R"({"root": {"name": "Level", "components": [{"type": "LevelBuilder",
                    "fields": {"recommendedMoves": 1}}]}})",
                "levels/good.json", scene, error),
            nullptr)
      << error;
}

TEST_F(BoardContentTest, TheAuthoredTestLevelHoldsItsBoardAndColours) {
  std::string error;
  SceneObject* root = content.LoadTemplateInto("levels/level1.json", scene, error);
  ASSERT_NE(root, nullptr) << error;
  auto* b = root->GetComponent<LevelBuilder>();
  ASSERT_NE(b, nullptr);
  // As Grid lays a 3 x 2 board out: 6 slots, 6 row and 4 column pieces.
  ASSERT_EQ(b->items.size(), 16u);
  ASSERT_EQ(b->levelMaterials.size(), 3u);
  EXPECT_EQ(b->levelMaterials[0]->PrimaryMaterial.name, "Red");
  EXPECT_EQ(b->recommendedMoves, 2);
  const int want[6] = {0, 0, 1, 1, 2, 2};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ColourOf(b->items[static_cast<size_t>(i)]), want[i]);
  for (size_t i = 6; i < 16; ++i) EXPECT_EQ(ColourOf(b->items[i]), 0);
  EXPECT_EQ(b->polishSet.size(), 6u);
}

// Pieces stored as instances of their colour's template hold only their place, index and edges,
// and read back into the same pieces; a colour with no template keeps the plain one.
TEST_F(BoardContentTest, PiecesAreStoredAsInstancesOfTheirColoursTemplate) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("colour_templates_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::copy(std::string(TINTBOX_TEST_CONTENT) + "/board", dir, fs::copy_options::recursive);
  content.SetRoot(dir.string());
  std::string error;
  SceneObject* root = content.LoadTemplateInto("levels/level1.json", scene, error);
  ASSERT_NE(root, nullptr) << error;
  auto* b = root->GetComponent<LevelBuilder>();
  ASSERT_NE(b, nullptr);
  const MaterialConfig* red = content.Asset<MaterialConfig>("materials/red.json", error);
  const MaterialConfig* blue = content.Asset<MaterialConfig>("materials/blue.json", error);
  ASSERT_TRUE(red && blue) << error;
  ASSERT_TRUE(tintbox::board::MakeColourTemplates(*b, {red, blue}, content, error)) << error;
  EXPECT_TRUE(fs::exists(dir / "templates/board/slot-red.json"));
  EXPECT_TRUE(fs::exists(dir / "templates/board/border-blue.json"));
  EXPECT_EQ(tintbox::board::ColourTemplateFile("templates/board/slot.json", "materials/red.json"),
            "templates/board/slot-red.json");

  // Slots 0-1 red, 2-3 blue, 4-5 yellow (no template); the frame is red.
  EXPECT_EQ(tintbox::board::LinkToColourTemplates(*b, content), 14);
  engine::content::Json doc;
  ASSERT_TRUE(engine::content::TemplateToJson(*root, doc, error, content)) << error;
  std::string text = engine::content::DumpContent(doc);
  EXPECT_NE(text.find(R"({"template": "templates/board/slot-blue.json", "transform": {"position")"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(R"({"template": "templates/board/slot.json", )"), std::string::npos);
  EXPECT_EQ(text.find(R"("name": "Blue")"), text.rfind(R"("name": "Blue")")) << text;

  engine::Scene again("again");
  SceneObject* back = content.LoadTemplateText(text, "levels/level1.json", again, error);
  ASSERT_NE(back, nullptr) << error;
  auto* b2 = back->GetComponent<LevelBuilder>();
  ASSERT_EQ(b2->items.size(), b->items.size());
  for (size_t i = 0; i < b->items.size(); ++i) {
    Item* was = b->items[i]->GetComponent<Item>();
    Item* now = b2->items[i]->GetComponent<Item>();
    EXPECT_EQ(now->MaterialIndex, was->MaterialIndex) << i;
    EXPECT_EQ(now->EditorMaterialReference, was->EditorMaterialReference) << i;
    EXPECT_EQ(now->renderer->materials[0].color, was->renderer->materials[0].color) << i;
    EXPECT_EQ(b2->items[i]->transform().localPosition, b->items[i]->transform().localPosition);
  }
  fs::remove_all(dir);
}

}  // namespace
