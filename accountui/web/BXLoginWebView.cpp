/*
 * Wraps a web page panel read from a GtkBuilder file and keeps it alive between uses. The
 * constructor wires the page, its loading spinner and the buttons; the setters then fill in title
 * and address, and showOver and goBack only attach and detach the same root widget.
 */
#include "BXLoginWebView.h"

#include "BXScreenHost.h"
#include "JMWebLinks.h"
#include "JMWebViewGuard.h"
#include "URLEncode.h"

namespace zelo {

BXLoginWebView::BXLoginWebView(ShareVale& session) : BXLoginWebView(session, BXScreenHost::shared().sdkBundleDir()) {}

BXLoginWebView::BXLoginWebView(ShareVale& session, const std::string& sdkBundleDir) : m_session(session) {
  // The web view's type must be registered before the builder meets its name in the file.
  JMWebViewGuard::ensureType();
  m_builder = gtk_builder_new_from_file((sdkBundleDir + "/BXLoginWebView.ui").c_str());
  m_root = GTK_WIDGET(gtk_builder_get_object(m_builder, "BXLoginWebView"));
  // Owned here, so gtk_container_remove in goBack drops only the parent's reference and the panel
  // can be shown again.
  g_object_ref_sink(m_root);
  m_webView = WEBKIT_WEB_VIEW(gtk_builder_get_object(m_builder, "webView"));
  JMWebViewGuard::attach(m_webView);
  JMWebViewGuard::setOpaque(m_webView);
  // The page covers the panel it opens over, title and all: its own title
  // bar takes the panel's title's place, and its white shows, with a
  // spinner in the bar, until the page's process draws.
  UIView(m_root).setBackgroundColor(UIColor::whiteColor());
  GtkWidget* spinner = gtk_spinner_new();
  gtk_widget_set_name(spinner, "webSpinner");
  gtk_box_pack_end(GTK_BOX(widget("titleBar")), spinner, FALSE, FALSE, 4);
  JMWebViewGuard::spinWhileLoading(m_webView, spinner);
  g_signal_connect_swapped(widget("backBtn"), "clicked",
                           G_CALLBACK(+[](BXLoginWebView* self) { self->goBack(); }), this);
  g_signal_connect_swapped(widget("moreBtn"), "clicked",
                           G_CALLBACK(+[](BXLoginWebView* self) { self->doMoreBtnClick(); }), this);
}

BXLoginWebView::~BXLoginWebView() {
  goBack();
  gtk_widget_destroy(m_root);
  g_object_unref(m_root);
  g_object_unref(m_builder);
}

GtkWidget* BXLoginWebView::widget(const char* id) const { return GTK_WIDGET(gtk_builder_get_object(m_builder, id)); }

void BXLoginWebView::setName(const std::string& name) {
  m_name = name;
  gtk_label_set_text(GTK_LABEL(widget("titleL")), name.c_str());
}

void BXLoginWebView::setUrl(const std::string& url) {
  // Kept for the more button, which opens this address even after the user has followed links in
  // the page.
  m_url = url;
  JMWebViewGuard::load(m_webView, url);
}

void BXLoginWebView::setIsShowMore(bool show) {
  m_isShowMore = show;
  gtk_widget_set_visible(widget("moreBtn"), show);
}

void BXLoginWebView::showOver(UIView panel) {
  // A GTK widget has one parent at a time, so a panel still shown elsewhere is taken out first.
  goBack();
  UIView root(m_root);
  panel.addSubview(root);
  root.setFrame(panel.bounds());
}

void BXLoginWebView::goBack() {
  GtkWidget* parent = gtk_widget_get_parent(m_root);
  if (parent) gtk_container_remove(GTK_CONTAINER(parent), m_root);
}

void BXLoginWebView::doMoreBtnClick() {
  if (!URLEncode::isURL(m_url)) return;
  JMWebLinks::openOutside(m_url, m_session);
}

} // namespace zelo
