#pragma once
// The native class behind the script constructor "MorixVideo": a video
// element over the native player. The source is copied to local disk by
// the video's cache before the player opens it; the player's current frame
// is an engine image (a JMVideo) whose id the script names in texture
// uploads. Player events are posted to the script thread and reach the
// script's dispatch function for the names it registered.
//
// Each load (a source set, load()) has a number; the download's answers and
// the player's events carry the number of the load they answer and are
// dropped unless it is still the current one. A new load drops the queued
// downloads of the old one.
//
// Threads: every member runs on the script thread; player events arrive on
// the player's thread and only post. Posted tasks hold a weak reference to
// the object's token and do nothing once it is gone. The dispatch function
// is held through the script object, so a dropped video that is not playing
// is collected; collecting it releases the player (it stops, its threads
// end); the image goes with the command deleteImage. The collector is told of the frames
// the player holds once it can play.
#include <JavaScriptCore/JavaScript.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "JMVideoPlayerRef.h"
#include "JSObjNode.h"
#include "JSValueSlot.h"
#include "JsObjBase.h"
#include "VideoCache.h"

namespace zelo {

class JMVideo;

class JSVideo : public JsObjBase, public JSObjNode {
public:
  static const std::set<std::string> supportedTypes;

  static void defineJSClass();

  JSVideo();
  ~JSVideo() override;

  void load();
  void play();
  void pause();
  void stop() {}
  void addEvent(std::string name);
  void removeEvent(std::string name);
  void setDispatchEventFunc(JSValueRef func) { m_dispatchEventFunc.set(this, func); }
  void releaseHandler() { m_player->release(); }
  bool canPlayType(std::string type) const { return supportedTypes.count(type) > 0; }

  bool paused() const;
  bool loop() const;
  void setLoop(bool loop);
  double x() const { return 0; }
  void setX(double x);
  double y() const { return 0; }
  void setY(double y);
  double videoWidth() const;
  double videoHeight() const;
  int32_t readyState() const;
  int32_t morixImgId() const { return m_imageId; }
  bool autoplay() const;
  void setAutoplay(bool on);
  double width() const;
  void setWidth(double width);
  double height() const;
  void setHeight(double height);
  double currentTime() const;
  void setCurrentTime(double seconds);
  double duration() const;
  // The pictures shown so far and the media time of the newest (-1: none).
  double presentedFrames() const;
  double frameMediaTime() const;
  std::string src() const { return m_src; }
  void setSrc(std::string src);
  double volume() const;
  void setVolume(double volume);

private:
  void ensurePlayer();
  void createVideoImage();
  void releaseVideoImage();
  // Opens the local copy of the source in the player for the load.
  void onVideoDownloaded(uint64_t load);
  void download(uint64_t load);
  // Thread: any (the player's or the script's). Only posts.
  static void postEvent(JSVideo* video, std::weak_ptr<int> token, const char* name, uint64_t load);
  void dispatchEvent(const std::string& name);
  // Tells the collector of the frames the player holds for its source.
  void reportFrames();
  // Keeps the script object alive while a load or playback is under way, as
  // a browser keeps a playing element the page dropped.
  void keepAliveWhileBusy();
  // A player read or call through the glue, nothing without a player.
  template <typename T, typename Glue>
  T ask(Glue glue) const;
  template <typename Glue, typename... Args>
  void tell(Glue glue, Args... args);

  VideoCache m_videoCache;
  std::map<std::string, int32_t> m_events;
  JSValueSlot m_dispatchEventFunc{JSValueSlot::Hold::ByOwner};
  std::string m_src;
  std::shared_ptr<JMVideoPlayerRef> m_player = std::make_shared<JMVideoPlayerRef>();
  JMVideo* m_image = nullptr;
  bool m_imageHanded = false;
  int32_t m_imageId = -1;
  uint64_t m_generation = 0;
  // The current load's number; 0 before the first.
  uint64_t m_load = 0;
  // The source whose local copy the player was given last.
  std::string m_openedSrc;
  double m_reportedFrameBytes = 0;
  bool m_loading = false;
  bool m_playing = false;
  // The current load has told its error.
  bool m_failed = false;
  std::shared_ptr<int> m_token = std::make_shared<int>(1);
};

} // namespace zelo
