// Every kind of content error names its file and JSON path, and a failed load adds nothing.
#include <gtest/gtest.h>

#include "TestTypes.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"

using namespace engine;
using namespace engine::content;

namespace {

struct ErrorCase {
  const char* name;
  std::string text;       // scene file text, read as "scenes/e.json"
  const char* expected;   // what follows "<root>/" in the message
  const char* also = "";  // a later part of the message, when a column number sits between
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

std::string Deep(int levels) {
  std::string s =
      R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"numbers": )";
  for (int i = 0; i < levels; ++i) s += "[";
  for (int i = 0; i < levels; ++i) s += "]";
  return s + "}}]}]}";
}

// An object of many keys (comments) whose last key repeats an early one.
std::string ManyKeys() {
  std::string s = R"({"objects": [{"name": "A")";
  for (int i = 0; i < 40; ++i) s += ", \"//" + std::to_string(i) + "\": 0";
  return s + R"(, "//5": 1}]})";
}

std::string WithHolder(const std::string& fields) {
  return R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": )" + fields +
         "}]}]}";
}

std::string WithHook(const std::string& call) {
  return R"({"objects": [{"name": "A", "components": [{"type": "Target"}, {"type": "Holder", "fields": {"onFire": [)" +
         call + "]}}]}]}";
}

const ErrorCase kCases[] = {
    {"UnknownType", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
     "scenes/e.json: /objects/0/components/0/type: unknown component type \"Nope\""},
    {"UnknownField", WithHolder(R"({"count": 1, "nope": 1})"),
     "scenes/e.json: /objects/0/components/0/fields/nope: unknown field \"nope\" of Holder"},
    {"WrongValueType", WithHolder(R"({"count": "four"})"),
     "scenes/e.json: /objects/0/components/0/fields/count: expected a whole number, not a string"},
    {"WrongTypeInList", WithHolder(R"({"numbers": [1, "x"]})"),
     "scenes/e.json: /objects/0/components/0/fields/numbers/1: expected a whole number"},
    {"IntOutOfRange", WithHolder(R"({"count": 9999999999})"),
     "scenes/e.json: /objects/0/components/0/fields/count: number out of range for an int"},
    {"ArrayLength", WithHolder(R"({"weights": [1, 2]})"),
     "scenes/e.json: /objects/0/components/0/fields/weights: expected a list of exactly 3 values"},
    {"UnknownEnum", WithHolder(R"({"mood": "Sad"})"),
     "scenes/e.json: /objects/0/components/0/fields/mood: unknown Mood \"Sad\" (one of: Calm, "
     "Busy, Lost)"},
    {"UnknownEasing", WithHolder(R"({"ease": "OutWobble"})"),
     "scenes/e.json: /objects/0/components/0/fields/ease: unknown easing \"OutWobble\""},
    {"BadColour", WithHolder(R"({"tint": "#12345g"})"),
     "scenes/e.json: /objects/0/components/0/fields/tint: bad hex digit"},
    {"UnresolvedReference", WithHolder(R"({"picks": [{"object": "."}, {"object": "Box3"}]})"),
     "scenes/e.json: /objects/0/components/0/fields/picks/1/object: no object at path \"Box3\""},
    {"ReferenceAboveTheTop", WithHolder(R"({"other": "../.."})"),
     "scenes/e.json: /objects/0/components/0/fields/other: path \"../..\" goes above the top"},
    {"MissingComponentOnReference", WithHolder(R"({"target": "/A"})"),
     "scenes/e.json: /objects/0/components/0/fields/target: object at path \"/A\" has no Target"},
    {"UnknownOperation", WithHook(R"({"target": ".", "call": "Target.Nope"})"),
     "scenes/e.json: /objects/0/components/1/fields/onFire/0/call: unknown operation "
     "\"Target.Nope\""},
    {"UnknownTypeInCall", WithHook(R"({"target": ".", "call": "Nope.Ping"})"),
     "scenes/e.json: /objects/0/components/1/fields/onFire/0/call: unknown component type "
     "\"Nope\""},
    {"WrongArgumentCount", WithHook(R"({"target": ".", "call": "Target.SetInt"})"),
     "scenes/e.json: /objects/0/components/1/fields/onFire/0/call: \"Target.SetInt\" takes 1 "
     "argument(s), the hook gives 0"},
    {"WrongArgumentType", WithHook(R"({"target": ".", "call": "Target.SetInt", "args": ["x"]})"),
     "scenes/e.json: /objects/0/components/1/fields/onFire/0/args: argument 1 of "
     "\"Target.SetInt\" is an int, not a string"},
    {"HookTargetWithoutTheType",
     R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"onFire": [{"target": ".", "call": "Target.Ping"}]}}]}]})",
     "scenes/e.json: /objects/0/components/0/fields/onFire/0/target: hook target \".\" has no "
     "Target"},
    {"UnknownObjectKey", R"({"objects": [{"name": "A", "colour": 1}]})",
     "scenes/e.json: /objects/0/colour: unknown key \"colour\""},
    {"MissingName", R"({"objects": [{"tag": "x"}]})",
     "scenes/e.json: /objects/0: an object needs a \"name\""},
    {"InvalidJson", "{\"objects\": [}", "scenes/e.json: invalid JSON: line 1, column 14"},
    {"DuplicateKey", R"({"objects": [{"name": "A", "name": "B"}]})",
     "scenes/e.json: invalid JSON: line 1, column 28: duplicate key \"name\""},
    {"NestingCap", Deep(100), "scenes/e.json: invalid JSON: line 1, column ",
     ": nesting deeper than 64 levels"},
    {"DuplicateKeyInALargeObject", ManyKeys(), "scenes/e.json: invalid JSON: line 1, column ",
     ": duplicate key \"//5\""},
    {"MissingTemplateFile", R"({"objects": [{"template": "templates/none.json"}]})",
     "templates/none.json: file not found (used at "},
    {"SelfIncludingTemplate", R"({"objects": [{"template": "templates/loop_a.json"}]})",
     "templates/loop_b.json: /root/children/0/template: template includes itself: "
     "templates/loop_a.json -> templates/loop_b.json -> templates/loop_a.json"},
    {"ErrorInsideATemplate", R"({"objects": [{"template": "templates/broken.json"}]})",
     "templates/broken.json: /root/components/0/fields/count: expected a whole number"},
    {"PathLeavesTheContentFolder", WithHolder(R"({"prefab": "../../secret.json"})"),
     "scenes/e.json: /objects/0/components/0/fields/prefab: file \"../../secret.json\" leaves "
     "the content folder"},
    {"AbsolutePath", WithHolder(R"({"paint": "/etc/paint.json"})"),
     "scenes/e.json: /objects/0/components/0/fields/paint: file \"/etc/paint.json\" is an "
     "absolute path"},
    {"WrongAssetFile", WithHolder(R"({"paint": "templates/slot.json"})"),
     "templates/slot.json: /root: unknown key \"root\" in an asset file"},
    {"OverrideOfAMissingComponent",
     R"({"objects": [{"template": "templates/slot.json", "overrides": {"Icon#Holder": {"count": 1}}}]})",
     "scenes/e.json: /objects/0/overrides/Icon#Holder: the instance has no Holder on \"Icon\""},
    {"OverrideOfAMissingChild",
     R"({"objects": [{"template": "templates/slot.json", "overrides": {"Nope#Target": {"value": 1}}}]})",
     "scenes/e.json: /objects/0/overrides/Nope#Target: no object at path \"Nope\""},
    {"OverrideOfAnUnknownField",
     R"({"objects": [{"template": "templates/slot.json", "overrides": {"Icon#Target": {"valu": 1}}}]})",
     "scenes/e.json: /objects/0/overrides/Icon#Target/valu: unknown field \"valu\" of Target"},
    {"FieldOverriddenTwice",
     R"({"objects": [{"template": "templates/slot.json", "overrides": {"Icon#Target": {"value": 1}, "./Icon#Target": {"value": 2}}}]})",
     "scenes/e.json: /objects/0/overrides/.~1Icon#Target/value: this field is overridden twice"},
};

