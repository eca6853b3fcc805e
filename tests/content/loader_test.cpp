// Loading scenes, templates, instances and assets; references, hooks, the writer's round trip.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestTypes.h"
#include "engine/content/Registry.h"
#include "engine/content/Writer.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

using namespace engine;
using namespace engine::content;
using ctest::Holder;
using ctest::Target;

namespace {

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctest::RegisterTestTypes();
    content.SetRoot(ctest::LoaderRoot());
  }

  SceneObject* Find(Scene& s, const std::string& path) { return s.Find(path); }

  std::string Written(const Scene& s) {
    Json doc;
    std::string err;
    EXPECT_TRUE(SceneToJson(s, doc, err, content)) << err;
    return DumpJson(doc);
  }

  Engine engine;
  Content content;
  std::string error;
};

TEST_F(ContentTest, LoadsEveryFieldKind) {
  Scene scene("main");
  ASSERT_TRUE(content.LoadScene("scenes/main.json", scene, error)) << error;
  SceneObject* board = scene.Find("Board");
  SceneObject* managers = scene.Find("Managers");
  ASSERT_TRUE(board && managers);
  EXPECT_EQ(managers->tag, "GameController");
  EXPECT_EQ(board->transform().localPosition, glm::vec3(1, 2, 3));
  EXPECT_EQ(board->transform().localScale, glm::vec3(2));
  EXPECT_NEAR(board->transform().LocalEulerAngles().y, 90.0f, 1e-3f);

  auto* h = board->GetComponent<Holder>();
  ASSERT_TRUE(h);
  EXPECT_EQ(h->count, 4);
  EXPECT_EQ(h->speed, 2.5f);
  EXPECT_TRUE(h->on);
  EXPECT_EQ(h->label, "board");
  EXPECT_EQ(h->size, glm::vec2(10, 20));
  EXPECT_EQ(h->offset, glm::vec3(0.5f, -1, 2));
  EXPECT_EQ(h->box, glm::vec4(1, 2, 3, 4));
  EXPECT_EQ(h->cell, glm::ivec2(3, -2));
  EXPECT_NEAR(QuatToEuler(h->turn).z, 45.0f, 1e-3f);
  EXPECT_EQ(h->tint, (Color{1.0f, 128 / 255.0f, 0.0f, 1.0f}));
  EXPECT_EQ(h->ease, Ease::InOutBounce);
  EXPECT_EQ(h->mood, ctest::Mood::Busy);
  EXPECT_EQ(h->numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(h->weights, (std::array<float, 3>{0.25f, 0.5f, 0.25f}));
  EXPECT_EQ(h->flags, (std::vector<bool>{true, false, true}));
  ASSERT_EQ(h->points.size(), 2u);
  EXPECT_EQ(h->other, managers);
  EXPECT_EQ(h->target, managers->GetComponent<Target>());
  EXPECT_EQ(h->anchor, &scene.Find("Board/Row/Cell")->transform());
  EXPECT_FALSE(scene.Find("Board/Row/Cell")->ActiveSelf());
  const SceneObject* slot = content.Template("templates/slot.json", error);
  EXPECT_EQ(h->prefab, slot);
  EXPECT_EQ(h->pick.key, "first");
  EXPECT_EQ(h->pick.object, scene.Find("Board/Row"));
  EXPECT_EQ(h->pick.prefab, slot);
  ASSERT_EQ(h->picks.size(), 2u);
  EXPECT_EQ(h->picks[0].object, board);
  EXPECT_EQ(h->picks[1].count, 5);
  EXPECT_EQ(h->targets, (std::vector<Target*>{managers->GetComponent<Target>(),
                                              managers->GetComponent<Target>()}));
  ASSERT_TRUE(h->paint);
  EXPECT_FLOAT_EQ(h->paint->color.r, 0.1f);
  ASSERT_TRUE(h->paint->fallback);
  EXPECT_EQ(h->paint->fallback->gloss, 0.5f);
  // Shared: the same file gives the same asset.
  EXPECT_EQ(h->paint->fallback, content.Asset<ctest::Paint>("paints/red.json", error));
  // A dormant scene runs nothing.
  EXPECT_FALSE(h->Awoken());
}

TEST_F(ContentTest, InstanceOverridesChangeTheCopyOnly) {
  Scene scene("main");
  ASSERT_TRUE(content.LoadScene("scenes/main.json", scene, error)) << error;
  SceneObject* s1 = scene.Find("Board/Slot1");
  SceneObject* s2 = scene.Find("Board/Slot2");
  ASSERT_TRUE(s1 && s2);
  EXPECT_EQ(s1->transform().localPosition, glm::vec3(5, 0, 0));
  EXPECT_EQ(s1->transform().Find("Icon")->Owner()->GetComponent<Target>()->value, 42);
  EXPECT_FALSE(s1->transform().Find("Icon")->Owner()->ActiveSelf());
  auto* label1 = s1->transform().Find("Label")->Owner()->GetComponent<Holder>();
  EXPECT_EQ(label1->label, "overridden");
  EXPECT_EQ(label1->other, scene.Find("Board/Row"));
  EXPECT_FALSE(label1->enabled());  // the template's enabled flag is kept

  // The second copy and the cached template keep the template's values.
  EXPECT_EQ(s2->transform().Find("Icon")->Owner()->GetComponent<Target>()->value, 9);
  EXPECT_EQ(s2->transform().Find("Label")->Owner()->GetComponent<Holder>()->label, "slot label");
  const SceneObject* slot = content.Template("templates/slot.json", error);
  EXPECT_EQ(slot->transform().Find("Icon")->Owner()->GetComponent<Target>()->value, 9);
  EXPECT_EQ(slot->GetScene()->IsLive(), false);
}

// Every reference inside a copy of a template points into that copy: copies made while loading a
// scene and copies instantiated at run time.
TEST_F(ContentTest, ReferencesInsideCopiesPointIntoEachCopy) {
  auto check = [](SceneObject* root) {
    SceneObject* icon = root->transform().Find("Icon")->Owner();
    SceneObject* labelObj = root->transform().Find("Label")->Owner();
    auto* label = labelObj->GetComponent<Holder>();
    auto* top = root->GetComponent<Holder>();
    EXPECT_EQ(top->target, icon->GetComponent<Target>());
    EXPECT_EQ(top->anchor, &labelObj->transform());
    EXPECT_EQ(label->target, icon->GetComponent<Target>());
    ASSERT_EQ(label->targets.size(), 2u);
    EXPECT_EQ(label->targets[1], icon->GetComponent<Target>());
    ASSERT_EQ(label->picks.size(), 1u);
    EXPECT_EQ(label->picks[0].object, root);  // inside a record in a list
    ASSERT_EQ(label->onFire.Count(), 1u);
    EXPECT_EQ(label->onFire.calls[0].target, icon);
  };
  Scene scene("main");
  ASSERT_TRUE(content.LoadScene("scenes/main.json", scene, error)) << error;
  check(scene.Find("Board/Slot1"));
  check(scene.Find("Board/Slot2"));

  SceneObject* a = content.Instantiate("templates/slot.json", nullptr, error);
  SceneObject* b = content.Instantiate("templates/slot.json", nullptr, error);
  ASSERT_TRUE(a && b) << error;
  EXPECT_NE(a, b);
  check(a);
  check(b);
  EXPECT_TRUE(a->GetScene()->IsLive());
  EXPECT_TRUE(a->GetComponent<Holder>()->Awoken());
  // Raising a copy's hook calls that copy's icon.
  a->transform().Find("Label")->Owner()->GetComponent<Holder>()->onFire.Invoke();
  EXPECT_EQ(a->transform().Find("Icon")->Owner()->GetComponent<Target>()->calls,
            (std::vector<std::string>{"SetInt 3"}));
  EXPECT_TRUE(b->transform().Find("Icon")->Owner()->GetComponent<Target>()->calls.empty());
}

TEST_F(ContentTest, HooksCallOperationsWithTheirArgumentsInOrder) {
  Scene scene("main");
  ASSERT_TRUE(content.LoadScene("scenes/main.json", scene, error)) << error;
  auto* h = scene.Find("Board")->GetComponent<Holder>();
  auto* t = scene.Find("Managers")->GetComponent<Target>();
  h->onFire.Invoke();
  EXPECT_EQ(t->calls, (std::vector<std::string>{"Ping", "SetFloat 2.000000", "Pair 7 seven"}));
  // An empty hook does nothing; a destroyed target is skipped without a crash.
  EventHook empty;
  empty.Invoke();
  HookCall gone;
  gone.operation = "Target.Ping";
  InvokeHookCall(gone);
  EXPECT_EQ(t->calls.size(), 3u);
}

TEST_F(ContentTest, HookLiteralsOfEveryKind) {
  const char* text = R"({"objects": [{"name": "T", "components": [{"type": "Target"},
      {"type": "Holder", "fields": {"onFire": [
        {"target": ".", "call": "Target.SetFlag", "args": [true]},
        {"target": ".", "call": "Target.SetInt", "args": [-4]},
        {"target": ".", "call": "Target.SetFloat", "args": [0.5]},
        {"target": ".", "call": "Target.Say", "args": ["hi there"]}]}}]}]})";
  Scene scene("s");
  ASSERT_TRUE(content.LoadSceneText(text, "scenes/t.json", scene, error)) << error;
  scene.Find("T")->GetComponent<Holder>()->onFire.Invoke();
  EXPECT_EQ(
      scene.Find("T")->GetComponent<Target>()->calls,
      (std::vector<std::string>{"SetFlag true", "SetInt -4", "SetFloat 0.500000", "Say hi there"}));
}

