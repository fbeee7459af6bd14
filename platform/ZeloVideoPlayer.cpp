#include "ZeloVideoPlayer.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "GstPipelineReaper.h"
#include "JMLog.h"

namespace zelo {

namespace {

constexpr GstClockTime kBusPoll = 50 * GST_MSECOND;
constexpr auto kParkAfter = std::chrono::seconds(1);
// A load whose streaming has stopped without a picture has failed, whether
// or not an element said so: GStreamer's decodebin drops the error of a
// demuxer that fails while it is being started. A short pause between the
// threads of a starting pipeline is not a stop.
constexpr auto kStoppedFor = std::chrono::milliseconds(500);
// No load waits longer than this for its first picture.
constexpr auto kAnswerWithin = std::chrono::seconds(10);
// A stream that ends this much before the length its header gave is
// shorter than said: its length becomes where it ended.
constexpr double kEndsShortBy = 0.1;

void initGStreamerOnce() {
  static std::once_flag once;
  std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

bool sinkWorks(const char* factory) {
  GstElement* sink = gst_element_factory_make(factory, nullptr);
  if (!sink) return false;
  gst_object_ref_sink(sink);
  bool works = gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
  gst_element_set_state(sink, GST_STATE_NULL);
  gst_object_unref(sink);
  return works;
}

// The audio sink factory: the first device sink that opens, probed once for
// the process; without one, sound goes to a clocked fake sink.
const char* audioSinkFactory() {
  static const char* factory = [] {
    for (const char* candidate : {"pulsesink", "alsasink"})
      if (sinkWorks(candidate)) return candidate;
    JM_LOG_INFO("ZeloVideoPlayer: no audio device, video sound goes to a fake sink\n");
    return "fakesink";
  }();
  return factory;
}

GQuark loadQuark() {
  static const GQuark quark = g_quark_from_static_string("morix-load");
  return quark;
}

// A pipeline's threads reach its hooks through a shared reference of their
// own, let go with the callback that holds it.
gpointer shareHooks(const std::shared_ptr<ZeloVideoPlayer::Hooks>& hooks) {
  return new std::shared_ptr<ZeloVideoPlayer::Hooks>(hooks);
}
void letGoOfHooks(gpointer data) { delete static_cast<std::shared_ptr<ZeloVideoPlayer::Hooks>*>(data); }
ZeloVideoPlayer::Hooks& hooksOf(gpointer data) { return **static_cast<std::shared_ptr<ZeloVideoPlayer::Hooks>*>(data); }

// Thread: the one that posts the message. Load numbers start at 1, so an
// unstamped message, or one a retired pipeline posts, reads as no load.
GstBusSyncReply stampLoad(GstBus*, GstMessage* message, gpointer hooks) {
  auto number = static_cast<uintptr_t>(hooksOf(hooks).load.load());
  gst_mini_object_set_qdata(GST_MINI_OBJECT_CAST(message), loadQuark(), reinterpret_cast<gpointer>(number),
                            nullptr);
  return GST_BUS_PASS;
}

uint64_t loadOf(GstMessage* message) {
  gpointer number = gst_mini_object_get_qdata(GST_MINI_OBJECT_CAST(message), loadQuark());
  return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(number));
}

// Whether test holds for any object items gives, or items changed under the
// walk (taken as at work); frees items.
bool anyItem(GstIterator* items, const std::function<bool(GObject*)>& test) {
  bool found = false;
  GValue item = G_VALUE_INIT;
  GstIteratorResult step;
  while (!found && (step = gst_iterator_next(items, &item)) != GST_ITERATOR_DONE) {
    if (step != GST_ITERATOR_OK) {
      found = true;
      break;
    }
    found = test(G_OBJECT(g_value_get_object(&item)));
    g_value_reset(&item);
  }
  if (G_IS_VALUE(&item)) g_value_unset(&item);
  gst_iterator_free(items);
  return found;
}

bool padStreams(GObject* pad) {
  GST_OBJECT_LOCK(pad);
  GstTask* task = GST_PAD_TASK(pad);
  bool running = task && gst_task_get_state(task) == GST_TASK_STARTED;
  GST_OBJECT_UNLOCK(pad);
  return running;
}

// Whether any pad of the pipeline still runs a streaming task. A pipeline
// whose elements or pads change meanwhile is at work.
bool anyStreamingTask(GstElement* pipeline) {
  return anyItem(gst_bin_iterate_recurse(GST_BIN(pipeline)),
                 [](GObject* element) { return anyItem(gst_element_iterate_pads(GST_ELEMENT(element)), padStreams); });
}

std::string playableUri(const std::string& url) {
  static const std::string kFile = "file://";
  if (url.compare(0, kFile.size(), kFile) != 0) return url;
  gchar* uri = gst_filename_to_uri(url.c_str() + kFile.size(), nullptr);
  std::string result = uri ? uri : url;
  g_free(uri);
  return result;
}

} // namespace

ZeloVideoPlayer::ZeloVideoPlayer(int32_t renderTargetType)
    : m_renderTargetType(renderTargetType) {
  initGStreamerOnce();
  m_idleSince = std::chrono::steady_clock::now();
}

// A playbin of its own for each source: one reused for the next source
// while the old one is still being set up can trip over its own sinks.
bool ZeloVideoPlayer::makePipelineLocked() {
  m_pipeline = gst_element_factory_make("playbin", nullptr);
  if (!m_pipeline) {
    JM_LOG_ERROR("ZeloVideoPlayer: GStreamer has no playbin\n");
    return false;
  }
  gst_object_ref_sink(m_pipeline);
  m_hooks = std::make_shared<Hooks>();
  m_hooks->player = this;
  GstBus* bus = gst_element_get_bus(m_pipeline);
  gst_bus_set_sync_handler(bus, stampLoad, shareHooks(m_hooks), letGoOfHooks);
  gst_object_unref(bus);
  m_appsink = gst_element_factory_make("appsink", nullptr);
  if (m_appsink) {
    gst_object_ref_sink(m_appsink);
    GstCaps* caps = gst_caps_from_string("video/x-raw,format=RGBA");
    g_object_set(m_appsink, "caps", caps, "sync", TRUE, "max-buffers", 1u, "drop", TRUE,
                 "enable-last-sample", FALSE, nullptr);
    gst_caps_unref(caps);
    GstAppSinkCallbacks callbacks{};
    // The preroll frame is stored before the pipeline reports itself ready,
    // so an upload at "canplay" always finds a frame.
    callbacks.new_preroll = [](GstAppSink* sink, gpointer hooks) {
      if (GstSample* sample = gst_app_sink_pull_preroll(sink)) hooksOf(hooks).store(sample, false);
      return GST_FLOW_OK;
    };
    callbacks.new_sample = [](GstAppSink* sink, gpointer hooks) {
      if (GstSample* sample = gst_app_sink_pull_sample(sink)) hooksOf(hooks).store(sample, true);
      return GST_FLOW_OK;
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(m_appsink), &callbacks, shareHooks(m_hooks), letGoOfHooks);
    g_object_set(m_pipeline, "video-sink", m_appsink, nullptr);
  }
  const char* audioFactory = audioSinkFactory();
  if (GstElement* audio = gst_element_factory_make(audioFactory, nullptr)) {
    if (strcmp(audioFactory, "fakesink") == 0) g_object_set(audio, "sync", TRUE, nullptr);
    // Thread: streaming. Where the newest sound ends, as for a picture.
    GstPadProbeCallback onSound = [](GstPad*, GstPadProbeInfo* info, gpointer hooks) {
      GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
      if (buffer && GST_BUFFER_PTS_IS_VALID(buffer)) hooksOf(hooks).heard(endOf(buffer));
      return GST_PAD_PROBE_OK;
    };
    if (GstPad* pad = gst_element_get_static_pad(audio, "sink")) {
      gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, onSound, shareHooks(m_hooks), letGoOfHooks);
      gst_object_unref(pad);
    }
    g_object_set(m_pipeline, "audio-sink", audio, nullptr);
  }
  return true;
}

