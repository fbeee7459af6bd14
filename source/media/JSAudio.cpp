#include "JSAudio.h"

#include "JMAppCacheFile.h"
#include "JMAudioManager.h"
#include "JMBuffer.h"
#include "JMCacheChecksum.h"
#include "JMFileRes.h"
#include "JMFileResManager.h"
#include "JMFileUtil.h"
#include "JMFsSandbox.h"
#include "JMLoadingLayer.h"
#include "JMLog.h"
#include "JMMemorySurvey.h"
#include "JMMorix.h"
#include "JMScriptRuntime.h"
#include "JMWaveInfo.h"
#include "JSCClass.h"
#include "JSValueConvert.h"
#include "OpenALSourceInfo.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

namespace zelo {

namespace {

constexpr const char* kAudioSurveyName = "audio";
constexpr int32_t kAudioSurveySize = 534;
enum Event { kEnded, kCanPlayThrough, kError, kPaused };
// The "error" code of a sound the decoder refuses.
constexpr int32_t kErrorDecode = 500;

// Music URL to the local copy of its bytes and its length, for the life of
// the process.
std::map<std::string, JMMusicLoader::Copy>& musicLocalFileMap() {
  static std::map<std::string, JMMusicLoader::Copy> files;
  return files;
}

std::string extensionOf(const std::string& src) {
  std::string text = src.substr(0, src.rfind('?'));
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  size_t dot = text.rfind('.');
  if (dot == std::string::npos) return text;
  return dot + 1 == text.size() ? std::string() : text.substr(dot + 1);
}

} // namespace

void JSAudio::defineJSClass() {
  auto& cls = JSCClass<JSAudio>::getInstance();
  cls.addProperty("src", &JSAudio::getSrc, &JSAudio::setSrc);
  cls.addProperty("volume", &JSAudio::getVolume, &JSAudio::setVolume);
  cls.addProperty("playbackRate", &JSAudio::getPlaybackRate, &JSAudio::setPlaybackRate);
  cls.addProperty("muted", &JSAudio::getMuted, &JSAudio::setMuted);
  cls.addProperty("autoplay", &JSAudio::getAutoplay, &JSAudio::setAutoplay);
  cls.addProperty("loop", &JSAudio::getLoop, &JSAudio::setLoop);
  cls.addProperty("currentTime", &JSAudio::getCurrentTime, &JSAudio::setCurrentTime);
  cls.addProperty("duration", &JSAudio::getDuration);
  cls.addMethod("play", &JSAudio::play);
  cls.addMethod("pause", &JSAudio::pause);
  cls.addMethod("load", &JSAudio::reload);
  cls.addMethod("stop", &JSAudio::stop);
  cls.addMethod("setLoop", &JSAudio::setLoop);
  cls.addMethod("addEventListener", &JSAudio::addEventListener);
  cls.addConstructor<>();
  cls.exportAsConstructor("MorixAudio");
}

JSAudio::JSAudio() {
  reportExternalMemory(kAudioSurveySize);
  JMMemorySurvey::GetInstance()->newClass(kAudioSurveyName, kAudioSurveySize, this);
}

JSAudio::~JSAudio() {
  giveUpDecode();
  JMMemorySurvey::GetInstance()->releaseClass(kAudioSurveyName, this);
  if (JMAudioManager* manager = JMAudioManager::existing()) {
    manager->delWavInterface(this);
    manager->delMp3Interface(this);
  }
}

void JSAudio::setSrc(std::string src) {
  // The same source again is loaded again, as load() does.
  if (src == m_src) {
    reload();
    if (m_autoplay) play();
    return;
  }
  // A new source ends what the old one played and starts at its beginning;
  // answers for the old one are stale.
  if (m_playing || m_musicPaused) stop();
  giveUpDecode();
  m_currentTime = 0;
  m_ended = false;
  m_endHeard = false;
  m_src = std::move(src);
  m_localFile.clear();
  m_musicSeconds = NAN;
  ++m_sources;
  ++m_loads;
  m_ready = false;
  m_loading = false;
  m_awaiting = false;
  m_refetch = false;
  std::string extension = extensionOf(m_src);
  JMAudioManager* manager = JMAudioManager::getInstance();
  if (manager->findWaveInfo(m_src)) {
    m_type = kEffect;
    m_ogg = extension == "ogg";
    becomeReady();
    if (m_autoplay) play();
    return;
  }
  if (extension == "mp3") {
    m_type = kMusic;
    auto found = musicLocalFileMap().find(m_src);
    if (found != musicLocalFileMap().end()) {
      std::error_code error;
      if (std::filesystem::symlink_status(found->second.path, error).type() !=
          std::filesystem::file_type::not_found) {
        useMusicCopy(found->second);
        becomeReady();
        playIfAsked();
        return;
      }
      JM_LOG_WARN("JSAudio::setSrc music 当前文件不存在,%s", found->second.path.c_str());
      musicLocalFileMap().erase(found);
    }
    load();
    return;
  }
  if (extension == "wav" || extension == "ogg") {
    m_type = kEffect;
    m_ogg = extension == "ogg";
    if (!joinDecode()) load();
    return;
  }
  m_type = kNone;
  keepAliveWhileBusy();
  JM_LOG_WARN("JSAudio::setSrc extname != mp3 && extname != wav && exname != ogg");
}

void JSAudio::load() {
  m_loading = true;
  fetch();
}

void JSAudio::fetch() {
  JMFileResManager* resources = currentFileResManager();
  if (!resources) {
    fail(1);
    return;
  }
  m_awaiting = true;
  keepAliveWhileBusy();
  if (loadLocalFile(*resources)) return;
  JMFileRes* res = resources->getRes(m_src.c_str(), 0, 0);
  std::weak_ptr<int> token = m_token;
  // Listeners of an earlier src do nothing once src has changed.
  uint64_t sources = m_sources;
  m_fetched = m_src;
  m_fetchTicket = res->listen(
      [this, token, sources](JMResStateDispatcher* d) {
        if (token.expired() || sources != m_sources) return;
        m_fetchTicket = 0;
        onResReady(static_cast<JMFileRes*>(d));
      },
      [this, token, sources](JMResStateDispatcher*, int code) {
        if (token.expired() || sources != m_sources) return;
        m_fetchTicket = 0;
        fail(code);
      });
}

// A download nobody else waits for stops.
void JSAudio::giveUpFetch() {
  JMFileResManager* resources = m_fetchTicket ? currentFileResManager() : nullptr;
  if (resources) resources->giveUp(m_fetched, m_fetchTicket);
  m_fetchTicket = 0;
}

// A file that is not there, or not allowed, takes the resource's way and
// its error.
bool JSAudio::loadLocalFile(JMFileResManager& resources) {
  if (m_type == kNone) return false;
  std::string path = JMFileRes::filePathOf(m_src.c_str(), &resources);
  if (path.empty()) return false;
  auto checked = JMFsSandbox::resolve(path.c_str(), JMFsSandbox::Access::Read);
  std::error_code error;
  if (!checked || !std::filesystem::is_regular_file(*checked, error)) return false;
  JMAudioWavPlayer::ReadBytes read = [file = checked->string()](int32_t& length) {
    JMBuffer bytes;
    if (!readFileToBuffer(file.c_str(), bytes, false)) return std::shared_ptr<const unsigned char[]>();
    length = bytes.length();
    std::shared_ptr<unsigned char[]> block = bytes.takeShared();
    JMFileRes::unwrap(block, length);
    return std::shared_ptr<const unsigned char[]>(std::move(block));
  };
  if (m_type == kMusic) {
    prepareMusic(std::move(read));
    return true;
  }
  return awaitDecode([this, read](JMAudioWavPlayer::WaveReady ready) {
    JMAudioManager::getInstance()->decodeRead(m_src, read, m_ogg, std::move(ready));
  });
}

// An element made while another decodes its URL waits for that decode
// instead of loading the file again.
bool JSAudio::joinDecode() {
  m_loading = true;
  m_awaiting = true;
  if (awaitDecode(nullptr)) {
    keepAliveWhileBusy();
    return true;
  }
  m_loading = false;
  m_awaiting = false;
  return false;
}

bool JSAudio::awaitDecode(const StartDecode& start) {
  JMAudioWavPlayer::WaveReady ready = decodeAnswer();
  // Set first: a cached sound answers inside the call.
  m_awaitedWave = m_src;
  if (JMAudioManager::getInstance()->awaitWave(m_src, ready)) return true;
  if (!start) {
    m_awaitedWave.clear();
    return false;
  }
  start(std::move(ready));
  return true;
}

void JSAudio::giveUpDecode() {
  giveUpFetch();
  if (m_musicGivenUp) *m_musicGivenUp = true;
  m_musicGivenUp.reset();
  if (m_awaitedWave.empty()) return;
  if (JMAudioManager* manager = JMAudioManager::existing()) manager->abandonWave(m_awaitedWave);
  m_awaitedWave.clear();
}

// The cache let go of a ready element's sound: it is loaded and decoded
// again, and plays once it is back.
void JSAudio::fetchAgain() {
  m_playPending = true;
  m_refetch = true;
  m_awaiting = true;
  keepAliveWhileBusy();
  if (!awaitDecode(nullptr)) fetch();
}

// A source that failed is not ready: loaded again, it is tried again.
void JSAudio::fail(int32_t code) {
  m_ready = false;
  m_awaiting = false;
  m_refetch = false;
  m_playPending = false;
  post(kError, code);
}

void JSAudio::onResReady(JMFileRes* res) {
  if (!res->data() || res->length() <= 0) {
    fail(1);
    return;
  }
  if (m_type == kEffect) {
    decodeEffect(res);
    return;
  }
  if (m_type == kMusic) {
    prepareMusic([bytes = res->sharedData(), length = res->length()](int32_t& out) {
      out = length;
      return std::shared_ptr<const unsigned char[]>(bytes);
    });
  }
}

// The worker shares the resource's block, which outlives its listeners.
void JSAudio::decodeEffect(JMFileRes* res) {
  awaitDecode([this, bytes = res->sharedData(), length = res->length()](JMAudioWavPlayer::WaveReady ready) {
    JMAudioManager::getInstance()->decodeWave(m_src, bytes, length, m_ogg, std::move(ready));
  });
}

JMAudioWavPlayer::WaveReady JSAudio::decodeAnswer() {
  std::weak_ptr<int> token = m_token;
  uint64_t sources = m_sources;
  return [this, token, sources](JMWaveInfo* wave, bool first) {
    if (!token.expired() && sources == m_sources) onDecoded(wave, first);
  };
}

// The collector hears of the samples once, through the element whose
// request made the decode; the others share the cached sound.
void JSAudio::onDecoded(JMWaveInfo* wave, bool first) {
  m_awaitedWave.clear();
  bool again = m_refetch;
  m_awaiting = false;
  m_refetch = false;
  if (!wave) {
    fail(kErrorDecode);
    return;
  }
  if (first) reportExternalMemory(wave->pcmLength());
  if (!again) becomeReady();
  playIfAsked();
  keepAliveWhileBusy();
}

// The bytes are written, measured and tried by the music loader's worker.
void JSAudio::prepareMusic(JMMusicLoader::ReadBytes read) {
  auto givenUp = std::make_shared<std::atomic<bool>>(false);
  m_musicGivenUp = givenUp;
  std::weak_ptr<int> token = m_token;
  uint64_t sources = m_sources;
  JMAudioManager::getInstance()->prepareMusic(
      appCacheFileFor(m_src, "music"), std::move(read), givenUp,
      [this, token, sources](const JMMusicLoader::Copy& copy) {
        if (!token.expired() && sources == m_sources) onMusicPrepared(copy);
      });
}

// A file that decodes to no sound is an error, never a silent play.
void JSAudio::onMusicPrepared(const JMMusicLoader::Copy& copy) {
  m_musicGivenUp.reset();
  using Outcome = JMMusicLoader::Outcome;
  if (copy.outcome != Outcome::kReady) {
    fail(copy.outcome == Outcome::kNoSound ? kErrorDecode : 1);
    return;
  }
  musicLocalFileMap()[m_src] = copy;
  useMusicCopy(copy);
  m_awaiting = false;
  becomeReady();
  playIfAsked();
}

void JSAudio::useMusicCopy(const JMMusicLoader::Copy& copy) {
  m_localFile = copy.path;
  m_musicSeconds = copy.seconds;
}

void JSAudio::becomeReady() {
  m_ready = true;
  post(kCanPlayThrough);
}

void JSAudio::playIfAsked() {
  if (!m_autoplay && !m_playPending) return;
  m_playPending = false;
  play();
}

void JSAudio::play() {
  if (!m_ready || m_awaiting) {
    m_playPending = true;
    return;
  }
  // A playing effect plays on, as a playing element does.
  if (m_type == kEffect && m_playing && ownsCurrentSource()) return;
  if (m_type == kEffect && !JMAudioManager::getInstance()->findWaveInfo(m_src)) {
    fetchAgain();
    return;
  }
  if (m_ended || m_endHeard) m_currentTime = 0;
  m_currentTime = loopPlace(m_currentTime);
  m_ended = false;
  m_endHeard = false;
  // An end already on its way belongs to the play before this one.
  ++m_plays;
  m_soundLoad = m_loads;
  JMAudioManager* manager = JMAudioManager::getInstance();
  if (m_type == kEffect) {
    // The sound starts on the sound thread; this records what it plays.
    JMAudioWavPlayer::PlayParams params;
    params.gain = effectGain();
    params.rate = m_rate;
    params.offset = static_cast<float>(m_currentTime);
    params.loop = m_loop;
    m_currentSource = manager->playWav(this, m_src, m_ogg, params);
    if (!m_currentSource) {
      post(kError, kErrorDecode);
      return;
    }
  } else if (m_type == kMusic) {
    playMusic(*manager);
  }
  m_playing = m_type != kNone;
  keepAliveWhileBusy();
}

// The element's own track goes on where it paused (or, playing, plays on);
// otherwise its track starts at its time and takes the one music channel.
void JSAudio::playMusic(JMAudioManager& manager) {
  manager.setMp3Rate(m_rate);
  bool own = manager.ownsMp3(this);
  if (own && m_musicPaused) {
    manager.resumeMp3();
  } else if (!own || !m_playing) {
    const std::string& path = m_localFile.empty() ? m_src : m_localFile;
    manager.playMp3(path.c_str(), m_loop ? -1 : 0, m_currentTime, this);
  }
  m_musicPaused = false;
}

void JSAudio::onTrackTaken(double seconds) {
  if (m_soundLoad != m_loads) return;
  m_currentTime = seconds;
  m_playing = false;
  m_musicPaused = false;
  keepAliveWhileBusy();
  post(kPaused, 0, m_soundLoad);
}

void JSAudio::keepAliveWhileBusy() {
  if (m_loading || m_awaiting || m_playing || m_eventsInFlight > 0)
    protectJSObject();
  else
    unprotectJSObject();
}

void JSAudio::setLoop(bool on) {
  m_loop = on;
  if (m_type == kEffect && ownsCurrentSource())
    JMAudioManager::getInstance()->setWavLooping(m_currentSource, on);
}

bool JSAudio::ownsCurrentSource() const {
  return m_currentSource && m_currentSource->owner == this;
}

void JSAudio::pause() {
  m_playPending = false;
  JMAudioManager* manager = JMAudioManager::getInstance();
  if (m_type == kMusic) {
    if (manager->ownsMp3(this) && m_playing) {
      m_currentTime = manager->getMp3CurrentTime();
      manager->pauseMp3();
      m_musicPaused = true;
    }
  } else if (ownsCurrentSource()) {
    m_currentTime = manager->wavPlayer().position(m_currentSource);
    manager->stopWav(m_currentSource);
    m_currentSource = nullptr;
  }
  m_playing = false;
  keepAliveWhileBusy();
}

void JSAudio::reload() {
  if (m_src.empty()) return;
  if (m_playing || m_musicPaused) stop();
  m_currentTime = 0;
  m_ended = false;
  m_endHeard = false;
  m_playPending = false;
  // Each load is a new one: only the last of several answers, and nothing
  // of the sound played before reaches it. A source whose bytes or decode
  // are on their way reports when they come; a loaded one at once; one that
  // failed (its error perhaps still on its way, now an earlier load's) is
  // asked for again.
  ++m_loads;
  if (m_ready)
    post(kCanPlayThrough);
  else if (!m_awaiting && m_type != kNone)
    load();
}

void JSAudio::stop() {
  m_playPending = false;
  JMAudioManager* manager = JMAudioManager::getInstance();
  if (m_type == kMusic) {
    if (manager->ownsMp3(this)) manager->stopMp3();
    m_musicPaused = false;
  } else if (ownsCurrentSource()) {
    manager->stopWav(m_currentSource);
    m_currentSource = nullptr;
  }
  m_playing = false;
  keepAliveWhileBusy();
}

void JSAudio::setMuted(bool muted) {
  m_muted = muted;
  JMAudioManager* manager = JMAudioManager::getInstance();
  if (m_type == kMusic)
    manager->setMp3Mute(muted);
  else if (ownsCurrentSource())
    manager->setWavVolume(m_currentSource, effectGain());
}

void JSAudio::setVolume(float volume) {
  m_volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  JMAudioManager* manager = JMAudioManager::getInstance();
  if (m_type == kMusic)
    manager->setMp3Volume(m_volume);
  else if (ownsCurrentSource())
    manager->setWavVolume(m_currentSource, effectGain());
}

void JSAudio::setPlaybackRate(float rate) {
  m_rate = std::isfinite(rate) ? std::clamp(rate, 0.0f, 16.0f) : 1.0f;
  JMAudioManager* manager = JMAudioManager::getInstance();
  if (m_type == kMusic && ownsLiveTrack(*manager))
    manager->setMp3Rate(m_rate);
  else if (m_type == kEffect && ownsCurrentSource())
    manager->setWavRate(m_currentSource, m_rate);
}

double JSAudio::getCurrentTime() const {
  if (m_ended || m_endHeard) return getDuration();
  JMAudioManager* manager = JMAudioManager::getInstance();
  // The track is followed while it is this element's: the host may resume
  // it after an interruption.
  if (m_type == kMusic && ownsLiveTrack(*manager)) return manager->getMp3CurrentTime();
  if (m_playing && ownsCurrentSource()) return manager->wavPlayer().position(m_currentSource);
  return m_currentTime;
}

void JSAudio::setCurrentTime(double seconds) {
  m_currentTime = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
  m_ended = false;
  m_endHeard = false;
  JMAudioManager* manager = JMAudioManager::getInstance();
  double place = loopPlace(m_currentTime);
  if (m_type == kMusic && ownsLiveTrack(*manager))
    manager->setMp3CurrentTime(place);
  else if (m_playing && ownsCurrentSource())
    manager->wavPlayer().seek(m_currentSource, place);
}

// A looping sound's end is its start: it goes on from there.
double JSAudio::loopPlace(double seconds) const {
  double length = getDuration();
  return m_loop && length > 0 && seconds >= length ? 0.0 : seconds;
}

// Music whose file claims more than it held is as long as it played, from
// its end on, for this element and the next of its URL.
void JSAudio::measureMusic() {
  JMAudioManager* manager = JMAudioManager::existing();
  if (!manager || !manager->ownsMp3(this)) return;
  double played = manager->getMp3Duration();
  constexpr double kShortBy = 0.1;
  if (!(played > 0) || played >= m_musicSeconds - kShortBy) return;
  m_musicSeconds = played;
  auto found = musicLocalFileMap().find(m_src);
  if (found != musicLocalFileMap().end()) found->second.seconds = played;
}

bool JSAudio::ownsLiveTrack(JMAudioManager& manager) const {
  return (m_playing || m_musicPaused) && manager.ownsMp3(this);
}

double JSAudio::getDuration() const {
  JMAudioManager* manager = JMAudioManager::getInstance();
  if (m_type == kMusic && std::isfinite(m_musicSeconds)) return m_musicSeconds;
  if (m_type == kMusic) return manager->ownsMp3(this) ? manager->getMp3Duration() : 0;
  JMWaveInfo* wave = m_type == kEffect ? manager->findWaveInfo(m_src) : nullptr;
  return wave ? wave->seconds() : 0;
}

void JSAudio::addEventListener(std::string type, JSValueRef handler) {
  if (type == "ended")
    m_onEnded.set(this, handler);
  else if (type == "canplaythrough")
    m_onCanPlayThrough.set(this, handler);
  else if (type == "error")
    m_onError.set(this, handler);
  else if (type == "pause")
    m_onPaused.set(this, handler);
  else
    JM_LOG_WARN("JSAudio::addEventListener(%s)尚未支持", type.c_str());
}

// The element reads its end from now on, not where its sound started, while
// "ended" is on its way.
void JSAudio::onPlayEnd() {
  bool current = m_soundLoad == m_loads;
  if (current && m_type == kEffect && m_playing && m_currentSource && !ownsCurrentSource()) m_endHeard = true;
  post(kEnded, 0, m_soundLoad);
}

void JSAudio::onPlayFailed() {
  if (m_soundLoad == m_loads) m_currentSource = nullptr;
  post(kError, kErrorDecode, m_soundLoad);
}

// An event on its way keeps the script object alive until it is delivered;
// an object the collector already found dead hears nothing more. Every
// event names the load it answers (the sound's for what the sound says),
// and here alone is one of an earlier load dropped, whatever its kind; an
// end is also dropped once the element played again.
void JSAudio::post(int event, int32_t code) { post(event, code, m_loads); }

void JSAudio::post(int event, int32_t code, uint64_t load) {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  IMorixThreadCmdMgr* target = runtime ? runtime->commandTarget() : nullptr;
  if (!target || !getJSObject()) return;
  ++m_eventsInFlight;
  keepAliveWhileBusy();
  std::weak_ptr<int> token = m_token;
  uint64_t plays = m_plays;
  target->postToScriptThread([this, token, event, code, plays, load] {
    if (token.expired()) return;
    --m_eventsInFlight;
    bool stale = load != m_loads || (event == kEnded && plays != m_plays);
    if (stale)
      keepAliveWhileBusy();
    else
      deliver(event, code);
  });
}

void JSAudio::deliver(int event, int32_t code) {
  if (event == kEnded && m_type == kMusic) measureMusic();
  if (event == kEnded) {
    m_playing = false;
    m_ended = true;
    m_endHeard = false;
  }
  if (event == kCanPlayThrough || event == kError) m_loading = false;
  if (event == kError) m_playing = false;
  keepAliveWhileBusy();
  if (event == kEnded) m_onEnded.callNoArgs();
  if (event == kCanPlayThrough) m_onCanPlayThrough.callNoArgs();
  if (event == kError) m_onError.callWithInt(code);
  if (event == kPaused) m_onPaused.callNoArgs();
}

} // namespace zelo
