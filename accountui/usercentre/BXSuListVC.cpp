/*
 * Links the page cycle to a concrete list screen: the cycle asks for pages through fetch, and the
 * rows it hands back become models in dataSource.
 */
#include "BXSuListVC.h"

#include "BXScreenHost.h"
#include "QZVMessage.h"

namespace zelo {

BXSuListVC::BXSuListVC(std::string nibName, BXSuPageKeys keys)
    : BXRefreshViewController(std::move(nibName)), m_api(BXScreenHost::shared().account()),
      m_cycle(*this, keys, [this](int page, auto reply, auto failed) { fetch(page, reply, failed); }) {}

// With no models the list ends up empty, and firstPageShown runs all the same.
void BXSuListVC::replaceRows(const JMJson& rows) {
  dataSource().clear();
  appendRows(rows);
  firstPageShown();
}

void BXSuListVC::appendRows(const JMJson& rows) {
  for (std::any& model : modelsFrom(rows)) dataSource().push_back(std::move(model));
}

void BXSuListVC::showToast(const std::string& text) { QZVMessage::showMessage(text, view()); }

} // namespace zelo
