/*
 * Turns script calls into loads of one engine image and reports their outcome to the script's
 * handlers. URL, ArrayBuffer and Base64 sources pass through decode, whose worker result is posted
 * back to onDecoded; raw pixels skip that step. Successful paths meet in onImageReady, which
 * registers the image before calling onload. Since work finishes later, each stage checks again
 * that the object is alive and, for URLs, that no newer load has started. A load protects the
 * script object, and endLoad or destroy must undo that.
 */
#include "JSImage.h"

#include <cstring>
#include <filesystem>

#include "JMBase64.h"
#include "JMCommandBuffer.h"
#include "JMFileUtil.h"
#include "JMGLCommandCodes.h"
#include "JMImage.h"
#include "JMImageCommands.h"
#include "JMImageDecode.h"
#include "JMImageManager.h"
#include "JMLog.h"
#include "JMMemorySurvey.h"
#include "JMMorixRender.h"
#include "JMScriptRuntime.h"
#include "JMSystemConfig.h"
#include "JMUrlBytes.h"
#include "JSCClass.h"
#include "JSKeepAlive.h"
#include "JSMemoryFunctions.h"
#include "JSTlsData.h"
#include "JSValueConvert.h"

namespace zelo {

namespace {

constexpr const char* kImageSurveyName = "image";
constexpr int32_t kImageSurveySize = 1024;
constexpr int32_t kImageRecordBytes = 272;

JMMorixRender* imageRender() { return dynamic_cast<JMMorixRender*>(currentRender().get()); }

bool threadMode2() { return JMSystemConfig::getInstance().threadMode == 2; }

// Engine commands that must follow the GL commands the script wrote so far.
JMCommandBuffer* mainCommands() {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  if (!runtime) return nullptr;
  runtime->flushRootCommandEncoder();
  return &runtime->commandBuffer();
}

} // namespace

void JSImage::defineJSClass() {
  auto& cls = JSCClass<JSImage>::getInstance();
  cls.addProperty("morixImgId", &JSImage::morixImgId);
  cls.addProperty("width", &JSImage::width);
  cls.addProperty("height", &JSImage::height);
  cls.addProperty("src", &JSImage::src, &JSImage::setSrcProperty);
  cls.addProperty("onload", &JSImage::onload, &JSImage::setOnload);
  // Both names share one slot, so whichever is assigned last is the handler that runs.
  cls.addProperty("_onload", &JSImage::onload, &JSImage::setOnload);
  cls.addProperty("onerror", &JSImage::onerror, &JSImage::setOnerror);
  cls.addProperty("obj", &JSImage::obj, &JSImage::setObj);
  cls.addProperty("complete", &JSImage::complete);
  cls.addMethod("setSrc", &JSImage::setSrc);
  cls.addMethod("setBase64", &JSImage::setBase64);
  cls.addMethod("putData", &JSImage::putData);
  cls.addMethod("putBitmapData", &JSImage::pushBitmapData);
  cls.addMethod("getImageData", &JSImage::getImageData);
  cls.addMethod("getImageID", &JSImage::getImageID);
  cls.addMethod("setPremultiplyAlpha", &JSImage::setPremultiplyAlpha);
  cls.addMethod("syncRestoreResource", &JSImage::syncRestoreResource);
  cls.addMethod("destroy", &JSImage::destroy);
  cls.addConstructor<>();
  cls.exportAsConstructor("morixImage");
}

JSImage::JSImage() : m_nGeneration(currentScriptGeneration()) {
  m_pImage = new JMImage();
  // Without a render object the id stays -1, which the free sendDeleteImage ignores.
  if (JMMorixRender* render = imageRender()) m_nID = render->imageManager().allocImageID();
  m_pImage->setImageID(m_nID);
}

JSImage::~JSImage() {
  m_onloadFunc.release();
  m_onerrorFunc.release();
  m_objValue.release();
  // Posted tasks carry a bare this, so the reference they test has to be gone before the object
  // is.
  m_callbackRef.reset();
  JMMemorySurvey::GetInstance()->releaseClass(kImageSurveyName, this);
  // Sent even if no image was ever registered, because the id was taken in the constructor and has
  // to be returned.
  if (!m_bDestroyed) sendDeleteImage();
  if (!m_bHanded) delete m_pImage;
}

// The alive check matters after destroy: m_pImage keeps its value, but the manager may already
// have deleted the image it points to.
int32_t JSImage::width() const { return alive() ? m_pImage->width() : 0; }
int32_t JSImage::height() const { return alive() ? m_pImage->height() : 0; }

void JSImage::postToSelf(std::function<void(JSImage&)> task) {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  IMorixThreadCmdMgr* target = runtime ? runtime->commandTarget() : nullptr;
  if (!target) return;
  JSCallbackWeakRef weak = m_callbackRef;
  target->postToScriptThread([this, weak, task = std::move(task)] {
    if (weak.lock()) task(*this);
  });
}

// ---- loads --------------------------------------------------------------------------

void JSImage::setSrc(const char* url) {
  // A null or empty URL changes nothing: src keeps its old value and a pending load goes on.
  if (!url || !*url || !alive()) return;
  m_sSrc = url;
  loadFromUrl();
}

void JSImage::loadFromUrl() {
  // A newer src replaces a pending load: the older result is dropped.
  uint64_t load = ++m_nUrlLoad;
  beginLoad();
  JSCallbackWeakRef weak = m_callbackRef;
  // The weak reference is tested first because superseded reads members. If load 1 is still
  // downloading when src is set again, the counter becomes 2, so this fails for load 1 and passes
  // for load 2.
  auto settle = [this, weak, load]() -> bool { return weak.lock() && !superseded(load); };
  bool started = loadUrlBytes(
      m_sSrc,
      [this, settle, load](std::shared_ptr<const unsigned char[]> bytes, size_t length) {
        if (settle()) decode(std::move(bytes), length, load);
      },
      [this, settle](int code) {
        if (settle()) postToSelf([code](JSImage& self) { self.onLoadError(code); });
      });
  // A load that cannot start still reports through a posted task, so a handler assigned right
  // after src is called as well.
  if (!started && settle()) postToSelf([](JSImage& self) { self.onLoadError(kErrorNoData); });
}

void JSImage::decode(std::shared_ptr<const unsigned char[]> bytes, size_t length,
                     uint64_t urlLoad, bool retried) {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  IMorixThreadCmdMgr* target = runtime ? runtime->commandTarget() : nullptr;
  if (!target) return;
  beginLoad();
  JSCallbackWeakRef weak = m_callbackRef;
  // Runs on the decode worker: it only posts; the bytes stay the restore source.
  decodeImageAsync(bytes, length, [this, weak, target, bytes, length, urlLoad, retried](BitmapData bitmap) {
    // The shared holder lets the posted task carry a pointer to the result instead of the pixels.
    auto result = std::make_shared<BitmapData>(std::move(bitmap));
    target->postToScriptThread([this, weak, result, bytes, length, urlLoad, retried] {
      if (weak.lock()) onDecoded(std::move(*result), bytes, length, urlLoad, retried);
    });
  });
}

void JSImage::onDecoded(BitmapData bitmap, std::shared_ptr<const unsigned char[]> bytes,
                        size_t length, uint64_t urlLoad, bool retried) {
  if (!alive() || superseded(urlLoad)) return;
  // Only a refusal for memory is retried, and only once: the second pass arrives with retried set
  // and goes on to takeDecoded whatever its result, so this cannot loop.
  if (bitmap.budgetRefused() && !retried) {
    freeDroppedImages();
    decode(std::move(bytes), length, urlLoad, true);
    return;
  }
  m_pImage->takeDecoded(std::move(bitmap), std::move(bytes), length);
  postToSelf([urlLoad](JSImage& self) { self.onImageReady(urlLoad); });
}

void JSImage::onImageReady(uint64_t urlLoad) {
  // Checked again because the script may have destroyed the image or set a new src between
  // onDecoded and this task.
  if (!alive() || superseded(urlLoad)) return;
  int32_t w = m_pImage->width(), h = m_pImage->height();
  // This is where a failed decode shows: no usable size or no pixels leads to onerror with code
  // 500.
  if (w < 1 || h < 1 || !m_pImage->pixels()) {
    JSKeepAlive held(getJSObject());
    endLoad();
    m_onerrorFunc.callWithInt(kErrorDecode);
    return;
  }
  // m_bComplete is never cleared, so a second load on the same object does not report its memory
  // again. A 100x50 image reports 100 * 50 * 4 + 272 = 20272 bytes; the product is 64-bit and
  // capped at INT32_MAX.
  if (!m_bComplete) {
    reportExternalMemory(
        static_cast<int>(std::min<int64_t>(int64_t{w} * h * 4 + kImageRecordBytes, INT32_MAX)));
    JMMemorySurvey::GetInstance()->newClass(kImageSurveyName, kImageSurveySize, this);
  }
  m_pImage->setUrl(m_sSrc);
  // Registered and marked complete before onload, so the handler can already use the id and read
  // the pixels.
  registerImage();
  m_bComplete = true;
  JSKeepAlive held(getJSObject());
  endLoad();
  m_onloadFunc.callNoArgs();
}

// As a browser does before it refuses a picture memory: images the page
// let go of give theirs back first (collected, and deleted on the GL side
// at once instead of at the next image maintenance). It runs from a
// posted task, with no script running.
void JSImage::freeDroppedImages() {
  JSMemoryFunctions::collectBeforeRefusing(currentJSContext());
  if (JMMorixRender* render = imageRender()) render->deleteDroppedImagesNow();
}

void JSImage::beginLoad() {
  m_bLoading = true;
  protectJSObject();
}

// Callers hold the script object (JSKeepAlive) until their handler has run.
void JSImage::endLoad() {
  m_bLoading = false;
  unprotectJSObject();
}

void JSImage::onLoadError(int32_t code) {
  if (!alive()) return;
  JM_LOG_WARN("download image file error! %s\n", m_sSrc.c_str());
  JSKeepAlive held(getJSObject());
  endLoad();
  m_onerrorFunc.callWithInt(code);
}

void JSImage::putData(JSValueRef buffer) {
  void* bytes = nullptr;
  size_t length = 0;
  if (!getJSArrayBufferData(currentJSContext(), buffer, &bytes, &length)) {
    logError("JSImage::putData param is not an ArrayBuffer!");
    return;
  }
  if (length == 0 || !alive()) return;
  m_sSrc = JMImageManager::restorePath(m_nID);
  // Decoding goes on after this call returns, when the script may have changed or dropped its
  // buffer, so the bytes are copied.
  std::shared_ptr<unsigned char[]> copy(new unsigned char[length]);
  memcpy(copy.get(), bytes, length);
  decode(std::move(copy), length);
}

void JSImage::setBase64(const char* text) {
  if (!text || !alive()) return;
  m_sSrc = JMImageManager::restorePath(m_nID);
  size_t length = 0;
  std::unique_ptr<unsigned char[]> decoded = base64Decode(text, strlen(text), &length);
  // Text that does not decode is passed on as null with length 0 rather than ending the call here.
  if (!decoded) length = 0;
  decode(std::shared_ptr<const unsigned char[]>(decoded.release()), length);
}

void JSImage::pushBitmapData(JSValueRef buffer, int32_t width, int32_t height) {
  void* bytes = nullptr;
  size_t length = 0;
  if (!getJSArrayBufferData(currentJSContext(), buffer, &bytes, &length)) {
    logError("JSImage::pushBitmapData param is not an ArrayBuffer!");
    return;
  }
  // Negative sizes must be refused before the casts below, which would turn -1 into a huge
  // unsigned value.
  if (width < 0 || height < 0 || !alive()) return;
  // Computed in 64 bits: 40000 x 40000 x 4 is 6400000000, which does not fit in 32.
  uint64_t need = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
  if (length < need) {
    logError("JSImage::pushBitmapData array buffer size < width * height * 4");
    return;
  }
  if (need > 0 && !BitmapData::sizeAllowed(width, height)) {
    logError("JSImage::pushBitmapData %dx%d is over the image size limit", width, height);
    // Calls the handler directly instead of through onLoadError: no load has begun here, and
    // endLoad would unprotect an object this call never protected.
    postToSelf([](JSImage& self) { self.m_onerrorFunc.callWithInt(kErrorDecode); });
    return;
  }
  // A zero width or height goes on without pixels or a file; onImageReady has the error branch for
  // it.
  std::unique_ptr<unsigned char[]> pixels(need ? new unsigned char[need] : nullptr);
  if (need) memcpy(pixels.get(), bytes, need);
  std::string path = JMImageManager::restorePath(m_nID);
  if (need) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    // The file holds the bare RGBA bytes with no header, so the size lives only in the image
    // object.
    writeFileFromData(path.c_str(), pixels.get(), need);
  }
  m_pImage->takeRaw(width, height, std::move(pixels), path);
  m_sSrc = path;
  beginLoad();
  postToSelf([](JSImage& self) { self.onImageReady(); });
}

