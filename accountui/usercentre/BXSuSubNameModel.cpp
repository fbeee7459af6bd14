/*
 * Reads sub-accounts from a reply's array, leaving out entries that aren't objects, and checks the
 * length of a new name.
 */
#include "BXSuSubNameModel.h"

#include "BXSuText.h"
#include "JMLooseRead.h"

namespace zelo {

std::vector<BXSuSubNameModel> BXSuSubNameModel::listFrom(const JMJson& array) {
  std::vector<BXSuSubNameModel> out;
  if (!array.is_array()) return out;
  for (const JMJson& dic : array) {
    if (!dic.is_object()) continue;
    BXSuSubNameModel m;
    m.rolename = BXSuText::of(dic, "rolename");
    m.zonename = BXSuText::of(dic, "zonename");
    m.rolelevel = BXSuText::of(dic, "rolelevel");
    m.lasttime = BXSuText::of(dic, "lasttime");
    m.nickname = BXSuText::of(dic, "nickname");
    // Kept as optional text, unlike the display fields; the rename request sends it back to say
    // which sub-account is meant.
    m.username = JMLooseRead::text(JMLooseRead::field(dic, "username"));
    out.push_back(std::move(m));
  }
  return out;
}

bool BXSuSubNameModel::isValidName(const std::string& name) {
  // A character outside the basic plane takes two units, so four such emoji make 8 and pass while
  // a fifth makes 10 and fails.
  int units = BXSuText::utf16Length(name);
  return units >= 1 && units <= 8;
}

} // namespace zelo
