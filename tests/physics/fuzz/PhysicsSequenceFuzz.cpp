// libFuzzer target: sequences of well-typed physics calls. Each function's
// argument kinds come from the signature its row declares, so a call gets
// handles of the class it takes or of a subclass, kept in pools by the
// class of the call that answered them; now and then a destroyed handle,
// one of another class, 0, or a number at a limit instead. Steps run in
// between, and motion-state handlers make calls of their own from inside
// Bullet. Now and then an argument is an object whose valueOf (or an
// array whose element getter) calls back into the physics while the call
// reads it: it destroys an object, takes a body out of its world or steps.
// Both surfaces are called: the flat functions and the methods of
// "zeloMorixBullet". Every handle answered brings the handles of its parts
// into the pools too (a body's transform, a transform's basis and origin, a
// vehicle's wheels and their vectors, the elements of a result array), so
// they are used after their owner went; and now and then an argument is a
// part of the call's own object, so a call is given storage it may move
// itself (a wheel's vectors to addWheel, an array's element to push_back).
// Populations too, not one world: worlds made, destroyed and made again on
// the parts they share (a level restart on one broadphase), a second world
// on a broadphase in use, the ghost pair callback set, replaced and cleared
// through any getter of the pair cache while ghosts and bodies depend on
// it, the parts destroyed in any order, compounds that hold a child twice
// at every level. An input that starts with "//" is a script run as it is: the
// corpus keeps each fault found so far in that form. Whatever an input
// made is freed after it, so the inputs to come start from the same heap.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FuzzEngine.h"
#include "FuzzInit.h"
#include "PhysicsFuzzGame.h"
#include "JMFlatAdapterTable.h"
#include "JMPhysicsKind.h"

