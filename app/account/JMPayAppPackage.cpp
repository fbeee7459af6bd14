#include "JMPayAppPackage.h"

#include "BXPayPlug.h"
#include "IUIClock.h"
#include "JMAppPayStandIn.h"
#include "JMPayAppStandIn.h"
#include "JMPayAppStandInWindow.h"

#include <cstdlib>

namespace zelo {

void JMPayAppPackage::install(std::function<void(const std::string&)> openAddress) {
  JMPayAppStandIn& app = JMPayAppStandIn::shared();
  app.setOpener(std::move(openAddress));
  app.setPost([](std::function<void()> task) { dispatchAsync(std::move(task)); });
  // A variable that is set but empty counts as unset.
  if (const char* status = std::getenv("MORIX_PAYAPP_STATUS"); status && *status) app.setScriptedStatus(status);
  app.setAsker(JMPayAppStandInWindow::ask);
  BXPayPlug& plug = BXPayPlug::sharedInstance();
  plug.setPackage(
      [](const std::string& order, const std::string& scheme, std::function<void(const JMJson&)> completion) {
        JMPayAppStandIn::shared().payOrder(order, scheme, [completion](const JMPayAppStandIn::Result& result) {
          // Calling an empty std::function would throw, so a caller may leave the completion out.
          if (completion) completion(result);
        });
      });
  plug.setResultReader(JMAppPayStandIn::processOrderWithPaymentResult);
}

} // namespace zelo
