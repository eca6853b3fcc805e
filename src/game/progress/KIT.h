// The progress record and the settings: static state that outlives every scene reload, and the
// save keys it is loaded from and stored under.
#pragma once

class InterfaceManager;

struct KIT {
  // The interface manager of the current scene; copied from InterfaceManager::get by Data::Reset.
  static inline InterfaceManager* Manager = nullptr;

  // The progress record.
  struct Data {
    static inline int Level = 0;
    static inline int Score = 0;
    static inline int BestScore = 0;
    static inline int Money = 0;
    static inline int FakeMoney = 0;
    static inline bool GameStarted = false;
    static inline bool GameOver = false;
    static inline bool PreGameOver = false;
    static inline bool GameWin = false;
    static inline float Boost = 0.0f;
    static inline int PatternIndex = 0;
    static inline int NextPatternIndex = 0;
    static inline int MinDifficulty = 0;
    static inline int MaxDifficulty = 0;
    static inline bool RewardReviveVideo = false;

    // Per-run fields back to their start values; keeps Level, the pattern and difficulty window and
    // the settings. Called by the interface manager at creation, once per scene load.
    static void Reset();
    // Reads the progress and the settings from the save store, with defaults for absent keys.
    static void Load();
    // Stores the progress at the end of a level.
    static void Save(bool win);
  };

  struct Settings {
    static inline bool Sound = false;
    static inline bool Haptic = false;
    // Symbols on pieces and palette buttons for players who tell colours apart poorly.
    static inline bool ColorBlind = false;
  };
};

// Save keys.
namespace SaveKeys {
inline constexpr const char* kLevel = "Level";
inline constexpr const char* kMoney = "Money";
inline constexpr const char* kPatternIndex = "PatternIndex";
inline constexpr const char* kMaxDifficulty = "MaxDifficulty";
inline constexpr const char* kSound = "Sound";
inline constexpr const char* kHaptic = "Haptic";
inline constexpr const char* kColorBlind = "ColorBlind";
inline constexpr const char* kBestScore = "BestScore";
}  // namespace SaveKeys
