// Template links on write: copies of templates are written back as instances with only what differs,
// and read back into the same objects; copies that cannot be told that way are written whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "TestTypes.h"
#include "engine/content/Writer.h"
#include "engine/core/Engine.h"

using namespace engine;
using namespace engine::content;
using ctest::Holder;
using ctest::Target;

namespace {

class LinkedWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    ctest::RegisterTestTypes();
    content.SetRoot(ctest::LoaderRoot());
  }

  std::string Text(const SceneObject& root) {
    Json doc;
    std::string err;
    EXPECT_TRUE(TemplateToJson(root, doc, err, content)) << err;
    return DumpContent(doc);
  }
  // Written, read back and written again: the two texts must be the same.
  std::string RoundTrip(const SceneObject& root, Scene& into) {
    std::string first = Text(root);
    SceneObject* back = content.LoadTemplateText(first, "templates/written.json", into, error);
    EXPECT_TRUE(back) << error << "\n" << first;
    if (!back) return first;
    EXPECT_EQ(Text(*back), first);
    return first;
  }
  static Json Parse(const std::string& text) {
    Json j;
    std::string err;
    EXPECT_TRUE(ParseJson(text, j, err)) << err;
    return j;
  }

  Engine engine;
  Content content;
  std::string error;
};

TEST_F(LinkedWriter, AnInstanceIsWrittenAsItsOverrides) {
  Scene scene("main");
  ASSERT_TRUE(content.LoadScene("scenes/main.json", scene, error)) << error;
  Json doc;
  ASSERT_TRUE(SceneToJson(scene, doc, error, content)) << error;
  const Json* board = nullptr;
  const Json& objects = *doc.Find("objects");
  for (size_t i = 0; i < objects.Size(); ++i)
    if (objects[i].Find("name") && objects[i].Find("name")->AsString() == "Board") board = &objects[i];
  ASSERT_TRUE(board);
  const Json& kids = *board->Find("children");
  ASSERT_EQ(kids.Size(), 3u);
  // As main.json says it, nothing more: the slot's own references into its tree are not overrides.
  EXPECT_EQ(DumpJsonInline(kids[1]),
            R"({"template": "templates/slot.json", "name": "Slot1", "transform": {"position": [5.0, 0.0, 0.0]}, )"
            R"("overrides": {"Icon": {"active": false}, "Icon#Target": {"value": 42}, )"
            R"("Label#Holder": {"label": "overridden", "other": "../../Row"}}})");
  EXPECT_EQ(DumpJsonInline(kids[2]), R"({"template": "templates/slot.json", "name": "Slot2"})");

  Scene again("again");
  std::string text = DumpContent(doc);
  ASSERT_TRUE(content.LoadSceneText(text, "scenes/again.json", again, error)) << error;
  ASSERT_TRUE(SceneToJson(again, doc, error, content)) << error;
  EXPECT_EQ(DumpContent(doc), text);
  SceneObject* slot1 = again.Find("Board/Slot1");
  ASSERT_TRUE(slot1);
  EXPECT_EQ(slot1->transform().Find("Icon")->Owner()->GetComponent<Target>()->value, 42);
  EXPECT_EQ(slot1->transform().Find("Label")->Owner()->GetComponent<Holder>()->other,
            again.Find("Board/Row"));
}

TEST_F(LinkedWriter, ChangesMadeInCodeBecomeOverridesAndAdditions) {
  const SceneObject* tmpl = content.Template("templates/slot.json", error);
  ASSERT_TRUE(tmpl) << error;
  Scene editing("editing");
  SceneObject* level = editing.Create("Level");
  SceneObject* copy = Engine::InstantiateInto(editing, *tmpl, &level->transform());
  copy->name = "Piece";
  copy->transform().localPosition = glm::vec3(2, 1, 0);
  SceneObject* icon = copy->transform().Find("Icon")->Owner();
  icon->GetComponent<Target>()->value = 5;
  icon->transform().localScale = glm::vec3(2);
  auto* root = copy->GetComponent<Holder>();
  root->pick.count = 3;      // a record: only the field that changed
  root->other = level;       // a reference out of the instance
  copy->AddComponent<Target>()->value = 8;
  editing.Create("Extra", &copy->transform());

  Scene back("back");
  Json j = Parse(RoundTrip(*level, back));
  const Json& piece = (*j.Find("root")->Find("children"))[0];
  EXPECT_EQ(DumpJsonInline(piece),
            R"({"template": "templates/slot.json", "name": "Piece", "transform": {"position": [2.0, 1.0, 0.0]}, )"
            R"("overrides": {"#Holder": {"other": "..", "pick": {"count": 3}}, "Icon": {"transform": {"scale": 2.0}}, )"
            R"("Icon#Target": {"value": 5}}, "components": [{"type": "Target", "fields": {"value": 8}}], )"
            R"("children": [{"name": "Extra"}]})");
}

TEST_F(LinkedWriter, RecordOverridesKeepTheTemplatesOtherFields) {
  // The template sets pick.key and pick.count; the copy changes only the count.
  const SceneObject* card = content.Template("templates/card.json", error);
  ASSERT_TRUE(card) << error;
  Scene editing("editing");
  SceneObject* copy = Engine::InstantiateInto(editing, *card, nullptr);
  EXPECT_EQ(copy->TemplateOrigin(), card);
  copy->GetComponent<Holder>()->pick.count = 0;
  Scene back("back");
  std::string text = RoundTrip(*copy, back);
  EXPECT_NE(text.find(R"("overrides": {"#Holder": {"pick": {"count": 0}}})"), std::string::npos)
      << text;
  const Holder* read = back.Roots()[0]->GetComponent<Holder>();
  EXPECT_EQ(read->pick.key, "card");
  EXPECT_EQ(read->pick.count, 0);
}

TEST_F(LinkedWriter, CopiesThatCannotBeToldAsOverridesAreWrittenWhole) {
  const SceneObject* tmpl = content.Template("templates/slot.json", error);
  ASSERT_TRUE(tmpl) << error;
  struct Case {
    const char* what;
    void (*change)(SceneObject& copy);
  } cases[] = {
      {"inner object removed",
       [](SceneObject& c) {
         c.GetComponent<Holder>()->anchor = nullptr;
         c.GetScene()->Erase(c.transform().Find("Label")->Owner());
       }},
      {"inner object renamed", [](SceneObject& c) { c.transform().Find("Icon")->Owner()->name = "X"; }},
      {"object added deep inside",
       [](SceneObject& c) { c.GetScene()->Create("Deep", c.transform().Find("Label")); }},
      {"component disabled", [](SceneObject& c) { c.Components()[0]->SetEnabled(false); }},
  };
  for (const Case& k : cases) {
    Scene editing("editing");
    SceneObject* level = editing.Create("Level");
    SceneObject* copy = Engine::InstantiateInto(editing, *tmpl, &level->transform());
    k.change(*copy);
    Scene back("back");
    std::string text = RoundTrip(*level, back);
    EXPECT_EQ(text.find("\"template\""), std::string::npos) << k.what << "\n" << text;
  }
}

TEST_F(LinkedWriter, ACopyOfTheFileBeingWrittenIsWrittenWhole) {
  const SceneObject* tmpl = content.Template("templates/slot.json", error);
  ASSERT_TRUE(tmpl) << error;
  Scene editing("editing");
  SceneObject* copy = Engine::InstantiateInto(editing, *tmpl, nullptr);
  std::string self = "templates/slot.json";
  Json doc;
  ASSERT_TRUE(TemplateToJson(*copy, doc, error, content, &self)) << error;
  EXPECT_EQ(doc.Find("root")->Find("template"), nullptr);
  ASSERT_TRUE(TemplateToJson(*copy, doc, error, content)) << error;
  ASSERT_TRUE(doc.Find("root")->Find("template"));
  EXPECT_EQ(ContentNameOf(content.Root() + "/templates/./slot.json", content), self);
  EXPECT_EQ(ContentNameOf("/elsewhere/slot.json", content), "");
  // Reached through a link to the folder, the file is still the one being written.
  namespace fs = std::filesystem;
  const fs::path link = fs::temp_directory_path() / ("content-link-" + std::to_string(::getpid()));
  fs::remove(link);
  fs::create_directory_symlink(fs::absolute(content.Root()), link);
  EXPECT_EQ(ContentNameOf((link / "templates/slot.json").string(), content), self);
  fs::remove(link);
}

TEST_F(LinkedWriter, AnExpandedCopyIsRelinkedWhenItHasTheTemplatesShape) {
  const SceneObject* tmpl = content.Template("templates/slot.json", error);
  ASSERT_TRUE(tmpl) << error;
  // Written whole (no link), read back as plain objects, as files written before links were kept.
  Scene editing("editing");
  SceneObject* level = editing.Create("Level");
  SceneObject* copy = Engine::InstantiateInto(editing, *tmpl, &level->transform());
  copy->transform().Find("Icon")->Owner()->GetComponent<Target>()->value = 6;
  copy->SetTemplateOrigin(nullptr);
  for (Transform* t : copy->transform().Children()) t->Owner()->SetTemplateOrigin(nullptr);
  Scene plain("plain");
  SceneObject* read = content.LoadTemplateText(Text(*level), "templates/old.json", plain, error);
  ASSERT_TRUE(read) << error;
  SceneObject* piece = read->transform().Children()[0]->Owner();
  EXPECT_FALSE(piece->TemplateOrigin());
  EXPECT_FALSE(LinkToTemplate(*read, *tmpl));  // the level is not shaped like a slot
  ASSERT_TRUE(LinkToTemplate(*piece, *tmpl));
  Scene back("back");
  std::string text = RoundTrip(*read, back);
  EXPECT_NE(text.find(R"({"template": "templates/slot.json", "overrides": {"Icon#Target": {"value": 6}}})"),
            std::string::npos)
      << text;
}

}  // namespace
