#pragma once
// The one web page a game can open over the game view: a WebKitWebView in
// the window's overlay ("ZeloWebView"), made when it is first shown (it
// starts WebKit's helper processes), with a close button at (5, 5, 32, 32)
// inside it. Geometry comes in engine pixels and is kept in points
// (pixels / ratio, truncated; a width or height of 0 is the screen's).
//
// Only http and https pages load, and a page opens no window of its own: a
// link or script that asks for one after a click of the player loads in
// this view instead; anything else is refused with a log line.
// The page reaches the game through the script message handler "morix"
// (window.webkit.messageHandlers.morix.postMessage(text)), which arrives as
// morix.platCallBack with the class "ZeloWebView" and the method
// "postMessage:"; the game calls the page with callWebviewJS.
//
// Thread: main.
#include "IWebView.h"

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

typedef struct _WebKitWebView WebKitWebView;

namespace zelo {

class ZeloWebView : public IWebView {
public:
  // toGame(script) runs script text in the game; fromPage(text) hands a
  // page's message to the game.
  ZeloWebView(GtkOverlay* parent, float ratio, int screenWidth, int screenHeight,
              std::string bundleDir, std::function<void(const std::string&)> toGame,
              std::function<void(const std::string&)> fromPage);
  ~ZeloWebView() override;
  ZeloWebView(const ZeloWebView&) = delete;
  ZeloWebView& operator=(const ZeloWebView&) = delete;

  void showWebView(const std::string& url, int x, int y, int width, int height,
                   bool showCloseButton) override;
  void closeWebView() override;
  void setShown(bool shown) override;
  bool isShown() const override;
  void callWebviewJS(const std::string& function, const std::string& jsonParam,
                     const std::string& callback) override;

  // The frame in points.
  void composing(int x, int y, int width, int height);
  void loadUrl(const std::string& url);
  static bool allowedUrl(const std::string& url);

  int x() const { return m_nX; }
  int y() const { return m_nY; }
  int width() const { return m_nWidth; }
  int height() const { return m_nHeight; }
  // Null until first shown.
  WebKitWebView* webView() const { return m_pWebView; }
  // The page's address; empty before the first page.
  std::string uri() const;
  GtkWidget* closeButton() const { return m_pCloseButton; }
  GtkWidget* frame() const { return m_frame; }

private:
  void create();
  static void handleCloseButton(GtkButton*, ZeloWebView* self);
  static gboolean decidePolicy(WebKitWebView* view, void* decision, int type, ZeloWebView* self);
  static void onMessage(void* manager, void* result, ZeloWebView* self);

  GtkOverlay* m_parent;
  float m_ratio;
  int m_screenWidth;
  int m_screenHeight;
  std::string m_bundleDir;
  std::function<void(const std::string&)> m_toGame;
  std::function<void(const std::string&)> m_fromPage;
  GtkWidget* m_frame = nullptr;
  WebKitWebView* m_pWebView = nullptr;
  GtkWidget* m_pCloseButton = nullptr;
  int m_nX = 0;
  int m_nY = 0;
  int m_nWidth;
  int m_nHeight;
  std::shared_ptr<int> m_alive = std::make_shared<int>(1);
};

} // namespace zelo
