// The layout check every screen picture runs: each kind of fault a player
// would see is named, and a sound layout has none.
#include "BXLayoutCheck.h"
#include "BXScreenFixture.h"
#include "UILabel.h"
#include "UITableView.h"

#include <gtk/gtk.h>

#include <functional>

namespace zelo::test {
namespace {

using LayoutCheckTest = BXScreenFixture;

UILabel namedLabel(const char* name, CGRect frame, const std::string& text) {
  UILabel label = UILabel::create(frame, text);
  gtk_widget_set_name(label.widget(), name);
  return label;
}

struct LayoutCase {
  const char* what;
  std::function<void(UIView page)> build;
  const char* fault; // empty: none expected
};

class OneCellList : public UITableViewDataSource {
public:
  int numberOfRowsInSection(int) override { return 1; }
  UIView cellForRow(int, int) override {
    UIView cell = UIView::create({0, 0, 200, 40});
    UIView card = UIView::create({0, 0, 200, 40});
    gtk_widget_set_name(card.widget(), "card");
    cell.addSubview(card);
    return cell;
  }
};

TEST_F(LayoutCheckTest, NamesEachFaultAPlayerWouldSee) {
  OneCellList source;
  UITableView table({0, 0, 375, 200});
  const LayoutCase cases[] = {
      {"apart", [](UIView page) {
         page.addSubview(namedLabel("left", {10, 10, 100, 20}, "left"));
         page.addSubview(namedLabel("right", {120, 10, 100, 20}, "right"));
       }, ""},
      {"overlapping labels", [](UIView page) {
         page.addSubview(namedLabel("first", {10, 10, 100, 20}, "the first label"));
         page.addSubview(namedLabel("second", {60, 15, 100, 20}, "the second one"));
       }, "overlaps"},
      {"ellipsised", [](UIView page) {
         page.addSubview(namedLabel("narrow", {10, 10, 30, 20}, "a text far wider than thirty points"));
       }, "is cut short"},
      // Containers grow to hold what is put in them, so a label past the
      // page's edge pushes the screen past the window's.
      {"past the window's edge", [](UIView page) {
         page.addSubview(namedLabel("off", {340, 10, 60, 20}, "off"));
       }, "lies outside"},
      {"a cell drawn narrower than its table", [&](UIView page) {
         table.setDataSource(&source);
         page.addSubview(table.view());
         table.reloadData();
         // As the table looked before cells followed its width.
         table.cellAtRow(0).viewWithId("card").setWidth(200);
       }, "is not centred in a row"},
  };
  for (const LayoutCase& c : cases) {
    UIView page = UIView::create({0, 0, 375, 300});
    rootView().addSubview(page);
    c.build(page);
    pump();
    std::string report = BXLayoutCheck::report(toplevel());
    if (*c.fault)
      EXPECT_NE(report.find(c.fault), std::string::npos) << c.what << ":\n" << report;
    else
      EXPECT_EQ(report, "") << c.what;
    page.removeFromSuperview();
    pump();
  }
}

} // namespace
} // namespace zelo::test
