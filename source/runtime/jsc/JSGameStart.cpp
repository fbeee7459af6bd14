#include "JSGameStart.h"

namespace zelo {

std::atomic<bool> JSGameStart::starting{false};
std::atomic<int> JSGameStart::first{kNone};

void JSGameStart::keep(Problem problem) {
  int none = kNone;
  first.compare_exchange_strong(none, problem);
}

void JSGameStart::gameMissing() { keep(kNoGame); }

void JSGameStart::gameRunning() { starting.store(true); }

void JSGameStart::gameStarted() { starting.store(false); }

void JSGameStart::scriptFailed(bool unparsable) {
  if (starting.load()) keep(unparsable ? kScriptUnparsable : kThrewAtStart);
}

JSGameStart::Problem JSGameStart::problem() { return static_cast<Problem>(first.load()); }

void JSGameStart::reset() {
  starting.store(false);
  first.store(kNone);
}

} // namespace zelo