// ---- pixels and the manager ----------------------------------------------------------

JSValueRef JSImage::getImageData(int32_t x, int32_t y, int32_t w, int32_t h) {
  JSContextRef ctx = currentJSContext();
  std::vector<unsigned char> out;
  if (!alive() || !m_bComplete || !m_pImage->copyRect(x, y, w, h, out))
    return JSValueMakeNull(ctx);
  return createJSArrayBuffer(out.data(), out.size());
}

void JSImage::registerImage() {
  // A later load fills the same JMImage, which the manager already holds, and its setImage refuses
  // an occupied slot. If the handover fails the flag stays false, so the next load tries again and
  // the destructor still deletes the image.
  if (m_bHanded) return;
  m_bHanded = sendSetImage(m_nID, m_pImage);
}

void JSImage::setPremultiplyAlpha(bool on) {
  // Has no effect before the first successful load, as there is no registered image to apply it
  // to.
  if (!alive() || !m_bHanded) return;
  if (!threadMode2()) {
    m_pImage->setPremultiplyAlpha(on);
    return;
  }
  // Going through mainCommands keeps the order: GL commands written earlier run with the old
  // setting. The record is the code, the id and 0 or 1.
  if (JMCommandBuffer* commands = mainCommands()) {
    commands->appendInt32(glcmd::setPremultiplyAlpha);
    commands->appendInt32(m_nID);
    commands->appendInt32(on ? 1 : 0);
  }
}

void JSImage::destroy() {
  if (m_bDestroyed) return;
  sendDeleteImage();
  m_bDestroyed = true;
  m_callbackRef.reset();
  // With the callback reference gone, no task will reach endLoad, so a pending load's protection
  // is dropped here; otherwise the script object could never be collected.
  if (m_bLoading) unprotectJSObject();
  m_bLoading = false;
}

// The zelo:: prefix selects the free function; the bare name would find this member and recurse.
void JSImage::sendDeleteImage() { zelo::sendDeleteImage(m_nID, m_nGeneration); }

} // namespace zelo