namespace {

using namespace zelo;

// One row of the adapter table, split up. A call with a dot in it is a method reached through an
// object such as B, one without is a global function; trackMakers depends on that difference. The
// words drive the generator: the result word decides what happens to the answer, and each later
// word decides how one argument is written.
struct Function {
  std::string call;                // what the script calls
  std::vector<std::string> words;  // result, then each argument
};

// Splits at every single space. "btVector3 number number" gives three words, and an empty text
// gives one empty word, so the result always has an element 0 and callers read the result word
// without a check.
std::vector<std::string> splitWords(const std::string& text) {
  std::vector<std::string> words;
  size_t at = 0;
  // The test is <= so that a text ending in a space still yields its last, empty word. After the
  // last word `at` becomes size + 1, which ends the loop.
  while (at <= text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// Sorted by name, so an input picks the same function from build to build
// while the tables do not change.
std::vector<Function> readFunctions() {
  std::vector<std::pair<std::string, std::string>> rows;
  // The table holds a callable for each name rather than the text, so the signature is asked for
  // here, once, and kept as a string for the sort and the split.
  for (const auto& [name, signature] : flat::JMFlatAdapterTable::getInstance().signatures()) {
    rows.emplace_back(name, signature());
  }
  // Pairs compare by name first and by signature after that, so the order does not depend on how
  // the table happens to iterate.
  std::sort(rows.begin(), rows.end());
  std::vector<Function> functions;
  for (auto& [name, signature] : rows) functions.push_back({name, splitWords(signature)});
  return functions;
}

// Every class a handle of `kind` may be given as: the kind and its subclasses.
std::string classesOf(PhysKind wanted) {
  // The answer is the source text of a JavaScript array, such as ['A','B'], which is pasted into
  // calls of F.pick and F.partOf and into the variables of cleanupKinds. A kind that nothing
  // matches gives "[]", for which F.pick answers 0.
  std::string list = "[";
  for (int k = 0; k < static_cast<int>(PhysKind::Count); ++k) {
    auto kind = static_cast<PhysKind>(k);
    // PhysKind::Any is left out as a member, as it names no class of its own that a pool could be
    // looked up by.
    if (kind == PhysKind::Any || !physKindIsA(kind, wanted)) continue;
    // The list starts with its bracket, so a size above 1 means a name is already there and a
    // comma is due.
    if (list.size() > 1) list += ",";
    list += "'" + std::string(physKindName(kind)) + "'";
  }
  return list + "]";
}

// Looks a signature word up among the names of the kinds. Count is the answer for "not a handle",
// and callers rely on it to tell class names from words such as number, boolean, value or destroy.
PhysKind kindNamed(const std::string& name) {
  for (int k = 0; k < static_cast<int>(PhysKind::Count); ++k) {
    if (name == physKindName(static_cast<PhysKind>(k))) return static_cast<PhysKind>(k);
  }
  return PhysKind::Count;
}

// Entries are script source, not values, so "1/60" is worked out by the engine. They are picked
// for arithmetic that goes wrong quietly: 1e30 squared no longer fits a 32-bit float, 3.4e38 lies
// just below the largest one, 1e-30 squared becomes 0, and NaN makes every ordered comparison
// false.
const char* const kNumbers[] = {"0",     "1",      "-1",   "0.5",      "1/60",      "100",
                                "1e-30", "1e30",   "-1e30", "3.4e38",  "NaN",       "Infinity",
                                "-Infinity", "2147483647", "-0", "1e9"};
// Numbers at the edges of integer conversion: both ends of the signed 32-bit range, 4294967297,
// which is 2^32 + 1 and turns into 1 when cut to 32 bits, and 9007199254740991, the largest
// integer below which doubles have no gaps. The small ones serve as indices at or just past the
// end of short arrays.
const char* const kIntegers[] = {"0",    "1",          "2",           "3",          "5",
                                 "-1",   "6",          "100",         "32766",      "65535",
                                 "2147483647", "-2147483648", "4294967297", "9007199254740991"};
// Things for parameters that take any script value: buffers with room for sixteen floats, one with
// room for two, a short array, an empty object, functions and plain values. The array that
// reenters is listed twice so that it comes up about twice as often as the others. Its "%" is
// filled in by withByte.
const char* const kValues[] = {"new Float32Array(16)", "new ArrayBuffer(64)", "new Float32Array(2)",
                               "[1,2,3]", "{}", "F.handler", "F.noop", "null", "'x'", "7",
                               "F.hostileArray(%)", "F.hostileArray(%)"};

// The table size is deduced from the array, so it cannot drift from the contents. Byte 200 on the
// fourteen integers gives 200 % 14 = 4, the entry "5". Adding or removing an entry changes what
// the bytes of saved inputs mean.
template <size_t N>
const char* pick(const char* const (&table)[N], uint8_t b) {
  return table[b % N];
}

// Turns the bytes of an input into script text. Nothing is called from here: the writer never sees
// a handle, it just writes expressions such as F.pick(...) that look one up in the pools when the
// script runs. Each decision takes its bytes in a fixed order, so the same input gives the same
// text as long as the tables stay the same.
class SequenceWriter : public PhysicsFuzzBytes {
public:
  // The function list is kept by reference and has to outlive the writer; the entry point below
  // holds it in a static.
  SequenceWriter(const std::vector<Function>& functions, const uint8_t* data, size_t size)
      : PhysicsFuzzBytes(data, size), m_functions(functions) {}

  // F.setup runs before the base class writes F.inner, so motion-state handlers called while the
  // scene is built find the empty function that the last cleanup left there. The closing text
  // calls F.cleanup, which empties the pools and frees what the input listed before the next input
  // starts.
  std::string script() {
    return PhysicsFuzzBytes::script("(function () { var F = __fuzz, B = zeloMorixBullet; F.setup();\n",
                                    [this] { return call(); }, "F.cleanup(); })();\n");
  }

private:

  // Writes one statement. The first byte picks its form: 248 to 255 steps the worlds, 240 to 247
  // runs one of the eight population scenarios, and anything lower is the high half of a function
  // number.
  std::string call() {
    uint8_t first = next();
    if (first >= 248) return "F.step(" + std::to_string(next()) + ");\n";
    if (first >= 240) {
      // The bytes are read in the order in which they appear in the call, the last one in the
      // return statement. Bytes 242, 5, 9 become F.population(2, 5, 9), which sets, replaces or
      // clears the ghost pair callback.
      std::string what = std::to_string(first - 240), at = std::to_string(next());
      return "try { F.population(" + what + ", " + at + ", " + std::to_string(next()) + "); } catch (e) {}\n";
    }
    // Two bytes make the number: 1 and 44 give 1 * 256 + 44 = 300, then the remainder by the
    // number of functions. The list must not be empty here, as the remainder by 0 is undefined;
    // the entry point returns early in that case.
    const Function& f = m_functions[(size_t{first} << 8 | next()) % m_functions.size()];
    std::vector<std::string> args;
    // Word 0 is the result, so arguments start at 1. The first one is never asked for a part of
    // the call's own object: when it is evaluated, F.self still holds the object of an earlier
    // call.
    for (size_t a = 1; a < f.words.size(); ++a) args.push_back(argument(f.words[a], a > 1));
    // The first argument is the object the later ones may be parts of.
    if (args.size() > 1) args[0] = "(F.self = " + args[0] + ")";
    std::string invoke = f.call + "(";
    for (size_t a = 0; a < args.size(); ++a) invoke += (a ? ", " : "") + args[a];
    invoke += ")";
    const std::string& result = f.words[0];
    std::string line;
    if (result == "destroy") {
      // The argument goes into a variable so that the value handed to the destroy and the one
      // remembered in F.dead are the same. It is remembered once the call returns, without asking
      // whether anything was freed, so F.gone may also give back a handle whose destroy was
      // refused. A row marked destroy must have at least one argument, since args[0] is read here.
      line = "var a = " + args[0] + "; " + f.call + "(a); F.dead.push(a);";
    } else {
      PhysKind kind = kindNamed(result);
      // An answer that is a handle goes into the pool of its declared class, along with its parts,
      // where later calls can find it. Any other answer is dropped.
      line = kind == PhysKind::Count ? invoke + ";"
                                     : "F.put('" + result + "', " + invoke + ");";
    }
    // Each statement has its own try, so an argument that fails to convert or a call that throws
    // costs that one statement and the sequence goes on.
    return "try { " + line + " } catch (e) {}\n";
  }

  // The plain argument is written first and the byte that decides on wrapping is read after it, so
  // the two choices do not influence each other.
  std::string argument(const std::string& word, bool ownPart) {
    std::string plain = plainArgument(word, ownPart);
    // One in sixteen arguments that convert by valueOf runs script code
    // of its own while the call reads it.
    if (word == "boolean" || word == "value" || (next() & 15) != 0) return plain;
    // The inner expression is evaluated when F.hostile is called, and F.reenter runs later, when
    // the value is converted. A handle can thus be destroyed between being picked and being used.
    // The low two bits of the byte choose the action: 6 is action 2 with 1 left over, a step of
    // the worlds. Once an input runs out, next() answers 0, so the remaining convertible arguments
    // of its last call take this path.
    return "F.hostile(" + plain + ", " + std::to_string(next()) + ")";
  }

  // The first byte is read before the kind of argument is known and then serves each branch in its
  // own way: as a band in handle, as a table index, or as one bit. The word is taken by value
  // because its end may be cut off.
  std::string plainArgument(std::string word, bool ownPart) {
    uint8_t b = next();
    // The mark has to go before the lookup, since kindNamed compares whole names and would answer
    // Count for a class name with a "?" behind it.
    if (!word.empty() && word.back() == '?') word.pop_back();
    PhysKind kind = kindNamed(word);
    if (kind != PhysKind::Count) return handle(kind, b, ownPart);
    if (word == "number") return pick(kNumbers, b);
    if (word == "boolean") return b & 1 ? "true" : "false";
    // Values carry script objects and functions, so argument never wraps them in F.hostile; the
    // entries that reenter do it through an element getter instead.
    if (word == "value") return withByte(pick(kValues, b));
    // integers and plain pointers: now and then any handle
    return b < 32 ? "F.any(" + std::to_string(next()) + ")" : pick(kIntegers, b);
  }

  // A "%" in a value stands for the next byte.
  std::string withByte(std::string value) {
    // Just the first "%" is replaced, and an entry without one takes no byte. Byte 37 gives
    // F.hostileArray(37): 37 & 15 = 5 is the element with the getter, and 37 >> 4 = 2 is passed to
    // F.reenter, which then steps the worlds.
    size_t at = value.find('%');
    if (at != std::string::npos) value.replace(at, 1, std::to_string(next()));
    return value;
  }

  // The byte b falls into bands that set how often a bad handle turns up: below 200, about four
  // times in five, the handle is of a fitting class, and the bands above it are the wrong ones.
  // The second byte is read at the top whether or not the band uses it, so each handle takes the
  // same number of bytes here.
  std::string handle(PhysKind kind, uint8_t b, bool ownPart) {
    std::string at = std::to_string(next());
    // A quarter of the later arguments may be storage inside the call's own object. For a first
    // argument these values of b fall through to the ordinary pick below.
    if (ownPart && b < 64) return "F.partOf(" + classesOf(kind) + ", " + at + ")";
    // F.pick treats the pools of the listed classes as one long list. With pools of 2 and 3
    // handles and a byte of 8, 8 % 5 = 3 skips the first pool and takes element 1 of the second.
    // If all of them are empty it answers 0.
    if (b < 200) return "F.pick(" + classesOf(kind) + ", " + at + ")";
    if (b < 216) return "F.gone(" + at + ")";
    // F.any draws from every pool without regard to class, so this handle is often of a class the
    // parameter does not take.
    if (b < 228) return "F.any(" + at + ")";
    if (b < 236) return "0";
    // The sum is done by the script and gives an address eight bytes past the start of a handle,
    // not one that was ever answered. With empty pools it is the plain number 8.
    if (b < 244) return "F.pick(" + classesOf(kind) + ", " + at + ") + 8";
    // What is left for b is 244 to 255, so a bare integer stands where a handle belongs.
    return pick(kIntegers, b);
  }

  const std::vector<Function>& m_functions;
};

// Relies on F, B, V, T and DESTROYERS from the common script and on WORLDS, ACTIONS and OBJECTS,
// so it must come after both. V and T look F.keep up at each call, so the version set here lists
// their handles too. F.put adds a handle to its pool and then its parts, which are themselves put.
// F.inParts stops that from recursing: a wheel lists itself as its own part and would otherwise
// never end. Each input must run between F.setup or an emptied state and F.cleanup, which resets
// the shared tables.
const char* const kSequenceGame = R"JS(
F.pools = {}; F.dead = []; F.made = {}; F.list = []; F.kinds = {}; F.parts = {};
// Every handle an input is given is listed once, with its kind when known,
// so the cleanup frees all the input made (up to a bound that keeps the
// cleanup of a script's long loop within the time limit).
F.keep = function (h, kind) {
  if (typeof h !== 'number' || h === 0) return h;
  if (kind) F.kinds[h] = kind;
  if (!F.made[h] && F.list.length < 4096) { F.made[h] = true; F.list.push(h); }
  return h;
};
F.track = function (make, kind) {
  return function () { return F.keep(make.apply(null, arguments), kind); };
};
// Pools stay small; every handle is kept for the cleanup. The parts of
// an object (handles into it, valid only while it lives, or only until it
// changes) join the pools with it, and are listed as its parts.
F.put = function (kind, h) {
  if (typeof h !== 'number' || h === 0) return h;
  var pool = F.pools[kind] || (F.pools[kind] = []);
  if (pool.length < 64) pool.push(h); else pool[h % 64] = h;
  F.putParts(kind, h);
  return F.keep(h, kind);
};
F.part = function (owner, kind, h) {
  if (typeof h !== 'number' || h === 0) return h;
  var list = F.parts[owner] || (F.parts[owner] = []);
  if (list.length < 32) list.push([kind, h]); else list[h % 32] = [kind, h];
  return F.put(kind, h);
};
// A part of the call's own object (F.self) of one of the kinds, else any
// handle of them.
F.partOf = function (kinds, at) {
  var fits = (F.parts[F.self] || []).filter(function (p) { return kinds.indexOf(p[0]) >= 0; });
  return fits.length ? fits[at % fits.length][1] : F.pick(kinds, at);
};
F.transformParts = function (owner, t) {
  F.part(owner, 'btMatrix3x3', btTransform_getBasis_0(t));
  F.part(owner, 'btVector3', btTransform_getOrigin_0(t));
};
var WHEEL_VECTORS = ['m_wheelDirectionCS', 'm_wheelAxleCS', 'm_chassisConnectionPointCS'];
var RAY_VECTORS = ['m_contactNormalWS', 'm_contactPointWS', 'm_hardPointWS', 'm_wheelDirectionWS', 'm_wheelAxleWS'];
F.wheelParts = function (owner, w) {
  if (!w) return;
  F.part(owner, 'btWheelInfo', w);
  WHEEL_VECTORS.forEach(function (m) { F.part(owner, 'btVector3', this['btWheelInfo_get_' + m + '_0'](w)); }, this);
  var t = F.part(owner, 'btTransform', btWheelInfo_get_m_worldTransform_0(w));
  if (t) F.transformParts(owner, t);
  var ray = F.part(owner, 'RaycastInfo', btWheelInfo_get_m_raycastInfo_0(w));
  if (ray) RAY_VECTORS.forEach(function (m) { F.part(owner, 'btVector3', this['RaycastInfo_get_' + m + '_0'](ray)); }, this);
};
// The first elements of a vector array, as the object surface answers
// them: the elements themselves.
F.arrayParts = function (owner, a) {
  if (!a) return;
  F.part(owner, 'tVector3Array', a);
  for (var i = 0; i < Math.min(tVector3Array_size_0(a), 3); i++) F.part(owner, 'btVector3', B.tVector3Array_at(a, i));
};
F.putParts = function (kind, h) {
  if (F.inParts) return;
  F.inParts = true;
  try {
    if (kind === 'btTransform') {
      F.transformParts(h, h);
    } else if (OBJECTS.indexOf(kind) >= 0) {
      var t = F.part(h, 'btTransform', btCollisionObject_getWorldTransform_0(h));
      F.transformParts(h, t);
    } else if (kind === 'btRaycastVehicle') {
      for (var i = 0; i < Math.min(btRaycastVehicle_getNumWheels_0(h), 3); i++) {
        F.wheelParts(h, btRaycastVehicle_getWheelInfo_1(h, i));
        F.part(h, 'btTransform', btRaycastVehicle_getWheelTransformWS_1(h, i));
      }
    } else if (kind === 'btWheelInfo') {
      F.wheelParts(h, h);
    } else if (kind === 'tVector3Array') {
      F.arrayParts(h, h);
    } else if (kind === 'AllHitsRayResultCallback') {
      F.arrayParts(h, AllHitsRayResultCallback_get_m_hitPointWorld_0(h));
      F.arrayParts(h, AllHitsRayResultCallback_get_m_hitNormalWorld_0(h));
    } else if (kind === 'AllConvexResultCallback') {
      F.arrayParts(h, AllConvexResultCallback_get_m_hitPointWorld_0(h));
      F.arrayParts(h, AllConvexResultCallback_get_m_hitNormalWorld_0(h));
    }
  } catch (e) {}
  F.inParts = false;
};
// Script code run while a call reads its arguments: it destroys an object,
// takes a body out of its world, steps the worlds or runs the input's
// first calls.
F.reenter = function (at) {
  if (F.depth > 1) return;
  F.depth++;
  try {
    var what = at & 3, h;
    at >>= 2;
    if (what === 0) {
      h = F.any(at);
      for (var d = 0; d < DESTROYERS.length; d++) { try { DESTROYERS[d](h); } catch (e) {} }
      F.dead.push(h);
    } else if (what === 1) {
      h = F.pick(OBJECTS, at);
      (F.pools.btDiscreteDynamicsWorld || []).forEach(function (w) {
        btDiscreteDynamicsWorld_removeRigidBody_1(w, h);
        btCollisionWorld_removeCollisionObject_1(w, h);
      });
    } else if (what === 2) {
      F.step(at);
    } else {
      F.inner();
    }
  } catch (e) {}
  F.depth--;
};
F.hostile = function (value, at) {
  return { valueOf: function () { F.reenter(at); return value; } };
};
// Sixteen numbers, one of them read through a getter that reenters.
F.hostileArray = function (at) {
  var m = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1];
  Object.defineProperty(m, at & 15, { get: function () { F.reenter(at >> 4); return 1; } });
  return m;
};
F.pick = function (kinds, at) {
  var n = 0, k;
  for (k = 0; k < kinds.length; k++) n += (F.pools[kinds[k]] || []).length;
  if (n === 0) return 0;
  at %= n;
  for (k = 0; k < kinds.length; k++) {
    var pool = F.pools[kinds[k]] || [];
    if (at < pool.length) return pool[at];
    at -= pool.length;
  }
  return 0;
};
F.any = function (at) { return F.pick(Object.keys(F.pools), at); };
F.gone = function (at) { return F.dead.length ? F.dead[at % F.dead.length] : 0; };
F.step = function (at) {
  var worlds = F.pools.btDiscreteDynamicsWorld || [];
  for (var i = 0; i < worlds.length; i++) btDiscreteDynamicsWorld_stepSimulation_3(worlds[i], 1 / 60, 2, 1 / 120);
};
// ---- populations: objects made, destroyed and made again around shared parts ----
// The dispatcher, broadphase and solver each world was made on.
F.worldParts = {};
F.newWorld = function (dispatcher, broadphase, solver) {
  var w = F.put('btDiscreteDynamicsWorld', btDiscreteDynamicsWorld_btDiscreteDynamicsWorld_4(dispatcher, broadphase, solver, CFG));
  if (w) {
    F.worldParts[w] = [dispatcher, broadphase, solver];
    btDiscreteDynamicsWorld_setGravity_1(w, V(0, -10, 0));
  }
  return w;
};
// The world's pair cache through one of the getters that answer it.
F.cacheOf = function (w, at) {
  var broadphase = (F.worldParts[w] || [0, 0])[1];
  var ways = [function () { return btCollisionWorld_getPairCache_0(w); },
              function () { return btDynamicsWorld_getPairCache_0(w); },
              function () { return btDiscreteDynamicsWorld_getPairCache_0(w); },
              function () { return btDbvtBroadphase_getOverlappingPairCache_0(broadphase); },
              function () { return B.btDbvtBroadphase_getOverlappingPairCache(broadphase); }];
  return F.put('btOverlappingPairCache', ways[at % ways.length]());
};
F.callbacks = [];
F.setCallback = function (w, at) {
  var callback = at & 1 ? F.put('btGhostPairCallback', btGhostPairCallback_btGhostPairCallback_0()) : 0;
  btOverlappingPairCache_setInternalGhostPairCallback_1(F.cacheOf(w, at >> 1), callback);
  if (callback) F.callbacks.push(callback);
  return callback;
};
// Bodies (new, at the ghost's place, or from the pools) join a world.
F.populate = function (w, at) {
  for (var i = 0; i < (at & 3) + 1; i++) {
    var b = at & 4 ? F.pick(OBJECTS, at + i) : F.put('btRigidBody', btRigidBody_btRigidBody_1(F.keep(
        btRigidBodyConstructionInfo_btRigidBodyConstructionInfo_4(0, F.put('btDefaultMotionState',
            btDefaultMotionState_btDefaultMotionState_1(T(0.3 * i))), F.pick(['btBoxShape', 'btSphereShape'], i), V(0, 0, 0)))));
    btDiscreteDynamicsWorld_addRigidBody_1(w, b);
    btCollisionWorld_addCollisionObject_1(w, b);
  }
};
F.leave = function (w, at) {
  (F.pools.btRigidBody || []).forEach(function (b, i) {
    if ((at >> (i & 7)) & 1) return;
    btDiscreteDynamicsWorld_removeRigidBody_1(w, b);
    if (at & 128) btRigidBody___destroy___0(b);
  });
};
F.population = function (what, at, more) {
  var worlds = F.pools.btDiscreteDynamicsWorld || [];
  var w = worlds.length ? worlds[at % worlds.length] : 0, parts = F.worldParts[w];
  if (what === 0 && parts) {
    // A level restart: the world and what the level made go, the parts
    // stay and carry the next level, whose callback is set before or after
    // its bodies.
    F.leave(w, more);
    (F.pools.btKinematicCharacterController || []).forEach(function (a) { btDynamicsWorld_removeAction_1(w, a); });
    btCollisionWorld___destroy___0(w);
    F.dead.push(w);
    if (more & 1) F.callbacks.forEach(function (c) { btGhostPairCallback___destroy___0(c); });
    var next = F.newWorld(parts[0], parts[1], parts[2]);
    if (more & 2) F.setCallback(next, more >> 2);
    F.populate(next, more >> 3);
    if (!(more & 2)) F.setCallback(next, more >> 2);
  } else if (what === 1) {
    // A second world on the broadphase (or dispatcher) of a world.
    var bp = parts && (more & 1) ? parts[1] : F.pick(['btDbvtBroadphase', 'btAxisSweep3'], more);
    var d = parts && (more & 2) ? parts[0] : F.pick(['btCollisionDispatcher'], more);
    F.newWorld(d, bp, F.put('btSequentialImpulseConstraintSolver', btSequentialImpulseConstraintSolver_btSequentialImpulseConstraintSolver_0()));
  } else if (what === 2) {
    // The callback set, replaced or cleared; the one replaced destroyed.
    var old = F.callbacks.length ? F.callbacks[more % F.callbacks.length] : 0;
    F.setCallback(w, more);
    if (more & 64) btGhostPairCallback___destroy___0(old);
  } else if (what === 3) {
    // A ghost with its character joins the world, among bodies.
    var ghost = F.pick(['btPairCachingGhostObject'], more);
    btDiscreteDynamicsWorld_addCollisionObject_3(w, ghost, 32, -1);
    btDynamicsWorld_addAction_1(w, F.pick(['btKinematicCharacterController'], more));
    F.populate(w, more >> 1);
    F.step(more);
  } else if (what === 4) {
    // Bodies leave the world (and are destroyed) while the ghost may hold
    // pairs of them, the callback cleared first or not.
    if (more & 1) btOverlappingPairCache_setInternalGhostPairCallback_1(F.cacheOf(w, more >> 1), 0);
    F.leave(w, more | 128);
    F.step(more);
  } else if (what === 5) {
    // The shared parts destroyed in any order.
    var order = [function () { btCollisionWorld___destroy___0(w); },
                 function () { if (parts) btBroadphaseInterface___destroy___0(parts[1]); },
                 function () { F.callbacks.forEach(function (c) { btGhostPairCallback___destroy___0(c); }); },
                 function () { if (parts) btDispatcher___destroy___0(parts[0]); }];
    for (var i = 0; i < order.length; i++) order[(more + i * (1 + (more >> 2 & 1) * 2)) % order.length]();
  } else if (what === 6) {
    // Compounds that hold a child twice at every level.
    var c = F.pick(['btCompoundShape', 'btSphereShape', 'btBoxShape'], more);
    for (var level = 0; level < (more & 31); level++) {
      var up = F.put('btCompoundShape', btCompoundShape_btCompoundShape_0());
      btCompoundShape_addChildShape_2(up, T(0), c);
      btCompoundShape_addChildShape_2(up, T(0.1), c);
      c = up;
    }
  } else {
    // A world of new parts, as the next level might start.
    F.newWorld(F.put('btCollisionDispatcher', btCollisionDispatcher_btCollisionDispatcher_1(CFG)),
        F.put('btDbvtBroadphase', btDbvtBroadphase_btDbvtBroadphase_0()),
        F.put('btSequentialImpulseConstraintSolver', btSequentialImpulseConstraintSolver_btSequentialImpulseConstraintSolver_0()));
  }
};
var CFG = btDefaultCollisionConfiguration_btDefaultCollisionConfiguration_0();
// A tuning has no destroy: one for the whole run.
var TUNING = btVehicleTuning_btVehicleTuning_0();
// A small scene in the pools, so sequences start with something to break.
F.setup = function () {
  F.pools = {}; F.dead = []; F.made = {}; F.list = []; F.kinds = {}; F.parts = {};
  var P = F.put;
  F.worldParts = {}; F.callbacks = [];
  var world = F.newWorld(P('btCollisionDispatcher', btCollisionDispatcher_btCollisionDispatcher_1(CFG)),
      P('btDbvtBroadphase', btDbvtBroadphase_btDbvtBroadphase_0()),
      P('btSequentialImpulseConstraintSolver', btSequentialImpulseConstraintSolver_btSequentialImpulseConstraintSolver_0()));
  P('btAxisSweep3', btAxisSweep3_btAxisSweep3_3(V(-10, -10, -10), V(10, 10, 10), 8));
  P('btCollisionDispatcher', btCollisionDispatcher_btCollisionDispatcher_1(CFG));
  var box = P('btBoxShape', btBoxShape_btBoxShape_1(V(5, 1, 5)));
  var ball = P('btSphereShape', btSphereShape_btSphereShape_1(0.5));
  P('btCompoundShape', btCompoundShape_btCompoundShape_0());
  P('btConeShape', btConeShape_btConeShape_2(0.5, 1));
  P('btStaticPlaneShape', btStaticPlaneShape_btStaticPlaneShape_2(V(0, 1, 0), 0));
  var ground = P('btRigidBody', btRigidBody_btRigidBody_1(F.keep(btRigidBodyConstructionInfo_btRigidBodyConstructionInfo_4(
      0, P('btDefaultMotionState', btDefaultMotionState_btDefaultMotionState_1(T(-1))), box, V(0, 0, 0)))));
  btDiscreteDynamicsWorld_addRigidBody_1(world, ground);
  var state = P('ZeloMotionState', ZeloMotionState_ZeloMotionState_0());
  ZeloMotionState_setNativeGetWorldTransform_1(state, F.handler);
  ZeloMotionState_setNativeSetWorldTransform_1(state, F.handler);
  var a = P('btRigidBody', btRigidBody_btRigidBody_1(F.keep(btRigidBodyConstructionInfo_btRigidBodyConstructionInfo_4(1, state, ball, V(1, 1, 1)))));
  btDiscreteDynamicsWorld_addRigidBody_1(world, a);
  var b = P('btRigidBody', B.btRigidBody_create(F.keep(B.btRigidBodyConstructionInfo_create(
      1, P('ZeloMotionState', B.zeloMotionState_create()), ball, F.keep(B.btVector3_create(1, 1, 1))))));
  P('btRigidBody', btRigidBody_btRigidBody_1(F.keep(btRigidBodyConstructionInfo_btRigidBodyConstructionInfo_3(1, 0, 0))));
  var ghost = P('btPairCachingGhostObject', btPairCachingGhostObject_btPairCachingGhostObject_0());
  btCollisionObject_setCollisionShape_1(ghost, ball);
  P('btKinematicCharacterController', btKinematicCharacterController_btKinematicCharacterController_4(ghost, ball, 0.35, V(0, 1, 0)));
  P('btPoint2PointConstraint', btPoint2PointConstraint_btPoint2PointConstraint_4(a, b, V(0, 1, 0), V(0, -1, 0)));
  var compound = F.pools.btCompoundShape[0];
  btCompoundShape_addChildShape_2(compound, T(0), ball);
  var lump = P('btRigidBody', btRigidBody_btRigidBody_1(F.keep(btRigidBodyConstructionInfo_btRigidBodyConstructionInfo_4(
      1, P('btDefaultMotionState', btDefaultMotionState_btDefaultMotionState_1(T(0.5))), compound, V(1, 1, 1)))));
  btDiscreteDynamicsWorld_addRigidBody_1(world, lump);
  P('btDispatcherInfo', btCollisionWorld_getDispatchInfo_0(world));
  F.callbacks.push(P('btGhostPairCallback', btGhostPairCallback_btGhostPairCallback_0()));
  btOverlappingPairCache_setInternalGhostPairCallback_1(P('btOverlappingPairCache', btCollisionWorld_getPairCache_0(world)),
      F.callbacks[0]);
  btCollisionWorld_addCollisionObject_1(world, ghost);
  var tuning = P('btVehicleTuning', TUNING);
  var car = P('btRaycastVehicle', btRaycastVehicle_btRaycastVehicle_3(tuning, b,
      P('btDefaultVehicleRaycaster', btDefaultVehicleRaycaster_btDefaultVehicleRaycaster_1(world))));
  btRaycastVehicle_addWheel_7(car, V(1, 0, 1), V(0, -1, 0), V(-1, 0, 0), 0.6, 0.4, tuning, true);
  btDynamicsWorld_addAction_1(world, car);
  F.putParts('btRaycastVehicle', car);
  P('ClosestRayResultCallback', ClosestRayResultCallback_ClosestRayResultCallback_2(V(0, 10, 0), V(0, -10, 0)));
  var hits = AllHitsRayResultCallback_AllHitsRayResultCallback_2(V(0, 10, 0), V(0, -10, 0));
  btCollisionWorld_rayTest_3(world, V(0, 10, 0), V(0, -10, 0), hits);
  P('AllHitsRayResultCallback', hits);
  var sweep = AllConvexResultCallback_AllConvexResultCallback_2(V(0, 10, 0), V(0, -10, 0));
  btCollisionWorld_convexSweepTest_5(world, ball, T(10), T(-10), sweep, 0);
  P('AllConvexResultCallback', sweep);
  P('ClosestConvexResultCallback', ClosestConvexResultCallback_ClosestConvexResultCallback_2(V(0, 10, 0), V(0, -10, 0)));
  P('ConcreteContactResultCallback', ConcreteContactResultCallback_ConcreteContactResultCallback_0());
  P('btTransform', T(2));
  P('btVector3', V(1, 2, 3));
  P('btQuaternion', btQuaternion_btQuaternion_4(0, 0, 0, 1));
};
// Users go before what they use, so later rounds free what earlier ones
// left in use.
F.cleanup = function () {
  F.inner = function () {};
  var all = F.list;
  // A vehicle's raycaster keeps its world, and the world keeps the vehicle
  // while it is one of its actions: as a game does, the vehicle goes out first.
  var worlds = all.filter(function (h) { return WORLDS.indexOf(F.kinds[h]) >= 0; });
  var actions = all.filter(function (h) { return ACTIONS.indexOf(F.kinds[h]) >= 0; });
  worlds.forEach(function (w) {
    actions.forEach(function (a) { try { btDynamicsWorld_removeAction_1(w, a); } catch (e) {} });
  });
  for (var round = 0; round < 3; round++) {
    for (var i = all.length - 1; i >= 0; i--) {
      if (all[i] === CFG) continue;
      for (var d = 0; d < DESTROYERS.length; d++) {
        try { DESTROYERS[d](all[i]); } catch (e) {}
      }
    }
  }
  F.pools = {}; F.dead = []; F.made = {}; F.list = []; F.kinds = {}; F.parts = {};
  F.worldParts = {}; F.callbacks = [];
};
this.__fuzz = F;
function frame() { requestAnimationFrame(frame); }
requestAnimationFrame(frame);
)JS";

// The kinds the cleanup looks for, known before the engine starts.
std::string cleanupKinds() {
  // The names come from the kind table, so a new subclass of a world, an action or a collision
  // object reaches the cleanup and F.putParts without a change to the script. The text goes in
  // front of kSequenceGame as plain variable declarations.
  return "var WORLDS = " + classesOf(PhysKind::DynamicsWorld) + ";\nvar ACTIONS = " +
         classesOf(PhysKind::Action) + ";\nvar OBJECTS = " + classesOf(PhysKind::CollisionObject) +
         ";\n";
}

// Every flat function that answers a handle, as parameters that shadow the
// global ones for a script input: what the script makes is listed and
// freed after it as a sequence's is. Answers the parameter list.
std::string trackMakers(FuzzEngine& engine, const std::vector<Function>& functions) {
  // Two lists grow side by side, parameter names and wrapped functions. They are matched by
  // position when scriptInput applies one to the other, so both must skip the same rows and keep
  // the same order.
  std::string names, tracked;
  for (const Function& f : functions) {
    bool flat = f.call.find('.') == std::string::npos;
    // A dotted call cannot be a parameter name, and a function that answers no handle has nothing
    // to list, so both kinds of row stay out.
    if (!flat || kindNamed(f.words[0]) == PhysKind::Count) continue;
    names += (names.empty() ? "" : ", ") + f.call;
    // F.track gets the global function itself as well as its class name. The wrapper calls it with
    // the arguments unchanged and passes the answer to F.keep, which records it under that class
    // for the cleanup.
    tracked += (tracked.empty() ? "" : ",\n") + std::string("F.track(") + f.call + ", '" +
               f.words[0] + "')";
  }
  // Runs once, after the game has set __fuzz. The wrappers stay in F.tracked for the whole run;
  // F.setup and F.cleanup do not reset that array.
  engine.run("(function () { var F = __fuzz; F.tracked = [" + tracked + "]; })();\n");
  return names;
}

// Makers "a, b" give (function (a, b) { text }).apply(null, F.tracked), so a call of a in the text
// reaches the wrapper and not the global. The line break after the text matters: a last line that
// is a // comment would otherwise swallow the closing brace. The finally frees what was listed
// even when the script throws. F.setup is not called, so such a script starts with empty pools.
std::string scriptInput(const std::string& makers, const std::string& text) {
  return "(function () { var F = __fuzz; try { (function (" + makers + ") {\n" + text +
         "\n}).apply(null, F.tracked); } finally { F.cleanup(); } })();\n";
}

} // namespace

