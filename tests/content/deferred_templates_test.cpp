// Templates a scene names are read when first instantiated: the scene load only checks that the
// file is there; errors in the file still name it and its JSON path, when it is used or checked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "TestTypes.h"
#include "engine/content/Check.h"
#include "engine/core/Engine.h"

using namespace engine;
using namespace engine::content;
using ctest::Holder;

namespace {

class DeferredTemplates : public ::testing::Test {
 protected:
  void SetUp() override {
    ctest::RegisterTestTypes();
    content.SetRoot(ctest::LoaderRoot());
    SetLogListener([this](bool, const std::string& line) { log.push_back(line); });
  }
  void TearDown() override { SetLogListener(nullptr); }

  // A scene whose one object names `file` in a template field.
  bool LoadNaming(const std::string& file, Scene& scene) {
    std::string text = R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": )"
                       R"({"prefab": ")" +
                       file + R"("}}]}]})";
    return content.LoadSceneText(text, "scenes/naming.json", scene, error);
  }
  const SceneObject* Prefab(Scene& scene) {
    return scene.Find("A")->GetComponent<Holder>()->prefab;
  }

  Engine engine;
  Content content;
  std::string error;
  std::vector<std::string> log;
};

TEST_F(DeferredTemplates, AReferencedTemplateIsReadOnFirstInstantiate) {
  Scene scene("s");
  ASSERT_TRUE(LoadNaming("templates/slot.json", scene)) << error;
  EXPECT_EQ(content.TemplatesRead(), 0u);
  const SceneObject* prefab = Prefab(scene);
  ASSERT_TRUE(prefab);
  EXPECT_EQ(*content.FileOfTemplate(prefab), "templates/slot.json");

  SceneObject* copy = Instantiate(*prefab);
  ASSERT_TRUE(copy);
  EXPECT_EQ(content.TemplatesRead(), 1u);
  EXPECT_EQ(copy->name, "Slot");
  EXPECT_TRUE(copy->transform().Find("Icon"));
  // The reference was the template all along: the same object, now filled, and cached.
  EXPECT_EQ(content.Template("templates/slot.json", error), prefab);
  EXPECT_EQ(prefab->name, "Slot");
  ASSERT_TRUE(Instantiate(*prefab));
  EXPECT_EQ(content.TemplatesRead(), 1u);
  EXPECT_EQ(copy->TemplateOrigin(), prefab);
}

// A template read for a copy is let go once no copy of it is left in the live scene, and read
// again, the same, when it is wanted again; the references to it stay good throughout.
TEST_F(DeferredTemplates, ATemplateNoCopyUsesIsLetGoAndReadAgain) {
  Scene scene("s");
  ASSERT_TRUE(LoadNaming("templates/slot.json", scene)) << error;
  Scene& live = engine.ActiveScene();
  const SceneObject* prefab = Prefab(scene);
  SceneObject* copy = Instantiate(*prefab);
  ASSERT_TRUE(copy);
  EXPECT_EQ(content.ReleaseUnusedTemplates(live), 0u);  // the copy is still there
  EXPECT_TRUE(prefab->transform().Find("Icon"));

  DestroyImmediate(copy);
  EXPECT_EQ(content.ReleaseUnusedTemplates(live), 1u);
  EXPECT_FALSE(prefab->transform().Find("Icon"));
  // Let go means the memory too: a run that passes through every level keeps one placeholder
  // a level, not the lists each was once filled to.
  EXPECT_EQ(prefab->GetScene()->Objects().capacity(), 1u);
  EXPECT_EQ(prefab->transform().Children().capacity(), 0u);
  EXPECT_EQ(content.ReleaseUnusedTemplates(live), 0u);

  SceneObject* again = Instantiate(*prefab);
  ASSERT_TRUE(again);
  EXPECT_EQ(content.TemplatesRead(), 2u);
  EXPECT_TRUE(again->transform().Find("Icon"));
  EXPECT_EQ(again->TemplateOrigin(), prefab);
  EXPECT_EQ(content.Template("templates/slot.json", error), prefab);
}

// What a live component names in a field of its own (a button it makes on demand) stays read
// across scene builds, though no copy is there; what it names only through a list (the level
// list) goes once no copy is left, or a long run would keep every level it passed through.
TEST_F(DeferredTemplates, AFieldOfALiveComponentKeepsItsTemplateAListDoesNot) {
  Scene scene("s");
  std::string text =
      R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {)"
      R"("prefab": "templates/slot.json", "picks": [{"prefab": "templates/card.json"}]}}]}]})";
  ASSERT_TRUE(content.LoadSceneText(text, "scenes/naming.json", scene, error)) << error;
  // The live scene is a copy of the file's, naming the same templates.
  Scene& live = engine.ActiveScene();
  ASSERT_TRUE(Instantiate(*scene.Find("A")));
  const Holder* holder = live.Find("A")->GetComponent<Holder>();
  ASSERT_EQ(holder->picks.size(), 1u);
  const SceneObject* own = holder->prefab;
  const SceneObject* listed = holder->picks[0].prefab;
  ASSERT_TRUE(own && listed);
  for (int level = 0; level < 3; ++level) {
    SceneObject* a = Instantiate(*own);
    SceneObject* b = Instantiate(*listed);
    ASSERT_TRUE(a && b);
    DestroyImmediate(a);
    DestroyImmediate(b);
    EXPECT_EQ(content.ReleaseUnusedTemplates(live), 1u);
    EXPECT_TRUE(own->transform().Find("Icon"));
    EXPECT_TRUE(listed->Components().empty());
  }
  // The slot once, the card at each of the three rounds.
  EXPECT_EQ(content.TemplatesRead(), 4u);
}

