#pragma once
// The facade's screen orientation: the allowed orientations (an interface
// mask: 2 portrait, 4 upside-down, 8 landscape right, 16 landscape left),
// the script's requests by code, the screen size in points for the current
// device orientation (1 portrait, 2 upside-down, 3 landscape left, 4
// landscape right), and the engine's width and height swapped when the
// device turns between portrait and landscape. On a desktop the device
// orientation is the game view's aspect: landscape when it is wider.
//
// Thread: main.
namespace zelo {

class JMScreenOrientation {
public:
  static constexpr int kLandscapeMask = 24;
  static constexpr int kPortraitMask = 6;

  // screen: the game view's size in points as the program was asked for it.
  JMScreenOrientation(int mask, int screenWidth, int screenHeight);

  // The size to start with: the asked one when the mask allows its aspect,
  // else turned to the aspect the mask allows; as asked when it allows none.
  static void startSize(int mask, int& width, int& height);
  static bool isLandscape(int deviceOrientation) { return deviceOrientation == 3 || deviceOrientation == 4; }
  static bool isPortrait(int deviceOrientation) { return deviceOrientation == 1 || deviceOrientation == 2; }

  // A script's request: sets the mask by the code's table and answers the
  // device orientation to turn to, or 0 for none. Ends with updateResolution
  // for the current orientation.
  int setScreenOrientation(int code, int statusBarOrientation);
  void updateResolution(int deviceOrientation);
  // The device turned: true when the engine's width and height were
  // swapped and a resize is pending for the script.
  bool orientChange(int deviceOrientation);

  // The window's own allowed orientations (the application's rule for its
  // window; 30, all four, until set). The device turns only to what both
  // masks allow; a window mask sharing none with the game's is ignored.
  // Answers the device orientation to turn to when the current one is no
  // longer allowed, or 0.
  int setWindowMask(int mask);
  int allowed() const { return (m_mask & m_windowMask) != 0 ? m_mask & m_windowMask : m_mask; }

  int mask() const { return m_mask; }
  int current() const { return m_current; }
  int resolutionX() const { return m_resolution[0]; }
  int resolutionY() const { return m_resolution[1]; }

private:
  int m_mask;
  int m_windowMask = 30;
  int m_small, m_large;
  int m_resolution[2] = {0, 0};
  int m_current = -1;
};

} // namespace zelo
