/*
 * Gives script a video element whose settings and playback position live in a native player and
 * whose picture is an image handed to the renderer. Setting a source, or loading it again, raises
 * m_load, gets the file through the video cache unless it is at hand, and opens the local copy in
 * the player. Player events and download errors come back as script-thread tasks that name the
 * load they answer, and are dropped once a newer load starts or the object is gone. m_loading and
 * m_playing decide whether the script object is protected from collection.
 */
#include "JSVideo.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "IOSVideoHandler.h"
#include "JMImageCommands.h"
#include "JMImageManager.h"
#include "JMMemorySurvey.h"
#include "JMMorixRender.h"
#include "JMScriptRuntime.h"
#include "JMVideo.h"
#include "JMVideoGlue.h"
#include "JSCClass.h"

namespace zelo {

namespace {

constexpr const char* kVideoSurveyName = "JSVideo";
// Frames a player holds at its size: the stored frame, the copy an upload
// reads and the decoder's own reference frames.
constexpr double kFramesHeld = 4;

} // namespace

const std::set<std::string> JSVideo::supportedTypes = {"video/mp4"};

// "src" and "currentSrc" share one getter and setter, so assigning either one starts a load.
void JSVideo::defineJSClass() {
  auto& cls = JSCClass<JSVideo>::getInstance();
  cls.addMethod("load", &JSVideo::load);
  cls.addMethod("play", &JSVideo::play);
  cls.addMethod("pause", &JSVideo::pause);
  cls.addMethod("stop", &JSVideo::stop);
  cls.addMethod("addEvent", &JSVideo::addEvent);
  cls.addMethod("removeEvent", &JSVideo::removeEvent);
  cls.addMethod("_setDispatchEventFunc", &JSVideo::setDispatchEventFunc);
  cls.addMethod("_releaseHandler", &JSVideo::releaseHandler);
  cls.addMethod("canPlayType", &JSVideo::canPlayType);
  cls.addProperty("paused", &JSVideo::paused);
  cls.addProperty("loop", &JSVideo::loop, &JSVideo::setLoop);
  cls.addProperty("x", &JSVideo::x, &JSVideo::setX);
  cls.addProperty("y", &JSVideo::y, &JSVideo::setY);
  cls.addProperty("videoWidth", &JSVideo::videoWidth);
  cls.addProperty("videoHeight", &JSVideo::videoHeight);
  cls.addProperty("readyState", &JSVideo::readyState);
  cls.addProperty("morixImgId", &JSVideo::morixImgId);
  cls.addProperty("autoplay", &JSVideo::autoplay, &JSVideo::setAutoplay);
  cls.addProperty("width", &JSVideo::width, &JSVideo::setWidth);
  cls.addProperty("height", &JSVideo::height, &JSVideo::setHeight);
  cls.addProperty("currentTime", &JSVideo::currentTime, &JSVideo::setCurrentTime);
  cls.addProperty("duration", &JSVideo::duration);
  cls.addProperty("presentedFrames", &JSVideo::presentedFrames);
  cls.addProperty("frameMediaTime", &JSVideo::frameMediaTime);
  cls.addProperty("src", &JSVideo::src, &JSVideo::setSrc);
  cls.addProperty("currentSrc", &JSVideo::src, &JSVideo::setSrc);
  cls.addProperty("volume", &JSVideo::volume, &JSVideo::setVolume);
  cls.addConstructor<>();
  cls.exportAsConstructor("MorixVideo");
}

// The generation is taken here, when the image is made, because the delete command sent at the end
// must name it. The image handler is given the same m_player holder that ensurePlayer fills, so
// the holder outlasts any one player in it.
JSVideo::JSVideo() : m_generation(currentScriptGeneration()) {
  createVideoImage();
  reportExternalMemory(static_cast<int>(sizeof(JSVideo)));
  JMMemorySurvey::GetInstance()->newClass(kVideoSurveyName, static_cast<int32_t>(sizeof(JSVideo)), this);
  ensurePlayer();
  m_image->setHandler(std::make_unique<IOSVideoHandler>(m_player));
}

// The token goes first, so an event task still queued finds it expired and leaves the object
// alone.
JSVideo::~JSVideo() {
  m_token.reset();
  releaseVideoImage();
  JMMemorySurvey::GetInstance()->releaseClass(kVideoSurveyName, this);
  m_dispatchEventFunc.release();
  // A collected video stops playing; a frame copy in progress keeps the
  // player until it is done.
  m_player->release();
  // An image that was handed over is ended by the delete command instead; deleting it here too
  // would free it twice.
  if (!m_imageHanded) delete m_image;
}

void JSVideo::createVideoImage() {
  m_image = new JMVideo();
  if (auto* render = dynamic_cast<JMMorixRender*>(currentRender().get())) {
    m_imageId = render->imageManager().allocImageID();
  }
  m_image->setImageID(m_imageId);
  m_src.clear();
  // Without a JMMorixRender no ID is allocated. An image that was not handed over still belongs to
  // this object.
  if (m_imageId >= 0) m_imageHanded = sendSetImage(m_imageId, m_image);
}

void JSVideo::releaseVideoImage() {
  if (m_imageHanded) sendDeleteImage(m_imageId, m_generation);
}

// ---- loading -------------------------------------------------------------------------

void JSVideo::ensurePlayer() {
  // A player already in the holder is kept, so changing from one source to another reuses it.
  if (m_player->get()) return;
  std::weak_ptr<int> token = m_token;
  std::shared_ptr<IVideoPlayer> player;
  iosCreateVideoPlayer([this, token](const char* name, uint64_t load) { postEvent(this, token, name, load); },
                       &player);
  m_player->set(std::move(player));
}

// An emptied source lets the player go at once, with its threads, as a page
// that empties a video it is done with expects; a new source makes another.
void JSVideo::setSrc(std::string src) {
  m_src = std::move(src);
  if (m_src.empty()) {
    // Events of the emptied source now carry an old number and are dropped. Clearing m_openedSrc
    // makes the same URL, set again later, count as not held by the new player.
    ++m_load;
    m_openedSrc.clear();
    m_videoCache.clearPending();
    m_player->release();
    m_loading = false;
    m_playing = false;
    keepAliveWhileBusy();
    return;
  }
  ensurePlayer();
  load();
}

// Every load is a new one with its own answers: the source the player
// holds (and did not fail) goes back to its start and answers again.
void JSVideo::load() {
  if (m_src.empty()) return;
  // Must be read before m_failed is cleared below, or a source that failed would pass for one the
  // player holds.
  bool held = m_src == m_openedSrc && !m_failed;
  uint64_t load = ++m_load;
  m_loading = true;
  m_playing = false;
  m_failed = false;
  keepAliveWhileBusy();
  m_videoCache.clearPending();
  if (held || VideoCache::isCached(m_src))
    onVideoDownloaded(load);
  else
    download(load);
}

void JSVideo::onVideoDownloaded(uint64_t load) {
  // A download may finish after another source was set; opening it then would put m_src, the newer
  // URL, under the older load's number.
  if (load != m_load) return;
  m_openedSrc = m_src;
  if (auto player = m_player->get()) iosVideoLoad(player.get(), VideoCache::getLocalUrl(m_src).c_str(), load);
}

void JSVideo::download(uint64_t load) {
  std::weak_ptr<int> token = m_token;
  std::string url = m_src;
  // The callback keeps its own copy of the URL, since m_src may have changed by the time an error
  // arrives, and ignores errors for other URLs.
  m_videoCache.setErrorCallback([this, token, load, url](const std::string& failed) {
    if (failed == url) postEvent(this, token, "error", load);
  });
  // Installed first: a resource answered at once completes inside download.
  m_videoCache.setCallback([this, load] { onVideoDownloaded(load); });
  m_videoCache.download(url);
}

// ---- events --------------------------------------------------------------------------

void JSVideo::addEvent(std::string name) { ++m_events[name]; }

// Counts listeners per name: after two adds, one removal leaves the event delivered and the second
// erases the entry, which is what dispatchEvent looks for. Removing an unknown name does nothing.
void JSVideo::removeEvent(std::string name) {
  auto found = m_events.find(name);
  if (found == m_events.end()) return;
  if (--found->second <= 0) m_events.erase(found);
}

// Touches nothing of the video on the calling thread: the task checks the
// token on the script thread before it reaches the video.
void JSVideo::postEvent(JSVideo* video, std::weak_ptr<int> token, const char* name, uint64_t load) {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  IMorixThreadCmdMgr* target = runtime ? runtime->commandTarget() : nullptr;
  if (!target || !name || token.expired()) return;
  // Copied because the task runs later, when the caller's characters may be gone.
  std::string event = name;
  target->postToScriptThread([video, token, event, load] {
    // The token is tested first: the video pointer may be read only while it lives.
    if (!token.expired() && load == video->m_load) video->dispatchEvent(event);
  });
}

// State is settled before the listener check, so it stays right for events nobody listens to, and
// a handler that calls load or play acts on settled flags.
void JSVideo::dispatchEvent(const std::string& name) {
  // A failed load is told once, however many errors the player raises.
  if (name == "error" && m_failed) return;
  if (name == "error") m_failed = true;
  if (name == "canplay") reportFrames();
  if (name == "canplay" || name == "error") m_loading = false;
  // After "ended" a player that is not paused is still running, so the object stays protected.
  if (name == "error" || (name == "ended" && paused())) m_playing = false;
  keepAliveWhileBusy();
  if (!m_events.count(name)) return;
  m_dispatchEventFunc.callWithCStr(name.c_str());
}

// Told once per size reached: a later, larger source adds the difference.
void JSVideo::reportFrames() {
  // Four bytes a pixel: 1280x720 gives 14,745,600 bytes. If 1920x1080 follows, its total is
  // 33,177,600 and only the 18,432,000 difference is reported.
  double bytes = videoWidth() * videoHeight() * 4 * kFramesHeld;
  // Written as a negation so that a NaN size is turned away as well.
  if (!(bytes > m_reportedFrameBytes)) return;
  // The cap keeps the cast to int in range.
  double added = std::min<double>(bytes - m_reportedFrameBytes, INT32_MAX);
  reportExternalMemory(static_cast<int>(added));
  m_reportedFrameBytes = bytes;
}

// ---- the player ----------------------------------------------------------------------
// After _releaseHandler every call does nothing and every read gives 0 or
// false.

template <typename T, typename Glue>
T JSVideo::ask(Glue glue) const {
  T value{};
  if (auto player = m_player->get()) glue(player.get(), &value);
  return value;
}

// Nothing is stored on this side, so a value set while there is no player does not reach the next
// one.
template <typename Glue, typename... Args>
void JSVideo::tell(Glue glue, Args... args) {
  if (auto player = m_player->get()) glue(player.get(), args...);
}

// Callers change the flags first. A play during loading keeps the object protected after "canplay"
// clears m_loading, because m_playing still holds.
void JSVideo::keepAliveWhileBusy() {
  if (m_loading || m_playing)
    protectJSObject();
  else
    unprotectJSObject();
}

void JSVideo::play() {
  tell(iosVideoPlay);
  m_playing = true;
  keepAliveWhileBusy();
}

void JSVideo::pause() {
  tell(iosVideoPause);
  m_playing = false;
  keepAliveWhileBusy();
}
// Asks the player and not m_playing, so the two can differ until an event or call settles the
// flag.
bool JSVideo::paused() const { return ask<bool>(iosVideoIsPaused); }
bool JSVideo::loop() const { return ask<bool>(iosVideoGetLoop); }
void JSVideo::setLoop(bool loop) { tell(iosVideoSetLoop, loop); }
void JSVideo::setX(double x) { tell(iosVideoSetX, x); }
void JSVideo::setY(double y) { tell(iosVideoSetY, y); }
double JSVideo::videoWidth() const { return ask<double>(iosVideoGetVideoWidth); }
double JSVideo::videoHeight() const { return ask<double>(iosVideoGetVideoHeight); }
int32_t JSVideo::readyState() const { return ask<int32_t>(iosVideoGetReadyState); }
bool JSVideo::autoplay() const { return ask<bool>(iosVideoGetAutoplay); }
void JSVideo::setAutoplay(bool on) { tell(iosVideoSetAutoplay, on); }
double JSVideo::width() const { return ask<double>(iosVideoGetWidth); }
void JSVideo::setWidth(double width) { tell(iosVideoSetWidth, width); }
double JSVideo::height() const { return ask<double>(iosVideoGetHeight); }
void JSVideo::setHeight(double height) { tell(iosVideoSetHeight, height); }
double JSVideo::currentTime() const { return ask<double>(iosVideoGetCurrentTime); }
void JSVideo::setCurrentTime(double seconds) { tell(iosVideoSetCurrentTime, seconds); }
double JSVideo::duration() const { return ask<double>(iosVideoGetDuration); }
double JSVideo::presentedFrames() const { return ask<double>(iosVideoGetPresentedFrames); }
double JSVideo::frameMediaTime() const { return ask<double>(iosVideoGetFrameMediaTime); }
double JSVideo::volume() const { return ask<double>(iosVideoGetVolume); }
// Like the other setters here, passes the value on without clamping it.
void JSVideo::setVolume(double volume) { tell(iosVideoSetVolume, volume); }

} // namespace zelo
