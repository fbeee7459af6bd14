/*
 * Turns a reply's array of games into plain records and builds the line of text that showText
 * gives for one of them. The work is done once in listFrom; showText only joins strings already
 * stored.
 */
#include "BXSuOrderModel.h"

#include "BXSuText.h"
#include "JMLooseRead.h"

namespace zelo {

std::string BXSuOrderModel::showText() const { return welfare + " " + gamesize + " " + downloadnum + "人在玩"; }

std::vector<BXSuOrderModel> BXSuOrderModel::listFrom(const JMJson& array) {
  std::vector<BXSuOrderModel> out;
  if (!array.is_array()) return out;
  for (const JMJson& dic : array) {
    // Entries that aren't objects are skipped, so the result can be shorter than the array: one
    // object and one number give one model.
    if (!dic.is_object()) continue;
    BXSuOrderModel m;
    m.gid = JMLooseRead::field(dic, "id");
    m.pic1 = BXSuText::of(dic, "pic1");
    m.gamename = BXSuText::of(dic, "gamename");
    m.welfare = BXSuText::of(dic, "welfare");
    m.gamesize = BXSuText::of(dic, "gamesize");
    m.downloadnum = BXSuText::of(dic, "downloadnum");
    m.box_discount = BXSuText::of(dic, "box_discount");
    m.booking = BXSuText::of(dic, "booking");
    JMJson fuli = JMLooseRead::field(dic, "fuli");
    // Without an array here the tags stay empty and the game is still listed.
    if (fuli.is_array())
      for (const JMJson& tag : fuli) m.fuli.push_back(BXSuText::of(tag));
    out.push_back(std::move(m));
  }
  return out;
}

} // namespace zelo