class ContentErrors : public ::testing::TestWithParam<ErrorCase> {
 protected:
  void SetUp() override {
    ctest::RegisterTestTypes();
    content.SetRoot(ctest::LoaderRoot());
  }
  Engine engine;
  Content content;
};

TEST_P(ContentErrors, NameFileAndPathAndApplyNothing) {
  const ErrorCase& c = GetParam();
  Scene scene("e");
  std::string error;
  EXPECT_FALSE(content.LoadSceneText(c.text, "scenes/e.json", scene, error));
  std::string want = ctest::LoaderRoot() + "/" + c.expected;
  EXPECT_NE(error.find(want), std::string::npos) << "got:  " << error << "\nwant: " << want;
  EXPECT_NE(error.find(c.also), std::string::npos) << "got:  " << error << "\nalso: " << c.also;
  EXPECT_TRUE(scene.Objects().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ContentErrors, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContentErrorsMore, MissingFilesSizeCapAndEscapesAtTheTopLevel) {
  ctest::RegisterTestTypes();
  Content content;
  content.SetRoot(ctest::LoaderRoot());
  Scene scene("s");
  std::string error;
  EXPECT_FALSE(content.LoadScene("scenes/none.json", scene, error));
  EXPECT_EQ(error, ctest::LoaderRoot() + "/scenes/none.json: file not found");
  EXPECT_FALSE(content.LoadScene("../loader/scenes/main.json", scene, error));
  EXPECT_NE(error.find("leaves the content folder"), std::string::npos) << error;
  EXPECT_FALSE(content.Template("/tmp/x.json", error));
  EXPECT_NE(error.find("absolute path"), std::string::npos) << error;

  JsonLimits small;
  small.maxBytes = 64;
  content.SetLimits(small);
  EXPECT_FALSE(content.LoadScene("scenes/main.json", scene, error));
  EXPECT_NE(error.find("scenes/main.json: file is "), std::string::npos) << error;
  EXPECT_NE(error.find("more than the limit of 64"), std::string::npos) << error;
  EXPECT_TRUE(scene.Objects().empty());
}

TEST(ContentErrorsMore, AFailedLoadKeepsNoTemplateItCached) {
  ctest::RegisterTestTypes();
  Content content;
  content.SetRoot(ctest::LoaderRoot());
  Scene scene("s");
  std::string error;
  const char* text =
      R"({"objects": [{"template": "templates/window_a.json"}, {"name": "B", "bad": 1}]})";
  EXPECT_FALSE(content.LoadSceneText(text, "scenes/e.json", scene, error));
  EXPECT_TRUE(scene.Objects().empty());
  const SceneObject* a = content.Template("templates/window_a.json", error);
  ASSERT_TRUE(a) << error;
  EXPECT_EQ(*content.FileOfTemplate(a), "templates/window_a.json");
}

// A mesh or sprite the renderer does not know would show as nothing or as a plain box: the loader
// names the file, the field and the names it knows.
TEST(ContentErrorsMore, UnknownMeshAndSpriteNamesAreErrorsAtTheirField) {
  RegisterEngineTypes();
  Content content;
  content.SetRoot(ctest::LoaderRoot());
  struct Case {
    const char* component;
    const char* fields;
    const char* says;
  };
  const Case cases[] = {
      {"MeshRenderer", R"({"mesh": "Star"})",
       "/objects/0/components/0/fields/mesh: unknown mesh \"Star\" (the meshes: RoundedBox, "},
      {"Image", R"({"shape": "Sprite", "sprite": "sun"})",
       "/objects/0/components/0/fields/sprite: unknown sprite \"sun\" (the sprites: star, "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    Scene scene("s");
    std::string error;
    const std::string text = std::string(R"({"objects": [{"name": "A", "components": [{"type": ")") +
                             c.component + R"(", "fields": )" + c.fields + "}]}]}";
    EXPECT_FALSE(content.LoadSceneText(text, "scenes/e.json", scene, error));
    EXPECT_NE(error.find("scenes/e.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  Scene scene("s");
  std::string error;
  EXPECT_TRUE(content.LoadSceneText(
      R"({"objects": [{"name": "A", "components": [{"type": "Image", "fields": {"sprite": "symbol.moon"}}]}]})",
      "scenes/e.json", scene, error))
      << error;
}

TEST(ContentErrorsMore, BuildListErrors) {
  Content content;
  content.SetRoot(ctest::LoaderRoot());
  std::vector<BuildEntry> list;
  std::string error;
  EXPECT_FALSE(content.LoadBuildList("scenes/main.json", list, error));
  EXPECT_NE(error.find("scenes/main.json: a build list is"), std::string::npos) << error;
  EXPECT_TRUE(list.empty());
}

}  // namespace
