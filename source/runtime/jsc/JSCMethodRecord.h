#pragma once
// One member name of a bound class: a property (getter, optional setter), a
// method (overloads and the one script function object that stands for it
// in every instance, protected while the record lives) or a function (that
// object alone: it works without its this, so it may be called detached).
#include "IJSCCallback.h"
#include "JSCMethod.h"

#include <memory>
#include <string>

namespace zelo {

struct JSCMethodRecord {
  enum class Kind { Property, Method, Function };

  Kind kind = Kind::Method;
  std::string name;
  std::unique_ptr<IJSCCallback> setter;
  std::unique_ptr<IJSCCallback> getter;
  JSCMethod overloads;
  JSObjectRef function = nullptr;
};

} // namespace zelo
