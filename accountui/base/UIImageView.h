#pragma once
// An image view: draws its image scaled to its bounds (or fitted, filled,
// centred). setGameIconWithUrlStr loads a web image into it with an SDK
// image as placeholder until the picture arrives.
//
// Thread: main.
#include "UIImage.h"
#include "UIView.h"

namespace zelo {

enum class UIViewContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center };

class UIImageView : public UIView {
public:
  UIImageView(GtkWidget* widget = nullptr) : UIView(widget) {}
  static UIImageView create(CGRect frame, const UIImage& image = {});

  void setImage(const UIImage& image);
  UIImage image() const;
  void setContentMode(UIViewContentMode mode);

  // A URL text: the placeholder (none for an empty name) now, the web image
  // when it arrives. Otherwise the SDK image of the name, or nothing
  // changes when the name is empty.
  void setGameIconWithUrlStr(const std::string& url, const std::string& placeholderName);
};

} // namespace zelo
