/*
 * Turns GDK key events into browser-style key records. press and release both build theirs through
 * record, which takes the key's name from the keyval, so it follows the layout and Shift, and the
 * code and legacy key code from the hardware code, so they do not. m_held ties the methods
 * together: press adds a key once, release and releaseAll take it out. A key is known there by its
 * hardware code, because its keyval can change between press and release.
 */
#include "JMKeyboard.h"

#include <gdk/gdk.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace zelo {

namespace {

// The physical key of an X key code (the kernel's code plus 8, the same on
// every layout) by the names browsers give them, with the legacy key code
// browsers report for it on a US layout.
struct PlacedKey {
  unsigned kernelCode;
  const char* code;
  int32_t keyCode;
};
// Some keys share a legacy code, and then only the code name tells them apart: 42 ShiftLeft and 54
// ShiftRight both report 16, 28 Enter and 96 NumpadEnter both report 13.
constexpr PlacedKey kPlacedKeys[] = {
    {1, "Escape", 27},        {2, "Digit1", 49},         {3, "Digit2", 50},
    {4, "Digit3", 51},        {5, "Digit4", 52},         {6, "Digit5", 53},
    {7, "Digit6", 54},        {8, "Digit7", 55},         {9, "Digit8", 56},
    {10, "Digit9", 57},       {11, "Digit0", 48},        {12, "Minus", 189},
    {13, "Equal", 187},       {14, "Backspace", 8},      {15, "Tab", 9},
    {16, "KeyQ", 81},         {17, "KeyW", 87},          {18, "KeyE", 69},
    {19, "KeyR", 82},         {20, "KeyT", 84},          {21, "KeyY", 89},
    {22, "KeyU", 85},         {23, "KeyI", 73},          {24, "KeyO", 79},
    {25, "KeyP", 80},         {26, "BracketLeft", 219},  {27, "BracketRight", 221},
    {28, "Enter", 13},        {29, "ControlLeft", 17},   {30, "KeyA", 65},
    {31, "KeyS", 83},         {32, "KeyD", 68},          {33, "KeyF", 70},
    {34, "KeyG", 71},         {35, "KeyH", 72},          {36, "KeyJ", 74},
    {37, "KeyK", 75},         {38, "KeyL", 76},          {39, "Semicolon", 186},
    {40, "Quote", 222},       {41, "Backquote", 192},    {42, "ShiftLeft", 16},
    {43, "Backslash", 220},   {44, "KeyZ", 90},          {45, "KeyX", 88},
    {46, "KeyC", 67},         {47, "KeyV", 86},          {48, "KeyB", 66},
    {49, "KeyN", 78},         {50, "KeyM", 77},          {51, "Comma", 188},
    {52, "Period", 190},      {53, "Slash", 191},        {54, "ShiftRight", 16},
    {55, "NumpadMultiply", 106}, {56, "AltLeft", 18},    {57, "Space", 32},
    {58, "CapsLock", 20},     {59, "F1", 112},           {60, "F2", 113},
    {61, "F3", 114},          {62, "F4", 115},           {63, "F5", 116},
    {64, "F6", 117},          {65, "F7", 118},           {66, "F8", 119},
    {67, "F9", 120},          {68, "F10", 121},          {69, "NumLock", 144},
    {70, "ScrollLock", 145},  {71, "Numpad7", 103},      {72, "Numpad8", 104},
    {73, "Numpad9", 105},     {74, "NumpadSubtract", 109}, {75, "Numpad4", 100},
    {76, "Numpad5", 101},     {77, "Numpad6", 102},      {78, "NumpadAdd", 107},
    {79, "Numpad1", 97},      {80, "Numpad2", 98},       {81, "Numpad3", 99},
    {82, "Numpad0", 96},      {83, "NumpadDecimal", 110}, {86, "IntlBackslash", 226},
    {87, "F11", 122},         {88, "F12", 123},          {96, "NumpadEnter", 13},
    {97, "ControlRight", 17}, {98, "NumpadDivide", 111}, {99, "PrintScreen", 44},
    {100, "AltRight", 18},    {102, "Home", 36},         {103, "ArrowUp", 38},
    {104, "PageUp", 33},      {105, "ArrowLeft", 37},    {106, "ArrowRight", 39},
    {107, "End", 35},         {108, "ArrowDown", 40},    {109, "PageDown", 34},
    {110, "Insert", 45},      {111, "Delete", 46},       {119, "Pause", 19},
    {125, "MetaLeft", 91},    {126, "MetaRight", 92},    {127, "ContextMenu", 93},
};
constexpr unsigned kKernelToX = 8;

// An X code of 38 matches kernel code 30, KeyA. The kernel codes in the table have gaps, such as
// 84 and 85, so the entry is searched for and not indexed. A key outside the table gives null, and
// record then writes "Unidentified" with key code 0.
const PlacedKey* placedKey(unsigned hardwareCode) {
  for (const PlacedKey& key : kPlacedKeys)
    if (key.kernelCode + kKernelToX == hardwareCode) return &key;
  return nullptr;
}

// Keys that type nothing, by the names browsers give them.
struct NamedKey {
  unsigned keyval;
  const char* key;
};
// Several keyvals can lead to one name: the keypad's arrows are plain arrows, and ISO_Left_Tab,
// which X sends for Shift+Tab, is still Tab.
constexpr NamedKey kNamedKeys[] = {
    {GDK_KEY_Left, "ArrowLeft"},     {GDK_KEY_Right, "ArrowRight"},   {GDK_KEY_Up, "ArrowUp"},
    {GDK_KEY_Down, "ArrowDown"},     {GDK_KEY_KP_Left, "ArrowLeft"},  {GDK_KEY_KP_Right, "ArrowRight"},
    {GDK_KEY_KP_Up, "ArrowUp"},      {GDK_KEY_KP_Down, "ArrowDown"},  {GDK_KEY_Return, "Enter"},
    {GDK_KEY_KP_Enter, "Enter"},     {GDK_KEY_Escape, "Escape"},      {GDK_KEY_Tab, "Tab"},
    {GDK_KEY_ISO_Left_Tab, "Tab"},   {GDK_KEY_BackSpace, "Backspace"}, {GDK_KEY_Delete, "Delete"},
    {GDK_KEY_KP_Delete, "Delete"},   {GDK_KEY_Insert, "Insert"},      {GDK_KEY_KP_Insert, "Insert"},
    {GDK_KEY_Home, "Home"},          {GDK_KEY_KP_Home, "Home"},       {GDK_KEY_End, "End"},
    {GDK_KEY_KP_End, "End"},         {GDK_KEY_Page_Up, "PageUp"},     {GDK_KEY_KP_Page_Up, "PageUp"},
    {GDK_KEY_Page_Down, "PageDown"}, {GDK_KEY_KP_Page_Down, "PageDown"}, {GDK_KEY_KP_Begin, "Clear"},
    {GDK_KEY_Shift_L, "Shift"},      {GDK_KEY_Shift_R, "Shift"},      {GDK_KEY_Control_L, "Control"},
    {GDK_KEY_Control_R, "Control"},  {GDK_KEY_Alt_L, "Alt"},          {GDK_KEY_Alt_R, "Alt"},
    {GDK_KEY_Meta_L, "Meta"},        {GDK_KEY_Meta_R, "Meta"},        {GDK_KEY_Super_L, "Meta"},
    {GDK_KEY_Super_R, "Meta"},       {GDK_KEY_ISO_Level3_Shift, "AltGraph"},
    {GDK_KEY_Caps_Lock, "CapsLock"}, {GDK_KEY_Num_Lock, "NumLock"},   {GDK_KEY_Scroll_Lock, "ScrollLock"},
    {GDK_KEY_Pause, "Pause"},        {GDK_KEY_Print, "PrintScreen"},  {GDK_KEY_Menu, "ContextMenu"},
};

// The named keys must be tried first: Return or Escape types no printable character, so at the
// last step it would end as "Unidentified".
std::string browserKey(unsigned keyval) {
  for (const NamedKey& named : kNamedKeys)
    if (named.keyval == keyval) return named.key;
  // These keyvals are consecutive, so GDK_KEY_F5 lies 4 above GDK_KEY_F1 and gives "F5".
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24) return "F" + std::to_string(keyval - GDK_KEY_F1 + 1);
  gunichar typed = gdk_keyval_to_unicode(keyval);
  // GDK answers 0 for a keyval without a character, so this test catches those along with the
  // control characters.
  if (typed < 0x20 || typed == 0x7f) return "Unidentified";
  // g_unichar_to_utf8 writes at most six bytes and no terminator; the zeroed array supplies it.
  char text[8] = {};
  g_unichar_to_utf8(typed, text);
  return text;
}

