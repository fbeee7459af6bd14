/*
 * Keeps the performance overlay's entries in a table of slots indexed by id, beside a list of ids
 * that gives the draw order. Callers add entries and feed samples by id, and the render pass walks
 * the list. Both change together under one mutex, so an id is in the list exactly when its slot is
 * filled.
 */
#include "JMPerfHUD.h"

#include <algorithm>
#include <vector>

#include "JMLog.h"
#include "PerfData.h"

namespace zelo {

namespace {

// The phrases are GBK bytes: "maximum count exceeded", "data already exists".
#define PERF_OVER_MAX "\xB3\xAC\xB9\xFD\xD7\xEE\xB4\xF3\xCA\xFD\xC1\xBF"
#define PERF_EXISTS "\xCA\xFD\xBE\xDD\xD2\xD1\xBE\xAD\xB4\xE6\xD4\xDA"

struct Table {
  std::mutex mutex;
  std::unique_ptr<PerfDataBase> slots[JMPerfHUD::kMaxEntries];
  std::vector<int16_t> order;
  float globalScale = 1.0f;
};

// Built on first use, which C++ makes safe when several threads arrive at once.
Table& table() {
  static Table t;
  return t;
}

// Accepts 0 to 255, so the casts of a checked id to int16_t lose nothing.
bool validId(int32_t id) { return id >= 0 && id < JMPerfHUD::kMaxEntries; }

// The caller must hold t.mutex. An id already in use keeps its name and its place in the order,
// and only the line's settings change; an entry that is not a line is returned untouched.
PerfDataBase* addLine(Table& t, int32_t id, uint32_t colour, const std::string& name, float scale,
                      float extra) {
  auto& slot = t.slots[id];
  if (!slot) {
    slot = std::make_unique<PerfData>(static_cast<int16_t>(id), name);
    t.order.reserve(JMPerfHUD::kMaxEntries);
    t.order.push_back(static_cast<int16_t>(id));
  }
  if (!slot->isLine()) return slot.get();
  auto* line = static_cast<PerfData*>(slot.get());
  // The global scale is multiplied in here, once: with a global scale of 2, a scale of 0.5 is
  // stored as 1. A later setGlobalScale() affects only lines added or updated after it.
  line->scale = t.globalScale * scale;
  line->capacity = JMPerfHUD::kSampleCount;
  line->colour = colour;
  line->extra = extra;
  return line;
}

} // namespace

void JMPerfHUD::init() {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (auto& slot : t.slots) slot.reset();
  t.order.clear();
  // Calls addLine rather than AddData, which would lock the mutex already held here.
  addLine(t, 0, 0xFFFFFFFFu, "PHUD_FRAME_DELAY", 1.0f, 0);
  addLine(t, 1, 0xFFFF0000u, "PHUD_RENDER_DELAY", 1.0f, 0);
  addLine(t, 2, 0xFF00FF00u, "PHUD_JS_DELAY", 1.0f, 0);
}

PerfDataBase* JMPerfHUD::AddData(int32_t id, uint32_t colour, const std::string& name, float scale,
                                 float extra) {
  if (!validId(id)) {
    logError("CPerfHUD::AddData" PERF_OVER_MAX " max=%d,cur=%d", kMaxEntries, id);
    return nullptr;
  }
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  return addLine(t, id, colour, name, scale, extra);
}

PerfDataBase* JMPerfHUD::AddData(std::unique_ptr<PerfDataBase> entry) {
  if (!entry) return nullptr;
  entry->capacity = kSampleCount;
  int32_t id = entry->id;
  if (!validId(id)) {
    logError("CPerfHUD::AddData" PERF_OVER_MAX " max=%d,cur=%d", kMaxEntries, id);
    return nullptr;
  }
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto& slot = t.slots[id];
  // The slot's present entry wins and the one passed in is destroyed on return, so callers must go
  // on with the returned pointer, not one they took from entry.
  if (slot) {
    logError(PERF_EXISTS " %d , %s", slot->id, slot->name.c_str());
    return slot.get();
  }
  slot = std::move(entry);
  t.order.push_back(static_cast<int16_t>(id));
  return slot.get();
}

void JMPerfHUD::removeData(int32_t id) {
  if (!validId(id)) return;
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  // Destroys the entry, so pointers AddData returned for this id are dangling from here on.
  t.slots[id].reset();
  t.order.erase(std::remove(t.order.begin(), t.order.end(), static_cast<int16_t>(id)),
                t.order.end());
}

void JMPerfHUD::updateData(int32_t id, float value) {
  if (!validId(id)) {
    logError("JMPerfHUD::updateData" PERF_OVER_MAX " max=%d,cur=%d", kMaxEntries, id);
    return;
  }
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  PerfDataBase* entry = t.slots[id].get();
  // Samples for an empty slot or an entry that is not a line are dropped silently; the isLine()
  // test also guards the cast.
  if (entry && entry->isLine()) static_cast<PerfData*>(entry)->addSample(value);
}

void JMPerfHUD::setGlobalScale(float scale) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.globalScale = scale;
}

float JMPerfHUD::globalScale() {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.globalScale;
}

void JMPerfHUD::drawEntries(IPerfDrawer& drawer) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  // The mutex is not recursive, so an entry's draw() must not call back into this class's locking
  // methods.
  for (int16_t id : t.order)
    if (PerfDataBase* entry = t.slots[id].get()) entry->draw(drawer);
}

int32_t JMPerfHUD::sampleCount(int32_t id) {
  if (!validId(id)) return -1;
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  PerfDataBase* entry = t.slots[id].get();
  if (!entry || !entry->isLine()) return -1;
  return static_cast<int32_t>(static_cast<PerfData*>(entry)->sampleCount());
}

std::string JMPerfHUD::orderText() {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  std::string text;
  // The comma goes in only once there is text before it: right after init() this gives "0,1,2",
  // and an empty order gives an empty string.
  for (int16_t id : t.order) text += (text.empty() ? "" : ",") + std::to_string(id);
  return text;
}

} // namespace zelo
