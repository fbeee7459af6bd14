#pragma once
// The one web page a game can open over the game view. Positions and sizes
// are engine pixels.
//
// Thread: main, every method.
#include <string>

namespace zelo {

class IWebView {
public:
  virtual ~IWebView() = default;

  // Loads url again on every call; a width or height of 0 is the screen's.
  virtual void showWebView(const std::string& url, int x, int y, int width, int height,
                           bool showCloseButton) = 0;
  // Hides the page and drops it.
  virtual void closeWebView() = 0;
  // Shows or hides the page without reloading it.
  virtual void setShown(bool shown) = 0;
  virtual bool isShown() const = 0;
  // Runs function(jsonParam) in the page, the parameter as one text; a
  // callback name gets the page's answer as a text in the game.
  virtual void callWebviewJS(const std::string& function, const std::string& jsonParam,
                             const std::string& callback) = 0;
};

} // namespace zelo
