// The shipped colours stay apart for normal vision and the three common colour-vision
// deficiencies: every pair, since any two colours may share a board.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "ColourVision.h"
#include "JsonView.h"

namespace {

using namespace tintbox::testing::vision;

struct Swatch {
  std::string name;
  Vec3 colour;
};

struct Closest {
  double distance = 1e9;
  std::string first, second;
};

Closest ClosestPair(const std::vector<Swatch>& swatches, const Matrix* simulation) {
  Closest closest;
  for (std::size_t i = 0; i < swatches.size(); ++i) {
    for (std::size_t j = i + 1; j < swatches.size(); ++j) {
      const double d =
          Distance(Lab(swatches[i].colour, simulation), Lab(swatches[j].colour, simulation));
      if (d < closest.distance) closest = {d, swatches[i].name, swatches[j].name};
    }
  }
  return closest;
}

Vec3 FromHex(unsigned rgb) {
  return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0};
}

}  // namespace

// The method reproduces the published scores of the Okabe-Ito palette.
TEST(Palette, MethodReproducesTheReferencePalette) {
  std::vector<Swatch> okabeIto;
  for (unsigned hex :
       {0xE69F00u, 0x56B4E9u, 0x009E73u, 0xF0E442u, 0x0072B2u, 0xD55E00u, 0xCC79A7u, 0x000000u})
    okabeIto.push_back({std::to_string(hex), FromHex(hex)});
  EXPECT_NEAR(ClosestPair(okabeIto, nullptr).distance, 26.4, 0.05);
  EXPECT_NEAR(ClosestPair(okabeIto, &kProtan).distance, 20.7, 0.05);
  EXPECT_NEAR(ClosestPair(okabeIto, &kDeutan).distance, 17.0, 0.05);
  EXPECT_NEAR(ClosestPair(okabeIto, &kTritan).distance, 16.1, 0.05);
}

TEST(Palette, ShippedColoursStayApartUnderEveryVision) {
  const std::filesystem::path dir = std::filesystem::path(TINTBOX_SOURCE_DIR) / "content/materials";
  std::vector<Swatch> swatches;
  std::set<std::string> symbols;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const testjson::View doc = testjson::Parse(text.str());
    ASSERT_TRUE(doc.is_object()) << entry.path();
    ASSERT_EQ(doc["asset"], "MaterialConfig") << entry.path();
    const testjson::View primary = doc["fields"]["PrimaryMaterial"];
    const testjson::View inner = doc["fields"]["InnerMaterial"];
    ASSERT_TRUE(primary["color"].is_array() && primary["color"].size() == 4) << entry.path();
    ASSERT_TRUE(inner["color"].is_array() && inner["color"].size() == 4) << entry.path();
    const std::string name = primary["name"].get<std::string>();
    EXPECT_EQ(entry.path().stem().string(), [&] {
      std::string lower = name;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return lower;
    }()) << "files are named by colour";
    EXPECT_EQ(inner["name"].get<std::string>(), name + "Inner");
    // The colour-blind mode's symbol: set, and one colour's own.
    const std::string symbol = doc["fields"]["Symbol"].get<std::string>();
    EXPECT_FALSE(symbol.empty() || symbol == "none") << entry.path() << " has no symbol";
    EXPECT_TRUE(symbols.insert(symbol).second) << entry.path() << ": " << symbol << " twice";
    swatches.push_back({name,
                        {primary["color"][0].get<double>(), primary["color"][1].get<double>(),
                         primary["color"][2].get<double>()}});
  }
  ASSERT_GE(swatches.size(), 10u);
  std::sort(swatches.begin(), swatches.end(),
            [](const Swatch& a, const Swatch& b) { return a.name < b.name; });

  struct Vision {
    const char* name;
    const Matrix* simulation;
    double least;
  } visions[] = {{"normal", nullptr, 20},
                 {"protan", &kProtan, 20},
                 {"deutan", &kDeutan, 20},
                 {"tritan", &kTritan, 10}};
  for (const Vision& v : visions) {
    const Closest c = ClosestPair(swatches, v.simulation);
    std::printf("palette %zu colours, %s: closest %.1f (%s, %s)\n", swatches.size(), v.name,
                c.distance, c.first.c_str(), c.second.c_str());
    EXPECT_GE(c.distance, v.least) << v.name << ": " << c.first << " and " << c.second;
  }

  // Every colour a level of the game's list uses is one of these, so the check above covers it.
  std::set<std::string> shipped;
  for (const Swatch& s : swatches) {
    std::string lower = s.name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    shipped.insert("materials/" + lower + ".json");
  }
  const std::filesystem::path levels =
      std::filesystem::path(TINTBOX_SOURCE_DIR) / "content/templates/levels";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(levels)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("level", 0) != 0 || entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const testjson::View doc = testjson::Parse(text.str());
    const testjson::View used = doc["root"]["components"][0]["fields"]["levelMaterials"];
    ASSERT_TRUE(used.is_array() && used.size() > 0) << name;
    for (testjson::View m : used)
      EXPECT_TRUE(shipped.count(m.get<std::string>())) << name << " uses " << m.get<std::string>();
    ++files;
  }
  EXPECT_GE(files, 30);
}
