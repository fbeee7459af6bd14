// How deep a shader text nests, measured before the front end and the
// driver build and walk its trees: a table of nesting forms, each passing
// shallow and refused deep, and a search over random compositions of them
// checked on a thread with a small stack, where a form the measure misses
// would overflow it.
#include "JMShaderNesting.h"
#include "JMShaderValidator.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace zelo {
namespace {

std::string copies(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The body can use the uniform u, the function f and the variable x, and the final write reads x.
// Declarations go before main, so structures and further uniforms belong there and not in the
// body.
std::string fragment(const std::string& declarations, const std::string& body) {
  return "precision mediump float;\nuniform float u;\nfloat f(float x) { return x; }\n" + declarations +
         "void main() {\n  float x = u;\n  " + body + "\n  gl_FragColor = vec4(x);\n}\n";
}

// structures(3) makes S0, S1 holding an S0, and S2 holding an S1, then declares s as an S2. From
// S1 on there is also a float b, which the form below reads as s.b, so it needs a depth of at
// least two.
std::string structures(int depth) {
  std::string text = "struct S0 { float a; };\n";
  for (int i = 1; i < depth; ++i)
    text += "struct S" + std::to_string(i) + " { S" + std::to_string(i - 1) + " a; float b; };\n";
  return text + "uniform S" + std::to_string(depth - 1) + " s;\n";
}

// The builder takes the number of levels. It must pass at shallow and give exactly the refusal
// text at deep.
struct Form {
  const char* name;
  std::function<std::string(int)> text;
  int shallow;
  int deep;
  const char* refusal;
};

const char* const kExpression = "ERROR: the shader nests an expression deeper than 256";
const char* const kLoops = "ERROR: the shader nests loops deeper than 10";
const char* const kStructures = "ERROR: structures may nest at most four deep";

// Loops and structures are tried right at their bounds, 10 against 11 and 4 against 5, while the
// expression forms leave a gap around 256. One index on a vec4 already gives a float, so the
// indices form can pass only at 1, and its deep text must still get the nesting message.
const Form kForms[] = {
    {"parentheses", [](int n) { return fragment("", "x = " + copies("(", n) + "u" + copies(")", n) + ";"); },
     100, 300, kExpression},
    {"calls", [](int n) { return fragment("", "x = " + copies("f(", n) + "u" + copies(")", n) + ";"); }, 100,
     300, kExpression},
    {"unary minus", [](int n) { return fragment("", "x = " + copies("- ", n) + "u;"); }, 100, 300, kExpression},
    {"sum", [](int n) { return fragment("", "x = u" + copies(" + u", n) + ";"); }, 200, 300, kExpression},
    {"conditional", [](int n) { return fragment("", "x = " + copies("u > 0.5 ? u : ", n) + "u;"); }, 100, 300,
     kExpression},
    {"assignment", [](int n) { return fragment("", copies("x = ", n) + "u;"); }, 200, 300, kExpression},
    {"swizzles", [](int n) { return fragment("", "vec4 v = vec4(u);\n  x = v" + copies(".wzyx", n) + ".x;"); },
     200, 30000, kExpression},
    {"indices", [](int n) { return fragment("", "vec4 v = vec4(u);\n  x = v" + copies("[0]", n) + ";"); }, 1,
     30000, kExpression},
    {"comma operators", [](int n) { return fragment("", "x = (" + copies("x = x + u, ", n) + "x);"); }, 100,
     3000, kExpression},
    {"comma statement", [](int n) { return fragment("", copies("x = x + u, ", n) + "x;"); }, 100, 3000,
     kExpression},
    {"loops", [](int n) { return fragment("", copies("for (int i = 0; i < 2; i++) ", n) + "x += u;"); }, 10, 11,
     kLoops},
    {"loops in blocks",
     [](int n) { return fragment("", copies("for (int i = 0; i < 2; i++) { x += u; ", n) + copies("}", n)); },
     10, 11, kLoops},
    {"loops in conditions",
     [](int n) { return fragment("", copies("if (u > 0.5) for (int i = 0; i < 2; i++) ", n) + "x += u;"); }, 10,
     11, kLoops},
    {"loops in else branches",
     [](int n) {
       // Each else is followed directly by the next loop, so the loops nest through the else
       // branches without a brace to show it.
       return fragment("", copies("for (int i = 0; i < 2; i++) if (u > 0.5) x += u; else ", n) + "x += u;");
     },
     10, 11, kLoops},
    {"structures", [](int n) { return fragment(structures(n), "x = s.b;"); }, 4, 5, kStructures},
};

TEST(ShaderNesting, EachFormPassesShallowAndIsRefusedPastItsBound) {
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    EXPECT_EQ(JMShaderValidator::check(form.text(form.shallow), GL_FRAGMENT_SHADER), "");
    EXPECT_EQ(JMShaderValidator::check(form.text(form.deep), GL_FRAGMENT_SHADER), form.refusal);
  }
}

// Counting how often a form occurs, not how deep it sits, would refuse these texts: 400
// declarations or statements pass 256, and 40 loops in a row pass 10.
TEST(ShaderNesting, SideBySideListsAndSequencesDoNotNest) {
  std::string names = "float a0";
  std::string arguments = "u";
  for (int i = 1; i < 400; ++i) {
    names += ", a" + std::to_string(i) + " = u";
    // The argument list stops at 16 entries, and the text below cuts it to its first ten
    // characters, "u, u, u, u", which are the four arguments a vec4 takes.
    arguments += i < 16 ? ", u" : "";
  }
  const std::string texts[] = {
      fragment("", names + ";"),
      fragment("", "vec4 v = vec4(" + arguments.substr(0, 10) + ");\n  x = v.x;"),
      fragment("", copies("for (int i = 0; i < 2; i++) { x += u; }\n  ", 40)),
      fragment("", copies("for (int i = 0; i < 2; i++) x += u;\n  ", 40)),
      fragment("", copies("x = (x + u) * (x - u);\n  ", 400)),
      fragment("", copies("{ x += u; }\n  ", 400)),
      fragment(copies("struct T { float a; };\n", 1) + structures(4), "T t;\n  x = s.a.a.a.a + t.a;"),
  };
  // This asks the nesting measure alone, so an error from the front end cannot be mistaken for a
  // refusal.
  for (const std::string& text : texts) EXPECT_EQ(JMShaderNesting::check(text), "") << text.substr(0, 300);
}

// Random compositions of statement and expression forms; each level wraps
// what the levels before made, the expression inside the statement.
class RandomShader {
public:
  // The text depends only on the seed and the number of levels, so a failing composition can be
  // made again.
  explicit RandomShader(uint32_t seed) : m_random(seed) {}