void ZeloVideoPlayer::Hooks::store(GstSample* sample, bool decoded) {
  std::lock_guard<std::mutex> lock(mutex);
  if (player)
    player->storeSample(sample, decoded);
  else
    gst_sample_unref(sample);
}

void ZeloVideoPlayer::Hooks::heard(double end) {
  std::lock_guard<std::mutex> lock(mutex);
  if (player) player->m_soundEnd = end;
}

// The pipeline stops on the reaper's thread, not the caller's: from here
// on its threads reach nothing of the player (a callback under way ends
// first) and what its bus says is stamped as no load's.
void ZeloVideoPlayer::dropPipelineLocked() {
  if (m_hooks) {
    std::lock_guard<std::mutex> lock(m_hooks->mutex);
    m_hooks->player = nullptr;
    m_hooks->load = 0;
  }
  m_hooks.reset();
  if (m_pipeline || m_appsink) GstPipelineReaper::instance().retire(m_pipeline, m_appsink);
  m_pipeline = m_appsink = nullptr;
}

ZeloVideoPlayer::~ZeloVideoPlayer() {
  m_stopping = true;
  wakeBus();
  if (m_busThread.joinable()) m_busThread.join();
  dropPipelineLocked();
  if (m_latestSample) gst_sample_unref(m_latestSample);
}

