#pragma once
// One download started by a script global: the JSFuncWrapper holding its
// two script functions, the epoch (script context) it belongs to, and
// whether the download has ended. Shared by the tasks of that download;
// created, called and freed on the script thread only.
#include "JSFuncWrapper.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace zelo {

struct JSDownloadHandle {
  JSFuncWrapper* wrapper = nullptr;
  uint64_t epoch = 0;
  double id = 0;
  // Thread: set by the download thread's completion, read by the script thread.
  std::atomic<bool> ended{false};
  bool freed = false;
};

using JSDownloadHandlePtr = std::shared_ptr<JSDownloadHandle>;

} // namespace zelo
