// Smoothing and drawing the readout.
#include "game/presentation/FPSDisplay.h"

#include <cstdio>

#include "engine/core/Time.h"
#include "engine/ui/ImmediateGUI.h"

void FPSDisplay::Update(float) {
  // Real frame time: a slowed or paused game still shows how fast frames are drawn.
  deltaTime += (engine::Time::unscaledDeltaTime - deltaTime) * 0.1f;
}

std::string FPSDisplay::Readout() const {
  char buf[64];
  double dt = static_cast<double>(deltaTime);
  // Before the first frame there is no rate to show; say so instead of dividing by zero.
  if (dt > 0.0)
    std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", dt * 1000.0, 1.0 / dt);
  else
    std::snprintf(buf, sizeof buf, "%.1f ms (inf fps)", dt * 1000.0);
  return buf;
}

void FPSDisplay::OnGUI() {
  int w = engine::Screen::width, h = engine::Screen::height;
  int size = h * 2 / 100;
  engine::GUIStyle style;
  style.alignment = engine::TextAnchor::UpperLeft;
  style.fontSize = size;
  style.textColor = engine::Color::White();
  engine::GUI::Label({0.0f, 0.0f, static_cast<float>(w), static_cast<float>(size)}, Readout(),
                     style);
}
