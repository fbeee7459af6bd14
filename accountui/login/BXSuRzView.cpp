/*
 * Hides three inherited buttons when built, and closeBtn again after the base handles each result.
 */
#include "BXSuRzView.h"

namespace zelo {

BXSuRzView::BXSuRzView() {
  for (const char* id : {"detailBtn", "receiveBtn", "closeBtn"}) outlet(id).setHidden(true);
}

void BXSuRzView::setLoginData(const LoginResult& data) {
  BXLoginRzView::setLoginData(data);
  outlet("closeBtn").setHidden(true);
}

} // namespace zelo
