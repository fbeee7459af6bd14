#pragma once
// How the game's own start went, for the program's exit status. The loader
// says when it found no game, when the game's script is about to run and
// when the page has loaded (its load handlers have run, which is where a
// browser game starts); in between, an uncaught error is a failed start: a
// script that does not parse, or one that threw. The first problem of the
// run is the one kept. A game the loader could not load (its server out of
// reach with nothing cached, its files not the ones its table lists) is a
// problem only while no script of it has run.
// Thread: the marks on the script thread; problem() from any thread.
#include <atomic>

namespace zelo {

class JSGameStart {
public:
  enum Problem { kNone = 0, kNoGame, kScriptUnparsable, kThrewAtStart, kNotLoaded };

  static void gameMissing();
  static void gameRunning();
  static void gameStarted();
  static void gameNotLoaded();
  static void scriptFailed(bool unparsable);
  static Problem problem();
  // A new run of the engine in the same process (tests).
  static void reset();

private:
  static void keep(Problem problem);

  static std::atomic<bool> starting;
  static std::atomic<int> first;
  static std::atomic<bool> notLoaded;
};

} // namespace zelo