TEST_F(ContentTest, RoundTripGivesTheSameObjects) {
  Scene scene("main");
  ASSERT_TRUE(content.LoadScene("scenes/main.json", scene, error)) << error;
  std::string first = Written(scene);
  Scene again("again");
  ASSERT_TRUE(content.LoadSceneText(first, "scenes/main.json", again, error)) << error << first;
  EXPECT_EQ(Written(again), first);
  // Spot checks on the objects read back from the written text.
  auto* h = again.Find("Board")->GetComponent<Holder>();
  EXPECT_EQ(h->turn, scene.Find("Board")->GetComponent<Holder>()->turn);
  EXPECT_EQ(h->anchor, &again.Find("Board/Row/Cell")->transform());
  EXPECT_EQ(h->paint, scene.Find("Board")->GetComponent<Holder>()->paint);
  EXPECT_EQ(h->onFire.calls[2].args[1].s, "seven");
  EXPECT_EQ(again.Find("Board/Slot1/Label")->GetComponent<Holder>()->other,
            again.Find("Board/Row"));
}

TEST_F(ContentTest, TreesBuiltInCodeRoundTrip) {
  Scene scene("code");
  SceneObject* root = scene.Create("Level");
  SceneObject* a = scene.Create("Piece", &root->transform());
  SceneObject* b = scene.Create("Piece", &root->transform());  // same name: written as Piece[1]
  SceneObject* odd = scene.Create("..", &root->transform());
  b->transform().localRotation = glm::quat(0.1f, 0.2f, 0.3f, 0.9f);  // not from Euler angles
  a->transform().localScale = glm::vec3(1, 2, 3);
  auto* h = root->AddComponent<Holder>();
  b->AddComponent<Target>();
  h->other = b;
  h->anchor = &odd->transform();
  h->target = b->GetComponent<Target>();
  h->tint = Color{0.3f, 0.123456f, 1.0f, 0.5f};
  h->speed = 0.1f;
  h->picks = {ctest::Pick{"k", 1, a, nullptr}};
  HookCall call;
  call.target = b;
  call.operation = "Target.Say";
  call.args.resize(1);
  call.args[0].kind = HookArg::Kind::String;
  call.args[0].s = "quote \" and \\ and \n";
  h->onFire.calls.push_back(call);
  h->onFire.AddListener([] {});  // code listeners are not content: left out

  Json doc;
  ASSERT_TRUE(TemplateToJson(*root, doc, error, content)) << error;
  std::string text = DumpJson(doc);
  Scene back("back");
  SceneObject* r2 = content.LoadTemplateText(text, "levels/code.json", back, error);
  ASSERT_TRUE(r2) << error << text;
  Json doc2;
  ASSERT_TRUE(TemplateToJson(*r2, doc2, error, content));
  EXPECT_EQ(DumpJson(doc2), text);
  auto* h2 = r2->GetComponent<Holder>();
  SceneObject* b2 = r2->transform().Child(1)->Owner();
  EXPECT_EQ(h2->other, b2);
  EXPECT_EQ(h2->target, b2->GetComponent<Target>());
  EXPECT_EQ(h2->anchor, r2->transform().Child(2));
  EXPECT_EQ(b2->transform().localRotation, b->transform().localRotation);
  EXPECT_EQ(h2->tint, h->tint);
  EXPECT_EQ(h2->speed, 0.1f);
  EXPECT_EQ(h2->picks[0].object, r2->transform().Child(0)->Owner());
  ASSERT_EQ(h2->onFire.Count(), 1u);
  EXPECT_EQ(h2->onFire.calls[0].args[0].s, call.args[0].s);
}