// The modifier a key is, as a flag.
int32_t modifierOf(const std::string& key) {
  if (key == "Shift") return kKeyShift;
  if (key == "Control") return kKeyControl;
  if (key == "Alt") return kKeyAlt;
  if (key == "Meta") return kKeyMeta;
  // Other keys, AltGraph among them, have no flag of their own.
  return 0;
}

// Text longer than the record's array is cut to N - 1 bytes, so the array still ends in a zero.
template <size_t N> void copyText(char (&to)[N], const std::string& from) {
  std::snprintf(to, N, "%s", from.c_str());
}

} // namespace

// X gives the modifiers held before the event; a browser counts a
// modifier's own key down as held and its key up as released.
JMKeyRecord JMKeyboard::record(const GdkEventKey& event, int32_t type) {
  JMKeyRecord record{};
  record.type = type;
  std::string key = browserKey(event.keyval);
  const PlacedKey* placed = placedKey(event.hardware_keycode);
  copyText(record.key, key);
  copyText(record.code, placed ? placed->code : "Unidentified");
  record.keyCode = placed ? placed->keyCode : 0;
  if (event.state & GDK_SHIFT_MASK) record.flags |= kKeyShift;
  if (event.state & GDK_CONTROL_MASK) record.flags |= kKeyControl;
  if (event.state & GDK_MOD1_MASK) record.flags |= kKeyAlt;
  if (event.state & (GDK_SUPER_MASK | GDK_META_MASK)) record.flags |= kKeyMeta;
  // Shift pressed alone arrives without the Shift bit in state, so its flag is added on key down;
  // at its release the bit is still set, so the flag is taken off.
  if (int32_t own = modifierOf(key)) record.flags = type == kKeyDown ? record.flags | own : record.flags & ~own;
  return record;
}

