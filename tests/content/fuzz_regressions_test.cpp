// Replays the inputs the content fuzzer once broke (tests/content/fuzz-regressions/), and a few
// hostile shapes written by hand: each must be rejected cleanly or round-trip.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestPaths.h"
#include "../../fuzz/RoundTrip.h"
#include "TestTypes.h"
#include "engine/content/Registry.h"

namespace {

class FuzzReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::content::RegisterEngineTypes();
    ctest::RegisterTestTypes();
    content.SetRoot(std::string(TINTBOX_TEST_CONTENT) + "/fuzz-root");
  }
  void Check(const std::string& label, const std::string& text) {
    std::string why;
    auto outcome = content_fuzz::CheckText(content, text, why);
    EXPECT_NE(outcome, content_fuzz::Outcome::Broken) << label << ": " << why;
  }
  engine::content::Content content;
};

TEST_F(FuzzReplay, FoundInputs) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(TINTBOX_TEST_CONTENT) / "fuzz-regressions";
  if (!fs::exists(dir)) GTEST_SKIP() << "no regression inputs";
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    Check(entry.path().filename().string(), ss.str());
  }
}

TEST_F(FuzzReplay, HostileShapes) {
  std::string deepObjects = "{\"objects\": [";
  for (int i = 0; i < 30; ++i) deepObjects += "{\"name\": \"n\", \"children\": [";
  for (int i = 0; i < 30; ++i) deepObjects += "]}";
  deepObjects += "]}";
  std::string deepLists(100000, '[');
  const std::string cases[] = {
      "",
      "\xEF\xBB\xBF{\"objects\": []}",
      "{\"objects\": [{\"name\": \"\\ud800\"}]}",
      "{\"objects\": [{\"name\": \"\xff\"}]}",
      "{\"objects\": [{\"name\": \"a\", \"transform\": {\"position\": [1e400, 0, 0]}}]}",
      "{\"objects\": [{\"name\": \"a\", \"transform\": {\"rotation\": [0, 0, 0, 0]}}]}",
      "{\"objects\": [{\"name\": \".\"}, {\"name\": \"..\"}, {\"name\": \"\"}, {\"name\": "
      "\"x[0]\"}]}",
      deepObjects,
      deepLists,
      "{\"root\": {\"template\": \"templates/t.json\", \"overrides\": {\"Child#Holder\": "
      "{\"target\": null, \"picks\": [{\"object\": \"/T\"}]}}}}",
      "{\"objects\": [{\"name\": \"a\", \"components\": [{\"type\": \"Holder\", \"fields\": "
      "{\"other\": \".\", \"turn\": [1e-45, 0, 0, 1]}}]}]}",
  };
  for (const std::string& c : cases) Check(c.substr(0, 60), c);
}

}  // namespace