TEST_F(ContentTest, WriterRefusesReferencesItCannotName) {
  Scene scene("code");
  SceneObject* root = scene.Create("Root");
  SceneObject* outside = scene.Create("Outside");
  root->AddComponent<Holder>()->other = outside;
  Json doc;
  EXPECT_FALSE(TemplateToJson(*root, doc, error, content));
  EXPECT_NE(error.find("Outside"), std::string::npos) << error;
}

TEST_F(ContentTest, TemplatesMayNameEachOther) {
  const SceneObject* a = content.Template("templates/window_a.json", error);
  ASSERT_TRUE(a) << error;
  const SceneObject* b = a->GetComponent<Holder>()->prefab;
  ASSERT_TRUE(b);
  EXPECT_EQ(b->name, "WindowB");
  EXPECT_EQ(b->GetComponent<Holder>()->prefab, a);
  EXPECT_EQ(*content.FileOfTemplate(b), "templates/window_b.json");
}

TEST_F(ContentTest, BuildListScenesLoadThroughTheEngine) {
  std::vector<BuildEntry> list;
  ASSERT_TRUE(content.LoadBuildList(list, error)) << error;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "Main");
  EXPECT_EQ(list[1].name, "small");
  engine.Scenes().SetBuildList(std::move(list));
  ASSERT_TRUE(engine.LoadSceneNow(1));
  SceneObject* only = engine.ActiveScene().Find("Only");
  ASSERT_TRUE(only);
  EXPECT_EQ(only->GetComponent<Target>()->value, 7);
  EXPECT_TRUE(only->GetComponent<Target>()->Awoken());
  ASSERT_TRUE(engine.LoadSceneNow(0));
  EXPECT_TRUE(engine.ActiveScene().Find("Board/Slot1"));
}