// The bus thread leaves its wait at once instead of at its next poll.
void ZeloVideoPlayer::wakeBus() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_pipeline) return;
  GstBus* bus = gst_element_get_bus(m_pipeline);
  gst_bus_post(bus, gst_message_new_application(nullptr, gst_structure_new_empty("morix-wake")));
  gst_object_unref(bus);
}

void ZeloVideoPlayer::setEmit(EmitFunc emit) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_emitFunc = std::move(emit);
}

void ZeloVideoPlayer::emit(const char* event, uint64_t load) {
  EmitFunc func;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    func = m_emitFunc;
  }
  if (func) func(event, load);
}

// ---- the bus thread ------------------------------------------------------------------

// The bus is the pipeline's of the moment: a new source's pipeline takes
// over at the next poll.
void ZeloVideoPlayer::watchBus() {
  auto types = static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_EOS |
                                           GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_APPLICATION);
  while (!m_stopping) {
    GstBus* bus = nullptr;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_pipeline)
        bus = gst_element_get_bus(m_pipeline);
      else
        m_busRunning = false;
    }
    if (!bus) break;
    GstMessage* message = gst_bus_timed_pop_filtered(bus, kBusPoll, types);
    gst_object_unref(bus);
    if (!message) failIfStuck();
    if (!message && parkIfIdle()) break;
    if (!message) continue;
    uint64_t load = loadOf(message);
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_APPLICATION) {
      // A wake-up: the loop looks at the stop.
    } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ASYNC_DONE) {
      onReady(load);
    } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
      onEnded(load);
    } else {
      GError* error = nullptr;
      gst_message_parse_error(message, &error, nullptr);
      onFailed(error ? error->message : "unknown", load);
      if (error) g_error_free(error);
    }
    gst_message_unref(message);
  }
}

// Every load ends in a picture or an error: one that cannot come to either
// fails here.
void ZeloVideoPlayer::failIfStuck() {
  const char* why = nullptr;
  uint64_t load = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_pipeline || !m_hasItem || m_readyState != 0 || m_failed) return;
    auto now = std::chrono::steady_clock::now();
    if (anyStreamingTask(m_pipeline))
      m_stoppedSince.reset();
    else if (!m_stoppedSince)
      m_stoppedSince = now;
    if (m_stoppedSince && now - *m_stoppedSince >= kStoppedFor)
      why = "its streaming stopped before the first picture";
    else if (now - m_loadSince >= kAnswerWithin)
      why = "no picture in time";
    load = m_load;
  }
  if (why) onFailed(why, load);
}

// Keeps the place, the length and the frame shown; the pipeline's threads
// and then this thread end.
bool ZeloVideoPlayer::parkIfIdle() {
  std::lock_guard<std::mutex> lock(m_mutex);
  bool settled = m_readyState == 4 || m_failed || !m_hasItem;
  if (m_playing || m_waking || !settled || std::chrono::steady_clock::now() - m_idleSince < kParkAfter)
    return false;
  if (m_readyState == 4) {
    gint64 position = 0;
    // An ended stream is at its end, wherever its position says.
    if (m_pendingSeek < 0 && !m_isEnded && gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &position))
      m_pendingSeek = static_cast<float>(static_cast<double>(position) / GST_SECOND);
    m_parkedDuration = static_cast<float>(knownDurationLocked());
  }
  gst_element_set_state(m_pipeline, GST_STATE_NULL);
  m_parked = true;
  m_busRunning = false;
  return true;
}

void ZeloVideoPlayer::startBusLocked() {
  if (m_busRunning || !m_pipeline) return;
  // A parked bus thread has left its loop and takes no lock on its way out.
  if (m_busThread.joinable()) m_busThread.join();
  m_busRunning = true;
  m_busThread = std::thread([this] { watchBus(); });
}

