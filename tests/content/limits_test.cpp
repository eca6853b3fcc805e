// What one content file may make: long lists, many references, and template copies that multiply
// (a few kilobytes of nested includes) are errors naming the file and the JSON path, found before
// the memory is spent. The limits are set small here; the game's own are in JsonLimits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestTypes.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"

using namespace engine;
using namespace engine::content;

namespace {

namespace fs = std::filesystem;

class ContentLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    ctest::RegisterTestTypes();
    root_ = fs::temp_directory_path() / ("tintbox-limits-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "templates");
    content.SetRoot(root_.string());
    // Small limits, so the files that pass them stay small.
    limits.maxListEntries = 100;
    limits.maxReferences = 1000;
    limits.maxObjects = 5000;
    limits.maxInstances = 200;
    content.SetLimits(limits);
  }
  void TearDown() override { fs::remove_all(root_); }
  void Write(const std::string& file, const std::string& text) {
    std::ofstream(root_ / file) << text;
  }
  // Fails to load `text` as scenes/e.json, with `says` in the message; nothing is kept.
  void ExpectRefused(const std::string& text, const std::string& says) {
    Scene scene("e");
    std::string error;
    EXPECT_FALSE(content.LoadSceneText(text, "scenes/e.json", scene, error));
    EXPECT_NE(error.find(says), std::string::npos) << error.substr(0, 300);
    EXPECT_TRUE(scene.Objects().empty());
  }
  static std::string Repeat(const std::string& item, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += (i ? ", " : "") + item;
    return s;
  }
  fs::path root_;
  JsonLimits limits;
  Engine engine;
  Content content;
};

TEST_F(ContentLimits, AListPastItsLimit) {
  ExpectRefused(R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"numbers": [)" +
                    Repeat("1", limits.maxListEntries + 1) + "]}}]}]}",
                "scenes/e.json: /objects/0/components/0/fields/numbers: a list of 101 entries: a list holds at most 100");
}

TEST_F(ContentLimits, MoreReferencesThanAFileMayHold) {
  // Lists within their own limit, but together past the file's references.
  std::string objects;
  const size_t lists = limits.maxReferences / limits.maxListEntries + 1;
  for (size_t i = 0; i < lists; ++i)
    objects += std::string(i ? ", " : "") + R"({"name": "H)" + std::to_string(i) +
               R"(", "components": [{"type": "Target"}, {"type": "Holder", "fields": {"targets": [)" +
               Repeat("\".\"", limits.maxListEntries) + "]}}]}";
  ExpectRefused(R"({"objects": [)" + objects + "]}", "references in one file");
}

TEST_F(ContentLimits, TemplateCopiesThatMultiply) {
  // Each level includes the one below ten times: 10^k objects from a few hundred bytes a file.
  Write("templates/t0.json", R"({"root": {"name": "T"}})");
  for (int k = 1; k <= 6; ++k) {
    std::string kids = Repeat(R"({"template": "templates/t)" + std::to_string(k - 1) + R"(.json"})", 10);
    Write("templates/t" + std::to_string(k) + ".json",
          R"({"root": {"name": "T", "children": [)" + kids + "]}}");
  }
  std::string error;
  EXPECT_NE(content.Template("templates/t3.json", error), nullptr) << error;  // 1,111 objects
  EXPECT_EQ(content.Template("templates/t6.json", error), nullptr);
  EXPECT_NE(error.find("templates/t4.json: /root/children/"), std::string::npos) << error;
  EXPECT_NE(error.find("objects in one file, template copies included"), std::string::npos)
      << error;
  // Many small copies: the instances themselves are counted.
  ExpectRefused(R"({"objects": [)" +
                    Repeat(R"({"template": "templates/t0.json"})", limits.maxInstances + 1) + "]}",
                "template instances in one file");
}

}  // namespace