// A build-list scene is read once and copied at each load: every reference and hook of the new
// scene points into that scene, across its roots, and nothing of the one before stays reachable.
TEST_F(ContentTest, ABuildListSceneLoadedAgainReferencesOnlyItself) {
  std::vector<BuildEntry> list;
  ASSERT_TRUE(content.LoadBuildList(list, error)) << error;
  engine.Scenes().SetBuildList(std::move(list));
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    ASSERT_TRUE(engine.LoadSceneNow(0));
    Scene& live = engine.ActiveScene();
    SceneObject* managers = live.Find("Managers");
    SceneObject* board = live.Find("Board");
    ASSERT_TRUE(managers && board);
    auto* h = board->GetComponent<Holder>();
    EXPECT_EQ(h->other, managers);
    EXPECT_EQ(h->target, managers->GetComponent<Target>());
    EXPECT_EQ(h->anchor, board->transform().Find("Row/Cell"));
    ASSERT_FALSE(h->onFire.calls.empty());
    EXPECT_EQ(h->onFire.calls.front().target, managers);
    EXPECT_TRUE(h->Awoken());
    EXPECT_EQ(h->count, 4);
    EXPECT_EQ(board->transform().localScale, glm::vec3(2.0f));
  }
}

TEST_F(ContentTest, WriteTemplateKeepsABackupAndReplacesAtomically) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("content_write_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  std::string file = (dir / "levels" / "one.json").string();
  Scene scene("code");
  SceneObject* root = scene.Create("Level");
  root->AddComponent<Target>()->value = 1;
  ASSERT_TRUE(WriteTemplate(*root, file, error, content)) << error;
  EXPECT_FALSE(fs::exists(file + ".bak"));
  root->GetComponent<Target>()->value = 2;
  ASSERT_TRUE(WriteTemplate(*root, file, error, content)) << error;
  EXPECT_FALSE(fs::exists(file + ".tmp"));
  ASSERT_TRUE(fs::exists(file + ".bak"));

  Content other;
  other.SetRoot(dir.string());
  Scene back("back");
  SceneObject* now = other.LoadTemplateInto("levels/one.json", back, error);
  ASSERT_TRUE(now) << error;
  EXPECT_EQ(now->GetComponent<Target>()->value, 2);
  fs::copy_file(file + ".bak", dir / "levels" / "old.json");
  SceneObject* old = other.LoadTemplateInto("levels/old.json", back, error);
  ASSERT_TRUE(old) << error;
  EXPECT_EQ(old->GetComponent<Target>()->value, 1);
  // A file made again from others keeps no backup, and leaves the one there alone.
  std::string made = (dir / "levels" / "made.json").string();
  ASSERT_TRUE(WriteTemplate(*root, made, error, content, false)) << error;
  ASSERT_TRUE(WriteTemplate(*root, made, error, content, false)) << error;
  EXPECT_FALSE(fs::exists(made + ".bak"));
  auto text = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string backup = text(file + ".bak");  // the first write's (value 1)
  ASSERT_TRUE(WriteTemplate(*root, file, error, content, false)) << error;
  EXPECT_EQ(text(file + ".bak"), backup);
  fs::remove_all(dir);
}