void ZeloVideoPlayer::wakeLocked() {
  m_parked = false;
  m_waking = true;
  gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
  startBusLocked();
}

void ZeloVideoPlayer::markIdleLocked() { m_idleSince = std::chrono::steady_clock::now(); }

void ZeloVideoPlayer::onReady(uint64_t load) {
  bool autoplay;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (load != m_load) return;
    if (m_waking) {
      // Prerolled again after a park: back to its place, playing if asked.
      // The place reads as asked until the seek is done.
      m_waking = false;
      if (m_pendingSeek >= 0) seekLocked(m_pendingSeek);
      if (m_playing) gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
      markIdleLocked();
      return;
    }
    if (m_readyState == 4) m_pendingSeek = -1;
    if (m_readyState == 4 || !m_hasItem) return;
    if (GstPad* pad = m_appsink ? gst_element_get_static_pad(m_appsink, "sink") : nullptr) {
      if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
        const GstStructure* format = gst_caps_get_structure(caps, 0);
        int width = 0, height = 0;
        if (gst_structure_get_int(format, "width", &width) &&
            gst_structure_get_int(format, "height", &height)) {
          m_videoWidth = static_cast<float>(width);
          m_videoHeight = static_cast<float>(height);
        }
        gst_caps_unref(caps);
      }
      gst_object_unref(pad);
    }
    m_readyState = 4;
    markIdleLocked();
    // A place asked for before the length was known ends at the end.
    if (m_pendingSeek >= 0) seekLocked(m_pendingSeek);
    m_pendingSeek = -1;
    autoplay = m_autoplay;
  }
  emit("loadedmetadata", load);
  emit("canplay", load);
  if (autoplay) play();
}

void ZeloVideoPlayer::onFailed(const std::string& message, uint64_t load) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (load != m_load || m_readyState == 4 || !m_hasItem) return;
    m_failed = true;
    markIdleLocked();
  }
  JM_LOG_ERROR("PlayerItem has error : %s\n", message.c_str());
  emit("error", load);
}

void ZeloVideoPlayer::onEnded(uint64_t load) {
  bool loop, shorter;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (load != m_load || m_isEnded || m_readyState != 4) return;
    shorter = measureEndLocked();
    m_isEnded = true;
    loop = m_isLoop;
    if (!loop) m_playing = false;
    markIdleLocked();
  }
  if (shorter) emit("durationchange", load);
  emit("ended", load);
  if (loop) play();
}

// ---- script-thread controls -----------------------------------------------------------

// The source it holds, ready, goes back to its start and answers again;
// any other (or one that failed or is still on its way) is opened anew.
void ZeloVideoPlayer::load(const char* url, uint64_t load) {
  pause();
  std::string text = url ? url : "";
  bool failed = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_hasItem && m_curUrlStr == text && m_readyState == 4 && !m_waking)
      restartLocked(load);
    else if (openLocked(text, load))
      return;
    else
      failed = true;
  }
  if (failed) {
    emit("error", load);
    return;
  }
  emit("loadedmetadata", load);
  emit("canplay", load);
}

void ZeloVideoPlayer::restartLocked(uint64_t load) {
  setLoadLocked(load);
  m_isEnded = false;
  m_pendingSeek = m_parked ? 0 : -1;
  if (!m_parked) seekLocked(0);
  markIdleLocked();
}

// False when no pipeline can be made: the load has failed.
bool ZeloVideoPlayer::openLocked(const std::string& text, uint64_t load) {
  m_curUrlStr = text;
  m_readyState = 0;
  m_hasItem = true;
  m_playing = false;
  m_pendingSeek = -1;
  m_failed = m_parked = m_waking = false;
  markIdleLocked();
  m_loadSince = m_idleSince;
  m_stoppedSince.reset();
  m_endedAt = -1;
  // The old pipeline is retired, and what it says from then on is no
  // load's, before the new number is taken.
  dropPipelineLocked();
  // The old source's picture is not the new one's first frame.
  dropFrame();
  bool made = makePipelineLocked();
  setLoadLocked(load);
  if (!made) {
    m_failed = true;
    return false;
  }
  g_object_set(m_pipeline, "uri", playableUri(text).c_str(), nullptr);
  applyVolumeLocked();
  gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
  startBusLocked();
  return true;
}

