/*
 * Builds a booking row from the XIB and fills its labels by id, starting from a plain view if the
 * XIB gives none. Labels without data are both emptied and hidden.
 */
#include "BXSuOrderCell.h"

#include "BXSuUi.h"

namespace zelo {

UIView BXSuOrderCell::make(const BXSuOrderModel& model) {
  UIView cell = UIView::ViewFromXib("BXSuOrderCell");
  if (!cell) cell = UIView::create({});
  BXSuUi::setImageUrl(cell, "iconView", model.pic1, "bx_tab_gamePlace.png");
  BXSuUi::setText(cell, "nameL", model.gamename);
  BXSuUi::setText(cell, "showL", model.showText());
  const char* tags[] = {"fuli10", "fuli11", "fuli12"};
  for (size_t i = 0; i < 3; ++i) {
    // With two entries the first two tags show and the third is hidden; entries after the third
    // are ignored. The test also guards the indexing below.
    bool shown = model.fuli.size() > i;
    // The added spaces keep the text off the label's edges.
    BXSuUi::setText(cell, tags[i], shown ? " " + model.fuli[i] + " " : "");
    BXSuUi::setVisible(cell, tags[i], shown);
  }
  bool discount = !model.box_discount.empty();
  BXSuUi::setText(cell, "tagL", discount ? "  " + model.box_discount + "  " : "");
  BXSuUi::setVisible(cell, "tagL", discount);
  return cell;
}

} // namespace zelo
