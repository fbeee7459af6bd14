/*
 * Opens a zip archive and reads its entries whole, in one call each. The methods that take a name
 * look up its index and go on as the methods that take an index, and these all get their bytes
 * from readEntry, which checks the size, reserves memory budget, reads and verifies. The bytes
 * then either become an ArrayBuffer without a copy or are turned into a string. A null m_archive
 * means nothing is open: reads then answer null and forEach does nothing.
 */
#include "JSZip.h"

#include "JMBuffer.h"
#include "JMFsSandbox.h"
#include "JMLog.h"
#include "JMMemoryBudget.h"
#include "JSCClass.h"
#include "JSChargedText.h"
#include "JSMemoryFunctions.h"
#include "JSRun.h"
#include "JSTlsData.h"
#include "JSValueConvert.h"

#include <cstdlib>
#include <cstring>
#include <zip.h>

namespace zelo {

void JSZip::defineJSClass() {
  auto& c = JSCClass<JSZip>::getInstance();
  c.addMethod("setSrc", &JSZip::setSrc);
  c.addMethod("setBuffer", &JSZip::setBuffer);
  c.addMethod("forEach", &JSZip::forEach);
  // Three script names run this one method, so a change to it reaches them all.
  c.addMethod("readFile", &JSZip::readAsArrayBufferByID);
  c.addMethod("readFile1", &JSZip::readAsArrayBufferByID);
  c.addMethod("readAsArrayBufferByID", &JSZip::readAsArrayBufferByID);
  c.addMethod("readAsArrayBufferByName", &JSZip::readAsArrayBufferByName);
  c.addMethod("readAsTextByID", &JSZip::readAsTextByID);
  c.addMethod("readAsTextByName", &JSZip::readAsTextByName);
  c.addMethod("close", &JSZip::close);
  c.exportAsConstructor("ZipFile");
}

JSZip::~JSZip() { close(); }

void JSZip::close() {
  // An archive opened from a buffer owns its source and lets go of it here, so m_source is only
  // cleared; freeing it as well would free it twice.
  if (m_archive) zip_close(m_archive);
  m_archive = nullptr;
  m_source = nullptr;
}

bool JSZip::setSrc(const char* path) {
  // Closes first, so a refused or unreadable path also leaves the object without an archive.
  close();
  auto allowed = JMFsSandbox::check("JSZip::setSrc", path, JMFsSandbox::Access::Read);
  if (!allowed) return false;
  int error = 0;
  m_archive = zip_open(allowed->c_str(), ZIP_RDONLY, &error);
  if (m_archive) return true;
  JM_LOG_ERROR("JSZip can't open zip: %d", error);
  return false;
}

bool JSZip::setBuffer(JSValueRef buffer) {
  void* bytes = nullptr;
  size_t length = 0;
  if (!getJSArrayBufferData(currentJSContext(), buffer, &bytes, &length)) {
    JM_LOG_ERROR("JSZip::setBuffer param is not an ArrayBuffer!");
    return false;
  }
  if (length == 0) return false;
  // Comes after the argument checks: a wrong type or an empty buffer leaves the archive that was
  // open in place.
  close();
  // libzip reads from this memory on later calls, when script may have changed or dropped its
  // buffer, so the archive needs its own copy.
  void* copy = malloc(length);
  if (!copy) return false;
  memcpy(copy, bytes, length);
  zip_error_t error;
  zip_error_init(&error);
  // The 1 hands the copy to the source, which frees it. If no source is made, the copy is still
  // ours and is freed below.
  m_source = zip_source_buffer_create(copy, length, 1, &error);
  if (!m_source) {
    JM_LOG_ERROR("JSZip can't create source: %s", zip_error_strerror(&error));
    zip_error_fini(&error);
    free(copy);
    return false;
  }
  m_archive = zip_open_from_source(m_source, 0, &error);
  if (!m_archive) {
    JM_LOG_ERROR("JSZip can't open zip from source: %s", zip_error_strerror(&error));
    // A failed open leaves the source with the caller. Freeing it frees the copy too, so there is
    // no free(copy) here.
    zip_source_free(m_source);
    m_source = nullptr;
    zip_error_fini(&error);
    return false;
  }
  zip_error_fini(&error);
  return true;
}

void JSZip::forEach(JSValueRef function) {
  if (!m_archive) return;
  JSContextRef ctx = currentJSContext();
  zip_int64_t n = zip_get_num_entries(m_archive, 0);
  JSObjectRef fn = function && JSValueIsObject(ctx, function) ? JSValueToObject(ctx, function, nullptr)
                                                               : nullptr;
  if (!fn || !JSObjectIsFunction(ctx, fn)) return;
  // The callback may call close(), so the archive is checked again before each entry.
  for (zip_int64_t i = 0; i < n && m_archive; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_archive, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
    const char* name = st.name ? st.name : "";
    size_t nameLength = strlen(name);
    // The callback gets index, name, directory flag and unpacked size: a first entry "img/" gives
    // (0, "img/", true, 0). Only a trailing slash marks a directory.
    JSValueRef args[4] = {
        JSValueMakeNumber(ctx, static_cast<double>(i)), makeJSString(ctx, name),
        JSValueMakeBoolean(ctx, nameLength > 0 && name[nameLength - 1] == '/'),
        JSValueMakeNumber(ctx, static_cast<double>(st.size))};
    JSValueRef exception = nullptr;
    JSObjectCallAsFunction(ctx, fn, getJSObject(), 4, args, &exception);
    // An exception is reported and the loop goes on with the next entry.
    if (exception) __JSRun::OutputException(exception);
  }
}

void JSZip::FreeBlock::operator()(unsigned char* block) const { free(block); }

JSZip::Bytes JSZip::readEntry(int32_t index, size_t& length, JMMemoryReservation& charge) {
  length = 0;
  if (!m_archive || index < 0) return {};
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(m_archive, static_cast<zip_uint64_t>(index), 0, &st) != 0) return {};
  // The size comes from the archive, so it is checked before it is narrowed, reserved or
  // allocated.
  if (!(st.valid & ZIP_STAT_SIZE) || st.size > static_cast<zip_uint64_t>(JMBuffer::kMaxLength)) {
    JM_LOG_ERROR("JSZip::readEntry entry %d is larger than a buffer holds", index);
    return {};
  }
  size_t size = static_cast<size_t>(st.size);
  charge = JMMemoryReservation(size);
  if (!charge.ok()) {
    // What the page dropped may still be charged: collect once and retry.
    JSMemoryFunctions::collect(currentJSContext());
    charge = JMMemoryReservation(size);
  }
  if (!charge.ok()) {
    JM_LOG_ERROR("JSZip::readEntry entry %d of %zu bytes is over the memory budget", index, size);
    return {};
  }
  zip_file_t* file = zip_fopen_index(m_archive, static_cast<zip_uint64_t>(index), 0);
  if (!file) return {};
  // Not zeroed: a short read answers null, so no unread byte reaches script.
  Bytes bytes(static_cast<unsigned char*>(malloc(size ? size : 1)));
  zip_int64_t got = bytes && size ? zip_fread(file, bytes.get(), st.size) : 0;
  // The checksum is compared only when a read meets the entry's end.
  unsigned char past = 0;
  // For a 5-byte entry the first read gives 5 and this one should give 0. A wrong checksum gives a
  // negative result and data beyond the stated size gives 1; both are refused below.
  zip_int64_t end = bytes ? zip_fread(file, &past, 1) : 0;
  zip_fclose(file);
  if (!bytes || got < 0 || static_cast<zip_uint64_t>(got) != st.size) {
    JM_LOG_ERROR("JSZip::readEntry entry %d read %lld of %llu bytes", index,
                 static_cast<long long>(got), static_cast<unsigned long long>(st.size));
    return {};
  }
  if (end != 0) {
    JM_LOG_ERROR("JSZip::readEntry entry %d does not match its CRC", index);
    return {};
  }
  // Set only on success; every failure leaves the length at 0.
  length = size;
  return bytes;
}

