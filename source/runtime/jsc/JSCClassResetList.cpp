/*
 * Keeps one list per thread and swaps it out before running, so a reset may append without
 * disturbing the loop.
 */
#include "JSCClassResetList.h"

namespace zelo {

std::vector<JSClassResetFn>& getJSClassResetList() {
  thread_local std::vector<JSClassResetFn> list;
  return list;
}

void runJSClassResetList() {
  std::vector<JSClassResetFn> list;
  list.swap(getJSClassResetList());
  for (JSClassResetFn reset : list) reset();
}

} // namespace zelo
