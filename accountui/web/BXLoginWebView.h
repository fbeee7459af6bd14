#pragma once
// A small web panel with a title, a back button and an optional button
// that opens the page outside the program, laid over another panel. The
// owner creates it once and reuses it: each use sets a title and an address
// and adds it again; going back only removes it. Thread: main.
#include "ShareVale.h"
#include "UIView.h"

#include <gtk/gtk.h>
#include "JMWebKitInclude.h"

#include <string>

namespace zelo {

class BXLoginWebView {
public:
  // Loads "BXLoginWebView.ui" from the SDK resource folder (by default the
  // screens' host's).
  explicit BXLoginWebView(ShareVale& session);
  BXLoginWebView(ShareVale& session, const std::string& sdkBundleDir);
  ~BXLoginWebView();
  BXLoginWebView(const BXLoginWebView&) = delete;
  BXLoginWebView& operator=(const BXLoginWebView&) = delete;

  void setName(const std::string& name);
  void setUrl(const std::string& url);
  void setIsShowMore(bool show);
  // Adds the panel over another one, at its size: its natural size is only
  // the header.
  void showOver(UIView panel);
  // The back button: takes the panel out of its parent.
  void goBack();
  // The more button: opens the address outside the program when it is a
  // URL that may leave (https on a configured host).
  void doMoreBtnClick();

  GtkWidget* view() const { return m_root; }
  GtkWidget* widget(const char* id) const;
  WebKitWebView* webView() const { return m_webView; }
  const std::string& name() const { return m_name; }
  const std::string& url() const { return m_url; }
  bool isShowMore() const { return m_isShowMore; }

private:
  ShareVale& m_session;
  GtkBuilder* m_builder;
  GtkWidget* m_root;
  WebKitWebView* m_webView;
  std::string m_name;
  std::string m_url;
  bool m_isShowMore = false;
};

} // namespace zelo