JSValueRef JSZip::readAsArrayBufferByID(int32_t index) {
  JSContextRef ctx = currentJSContext();
  size_t length = 0;
  JMMemoryReservation charge;
  Bytes bytes = readEntry(index, length, charge);
  if (!bytes) return JSValueMakeNull(ctx);
  // The script's buffer takes the block over, and its charge with it.
  uint64_t charged = charge.detach();
  std::shared_ptr<unsigned char[]> block(bytes.release(), [charged](unsigned char* held) {
    free(held);
    JMMemoryBudget::instance().release(charged);
  });
  JSObjectRef buffer = createJSArrayBufferSharing(std::move(block), length);
  return buffer ? buffer : JSValueMakeNull(ctx);
}

// Made as a text body is: every byte is text, and the bytes and the copies
// made on the way are charged; null when the budget has no room for them.
// The string's own charge goes at the next collection.
JSValueRef JSZip::readAsTextByID(int32_t index) {
  JSContextRef ctx = currentJSContext();
  size_t length = 0;
  JMMemoryReservation charge;
  Bytes bytes = readEntry(index, length, charge);
  if (!bytes) return JSValueMakeNull(ctx);
  // The callback lets the raw bytes be freed before this method ends; otherwise they go when it
  // returns.
  JSChargedText::Made text =
      JSChargedText::make(ctx, reinterpret_cast<const char*>(bytes.get()), length, [&bytes] { bytes.reset(); });
  if (!text.string) JM_LOG_ERROR("JSZip::readAsTextByID entry %d of %zu bytes does not fit the memory budget", index, length);
  return text.string ? text.string : JSValueMakeNull(ctx);
}

int32_t JSZip::locate(const char* name) {
  if (!name || !m_archive) return -1;
  zip_int64_t index = zip_name_locate(m_archive, name, 0);
  // Script-side indexes are 32 bits wide, so an entry beyond that range counts as not found, like
  // a missing name.
  return index < 0 || index > INT32_MAX ? -1 : static_cast<int32_t>(index);
}

JSValueRef JSZip::readAsArrayBufferByName(const char* name) {
  int32_t index = locate(name);
  if (index < 0) return JSValueMakeNull(currentJSContext());
  return readAsArrayBufferByID(index);
}

JSValueRef JSZip::readAsTextByName(const char* name) {
  int32_t index = locate(name);
  if (index < 0) return JSValueMakeNull(currentJSContext());
  return readAsTextByID(index);
}

} // namespace zelo
