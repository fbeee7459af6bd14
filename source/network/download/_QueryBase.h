#pragma once
// Everything queued on a download thread. The thread deletes a query once it
// is done with it.
namespace zelo {

class Curl;

class _QueryBase {
public:
  virtual ~_QueryBase() = default;
  // Thread: the download thread that popped it. True when done.
  virtual bool run(Curl& curl);
  // Instead of run, when the query was discarded or stopped before it ran:
  // a download still answers its requester (code 42, status 0).
  // Thread: the download thread that popped it.
  virtual void discard() {}
  // True when a stop or a discard came after it was queued. Queries that
  // change the thread's settings or count a stop are never dropped.
  virtual bool dropped() const { return false; }
  // True for work any download thread may run; settings and stop counts
  // belong to the thread they were queued to.
  virtual bool movable() const { return false; }
};

} // namespace zelo
