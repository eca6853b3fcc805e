// Fields the registry marks required: content that leaves one empty fails to load, with the file,
// the field's JSON path and what it is for.
#include <gtest/gtest.h>

#include <string>

#include "TestPaths.h"
#include "TestTypes.h"
#include "engine/content/Content.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "game/registry.h"

namespace {

TEST(RequiredFields, UpgradesWithoutTheirButtonTemplateAreAContentError) {
  engine::content::RegisterEngineTypes();
  RegisterGame();
  const engine::content::TypeInfo* type =
      engine::content::Registry::Get().FindComponent("IncrementManager");
  ASSERT_NE(type, nullptr);
  ASSERT_NE(type->FindField("buttonTemplate"), nullptr);
  EXPECT_TRUE(type->FindField("buttonTemplate")->required);

  engine::Engine engine;
  engine::content::Content content;
  content.SetRoot(ctest::LoaderRoot());
  engine::Scene scene("s");
  std::string error;
  EXPECT_FALSE(content.LoadSceneText(
      R"({"objects": [{"name": "M", "components": [{"type": "IncrementManager", "fields": {"data": [{"Key": "speed"}]}}]}]})",
      "scenes/e.json", scene, error));
  EXPECT_NE(error.find("scenes/e.json: /objects/0/components/0/fields/buttonTemplate: required: "
                       "the upgrade buttons are copies of it"),
            std::string::npos)
      << error;
  EXPECT_TRUE(scene.Objects().empty());
}

}  // namespace
