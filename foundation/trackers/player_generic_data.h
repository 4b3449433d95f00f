#pragma once

namespace corvane {

// Three one-way flags about the player, each in a store key of its own: the file holds true, a
// missing file means false. They are read once per process, at first use, and every set is
// written at once. Main thread only.
class PlayerGenericData {
 public:
  PlayerGenericData() = delete;

  static bool HasNoAds();
  static bool HasGoldenWhistle();
  static bool IsStreamerModeOn();

  static void SetNoAds();
  static void SetGoldenWhistle();
  static void SetStreamerModeOn();

  // Forgets the flags read so far, so the next use reads the (current) data folder again.
  static void ResetForTests();
};

}  // namespace corvane
