// The shipped colours stay apart for normal vision and the three common colour-vision
// deficiencies: every pair, since any two colours may share a board.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "JsonView.h"

namespace {

using Vec3 = std::array<double, 3>;
using Matrix = std::array<Vec3, 3>;

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double LabF(double t) {
  constexpr double d = 6.0 / 29.0;
  return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
}

// sRGB -> linear -> simulated deficiency (Machado, Oliveira and Fernandes 2009, severity 1),
// clamped -> CIE L*a*b* with a D65 white.
Vec3 Lab(const Vec3& srgb, const Matrix* simulation) {
  Vec3 rgb{Linear(srgb[0]), Linear(srgb[1]), Linear(srgb[2])};
  if (simulation) {
    Vec3 s{};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) s[i] += (*simulation)[i][j] * rgb[j];
      s[i] = std::clamp(s[i], 0.0, 1.0);
    }
    rgb = s;
  }
  const double x = 0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2];
  const double y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
  const double z = 0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2];
  const double fx = LabF(x / 0.95047), fy = LabF(y), fz = LabF(z / 1.08883);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double Distance(const Vec3& a, const Vec3& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

const Matrix kProtan{{{0.152286, 1.052583, -0.204868},
                      {0.114503, 0.786281, 0.099216},
                      {-0.003882, -0.048116, 1.051998}}};
const Matrix kDeutan{{{0.367322, 0.860646, -0.227968},
                      {0.280085, 0.672501, 0.047413},
                      {-0.011820, 0.042940, 0.968881}}};
const Matrix kTritan{{{1.255528, -0.076749, -0.178779},
                      {-0.078411, 0.930809, 0.147602},
                      {0.004733, 0.691367, 0.303900}}};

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
}
