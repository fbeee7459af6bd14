// The language's built-in functions as they are before any page runs, for
// the runtime's own scripts: a page may replace or delete any member of a
// built-in (Array.prototype.push, String.prototype.replace, performance.now,
// Function.prototype.call), and the runtime's code that runs for it later
// (timers, animation frames, events, error reports, the layers it loads at
// first use) calls only these, so nothing the page does to a built-in
// reaches it.
//
// A constructor's or namespace's own function is taken bound to it:
// ObjectKeys(o), MathMax(a, b), JSONStringify(v). A prototype's is taken
// "uncurried", its receiver first: ArrayPrototypePush(list, item),
// StringPrototypeReplace(text, pattern, by), FunctionPrototypeCall(fn, self,
// ...). The object is frozen, its global neither writable nor configurable.
(function (global) {
  'use strict';

  var bind = Function.prototype.bind, call = Function.prototype.call;
  // uncurry(f)(self, a, b) calls f with self as this: a bound call, which
  // reads no member of anything when it runs.
  var uncurry = bind.bind(call);
  var bindTo = uncurry(bind);
  var ownNames = Object.getOwnPropertyNames, describe = Object.getOwnPropertyDescriptor;
  var primordials = Object.create(null);

  function take(prefix, source, uncurried) {
    var names = ownNames(source);
    for (var i = 0; i < names.length; i++) {
      var name = names[i], member = describe(source, name);
      if (name === 'constructor' || typeof member.value !== 'function') continue;
      var key = prefix + name.charAt(0).toUpperCase() + name.slice(1);
      primordials[key] = uncurried ? uncurry(member.value) : bindTo(member.value, source);
    }
  }
  var constructors = ['Object', 'Array', 'Function', 'String', 'Number', 'Boolean', 'Symbol', 'Date', 'RegExp',
                      'Promise', 'Map', 'Set', 'WeakMap', 'WeakSet', 'Error', 'ArrayBuffer', 'DataView',
                      'Uint8Array', 'Float32Array'];
  for (var i = 0; i < constructors.length; i++) {
    var made = global[constructors[i]];
    primordials[constructors[i]] = made;
    take(constructors[i], made, false);
    take(constructors[i] + 'Prototype', made.prototype, true);
  }
  // The typed arrays' methods live on the prototype they share.
  take('TypedArrayPrototype', Object.getPrototypeOf(Uint8Array.prototype), true);
  var namespaces = ['Math', 'JSON', 'Reflect'];
  for (i = 0; i < namespaces.length; i++) take(namespaces[i], global[namespaces[i]], false);
  primordials.Proxy = global.Proxy;

  // Beside the built-ins, the runtime's own way to define a property: it
  // reads only the descriptor's own fields, so that a get, set or value a
  // page puts on Object.prototype never joins a descriptor the runtime wrote.
  var FIELDS = ['value', 'writable', 'get', 'set', 'enumerable', 'configurable'];
  var hasOwn = uncurry(Object.prototype.hasOwnProperty), defineProperty = Object.defineProperty;
  var create = Object.create, keys = Object.keys;
  function ownFields(descriptor) {
    var fields = create(null);
    for (var f = 0; f < FIELDS.length; f++)
      if (hasOwn(descriptor, FIELDS[f])) fields[FIELDS[f]] = descriptor[FIELDS[f]];
    return fields;
  }
  primordials.DefineProperty = function (object, name, descriptor) {
    return defineProperty(object, name, ownFields(descriptor));
  };
  primordials.DefineProperties = function (object, descriptors) {
    var names = keys(descriptors);
    for (var n = 0; n < names.length; n++) defineProperty(object, names[n], ownFields(descriptors[names[n]]));
    return object;
  };

  Object.freeze(primordials);
  Object.defineProperty(global, '_morixPrimordials', { value: primordials });
})(this);
