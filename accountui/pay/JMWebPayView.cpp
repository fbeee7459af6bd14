/*
 * Wraps a WebKit view and a spinner in one overlay and follows a single load at a time. load
 * starts the spinner and the optional time-out; WebKit's signals then end both, with m_failed
 * carrying a failure from loadFailed to the finishing loadChanged.
 */
#include "JMWebPayView.h"

#include "IUIClock.h"
#include "JMLog.h"

#include <gtk/gtk.h>
#include "JMWebKitInclude.h"

namespace zelo {

JMWebPayView::JMWebPayView() {
  m_overlay = gtk_overlay_new();
  // Owns the overlay itself, so it outlives being taken out of a container; the web view and
  // spinner live as its children.
  g_object_ref_sink(m_overlay);
  m_webView = webkit_web_view_new();
  GdkRGBA white = {1, 1, 1, 1};
  webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(m_webView), &white);
  gtk_container_add(GTK_CONTAINER(m_overlay), m_webView);
  m_spinner = gtk_spinner_new();
  gtk_widget_set_name(m_spinner, "avi");
  gtk_widget_set_size_request(m_spinner, 100, 100);
  gtk_widget_set_halign(m_spinner, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(m_spinner, GTK_ALIGN_CENTER);
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, "spinner { color: #ff0000; }", -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(m_spinner), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  gtk_overlay_add_overlay(GTK_OVERLAY(m_overlay), m_spinner);
  gtk_widget_show_all(m_overlay);
  g_signal_connect(m_webView, "load-changed", G_CALLBACK(loadChanged), this);
  g_signal_connect(m_webView, "load-failed", G_CALLBACK(loadFailed), this);
}

JMWebPayView::~JMWebPayView() {
  cancelTimeout();
  // Disconnected before the load is stopped, because stopping raises signals that would otherwise
  // reach an object being destroyed.
  g_signal_handlers_disconnect_by_data(m_webView, this);
  webkit_web_view_stop_loading(WEBKIT_WEB_VIEW(m_webView));
  // A parent holds its own reference, so the overlay is taken out before this object drops the
  // last one.
  if (GtkWidget* parent = gtk_widget_get_parent(m_overlay)) gtk_container_remove(GTK_CONTAINER(parent), m_overlay);
  g_object_unref(m_overlay);
}

bool JMWebPayView::busy() const {
  gboolean active = FALSE;
  g_object_get(m_spinner, "active", &active, nullptr);
  return active;
}

void JMWebPayView::load(const JMWebPayRequest& request) {
  // Clears the mark of an earlier failure, which would otherwise keep the spinner turning after a
  // good load.
  m_failed = false;
  gtk_spinner_start(GTK_SPINNER(m_spinner));
  WebKitURIRequest* uri = webkit_uri_request_new(request.url.c_str());
  if (!request.referer.empty()) {
    if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(uri))
      soup_message_headers_replace(headers, "Referer", request.referer.c_str());
  }
  // The previous load's timer must not stop the new one. A time-out of 0 or less starts no timer.
  cancelTimeout();
  if (request.timeoutSeconds > 0) m_timeout = dispatchAfter(request.timeoutSeconds, [this] { timedOut(); });
  webkit_web_view_load_request(WEBKIT_WEB_VIEW(m_webView), uri);
  g_object_unref(uri);
}

void JMWebPayView::cancelTimeout() {
  if (m_timeout) IUIClock::current().cancel(m_timeout);
  m_timeout = 0;
}

void JMWebPayView::timedOut() {
  // The timer has just fired, so its id is dropped and nobody cancels it later.
  m_timeout = 0;
  // WebKit reports a stopped load as failed, so the spinner keeps turning after a time-out.
  webkit_web_view_stop_loading(WEBKIT_WEB_VIEW(m_webView));
}

void JMWebPayView::loadChanged(void*, int event, JMWebPayView* self) {
  if (event == WEBKIT_LOAD_STARTED) JM_LOG_INFO("开始加载");
  // Only the end of a load matters here; the time-out covers everything up to it, redirects
  // included.
  if (event != WEBKIT_LOAD_FINISHED) return;
  self->cancelTimeout();
  // A failed load also ends here, after its failure: the indicator keeps
  // turning then.
  if (!self->m_failed) gtk_spinner_stop(GTK_SPINNER(self->m_spinner));
  if (self->onLoadEnded) self->onLoadEnded(!self->m_failed);
}

int JMWebPayView::loadFailed(void*, int, const char*, void*, JMWebPayView* self) {
  JM_LOG_WARN("加载失败");
  self->m_failed = true;
  // FALSE leaves the failure to WebKit's own handling as well.
  return FALSE;
}

} // namespace zelo
