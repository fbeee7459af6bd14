/*
 * Records the game's start in four atomics: whether the current turn belongs to it, the first
 * problem, whether loading failed and the furthest stage reached. The marks write them, and
 * problem() ranks them: a kept problem wins over a failed load, which wins over a start cut short.
 */
#include "JSGameStart.h"

namespace zelo {

std::atomic<bool> JSGameStart::starting{false};
std::atomic<int> JSGameStart::first{kNone};
std::atomic<bool> JSGameStart::notLoaded{false};
std::atomic<int> JSGameStart::reached{kNothing};

void JSGameStart::keep(Problem problem) {
  int none = kNone;
  // The exchange succeeds only from kNone, so a later problem leaves the first in place.
  first.compare_exchange_strong(none, problem);
}

void JSGameStart::reach(Stage stage) {
  int now = reached.load();
  // A failed exchange reloads now, so the loop also ends when another thread has stored the same
  // or a later stage.
  while (now < stage && !reached.compare_exchange_weak(now, stage)) {
  }
}

void JSGameStart::gameMissing() { keep(kNoGame); }

void JSGameStart::gameLoading() { reach(kLoading); }

void JSGameStart::gameRunning() {
  notLoaded.store(false);
  starting.store(true);
  reach(kScriptRan);
}

void JSGameStart::gameStarted() { reach(kStarted); }

JSGameStart::Stage JSGameStart::stage() { return static_cast<Stage>(reached.load()); }

void JSGameStart::startTurn() { starting.store(true); }

void JSGameStart::turnEnded() { starting.store(false); }

void JSGameStart::gameNotLoaded() { notLoaded.store(true); }

void JSGameStart::scriptFailed(bool unparsable) {
  if (starting.load()) keep(unparsable ? kScriptUnparsable : kThrewAtStart);
}

JSGameStart::Problem JSGameStart::problem() {
  int kept = first.load();
  if (kept == kNone && notLoaded.load()) return kNotLoaded;
  // With nothing kept, kLoading and kScriptRan give kNotStarted, while kNothing and kStarted fall
  // through to kNone.
  if (kept == kNone && reached.load() != kNothing && reached.load() != kStarted) return kNotStarted;
  return static_cast<Problem>(kept);
}

void JSGameStart::reset() {
  starting.store(false);
  notLoaded.store(false);
  first.store(kNone);
  reached.store(kNothing);
}

} // namespace zelo
