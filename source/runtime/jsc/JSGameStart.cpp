#include "JSGameStart.h"

namespace zelo {

std::atomic<bool> JSGameStart::starting{false};
std::atomic<int> JSGameStart::first{kNone};
std::atomic<bool> JSGameStart::notLoaded{false};

void JSGameStart::keep(Problem problem) {
  int none = kNone;
  first.compare_exchange_strong(none, problem);
}

void JSGameStart::gameMissing() { keep(kNoGame); }

void JSGameStart::gameRunning() {
  notLoaded.store(false);
  starting.store(true);
}

void JSGameStart::startTurn() { starting.store(true); }

void JSGameStart::turnEnded() { starting.store(false); }

void JSGameStart::gameNotLoaded() { notLoaded.store(true); }

void JSGameStart::scriptFailed(bool unparsable) {
  if (starting.load()) keep(unparsable ? kScriptUnparsable : kThrewAtStart);
}

JSGameStart::Problem JSGameStart::problem() {
  int kept = first.load();
  if (kept == kNone && notLoaded.load()) return kNotLoaded;
  return static_cast<Problem>(kept);
}

void JSGameStart::reset() {
  starting.store(false);
  notLoaded.store(false);
  first.store(kNone);
}

} // namespace zelo
