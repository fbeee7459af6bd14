#pragma once
// The script environment set-up: fills a fresh context's global object with
// everything the engine offers, in one fixed order. The classes of the
// layers above the runtime (resources, network, rendering, media, physics,
// host views) register through registration steps those layers provide at
// start; a step nobody provided is skipped, the order never changes.
#include <functional>
#include <string>

namespace zelo {

enum class JMEnvStep {
  FileClasses,        // "File", "FileReader" (exported before the set-up)
  Image,              // "morixImage"
  XMLHttpRequest,     // "_XMLHttpRequest"
  XmlDocument,        // "_XmlDocument", "_XmlNode", "_XmlAttr", "_DOMParser"
  Audio,              // "MorixAudio"
  AppCache,           // "AppCache"
  WebSocket,          // "MorixWebSocket"
  Zip,                // "ZipFile"
  Notify,             // "morixNotify"
  // "zelogl" and "_morixTextCanvas" are new at every set-up: the step
  // deletes the instance left from the last context only while it is still
  // alive (the class's destructor clears its singleton pointer, so an
  // instance the old context's finalizer already deleted is never deleted
  // again), then makes and registers a new one.
  ZeloGL,             // "zelogl"
  ShaderInfo,         // "shaderActiveInfo", "shaderPrecisionFormat"
  Input,              // "MorixInput"
  TextCanvas,         // "_textBitmap", "_morixTextCanvas"
  WebGLPlus,          // "webglPlus" and its classes
  Video,              // "MorixVideo"
  Physics,            // the flat physics functions and "zeloMorixBullet"
  Count
};

// Thread: main, before the engine starts.
void provideEnvStep(JMEnvStep step, std::function<void()> registration);
// A global function of the engine table owned by another layer (the
// download globals): registered in its place of the table.
void provideGlobalFunction(const std::string& name, std::function<void()> registration);

// How the page URL set by "morix".setHref reaches the network layer: it
// resolves the text against the current page and applies the per-site
// settings (resource key, cookie file, download replacements). Without
// one, an absolute text is taken as it is and a relative one is refused.
using JMPageUrlHook = std::function<std::string(const std::string& current,
                                                const std::string& text)>;
void providePageUrlHook(JMPageUrlHook hook);
std::string applyPageUrl(const std::string& current, const std::string& text);

// Thread: script. Runs the whole set-up on the calling thread's context.
void initJSEnvironment();
// Thread: script.
void runEnvStep(JMEnvStep step);

} // namespace zelo