  // About a third of the levels become statements and the rest wrap the expression. Nothing here
  // holds the loops to ten, so other seeds or more levels may turn a shallow text into one the
  // loop bound refuses.
  std::string make(int levels) {
    Wraps expression;
    Wraps statement;
    for (int i = 0; i < levels; ++i) {
      if (pick(3) == 0) statement.push_back(statementWrap());
      else expression.push_back(expressionWrap());
    }
    return fragment("", around(statement, "x = " + around(expression, "u") + ";"));
  }

private:
  // What goes before and after the inner text.
  using Wraps = std::vector<std::pair<std::string, std::string>>;

  // The last wrap added is the outermost: its opening part is written first and its closing part
  // last. With "- " and then "(u, " and ")" around u, the result is "(u, - u)".
  static std::string around(const Wraps& wraps, const std::string& inner) {
    std::string text;
    for (auto wrap = wraps.rbegin(); wrap != wraps.rend(); ++wrap) text += wrap->first;
    text += inner;
    for (const auto& wrap : wraps) text += wrap.second;
    return text;
  }

  // Both ends of the distribution are included, hence count - 1, and count must be at least one.
  int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }

  // Every wrap takes a float and gives a float, whatever vector it passes through, so any order of
  // them still has matching types. A new form has to keep this, or shallow texts stop compiling.
  std::pair<std::string, std::string> expressionWrap() {
    switch (pick(10)) {
      case 0: return {"(", ")"};
      // The space keeps two of these in a row from reading as the decrement operator.
      case 1: return {"- ", ""};
      case 2: return {"", " + u"};
      case 3: return {"u * ", ""};
      case 4: return {"f(", ")"};
      case 5: return {"vec4(", ").wzyx.x"};
      case 6: return {"(u, ", ")"};
      case 7: return {"u > 0.5 ? ", " : u"};
      case 8: return {"vec2(u, ", ")[1]"};
      default: return {"abs(", ")"};
    }
  }

  // Every wrap leaves one complete statement, so it can stand inside any other. An else may join
  // an if further in than its own wrap, which changes the meaning but not the validity.
  std::pair<std::string, std::string> statementWrap() {
    switch (pick(5)) {
      case 0: return {"{ ", " }"};
      case 1: return {"if (u > 0.5) ", ""};
      case 2: return {"if (u > 0.5) ", " else x = u;"};
      case 3: return {"for (int i = 0; i < 2; i++) ", ""};
      default: return {"for (int i = 0; i < 2; i++) { x += u; ", " }"};
    }
  }

  std::mt19937 m_random;
};

// Runs work on a thread of stackBytes; the script thread has 8 MiB.
void onSmallStack(size_t stackBytes, const std::function<void()>& work) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // The size has to be set before the thread is created, since it is taken from the attributes at
  // that moment.
  pthread_attr_setstacksize(&attributes, stackBytes);
  pthread_t thread;
  // A lambda without captures converts to the plain function pointer pthread_create takes, so the
  // work travels through the void pointer instead.
  auto run = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)), 0);
  // Joining here keeps the work and the caller's variables it refers to alive until the thread is
  // done, and lets the caller read the results without a lock.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// Compositions of each kind: shallow ones must compile, deep ones be
// refused, on a stack a measure that missed a form would overflow.
constexpr uint32_t kSearched = 60;

TEST(ShaderNesting, RandomCompositionsCompileShallowAndDeepOnesNeverOverflowASmallStack) {
  int refused = 0;
  // This is 128 KiB, a 64th of the script thread's stack.
  onSmallStack(size_t{1} << 17, [&] {
    for (uint32_t seed = 1; seed <= 2 * kSearched; ++seed) {
      RandomShader shader(seed);
      // Seeds 1 to 60 make texts of 16 levels, which must compile, and seeds 61 to 120 texts of
      // 1500 levels.
      std::string text = shader.make(seed <= kSearched ? 16 : 1500);
      std::string log = JMShaderValidator::check(text, GL_FRAGMENT_SHADER);
      if (seed <= kSearched) EXPECT_EQ(log, "") << text;
      else if (!log.empty()) ++refused;
    }
  });
  // Each deep text must be refused, not merely survived. An overflow would end the whole process
  // before this line.
  EXPECT_EQ(refused, static_cast<int>(kSearched));
}

} // namespace
} // namespace zelo
