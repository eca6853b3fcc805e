// A level template a player could not play is a content error naming the file and the JSON path:
// a palette of no colours, a piece whose colour the palette lacks, colours with no pieces.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "engine/content/Content.h"

using namespace boardtest;

namespace {

class PlayableTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    content.SetRoot(std::string(TINTBOX_TEST_CONTENT) + "/board");
  }
  // A level root with one piece of colour `index`, `fields` for its builder.
  static std::string Level(const std::string& fields, int index = 0) {
    return R"({"root": {"name": "Level", "components": [{"type": "LevelBuilder", "fields": {)" +
           fields + R"(, "recommendedMoves": 2}}], "children": [{"name": "Piece", "components": [
           {"type": "Item", "fields": {"MaterialIndex": )" +
           std::to_string(index) + "}}]}]}}";
  }
  engine::content::Content content;
  engine::Scene scene{"loaded"};
};

TEST_F(PlayableTest, UnplayableLevelsAreContentErrors) {
  struct Case {
    const char* name;
    std::string text;
    const char* path;
    const char* says;
  };
  const Case cases[] = {
      {"a palette of no colours", Level(R"("items": ["Piece"], "levelMaterials": [])"),
       "/root/components/0/fields/levelMaterials", "names no colour"},
      {"a colour the palette lacks",
       Level(R"("items": ["Piece"], "levelMaterials": ["materials/red.json"])", 2),
       "/root/components/0/fields/items", "colour index 2"},
      {"a negative colour",
       Level(R"("items": ["Piece"], "levelMaterials": ["materials/red.json"])", -1),
       "/root/components/0/fields/items", "colour index -1"},
      {"no pieces", Level(R"("items": [], "levelMaterials": ["materials/red.json"])"),
       "/root/components/0/fields/items", "no pieces"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(content.LoadTemplateText(c.text, "levels/bad.json", scene, error), nullptr);
    EXPECT_NE(error.find("levels/bad.json: " + std::string(c.path)), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_TRUE(scene.Objects().empty());
  }
}

TEST_F(PlayableTest, APlayableLevelAndABlankForTheAuthoringToolsLoad) {
  for (
      const std::string& text :
      {Level(
           R"("items": ["Piece"], "levelMaterials": ["materials/red.json", "materials/blue.json"])",
           1),
       Level(R"("items": [], "levelMaterials": [])")}) {
    std::string error;
    EXPECT_NE(content.LoadTemplateText(text, "levels/good.json", scene, error), nullptr) << error;
  }
}

}  // namespace