// Called once per input in the same process. The statics are made on the first call and in this
// order: the engine needs the game text, and trackMakers needs an engine in which that game has
// already defined __fuzz.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The order of the three texts counts: the common script creates F, the kinds declare the class
  // lists, and the sequence game adds to F and uses both.
  static const std::string game = std::string(kPhysicsFuzzCommon) + cleanupKinds() + kSequenceGame;
  // The engine is held by a pointer that is never deleted, so one engine serves all inputs and
  // objects a script leaves behind would be carried into the next one. That is why both kinds of
  // input end in F.cleanup.
  static FuzzEngine* engine = new FuzzEngine("physics-sequence-fuzz", game.c_str());
  static const std::vector<Function> functions = readFunctions();
  // Without functions there is nothing to pick from, and call() would take a remainder by 0.
  if (functions.empty()) return 0;
  static const std::string makers = trackMakers(*engine, functions);
  std::string text(reinterpret_cast<const char*>(data), size);
  // Searching backwards from position 0 can match just at the start, so this is a prefix test that
  // does not scan the input. The two slashes stay in the text, where they make its first line a
  // comment.
  if (text.rfind("//", 0) == 0) {
    engine->run(scriptInput(makers, text));
  } else {
    // Any other input, an empty one included, is read as bytes of a sequence. With no bytes the
    // script still sets up the scene and cleans it up.
    engine->run(SequenceWriter(functions, data, size).script());
  }
  return 0;
}
