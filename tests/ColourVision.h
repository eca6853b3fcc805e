// Colours as people with a colour-vision deficiency see them: sRGB to linear, the simulation
// matrices of Machado, Oliveira and Fernandes (2009) at severity 1, CIE L*a*b* (D65) and the CIE76
// distance. Shared by the palette check and the colour-blind mode's pixel tests.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

namespace tintbox::testing::vision {

using Vec3 = std::array<double, 3>;
using Matrix = std::array<Vec3, 3>;

inline double Linear(double c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double LabF(double t) {
  constexpr double d = 6.0 / 29.0;
  return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
}

// sRGB -> linear -> simulated deficiency (Machado, Oliveira and Fernandes 2009, severity 1),
// clamped -> CIE L*a*b* with a D65 white.
inline Vec3 Lab(const Vec3& srgb, const Matrix* simulation) {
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

inline double Distance(const Vec3& a, const Vec3& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

inline const Matrix kProtan{{{0.152286, 1.052583, -0.204868},
                             {0.114503, 0.786281, 0.099216},
                             {-0.003882, -0.048116, 1.051998}}};
inline const Matrix kDeutan{{{0.367322, 0.860646, -0.227968},
                             {0.280085, 0.672501, 0.047413},
                             {-0.011820, 0.042940, 0.968881}}};
inline const Matrix kTritan{{{1.255528, -0.076749, -0.178779},
                             {-0.078411, 0.930809, 0.147602},
                             {0.004733, 0.691367, 0.303900}}};

}  // namespace tintbox::testing::vision
