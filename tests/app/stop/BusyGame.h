#pragma once
// The busy game (tests/data/games/busy) written to a scratch folder with
// its sounds and video, and the moments the stop tests stop it at.
#include "ScratchDir.h"
#include "SoundFixtures.h"

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace zelo::test {

// downloadUrl: a body that takes seconds to come (the game reads it).
inline std::string writeBusyGame(const ScratchDir& dir, const std::string& downloadUrl) {
  SineSpec sound;
  sound.seconds = 6;
  auto text = [](const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); };
  dir.write("long.ogg", text(makeSineOgg({sound})));
  dir.write("long.wav", text(makeSineWave(sound)));
  dir.write("tone.mp3", text(makeSineMp3(sound)));
  std::string data = MORIX_TEST_DATA_DIR;
  std::filesystem::copy_file(data + "/media/bars.mp4", dir.file("bars.mp4"));
  dir.write("main.js", "var DOWNLOAD = '" + downloadUrl + "';\n" +
                           ScratchDir::read(data + "/games/busy/main.js"));
  return dir.path();
}

// Milliseconds after GAME RUNNING, drawn from a fixed seed: the same
// moments in every run, spread over the game's first second.
inline std::vector<int> stopMoments(unsigned seed, int count) {
  std::mt19937 draw(seed);
  std::uniform_int_distribution<int> within(0, 900);
  std::vector<int> moments;
  for (int i = 0; i < count; ++i) moments.push_back(within(draw));
  return moments;
}

} // namespace zelo::test
