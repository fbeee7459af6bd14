#pragma once
// How the game's own start went, for the program's exit status. The loader
// says when it found no game and when the game's script is about to run;
// the browser layer says when a turn runs a part of the game's start (its
// load handlers, the frames and timers the start asked for). An uncaught
// error in such a turn, its promise callbacks included, is a failed start:
// a script that does not parse, or one that threw. Every turn ends a start
// turn, so what runs in the turns between (a request's answer, input) is
// never part of it. The first problem of the run is the one kept. A game
// the loader could not load (its server out of reach with nothing cached,
// its files not the ones its table lists) is a problem only while no script
// of it has run. A run that ends after the loader set out for the game but
// before its page's load event fired ended before the game had started:
// what its start would have done (thrown, say) was never seen.
// Thread: the marks on the script thread; problem() from any thread.
#include <atomic>

namespace zelo {

class JSGameStart {
public:
  enum Problem { kNone = 0, kNoGame, kScriptUnparsable, kThrewAtStart, kNotLoaded, kNotStarted };
  // How far the game got, never back: a reload of a started game is not a
  // new start.
  enum Stage { kNothing = 0, kLoading, kScriptRan, kStarted };

  static void gameMissing();
  static void gameLoading();
  static void gameRunning();
  // The page's load event has fired: the start is over.
  static void gameStarted();
  static Stage stage();
  // The turn running now is one of the game's start.
  static void startTurn();
  // The outermost call into script has returned, its promise callbacks
  // and the report of rejections no one handled with it.
  static void turnEnded();
  static void gameNotLoaded();
  static void scriptFailed(bool unparsable);
  static Problem problem();
  // A new run of the engine in the same process (tests).
  static void reset();

private:
  static void keep(Problem problem);
  static void reach(Stage stage);

  static std::atomic<bool> starting;
  static std::atomic<int> first;
  static std::atomic<bool> notLoaded;
  static std::atomic<int> reached;
};

} // namespace zelo