bool JMKeyboard::holds(const GdkEventKey& event) const {
  return std::any_of(m_held.begin(), m_held.end(),
                     [&event](const Held& held) { return held.hardwareCode == event.hardware_keycode; });
}

void JMKeyboard::press(const GdkEventKey& event, std::vector<JMKeyRecord>& records) {
  JMKeyRecord down = record(event, kKeyDown);
  // Only the first press is stored, so held.down never carries the repeat flag; a repeat adds a
  // record and leaves m_held as it is.
  if (holds(event)) down.flags |= kKeyRepeat;
  else m_held.push_back({event.hardware_keycode, down});
  records.push_back(down);
}

void JMKeyboard::release(const GdkEventKey& event, std::vector<JMKeyRecord>& records) {
  auto held = std::find_if(m_held.begin(), m_held.end(),
                           [&event](const Held& h) { return h.hardwareCode == event.hardware_keycode; });
  // A key up goes out only for a key whose press was recorded here, so presses and releases stay
  // paired.
  if (held == m_held.end()) return;
  m_held.erase(held);
  records.push_back(record(event, kKeyUp));
}

// The release carries what the press did, without the modifiers it held.
void JMKeyboard::releaseAll(std::vector<JMKeyRecord>& records) {
  for (Held& held : m_held) {
    // There is no X event to build a record from here, so the stored press is copied and its key,
    // code and key code go out unchanged.
    JMKeyRecord up = held.down;
    up.type = kKeyUp;
    up.flags = 0;
    records.push_back(up);
  }
  // With the list empty, a real release that arrives later finds no entry and adds no second key
  // up.
  m_held.clear();
}

} // namespace zelo