// Links planted where the writer puts its temporary and its backup are replaced, never followed:
// what they point at, outside the content folder, is left as it was.
TEST_F(ContentTest, WriteTemplateNeverFollowsLinksAtItsTemporaryOrBackup) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("content_links_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "levels");
  const fs::path outside = dir / "outside.txt";
  std::ofstream(outside) << "precious";
  const std::string file = (dir / "levels" / "one.json").string();
  Scene scene("code");
  SceneObject* root = scene.Create("Level");
  root->AddComponent<Target>()->value = 1;
  ASSERT_TRUE(WriteTemplate(*root, file, error, content)) << error;
  fs::create_symlink(outside, file + ".tmp");
  fs::create_symlink(outside, file + ".bak");
  root->GetComponent<Target>()->value = 2;
  ASSERT_TRUE(WriteTemplate(*root, file, error, content)) << error;
  std::ifstream in(outside);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file + ".bak")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(file + ".tmp")));
  Content other;
  other.SetRoot(dir.string());
  Scene back("back");
  SceneObject* now = other.LoadTemplateInto("levels/one.json", back, error);
  ASSERT_TRUE(now) << error;
  EXPECT_EQ(now->GetComponent<Target>()->value, 2);
  fs::remove_all(dir);
}

TEST_F(ContentTest, StandaloneTemplateLoadIsAFreshCopy) {
  Scene editing("editor");
  SceneObject* mine = content.LoadTemplateInto("templates/slot.json", editing, error);
  ASSERT_TRUE(mine) << error;
  const SceneObject* cached = content.Template("templates/slot.json", error);
  EXPECT_NE(mine, cached);
  EXPECT_EQ(mine->GetScene(), &editing);
  EXPECT_EQ(content.FileOfTemplate(mine), nullptr);
}

}  // namespace

namespace {

TEST_F(ContentTest, FieldsMayStandBesideTheType) {
  const char* text = R"({"objects": [{"name": "T", "components": [
      {"type": "Target", "value": 3},
      {"type": "Holder", "count": 2, "fields": {"speed": 4}}]}]})";
  Scene scene("s");
  ASSERT_TRUE(content.LoadSceneText(text, "scenes/t.json", scene, error)) << error;
  EXPECT_EQ(scene.Find("T")->GetComponent<Target>()->value, 3);
  EXPECT_EQ(scene.Find("T")->GetComponent<Holder>()->count, 2);
  EXPECT_EQ(scene.Find("T")->GetComponent<Holder>()->speed, 4.0f);
}

// The engine's own types: a button's click hook calls an operation and switches an object.
TEST_F(ContentTest, EngineTypesBindAButton) {
  RegisterEngineTypes();
  RegisterEngineTypes();  // registering twice is harmless
  const char* text = R"({"objects": [
      {"name": "Panel", "components": [{"type": "Target"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Play", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [300, 120]}},
          {"type": "Image", "fields": {"color": "#3366ffcc", "shape": "RoundedRect"}},
          {"type": "Button", "fields": {"onClick": [
            {"target": "/Panel", "call": "Target.Say", "args": ["play"]},
            {"target": "/Panel", "call": "Object.SetActive", "args": [false]}]}}]}]}]})";
  Scene scene("s");
  ASSERT_TRUE(content.LoadSceneText(text, "scenes/ui.json", scene, error)) << error;
  auto* button = scene.Find("Canvas/Play")->GetComponent<Button>();
  ASSERT_TRUE(button);
  EXPECT_EQ(scene.Find("Canvas/Play")->GetComponent<Image>()->shape, Image::Shape::RoundedRect);
  button->onClick.Invoke();
  EXPECT_EQ(scene.Find("Panel")->GetComponent<Target>()->calls,
            (std::vector<std::string>{"Say play"}));
  EXPECT_FALSE(scene.Find("Panel")->ActiveSelf());
  EXPECT_EQ(Registry::Get().FindComponent("CameraBrain")->executionOrder, 10000);
}

}  // namespace