void ZeloVideoPlayer::setLoadLocked(uint64_t load) {
  m_load = load;
  if (m_hooks) m_hooks->load = load;
}

void ZeloVideoPlayer::play() {
  std::lock_guard<std::mutex> lock(m_mutex);
  playLocked();
}

void ZeloVideoPlayer::playLocked() {
  if (m_readyState == 0 || !m_pipeline) return;
  bool resting = m_parked || m_waking;
  if (m_isEnded) {
    m_isEnded = false;
    if (resting)
      m_pendingSeek = 0;
    else
      seekLocked(0);
  }
  m_playing = true;
  // A waking player plays once it is back at its place.
  if (m_parked) wakeLocked();
  if (!resting) gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
}

void ZeloVideoPlayer::pause() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_readyState == 0 || !m_pipeline) return;
  if (!m_parked && !m_waking) gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
  m_playing = false;
  markIdleLocked();
}

bool ZeloVideoPlayer::isPaused() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return !m_playing;
}

float ZeloVideoPlayer::getVideoWidth() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_videoWidth;
}

float ZeloVideoPlayer::getVideoHeight() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_videoHeight;
}

uint16_t ZeloVideoPlayer::getReadyState() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_readyState;
}

float ZeloVideoPlayer::currentTime() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_pendingSeek >= 0) return m_pendingSeek;
  // At its end the stream may not say where it stopped.
  double length = m_parked || m_waking ? m_parkedDuration : knownDurationLocked();
  if (m_isEnded && length >= 0) return static_cast<float>(length);
  gint64 position = 0;
  if (!m_pipeline || m_readyState == 0 ||
      !gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &position))
    return 0;
  return static_cast<float>(static_cast<double>(position) / GST_SECOND);
}

// A place at or past the end is the end: there a video that loops goes on
// from its start, one that does not has ended (and a play starts it over).
void ZeloVideoPlayer::setCurrentTime(float seconds) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!(seconds >= 0)) seconds = 0;
  if (m_readyState == 0) {
    m_pendingSeek = seconds;
    return;
  }
  markIdleLocked();
  bool resting = m_parked || m_waking;
  double length = resting ? m_parkedDuration : knownDurationLocked();
  bool atEnd = length > 0 && seconds >= length;
  if (atEnd) seconds = m_isLoop ? 0.0f : static_cast<float>(length);
  // Parked, the new place's frame needs the pipeline again.
  if (resting) {
    m_pendingSeek = seconds;
    if (m_parked) wakeLocked();
  } else {
    // At its end the stream is still in the playing state: a seek from
    // there holds the new frame paused, as the element is, and a play goes
    // on from it.
    if (m_isEnded && m_pipeline && !m_playing) gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
    m_pendingSeek = -1;
    seekLocked(seconds);
  }
  m_isEnded = atEnd && !m_isLoop;
}

// A place past the end is the end; nanoseconds of any float time fit.
void ZeloVideoPlayer::seekLocked(float seconds) {
  if (!m_pipeline) return;
  double place = seconds;
  double length = knownDurationLocked();
  if (place > length) place = length;
  constexpr double kLongest = 1e9; // seconds, about 31 years
  place = std::clamp(place, 0.0, kLongest);
  auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
  gst_element_seek_simple(m_pipeline, GST_FORMAT_TIME, flags, static_cast<gint64>(place * GST_SECOND));
}

// A stream cut short (a file that stops before its header's length) is as
// long as it played, as a browser takes it, whatever the container: the end
// of the newest picture or sound, where a demuxer gives the stated length
// as the position at its end (an MP4 whose index promises samples the file
// lacks).
bool ZeloVideoPlayer::measureEndLocked() {
  if (m_endedAt >= 0) return false;
  gint64 position = 0;
  double end = gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &position)
                   ? static_cast<double>(position) / GST_SECOND
                   : -1;
  // Nothing shown or heard and no position: nothing played.
  double played = std::max({m_frameEnd.load(), m_soundEnd.load(), 0.0});
  if (end < 0 || (played > 0 && played < end)) end = played;
  double stated = knownDurationLocked();
  if (!(end >= 0 && end < stated - kEndsShortBy)) return false;
  m_endedAt = end;
  return true;
}

