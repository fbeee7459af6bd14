#pragma once
// Every flat physics function's adapter maker, by the function's name. The
// flat registration puts each function on the global object through it; the
// object surface makes its methods from the same rows by the flat name, so
// one definition serves both.
// Thread: script.
#include "IJSCFunction.h"
#include "JSCFunction.h"

#include <memory>
#include <string>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zelo {
class JSCGlobal;
}

namespace zelo::flat {

template <class R, class... A>
std::unique_ptr<IJSCFunction> adapterOf(R (*function)(A...)) {
  return std::make_unique<JSCFunction<R, A...>>(function);
}

template <auto Function>
std::unique_ptr<IJSCFunction> makeAdapter() {
  return adapterOf(Function);
}

class JMFlatAdapterTable {
public:
  using MakeAdapter = std::unique_ptr<IJSCFunction> (*)();
  // What a function takes and answers (wordOf in JMFlatAdapters.h).
  using Signature = std::string (*)();

  static JMFlatAdapterTable& getInstance();
  // Records the maker and sets a new adapter on the global object.
  void add(JSCGlobal& global, const char* name, MakeAdapter make, Signature signature);
  // A new adapter of the named flat function; null for an unknown name.
  std::unique_ptr<IJSCFunction> make(std::string_view name) const;
  // Records a signature of a name that add did not (a method of the object
  // surface, "zeloMorixBullet.name").
  void describe(std::string name, Signature signature);
  Signature signatureOf(std::string_view name) const;
  // Every function and method by name, for a tool that calls them as a
  // script would with arguments of the kinds they take.
  const std::unordered_map<std::string, Signature>& signatures() const { return m_signatures; }

private:
  JMFlatAdapterTable() = default;

  std::unordered_map<std::string_view, MakeAdapter> m_makers;
  std::unordered_map<std::string, Signature> m_signatures;
};

} // namespace zelo::flat
