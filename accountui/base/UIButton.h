#pragma once
// A button: a GtkButton without theme chrome that draws, for its current
// state, its background image (or colour), its image and its title, image
// left of title and both centred, each moved by its edge insets as a
// system button moves them. States: normal, highlighted (pressed),
// selected (set by the screen), disabled (insensitive); a state without its
// own value falls back to normal.
//
// A GtkButton from a layout file becomes such a button (its label the
// normal title, black) the first time a UIButton operation touches it.
//
// Tapping runs the handler given to addTarget; tests call
// gtk_button_clicked on the widget, found by id.
//
// Thread: main.
#include "UIFont.h"
#include "UIImage.h"
#include "UIView.h"

#include <functional>

namespace zelo {

enum class UIControlState { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };

enum class BXButtonEdgeInsetsStyle { Top = 0, Left = 1, Bottom = 2, Right = 3 };

class UIButton : public UIView {
public:
  UIButton(GtkWidget* widget = nullptr) : UIView(widget) {}
  static UIButton create(CGRect frame, const std::string& title = "");

  // Replaces the touch-up-inside handler.
  void addTarget(std::function<void()> onTap);
  // As a tap does (runs the handler).
  void sendActionsForControlEvents();

  void setTitle(const std::string& title, UIControlState state = UIControlState::Normal);
  std::string title(UIControlState state) const;
  std::string currentTitle() const;
  void setTitleColor(const UIColor& colour, UIControlState state = UIControlState::Normal);
  UIColor titleColor(UIControlState state) const;
  UIColor currentTitleColor() const;
  void setImage(const UIImage& image, UIControlState state = UIControlState::Normal);
  UIImage image(UIControlState state) const;
  UIImage currentImage() const;
  void setBackgroundImage(const UIImage& image, UIControlState state = UIControlState::Normal);
  UIImage currentBackgroundImage() const;
  // The background image of the state becomes a one-pixel image of the colour.
  void setBackgroundColor(const UIColor& colour, UIControlState state);
  void setFont(const UIFont& font);
  UIFont font() const;

  void setSelected(bool selected);
  bool isSelected() const;
  void setEnabled(bool enabled);
  bool isEnabled() const;
  UIControlState state() const;

  void setTitleEdgeInsets(UIEdgeInsets insets);
  UIEdgeInsets titleEdgeInsets() const;
  void setImageEdgeInsets(UIEdgeInsets insets);
  UIEdgeInsets imageEdgeInsets() const;
  // Size of the title on one line in the button's font.
  CGSize titleIntrinsicSize() const;
  // Where the image and title are drawn, in the button's bounds.
  CGRect imageRect() const;
  CGRect titleRect() const;
  // Places image and title by insets: image above, left of, below or right
  // of the title, space points apart.
  void layoutButtonWithEdgeInsetsStyle(BXButtonEdgeInsetsStyle style, double space);
};

} // namespace zelo
