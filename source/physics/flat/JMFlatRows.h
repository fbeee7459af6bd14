#pragma once
// The row forms of the flat physics tables. A table is a list of
// ROW(form, name, definition) lines; it is expanded twice, once into the
// functions' tags (name and scratch identity) and once into their
// registration on the global object, read-only and don't-delete.
//
//   CALL     a member function of the class, or a lambda (Self*, args...);
//            a const member function, or a lambda that takes const Self*,
//            only reads and may run inside a handler (JMFlatAdapters.h)
//   CALLN    a member function that must take exactly n arguments (the
//            name's count): one with defaults is written as a lambda
//   GET/SET  a data member: values cross as they are, objects are answered
//            live and copied in from a handle
//   NEW      a lambda (args...) -> new object, owned by the script
//   DESTROY  the class the object is destroyed as
//   FREE     a lambda (args...) with no object first
//   CONST    an enumeration constant, answered by a function
// Thread: script.
#include "JMFlatAdapterTable.h"
#include "JMFlatAdapters.h"
#include "JMFlatSpecials.h"
#include "JMFlatWorld.h"
#include "JSCGlobal.h"

#define ZF_TAG(form, fname, ...) \
  struct Tag_##fname {           \
    static constexpr const char* name = #fname; \
  };
#define ZF_REGISTER(form, fname, ...) \
  JMFlatAdapterTable::getInstance().add(g, #fname, &makeAdapter<&ZF_ADAPTER_##form(Tag_##fname, __VA_ARGS__)::call>, \
                                        &ZF_ADAPTER_##form(Tag_##fname, __VA_ARGS__)::signature);

#define ZF_ADAPTER_CALL(tag, ...) Call<tag, __VA_ARGS__>
#define ZF_ADAPTER_CALLN(tag, n, ...) CallN<tag, n, __VA_ARGS__>
#define ZF_ADAPTER_GET(tag, ...) Get<tag, __VA_ARGS__>
#define ZF_ADAPTER_SET(tag, ...) Set<tag, __VA_ARGS__>
#define ZF_ADAPTER_NEW(tag, ...) New<tag, __VA_ARGS__>
#define ZF_ADAPTER_DESTROY(tag, ...) Destroy<tag, __VA_ARGS__>
#define ZF_ADAPTER_FREE(tag, ...) Free<tag, __VA_ARGS__>
#define ZF_ADAPTER_CONST(tag, ...) Constant<tag, __VA_ARGS__>

namespace zelo::flat {

void registerFlatPhysics1(JSCGlobal& g);
void registerFlatPhysics2(JSCGlobal& g);
void registerFlatPhysics3(JSCGlobal& g);
void registerFlatPhysics4(JSCGlobal& g);
void registerFlatPhysics5(JSCGlobal& g);
void registerFlatPhysics6(JSCGlobal& g);

} // namespace zelo::flat
