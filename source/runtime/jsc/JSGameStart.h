#pragma once
// How the game's own start went, for the program's exit status. The loader
// says when it found no game, when the game's script is about to run and
// when the page has loaded (its load handlers have run, which is where a
// browser game starts); in between, an uncaught error is a failed start: a
// script that does not parse, or one that threw. The first problem of the
// run is the one kept.
// Thread: the marks on the script thread; problem() from any thread.
#include <atomic>

namespace zelo {

class JSGameStart {
public:
  enum Problem { kNone = 0, kNoGame, kScriptUnparsable, kThrewAtStart };

  static void gameMissing();
  static void gameRunning();
  static void gameStarted();
  static void scriptFailed(bool unparsable);
  static Problem problem();
  // A new run of the engine in the same process (tests).
  static void reset();

private:
  static void keep(Problem problem);

  static std::atomic<bool> starting;
  static std::atomic<int> first;
};

} // namespace zelo
