/*
 * Holds the result notice's widget on a reference of its own and ties its two buttons to callbacks
 * that the owner may set or change after construction.
 */
#include "BXPayNoticeView.h"

#include "JMPayWidgets.h"

#include <gtk/gtk.h>

namespace zelo {

BXPayNoticeView::BXPayNoticeView() {
  m_view = UIView::ViewFromXib("BXPayNoticeView");
  if (!m_view) return;
  // Turns the floating reference into an owned one, so the widget outlives its removal from a
  // parent; the destructor's unref balances it.
  g_object_ref_sink(m_view.widget());
  m_view.setBackgroundColor(UIColor::whiteColor());
  m_view.setLayerCornerRadius(5);
  m_view.setClipsToBounds(true);
  m_statusL = UILabel(m_view.viewWithId("statusL").widget());
  // The notice's owner keeps it while the view exists.
  onPayTap(m_view.viewWithId("cancelBtn").widget(), [this] { doCancel(); });
  onPayTap(m_view.viewWithId("goBtn").widget(), [this] { doGo(); });
}

BXPayNoticeView::~BXPayNoticeView() {
  if (!m_view) return;
  m_view.removeFromSuperview();
  gtk_widget_destroy(m_view.widget());
  g_object_unref(m_view.widget());
}

void BXPayNoticeView::doCancel() {
  if (!goToGameBlock) return;
  m_view.removeFromSuperview();
  // Called through a copy, so the callback may replace goToGameBlock while it runs.
  Block block = goToGameBlock;
  block(payError, payStatus);
}

void BXPayNoticeView::doGo() {
  if (!goToApplyBlock) return;
  Block block = goToApplyBlock;
  block(payError, payStatus);
}

} // namespace zelo
