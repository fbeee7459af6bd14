#pragma once
// The native class behind the script constructor "MorixAudio", an audio
// element with a reduced member set. An "mp3" source is background music
// (one track process-wide, played from a local copy of the file, which is
// written, measured and tried off the script thread); a "wav" or
// "ogg" source is a sound effect decoded once and played on OpenAL sources.
// Data comes through the file-resource manager. Events ("canplaythrough",
// "ended", "error", and "pause" when another element takes the music) are
// tasks posted to the script thread that do nothing once the object's token
// is gone. An effect is ready once its sound is decoded, which happens off
// the script thread, once for every element of the URL; a play then only
// starts the decoded sound, and a play of a sound the cache let go waits for
// it to be loaded and decoded again. A new source gives up the old one's
// decode (dropped when no other element waits for it), and the old load's
// events, whatever their kind, are dropped. Handlers are held through the script
// object, which is collected once dropped unless it is loading or playing;
// the samples an effect decodes are reported to the collector.
//
// Thread: script, every member and posted task.
#include "JMAudioInterface.h"
#include "JMAudioWavPlayer.h"
#include "JMMusicLoader.h"
#include "JSObjNode.h"
#include "JSValueSlot.h"
#include "JsObjBase.h"

#include <JavaScriptCore/JavaScript.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zelo {

class JMAudioManager;
class JMFileResManager;
class JMFileRes;
class JMWaveInfo;
struct OpenALSourceInfo;

class JSAudio : public JsObjBase, public JSObjNode, public JMAudioInterface {
public:
  enum Type : int32_t { kNone = -1, kMusic = 0, kEffect = 1 };

  static void defineJSClass();

  JSAudio();
  ~JSAudio() override;

  std::string getSrc() const { return m_src; }
  void setSrc(std::string src);
  float getVolume() const { return m_volume; }
  void setVolume(float volume);
  // Media seconds per second, 0 to 16; the pitch follows. The element's
  // own: its sound takes it at each play and at once while it plays.
  float getPlaybackRate() const { return m_rate; }
  void setPlaybackRate(float rate);
  bool getMuted() const { return m_muted; }
  void setMuted(bool muted);
  bool getAutoplay() const { return m_autoplay; }
  void setAutoplay(bool on) { m_autoplay = on; }
  bool getLoop() const { return m_loop; }
  void setLoop(bool on);
  double getCurrentTime() const;
  // Per element: where a playing sound is, where a paused one stopped, the
  // length once it ended; a new time holds for the next play.
  void setCurrentTime(double seconds);
  double getDuration() const;
  void play();
  void pause();
  // Loads the source again: its events come again, playback stops.
  void reload();
  void stop();
  void addEventListener(std::string type, JSValueRef handler);

  // JMAudioInterface: a sound this object started ended.
  void onPlayEnd() override;
  void onTrackTaken(double seconds) override;
  void onPlayFailed() override;

private:
  // A load of the source ends in "canplaythrough" or "error".
  void load();
  // Asks the resource for the source's bytes.
  void fetch();
  // A sound in a local file is read (and an effect decoded) off the script
  // thread; false for any other source.
  bool loadLocalFile(JMFileResManager& resources);
  bool joinDecode();
  // Waits for the source's decode, or starts it with start (null: only
  // joins one in flight); false when neither.
  using StartDecode = std::function<void(JMAudioWavPlayer::WaveReady)>;
  bool awaitDecode(const StartDecode& start);
  // The download, decode or music copy this element waits for is no longer
  // its business.
  void giveUpDecode();
  void giveUpFetch();
  void fetchAgain();
  void fail(int32_t code);
  void playMusic(JMAudioManager& manager);
  // The music track is this element's and playing or paused, not ended.
  bool ownsLiveTrack(JMAudioManager& manager) const;
  void onResReady(JMFileRes* res);
  void decodeEffect(JMFileRes* res);
  // An answer for the current source only.
  JMAudioWavPlayer::WaveReady decodeAnswer();
  void onDecoded(JMWaveInfo* wave, bool first);
  void prepareMusic(JMMusicLoader::ReadBytes read);
  void onMusicPrepared(const JMMusicLoader::Copy& copy);
  void useMusicCopy(const JMMusicLoader::Copy& copy);
  void measureMusic();
  void becomeReady();
  void playIfAsked();
  bool ownsCurrentSource() const;
  void post(int event, int32_t code = 0);
  void post(int event, int32_t code, uint64_t load);
  // Keeps the script object alive while a load, a sound or an event is under
  // way, as a browser keeps a playing element that the page dropped.
  void keepAliveWhileBusy();
  double loopPlace(double seconds) const;
  float effectGain() const { return m_muted ? 0.0f : m_volume; }
  void deliver(int event, int32_t code);

  bool m_ready = false;
  int32_t m_type = kNone;
  bool m_ogg = false;
  bool m_autoplay = false;
  bool m_loop = false;
  bool m_muted = false;
  double m_currentTime = 0;
  std::string m_src;
  float m_volume = 1.0f;
  float m_rate = 1.0f;
  std::string m_localFile;
  // The music's length from its file, NaN when the file does not tell.
  double m_musicSeconds = NAN;
  // Set once the music copy this element waits for is not wanted.
  std::shared_ptr<std::atomic<bool>> m_musicGivenUp;
  std::shared_ptr<int> m_token = std::make_shared<int>(1);
  JSValueSlot m_onEnded{JSValueSlot::Hold::ByOwner};
  JSValueSlot m_onCanPlayThrough{JSValueSlot::Hold::ByOwner};
  JSValueSlot m_onError{JSValueSlot::Hold::ByOwner};
  JSValueSlot m_onPaused{JSValueSlot::Hold::ByOwner};
  bool m_loading = false;
  // The source's bytes or its decode are on their way; a play waits.
  bool m_awaiting = false;
  // What is on its way is the sound of a ready element, for a play.
  bool m_refetch = false;
  // Counts the loads (a source set, load()): every event names the load it
  // answers, and one for an earlier load is dropped.
  uint64_t m_loads = 0;
  // Counts the sources set: what the download, decode or music copy of an
  // earlier one answers is dropped; a load of the same source shares them.
  uint64_t m_sources = 0;
  // The load the element's sound was started under: its end, its failure
  // and the loss of the music track answer that load.
  uint64_t m_soundLoad = 0;
  // The resource whose bytes this element waits for, and its listener's
  // ticket (0 when none).
  std::string m_fetched;
  uint64_t m_fetchTicket = 0;
  // The URL whose decode this element waits for, empty when none.
  std::string m_awaitedWave;
  bool m_playing = false;
  OpenALSourceInfo* m_currentSource = nullptr;
  bool m_playPending = false;
  bool m_ended = false;
  // Its sound is over and "ended" is on its way: it reads its end.
  bool m_endHeard = false;
  // Paused on its own track, which resumes from where it stopped.
  bool m_musicPaused = false;
  // Counts the plays, so an end posted before the latest play is dropped.
  uint64_t m_plays = 0;
  // Events posted and not yet delivered.
  int32_t m_eventsInFlight = 0;
};

} // namespace zelo
