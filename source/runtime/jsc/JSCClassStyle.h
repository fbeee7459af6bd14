#pragma once
// What a bound class shows of itself beyond its members: the name of the
// hidden number that holds its type id, and how it answers misuse.
//
// Raising (the default): a call on a this that is no instance, a write to a
// read-only property or of a non-function to a method name, and a member
// read on an object without a native one each raise a script exception; a
// function written to a method name replaces the method for every instance.
// Quiet: such a call answers undefined, any write the class does not take
// (read-only property, method name) is kept as an ordinary property of the
// object while member reads still come from the class, and an object
// without a native one (the constructor, an empty stand-in) shows no
// members. Either way a value counts as an instance only by its real class.
namespace zelo {

struct JSCClassStyle {
  const char* typeIdName = "__cppclstypeid";
  bool quietMisuse = false;
};

} // namespace zelo
