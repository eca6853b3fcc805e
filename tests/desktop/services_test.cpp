// The desktop's audio and haptics services: sounds really reach the mixer's output under the
// master volume, a missing sound or device is silence, pulses without a controller are only
// remembered.
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "TestPaths.h"
#include "window/SdlAudio.h"
#include "desktop/SdlHaptics.h"

namespace {

namespace fs = std::filesystem;

// Plays a sound through SDL's disk audio driver (raw 16-bit samples written to a file in real
// time) and returns the loudest sample written.
int LoudestSampleOf(const std::string& sound, float volume) {
  fs::path out = fs::temp_directory_path() /
                 ("tintbox-audio-" + std::to_string(::getpid()) + "-" + sound + ".raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  {
    tintbox::window::SdlAudio audio(std::string(TINTBOX_SOURCE_DIR) + "/content/sounds");
    EXPECT_TRUE(audio.DeviceOpen());
    audio.SetMasterVolume(volume);
    audio.PlaySound(sound);
    // Until the sound has played out and the device has written output (closing the device then
    // writes the last of it); at most five seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::error_code ec;
    while ((Mix_Playing(-1) > 0 || !fs::exists(out, ec) || fs::file_size(out, ec) == 0) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::ifstream f(out, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
  fs::remove(out);
  int loudest = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    auto s = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                       (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
    loudest = std::max(loudest, std::abs(static_cast<int>(s)));
  }
  return bytes.empty() ? -1 : loudest;
}

TEST(DesktopAudio, SoundsReachTheOutputUnderTheMasterVolume) {
  ASSERT_TRUE(fs::exists(std::string(TINTBOX_SOURCE_DIR) + "/content/sounds/tap.wav"));
  int full = LoudestSampleOf("tap", 1.0f);
  int muted = LoudestSampleOf("tap", 0.0f);
  int missing = LoudestSampleOf("no-such-sound", 1.0f);
  EXPECT_GT(full, 1000);
  EXPECT_EQ(muted, 0);
  EXPECT_EQ(missing, 0);
}

TEST(DesktopAudio, NoDeviceMeansSilenceNotFailure) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    tintbox::window::SdlAudio audio("/nowhere");
    EXPECT_FALSE(audio.DeviceOpen());
    audio.SetMasterVolume(2.0f);
    EXPECT_EQ(audio.MasterVolume(), 1.0f);  // still clamped and kept
    audio.PlaySound("tap");
    EXPECT_EQ(audio.Recent().back(), "tap");
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(DesktopHaptics, WithoutAControllerPulsesAreOnlyRemembered) {
  tintbox::desktop::SdlHaptics haptics;
  EXPECT_EQ(haptics.DeviceCount(), 0);
  haptics.Pulse(engine::services::HapticType::Selection, {});
  haptics.Transient(0.2f, 1.0f, {});
  ASSERT_EQ(haptics.Recent().size(), 2u);
  EXPECT_EQ(haptics.Recent()[0].name, "Selection");
  EXPECT_EQ(haptics.Recent()[1].name, "Transient");
  EXPECT_FLOAT_EQ(haptics.Recent()[1].intensity, 0.2f);
  for (int i = 0; i < 20; ++i) haptics.Pulse(engine::services::HapticType::LightImpact, {});
  EXPECT_EQ(haptics.Recent().size(), 12u);  // only the latest few
}

}  // namespace
