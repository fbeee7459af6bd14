#pragma once
// Stops GStreamer pipelines off the caller's thread: bringing a pipeline to
// NULL joins its streaming threads, which on a loaded machine takes from
// milliseconds to seconds, and a video's new source or its release must not
// hold the script thread that long. One thread for the process, started
// when a pipeline is handed over and ended once none has come for a
// second; the process's end waits for the pipelines still handed over.
//
// A pipeline handed over must no longer reach its player: its callbacks
// and its bus's sync handler must hold nothing the player frees.
//
// Thread: any.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

typedef struct _GstElement GstElement;

namespace zelo {

class GstPipelineReaper {
public:
  static GstPipelineReaper& instance();
  ~GstPipelineReaper();

  // Takes the caller's reference to each element (either may be null).
  void retire(GstElement* pipeline, GstElement* extra);

private:
  GstPipelineReaper() = default;
  void run();

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<GstElement*> m_pipelines;
  std::thread m_thread;
  bool m_running = false;
  bool m_stopping = false;
};

} // namespace zelo