double ZeloVideoPlayer::knownDurationLocked() const {
  if (m_endedAt >= 0) return m_endedAt;
  gint64 length = 0;
  if (!m_pipeline || m_parked || !gst_element_query_duration(m_pipeline, GST_FORMAT_TIME, &length) || length < 0)
    return std::numeric_limits<double>::quiet_NaN();
  return static_cast<double>(length) / GST_SECOND;
}

float ZeloVideoPlayer::duration() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_parked || m_waking) return m_parkedDuration;
  if (!m_pipeline || !m_hasItem || m_readyState == 0) return std::numeric_limits<float>::quiet_NaN();
  return static_cast<float>(knownDurationLocked());
}

float ZeloVideoPlayer::getVolume() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_pipeline) return m_isMuted ? 0 : m_volume;
  gdouble volume = 0;
  g_object_get(m_pipeline, "volume", &volume, nullptr);
  return static_cast<float>(volume);
}

void ZeloVideoPlayer::setVolume(float volume) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  applyVolumeLocked();
}

void ZeloVideoPlayer::applyVolumeLocked() {
  if (m_pipeline)
    g_object_set(m_pipeline, "volume", static_cast<gdouble>(m_isMuted ? 0.0f : m_volume), nullptr);
}

void ZeloVideoPlayer::setMuted(bool muted) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (muted == m_isMuted) return;
  m_isMuted = muted;
  applyVolumeLocked();
}

bool ZeloVideoPlayer::getMuted() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_isMuted;
}

void ZeloVideoPlayer::setLoop(bool loop) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_isLoop = loop;
}

bool ZeloVideoPlayer::getLoop() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_isLoop;
}

bool ZeloVideoPlayer::autoplay() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_autoplay;
}

void ZeloVideoPlayer::setAutoplay(bool on) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_autoplay = on;
}

// ---- frames (render thread) -----------------------------------------------------------

void ZeloVideoPlayer::storeSample(GstSample* sample, bool decoded) {
  // A waking player's first preroll is the start, not its place: the frame
  // it stopped on stays until the seek's.
  if (!decoded && m_waking) {
    gst_sample_unref(sample);
    return;
  }
  if (decoded) ++m_framesDecoded;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  if (buffer && GST_BUFFER_PTS_IS_VALID(buffer)) {
    double time = static_cast<double>(GST_BUFFER_PTS(buffer)) / GST_SECOND;
    if (time != m_frameTime.exchange(time)) ++m_presented;
    m_frameEnd = endOf(buffer);
  }
  std::lock_guard<std::mutex> lock(m_frameMutex);
  if (m_latestSample) gst_sample_unref(m_latestSample);
  m_latestSample = sample;
}

double ZeloVideoPlayer::endOf(GstBuffer* buffer) {
  GstClockTime end = GST_BUFFER_PTS(buffer);
  if (GST_BUFFER_DURATION_IS_VALID(buffer)) end += GST_BUFFER_DURATION(buffer);
  return static_cast<double>(end) / GST_SECOND;
}

void ZeloVideoPlayer::dropFrame() {
  m_frameTime = -1;
  m_frameEnd = -1;
  m_soundEnd = -1;
  std::lock_guard<std::mutex> lock(m_frameMutex);
  if (m_latestSample) gst_sample_unref(m_latestSample);
  m_latestSample = nullptr;
}

void ZeloVideoPlayer::copyFrame(const FrameTarget& sizeTo) {
  GstSample* sample = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_frameMutex);
    if (m_latestSample) sample = gst_sample_ref(m_latestSample);
  }
  if (!sample) return;
  copySample(sample, sizeTo);
  gst_sample_unref(sample);
}

void ZeloVideoPlayer::copySample(GstSample* sample, const FrameTarget& sizeTo) {
  GstVideoInfo info;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstCaps* caps = gst_sample_get_caps(sample);
  if (!buffer || !caps || !gst_video_info_from_caps(&info, caps)) return;
  GstVideoFrame frame;
  if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) return;
  int32_t width = GST_VIDEO_FRAME_WIDTH(&frame), height = GST_VIDEO_FRAME_HEIGHT(&frame);
  int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
  const auto* source = static_cast<const unsigned char*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
  if (unsigned char* target = sizeTo(width, height)) {
    size_t row = static_cast<size_t>(width) * 4;
    for (int32_t y = 0; y < height; ++y)
      memcpy(target + row * y, source + static_cast<size_t>(stride) * y, row);
  }
  gst_video_frame_unmap(&frame);
}

} // namespace zelo
