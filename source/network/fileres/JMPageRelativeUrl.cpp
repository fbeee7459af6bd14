/*
 * Turns a script's file name into a full URL by testing for a scheme, then a leading slash, then
 * resolving.
 */
#include "JMPageRelativeUrl.h"

#include "JMSystemConfig.h"
#include "JMUrl.h"

#include <cstring>
#include <strings.h>

namespace zelo {

std::string pageRelativeUrl(const std::string& name) {
  for (const char* scheme : {"http://", "https://", "file://"})
    if (strncasecmp(name.c_str(), scheme, strlen(scheme)) == 0) return name;
  if (!name.empty() && name[0] == '/') return "file://" + name;
  JMUrl page;
  const std::string& current = JMSystemConfig::getInstance().startUrl();
  if (!current.empty()) page.parse(current.c_str());
  return page.resolve(name.c_str());
}

} // namespace zelo
