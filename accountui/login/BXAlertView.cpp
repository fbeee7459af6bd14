/*
 * Puts a modal alert together from plain views and sends its clicks and keys to one shared record.
 * show stacks title, message, field and buttons downwards with a running y, then takeKeys maps
 * Enter and Escape to the same press call the buttons make. The button and signal closures share
 * ownership of the record, so it lasts as long as the widgets need it. press clears the catcher
 * pointer before the widget goes, so the first press wins and later ones return early.
 */
#include "BXAlertView.h"

#include "BXClickCatcher.h"
#include "UIButton.h"
#include "UILabel.h"

#include <gtk/gtk.h>

#include <memory>

namespace zelo {

UIView BXAlertView::show(UIViewController& presenter, const std::string& title, const std::string& message,
                         const std::string& placeholder, std::vector<Action> actions, bool withField) {
  UIView root = presenter.view();
  GtkWidget* catcher = gtk_event_box_new();
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(catcher), FALSE);
  gtk_widget_set_name(catcher, "BXAlertView");
  UIView cover = UIView::create(root.bounds());
  cover.setBackgroundColor(UIColor::fromHexValue(0x000000, 0.4f));
  gtk_container_add(GTK_CONTAINER(catcher), cover.widget());
  UIView(catcher).setFrame(root.bounds());
  // A click on the box's blank part or beside it leaves the field with the
  // keys, and the screen under the alert alone.
  BXClickCatcher::install(cover);

  double width = 270, y = 16;
  UIView box = UIView::create({0, 0, width, 0});
  box.setBackgroundColor(UIColor::fromHexValue(0xF2F2F2));
  box.setLayerCornerRadius(12);
  UILabel titleL = UILabel::create({10, y, width - 20, 22}, title);
  titleL.setFont(UIFont::boldSystemFontOfSize(17));
  titleL.setTextAlignment(NSTextAlignment::Center);
  box.addSubview(titleL);
  y += 26;
  if (!message.empty()) {
    UILabel messageL = UILabel::create({16, y, width - 32, 0}, message);
    gtk_widget_set_name(messageL.widget(), "message");
    messageL.setNumberOfLines(0);
    messageL.setFont(UIFont::systemFontOfSize(13));
    messageL.setTextAlignment(NSTextAlignment::Center);
    // The label starts with height 0 and takes the height it measures for itself; the parts below
    // move down by that plus 8.
    messageL.setHeight(messageL.intrinsicContentSize().height);
    box.addSubview(messageL);
    y += messageL.height() + 8;
  }
  // The record gets a field object even without withField; its widget is then null, which is what
  // press and takeKeys test.
  auto field = std::make_shared<UITextField>();
  if (withField) {
    *field = UITextField::create({16, y, width - 32, 30}, placeholder);
    gtk_widget_set_name(field->widget(), "alertField");
    field->setBackgroundColor(UIColor::whiteColor());
    box.addSubview(*field);
    y += 40;
  }
  // Without message and field y is 42 here, so the buttons start at 50 and the box is 94 high; a
  // field adds 40 to both.
  y += 8;
  auto pressed = std::make_shared<Pressed>();
  pressed->actions = std::move(actions);
  pressed->catcher = catcher;
  pressed->field = field;
  double buttonWidth = width / static_cast<double>(std::max<size_t>(1, pressed->actions.size()));
  for (size_t i = 0; i < pressed->actions.size(); ++i) {
    UIButton button = UIButton::create({buttonWidth * static_cast<double>(i), y, buttonWidth, 44},
                                       pressed->actions[i].title);
    gtk_widget_set_name(button.widget(), pressed->actions[i].title.c_str());
    button.setTitleColor(UIColor::colorWithHexString("#4988FD"));
    button.addTarget([pressed, i] { pressed->press(i); });
    box.addSubview(button);
  }
  box.setHeight(y + 44);
  box.setCenter({root.width() / 2, root.height() / 2});
  cover.addSubview(box);
  // Comes before the alert joins root, so the map handler that grabs the focus is already
  // connected when the widget first shows.
  takeKeys(pressed);
  root.addSubview(UIView(catcher));
  return UIView(catcher);
}

void BXAlertView::Pressed::press(size_t index) {
  if (index >= actions.size() || !catcher) return;
  // Handler and text are copied out first: the destroy below takes the field away and may free the
  // closures that own this record.
  auto handler = actions[index].handler;
  std::string text = field->widget() ? field->text() : std::string();
  // The button is inside the alert it closes: the handler runs after.
  GtkWidget* closing = catcher;
  catcher = nullptr;
  g_object_ref(closing);
  gtk_widget_destroy(closing);
  g_object_unref(closing);
  if (handler) handler(text);
}

bool BXAlertView::Pressed::key(unsigned keyval) {
  if (keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter) {
    // Counts down from the last action; the test decrements i, so with two actions the body sees
    // 1, then 0, and the unsigned index does not wrap.
    for (size_t i = actions.size(); i-- > 0;)
      if (!actions[i].cancels) return press(i), true;
  } else if (keyval == GDK_KEY_Escape) {
    for (size_t i = 0; i < actions.size(); ++i)
      if (actions[i].cancels || actions.size() == 1) return press(i), true;
  }
  return false;
}

// The alert holds the focus (its field, or itself), so the keys reach it
// before the screen under it; Enter in the field confirms.
void BXAlertView::takeKeys(const std::shared_ptr<Pressed>& pressed) {
  auto release = +[](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<Pressed>*>(data); };
  gtk_widget_set_can_focus(pressed->catcher, TRUE);
  g_signal_connect_data(pressed->catcher, "key-press-event",
                        G_CALLBACK(+[](GtkWidget*, GdkEventKey* event, gpointer data) -> gboolean {
                          if (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) return FALSE;
                          // A copy of the shared pointer keeps the record alive while press
                          // destroys the widget whose handler data holds the other one.
                          auto keep = *static_cast<std::shared_ptr<Pressed>*>(data);
                          return keep->key(event->keyval);
                        }),
                        new std::shared_ptr<Pressed>(pressed), release, GConnectFlags(0));
  GtkWidget* focus = pressed->catcher;
  if (GtkWidget* field = pressed->field->widget()) {
    focus = field;
    // The entry takes Return for itself and reports it as activate, so it is passed on to the same
    // key rule here.
    g_signal_connect_data(field, "activate", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                            auto keep = *static_cast<std::shared_ptr<Pressed>*>(data);
                            keep->key(GDK_KEY_Return);
                          }),
                          new std::shared_ptr<Pressed>(pressed), release, GConnectFlags(0));
  }
  g_signal_connect(focus, "map", G_CALLBACK(+[](GtkWidget* widget, gpointer) { gtk_widget_grab_focus(widget); }),
                   nullptr);
}

} // namespace zelo
