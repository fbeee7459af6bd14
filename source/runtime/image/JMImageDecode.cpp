#include "JMImageDecode.h"

#include <cstring>

#include "JMGifDecoder.h"
#include "JMJpegCodec.h"
#include "JMMorix.h"
#include "JMPngCodec.h"
#include "JMWorkerThread.h"

namespace zelo {

namespace {

constexpr unsigned char kGif[4] = {'G', 'I', 'F', '8'};
constexpr unsigned char kPng[4] = {0x89, 'P', 'N', 'G'};
constexpr unsigned char kJpeg[3] = {0xFF, 0xD8, 0xFF};

// A decode any of whose charges the budget refused says so: the picture may
// fit once memory the page dropped is given back. Another thread refused at
// the same moment costs at worst one more try.
void imageDecodeTask(const unsigned char* bytes, size_t length, const ImageDecodeDone& done) {
  BitmapData bitmap;
  uint64_t refusals = JMMemoryBudget::instance().refusals();
  if (!decodeImageByMagic(bytes, length, bitmap)) {
    bitmap.releasePixels();
    bitmap.setBudgetRefused(JMMemoryBudget::instance().refusals() != refusals);
  }
  done(std::move(bitmap));
}

} // namespace

bool decodeImageByMagic(const unsigned char* bytes, size_t length, BitmapData& out) {
  out.m_nBpp = 32;
  out.m_nImageType = BitmapData::kNone;
  if (!bytes || length < 4) return false;
  bool ok = false;
  if (memcmp(bytes, kGif, 4) == 0) {
    out.m_nImageType = BitmapData::kGif;
    ok = decodeGIFFromMemory(out, bytes, length) > 0;
  } else if (memcmp(bytes, kPng, 4) == 0) {
    out.m_nImageType = BitmapData::kPng;
    ok = decodePNGFromMemory(out, bytes, length);
  } else if (memcmp(bytes, kJpeg, 3) == 0) {
    out.m_nImageType = BitmapData::kJpeg;
    ok = decodeJPEGFromMemory(out, bytes, length);
  }
  return ok && out.hasPixels();
}

void decodeImageAsync(std::shared_ptr<const unsigned char[]> bytes, size_t length,
                      ImageDecodeDone done) {
  JMWorkerThread* worker = imageDecodeWorker();
  if (!worker || !worker->isStarted()) {
    imageDecodeTask(bytes.get(), length, done);
    return;
  }
  worker->post([bytes = std::move(bytes), length, done = std::move(done)] {
    imageDecodeTask(bytes.get(), length, done);
  });
}

} // namespace zelo
