#pragma once
// Image views of a layout file: the file marks each with a plain drawing
// area of the right place and id; this puts a real image view (which draws
// its image) in its stead. Thread: main.
#include "UIView.h"

#include <initializer_list>

namespace zelo {

class BXLayoutImages {
public:
  static void adopt(UIView root, std::initializer_list<const char*> ids);
};

} // namespace zelo
