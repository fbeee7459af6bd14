#pragma once
// Records that carry input from the host to the script thread. Their sizes
// are part of the host contract.
#include <cstdint>

namespace zelo {

// A raw touch record from the host: values as the host gives them, before
// scaling. Unused entries hold id -1.
struct JMRawTouches {
  int32_t action; // 0 first down, 5 further down, 2 move, 6 some up, 1 last up
  int32_t count;  // at most 10
  int32_t ids[10];
  int32_t xs[10];
  int32_t ys[10];
};

// A mouse record from the host's window. The button that changed and the
// buttons held after the change are numbered as a browser numbers them:
// button 0 left, 1 middle, 2 right; buttons 1 left, 2 right, 4 middle.
struct JMMouseRecord {
  int32_t type; // kMouseDown, kMouseUp or kMouseMove
  int32_t x;
  int32_t y;
  int32_t button;
  int32_t buttons;
};
constexpr int32_t kMouseDown = 6;
constexpr int32_t kMouseUp = 7;
constexpr int32_t kMouseMove = 8;
// A wheel's turn: the record's x and y are the pointer's place, button and
// buttons the distance across and down, in pixels.
constexpr int32_t kMouseWheel = 9;

// A key record from the host's window: the key as a browser names it
// ("a", "A", " ", "ArrowLeft"), the physical key ("KeyA", "Space"), the
// legacy key code and the flags below.
struct JMKeyRecord {
  int32_t type; // kKeyDown or kKeyUp
  int32_t keyCode;
  int32_t flags;
  char key[32];
  char code[32];
};
constexpr int32_t kKeyDown = 12;
constexpr int32_t kKeyUp = 13;
constexpr int32_t kKeyShift = 1;
constexpr int32_t kKeyControl = 2;
constexpr int32_t kKeyAlt = 4;
constexpr int32_t kKeyMeta = 8;
constexpr int32_t kKeyRepeat = 16;

struct inputEvent {
  char name[256];
  int32_t type; // 1-5 touch, 6-11 mouse, 12-13 key; above 17 rejected
  int32_t zero;
  int32_t x;
  int32_t y;
  int32_t value1; // a touch: 1 when the finger is the window's mouse
  int32_t value2;
  int32_t value3;
  int32_t reserved[7];
  int32_t touchId;
  int32_t action;
};
static_assert(sizeof(inputEvent) == 320, "inputEvent is 320 bytes");

struct DeviceMotionEvent {
  char name[256];
  int32_t type; // 15
  float rotationRate[3];
  float acceleration[3];
  float accelerationIncludingGravity[3];
  float interval;
};
static_assert(sizeof(DeviceMotionEvent) == 300, "DeviceMotionEvent is 300 bytes");

struct DeviceOrientationEvent {
  char name[256];
  int32_t type; // 16
  float alpha, beta, gamma;
};
static_assert(sizeof(DeviceOrientationEvent) == 272, "DeviceOrientationEvent is 272 bytes");

constexpr int kMaxInputEventType = 17;

} // namespace zelo