// A fill in play comes after the scene's load gave the parser's spare blocks back; the blocks the
// template's document used must not stay resident until the next scene.
TEST_F(DeferredTemplates, AFillInPlayKeepsNoParserBlocks) {
  Scene scene("s");
  ASSERT_TRUE(LoadNaming("templates/slot.json", scene)) << error;
  ASSERT_TRUE(Instantiate(*Prefab(scene)));
  EXPECT_EQ(content.TemplatesRead(), 1u);
  EXPECT_EQ(JsonArena::SpareBytes(), 0u);
}

TEST_F(DeferredTemplates, AMissingFileFailsTheSceneLoad) {
  Scene scene("s");
  EXPECT_FALSE(LoadNaming("templates/nowhere.json", scene));
  EXPECT_NE(error.find("templates/nowhere.json: file not found"), std::string::npos) << error;
  EXPECT_NE(error.find("scenes/naming.json: /objects/0/components/0/fields/prefab"),
            std::string::npos)
      << error;
  EXPECT_TRUE(scene.Objects().empty());
}

TEST_F(DeferredTemplates, ABrokenFileFailsWhereItIsUsedAndInTheCheck) {
  Scene scene("s");
  ASSERT_TRUE(LoadNaming("templates/broken.json", scene)) << error;
  const SceneObject* prefab = Prefab(scene);
  ASSERT_TRUE(prefab);
  EXPECT_EQ(Instantiate(*prefab), nullptr);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("templates/broken.json: /root/components/0/fields/count"),
            std::string::npos)
      << log[0];
  // Reported once; later uses fail quietly, and the placeholder stays empty.
  EXPECT_EQ(Instantiate(*prefab), nullptr);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_TRUE(prefab->Components().empty());
  EXPECT_FALSE(content.Template("templates/broken.json", error));
  EXPECT_NE(error.find("/root/components/0/fields/count"), std::string::npos) << error;
}

TEST_F(DeferredTemplates, TheContentCheckReadsEveryPlaceholder) {
  Scene scene("s");
  ASSERT_TRUE(LoadNaming("templates/window_a.json", scene)) << error;
  Scene other("o");
  ASSERT_TRUE(LoadNaming("templates/broken.json", other)) << error;
  std::vector<std::string> errors = content.LoadDeferredTemplates();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("templates/broken.json: /root/components/0/fields/count"),
            std::string::npos)
      << errors[0];
  // window_a names window_b; both are read, and point at each other.
  const SceneObject* a = Prefab(scene);
  EXPECT_EQ(a->name, "WindowA");
  const SceneObject* b = a->GetComponent<Holder>()->prefab;
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GetComponent<Holder>()->prefab, a);
}

TEST_F(DeferredTemplates, ATemplateIncludingItselfThroughAPlaceholderIsAnError) {
  // loop_a includes loop_b as an instance, which includes loop_a.
  Scene scene("s");
  ASSERT_TRUE(LoadNaming("templates/loop_a.json", scene)) << error;
  EXPECT_EQ(Instantiate(*Prefab(scene)), nullptr);
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log[0].find("includes itself"), std::string::npos) << log[0];
}

// Templates a scene names are all placeholders; one that includes the next, and so on, is held to
// the same nesting limit as templates read at once.
TEST_F(DeferredTemplates, AChainOfPlaceholdersIsHeldToTheNestingLimit) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("deferred_chain_" + std::to_string(::getpid()));
  fs::create_directories(root / "templates");
  const int kChain = 40;
  std::string objects;
  for (int i = 0; i < kChain; ++i) {
    std::ofstream(root / "templates" / ("t" + std::to_string(i) + ".json"))
        << R"({"root": {"name": "T", "children": [)"
        << (i + 1 < kChain ? R"({"template": "templates/t)" + std::to_string(i + 1) + R"(.json"})"
                           : "")
        << "]}}";
    objects += std::string(i ? "," : "") + R"({"name": "O)" + std::to_string(i) +
               R"(", "components": [{"type": "Holder", "fields": {"prefab": "templates/t)" +
               std::to_string(i) + R"(.json"}}]})";
  }
  content.SetRoot(root.string());
  Scene scene("s");
  ASSERT_TRUE(content.LoadSceneText(R"({"objects": [)" + objects + "]}", "scenes/chain.json",
                                    scene, error))
      << error;
  const SceneObject* first = scene.Find("O0")->GetComponent<Holder>()->prefab;
  ASSERT_TRUE(first);
  EXPECT_EQ(Instantiate(*first), nullptr);
  std::string all;
  for (const std::string& line : log) all += line + "\n";
  EXPECT_NE(all.find("nested deeper"), std::string::npos) << all;
  fs::remove_all(root);
}

TEST_F(DeferredTemplates, TheCheckOfAFolderReportsEachBadFileOnce) {
  std::vector<std::string> errors = CheckContent(content);
  std::string all;
  for (const std::string& e : errors) all += e + "\n";
  // The test folder's broken templates; the scene naming them and every good file pass.
  auto mentions = [&](const std::string& what) {
    int n = 0;
    for (const std::string& e : errors) n += e.find(what) != std::string::npos;
    return n;
  };
  EXPECT_EQ(mentions("broken.json: /root/components/0/fields/count"), 1) << all;
  EXPECT_GE(mentions("includes itself"), 1) << all;
  EXPECT_EQ(mentions("scenes/main.json"), 0) << all;
  EXPECT_EQ(mentions("slot.json"), 0) << all;
}

}  // namespace
