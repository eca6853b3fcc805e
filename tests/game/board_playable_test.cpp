// A level template a player could not play is a content error naming the file and the JSON path:
// a palette of no colours, a piece whose colour the palette lacks, colours with no pieces, times
// and numbers far past any level's, a game with no level to play.
#include <gtest/gtest.h>

#include "TestPaths.h"
#include "board_fixture.h"
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/content/Content.h"
#include "game/board/ItemConfig.h"
#include "game/progress/PlayableCheck.h"
#include "engine/core/Engine.h"
#include "game/board/Item.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelManager.h"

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
  // `n` entries of items naming the one piece, and its colour.
  static std::string ManyPieces(int n) {
    std::string s = R"("levelMaterials": ["materials/red.json"], "items": [)";
    for (int i = 0; i < n; ++i) s += i ? ", \"Piece\"" : "\"Piece\"";
    return s + "]";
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
      // Times that would keep the player waiting for ever, and numbers no board comes near.
      {"a repaint tween of an hour",
       Level(
           R"("items": ["Piece"], "levelMaterials": ["materials/red.json"], "tweenDuration": 3600)"),
       "/root/components/0/fields/tweenDuration", "seconds from 0 to 60"},
      {"a negative organization interval",
       Level(
           R"("items": ["Piece"], "levelMaterials": ["materials/red.json"], "organizationInterval": -1)"),
       "/root/components/0/fields/organizationInterval", "seconds from 0 to 60"},
      {"a box that closes after 1e30 seconds",
       R"({"root": {"name": "Flow", "components": [{"type": "LevelManager", "fields": {"closeDelay": 1e30}}]}})",
       "/root/components/0/fields/closeDelay", "number out of range"},
      {"a box that closes after a day",
       R"({"root": {"name": "Flow", "components": [{"type": "LevelManager", "fields": {"boxCloseDuration": 86400}}]}})",
       "/root/components/0/fields/boxCloseDuration", "seconds from 0 to 60"},
      {"a piece at 1e38", R"({"root": {"name": "Level", "transform": {"position": [0, 1e38, 0]}}})",
       "/root/transform/position/1", "number out of range"},
      // Boards past what the authoring tools lay out (and a phone shows).
      {"a board 50 slots wide",
       Level(
           R"("items": ["Piece"], "levelMaterials": ["materials/red.json"], "width": 50, "height": 5)"),
       "/root/components/0/fields/width", "width and height lie within 0 to 40"},
      {"more pieces than a board holds", Level(ManyPieces(1765)), "/root/components/0/fields/items",
       "1765 pieces: a board holds at most 1764"},
      {"a game with no level templates",
       R"({"root": {"name": "Game", "components": [{"type": "GameManager", "fields": {"levels": []}}]}})",
       "/root/components/0/fields/levels", "no level templates"},
      {"a null level template",
       R"({"root": {"name": "Game", "components": [{"type": "GameManager", "fields": {"levels": [null]}}]}})",
       "/root/components/0/fields/levels", "levels[0] names no template"},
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

// What loads cleanly yet leaves nothing to play, found before a player meets it: a level template
// with no board builder, a board scaled to nothing, a build list with no game scene.
TEST_F(PlayableTest, TheContentCheckFindsLevelsThatCannotBePlayed) {
  namespace fs = std::filesystem;
  const fs::path root =
      fs::temp_directory_path() / ("tintbox-playable-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "levels");
  fs::create_directories(root / "scenes");
  auto write = [&](const char* file, const std::string& text) {
    std::ofstream(root / file) << text;
  };
  write("build.json", R"({"scenes": ["scenes/launch.json", "scenes/game.json"]})");
  write("scenes/launch.json", R"({"objects": []})");
  write("scenes/game.json", R"({"objects": [{"name": "Managers", "children": [{"name": "Game",
      "components": [{"type": "GameManager", "fields": {"levels":
      ["levels/good.json", "levels/nobuilder.json", "levels/flat.json"]}}]}]}]})");
  const std::string builder = R"({"type": "LevelBuilder", "fields": {"recommendedMoves": 2}})";
  write("levels/good.json", R"({"root": {"name": "L", "components": [)" + builder + "]}}");
  write("levels/nobuilder.json", R"({"root": {"name": "L"}})");
  write("levels/flat.json", R"({"root": {"name": "L", "transform": {"scale": [1, 0, 1]},
      "children": [{"name": "Board", "components": [)" +
                                builder + "]}]}}");
  engine::content::Content c;
  c.SetRoot(root.string());
  std::vector<std::string> faults = tintbox::CheckPlayable(c);
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_NE(faults[0].find("levels/nobuilder.json: /root: no LevelBuilder"), std::string::npos)
      << faults[0];
  EXPECT_NE(faults[0].find("scenes/game.json: /objects/0/children/0/components/0/fields/levels/1"),
            std::string::npos)
      << faults[0];
  EXPECT_NE(faults[1].find("levels/flat.json"), std::string::npos) << faults[1];
  EXPECT_NE(faults[1].find("scale of 0"), std::string::npos) << faults[1];

  // A jump of a day, in the pieces' shared asset.
  fs::create_directories(root / "config");
  write("config/slow.json", R"({"asset": "ItemConfig", "fields": {"maxJumpDuration": 86400}})");
  std::string assetError;
  EXPECT_EQ(c.Asset<ItemConfig>("config/slow.json", assetError), nullptr);
  EXPECT_NE(assetError.find("config/slow.json: /fields/maxJumpDuration: a time of 86400"),
            std::string::npos)
      << assetError;

  write("build.json", R"({"scenes": ["scenes/launch.json"]})");
  faults = tintbox::CheckPlayable(c);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("build.json: /scenes: only a launch scene"), std::string::npos);
  // An empty list does not even read as a build list.
  write("build.json", R"({"scenes": []})");
  std::vector<engine::BuildEntry> list;
  std::string error;
  EXPECT_FALSE(c.LoadBuildList(list, error));
  EXPECT_NE(error.find("build.json: /scenes: the build list names no scene"), std::string::npos)
      << error;
  fs::remove_all(root);
}

}  // namespace
