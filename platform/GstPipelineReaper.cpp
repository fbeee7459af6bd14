#include "GstPipelineReaper.h"

#include <gst/gst.h>

#include <chrono>

namespace zelo {

namespace {

constexpr auto kIdleEnd = std::chrono::seconds(1);

} // namespace

GstPipelineReaper& GstPipelineReaper::instance() {
  static GstPipelineReaper reaper;
  return reaper;
}

GstPipelineReaper::~GstPipelineReaper() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void GstPipelineReaper::retire(GstElement* pipeline, GstElement* extra) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (pipeline) m_pipelines.push_back(pipeline);
  // The extra element (a sink the pipeline holds) goes after it.
  if (extra) m_pipelines.push_back(extra);
  if (m_running) {
    m_wake.notify_one();
    return;
  }
  // A thread that ended on its own has left its loop and takes no lock.
  if (m_thread.joinable()) m_thread.join();
  m_running = true;
  m_thread = std::thread([this] { run(); });
}

void GstPipelineReaper::run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (true) {
    if (m_pipelines.empty() &&
        !m_wake.wait_for(lock, kIdleEnd, [this] { return !m_pipelines.empty() || m_stopping; })) {
      m_running = false;
      return;
    }
    if (m_pipelines.empty()) {
      m_running = false;
      return;
    }
    GstElement* element = m_pipelines.front();
    m_pipelines.pop_front();
    lock.unlock();
    gst_element_set_state(element, GST_STATE_NULL);
    gst_object_unref(element);
    lock.lock();
  }
}

} // namespace zelo
