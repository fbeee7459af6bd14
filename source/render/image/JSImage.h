#pragma once
// The native class behind the script constructor "morixImage": one engine
// image and its id. Pixels come from a URL (through the page's file
// resources), encoded bytes, Base64 text or raw RGBA; encoded data is
// decoded on the "image decode" worker, the result comes back as a posted
// task, is registered with the image manager under the id and reported by
// onload (or onerror with a code).
//
// The handlers are held through the script object, so an element whose
// onload refers back to it is collected once the page drops it; while a
// load is in flight the object is kept alive.
//
// Threads: every member and callback runs on the script thread; decode
// completions only post. Posted tasks hold a weak reference to the
// object's callback reference and do nothing once it is gone (destroy or
// finalization).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "BitmapData.h"
#include "JSCallbackRef.h"
#include "JSObjNode.h"
#include "JSValueSlot.h"
#include "JsObjBase.h"

namespace zelo {

class JMImage;

class JSImage : public JsObjBase, public JSObjNode {
public:
  // onerror codes of the engine's own.
  static constexpr int32_t kErrorNoData = 1;
  static constexpr int32_t kErrorDecode = 500;

  static void defineJSClass();

  JSImage();
  ~JSImage() override;

  int32_t morixImgId() const { return m_bDestroyed ? 0 : m_nID; }
  int32_t width() const;
  int32_t height() const;
  std::string src() const { return m_sSrc; }
  void setSrcProperty(std::string url) { setSrc(url.c_str()); }
  JSValueRef onload() const { return m_onloadFunc.value(); }
  void setOnload(JSValueRef value) { m_onloadFunc.set(this, value); }
  JSValueRef onerror() const { return m_onerrorFunc.value(); }
  void setOnerror(JSValueRef value) { m_onerrorFunc.set(this, value); }
  JSValueRef obj() const { return m_objValue.value(); }
  void setObj(JSValueRef value) { m_objValue.set(this, value); }
  bool complete() const { return m_bComplete; }

  void setSrc(const char* url);
  void setBase64(const char* text);
  void putData(JSValueRef buffer);
  void pushBitmapData(JSValueRef buffer, int32_t width, int32_t height);
  JSValueRef getImageData(int32_t x, int32_t y, int32_t w, int32_t h);
  int32_t getImageID() const { return morixImgId(); }
  void setPremultiplyAlpha(bool on);
  bool syncRestoreResource() { return false; }
  void destroy();

private:
  void loadFromUrl();
  // urlLoad: the URL load the bytes belong to, 0 for script bytes;
  // retried: the decode runs again after images the page dropped were freed.
  void decode(std::shared_ptr<const unsigned char[]> bytes, size_t length, uint64_t urlLoad = 0,
              bool retried = false);
  void onDecoded(BitmapData bitmap, std::shared_ptr<const unsigned char[]> bytes, size_t length,
                 uint64_t urlLoad, bool retried);
  bool superseded(uint64_t urlLoad) const { return urlLoad != 0 && urlLoad != m_nUrlLoad; }
  void onImageReady(uint64_t urlLoad = 0);
  void onLoadError(int32_t code);
  void freeDroppedImages();
  void registerImage();
  void sendDeleteImage();
  // Runs task on the script thread later, while this object lives.
  void postToSelf(std::function<void(JSImage&)> task);
  bool alive() const { return !m_bDestroyed && m_pImage; }

  // Protects the script object from a load's start until its onload or
  // onerror has run: a page may drop an image it still waits for.
  void beginLoad();
  void endLoad();

  JSValueSlot m_onloadFunc{JSValueSlot::Hold::ByOwner};
  JSValueSlot m_onerrorFunc{JSValueSlot::Hold::ByOwner};
  JSValueSlot m_objValue{JSValueSlot::Hold::ByOwner};
  bool m_bComplete = false;
  JSCallbackRef m_callbackRef = makeCallbackRef();
  std::string m_sSrc;
  bool m_bLoading = false;
  // Counts URL loads; a load (download or decode) that is not the latest
  // when it finishes is dropped.
  uint64_t m_nUrlLoad = 0;
  JMImage* m_pImage = nullptr;
  // The engine image belongs to the manager once handed over.
  bool m_bHanded = false;
  bool m_bDestroyed = false;
  int32_t m_nID = -1;
  // The script context this object was made in; its deletes never reach
  // the next script's ids.
  uint64_t m_nGeneration = 0;
};

} // namespace zelo
