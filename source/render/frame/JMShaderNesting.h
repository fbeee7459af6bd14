#pragma once
// Measures how deep a preprocessed shader text nests, in one pass over its
// tokens and without a parse: the front end and the driver below build
// trees of the text and walk them recursively, so a text nesting deeper
// than they have stack for would end the program, and the driver's loop
// passes take time growing exponentially with the depth of nested loops.
//
// The measures bound from above what a parser would build:
// - an expression's depth: each operator, field selection, index and
//   comma operator since the statement began may add a level, and a
//   parenthesised group adds its own depth below them all;
// - how many loops a statement lies in;
// - how many named structures a structure holds inside each other.
//
// Thread: any.
#include <string>

namespace zelo {

class JMShaderNesting {
public:
  // Levels of one expression tree. Browsers refuse expressions more
  // complex than this, and real shaders stay far below it.
  static constexpr int kMaxExpressionDepth = 256;
  // The driver's loop passes take about twice as long for each level of
  // loops nested in one function past about ten.
  static constexpr int kMaxLoopNesting = 10;
  // The language's own bound.
  static constexpr int kMaxStructNesting = 4;

  // Empty when the text stays within the bounds, else the reason, as a
  // compile log's line.
  static std::string check(const std::string& preprocessed);
};

} // namespace zelo
