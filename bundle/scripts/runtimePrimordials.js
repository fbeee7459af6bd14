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
  var reflectApply = Reflect.apply, isArray = Array.isArray, arrayPush = Array.prototype.push;
  // The arguments after the first, as a list of the runtime's own.
  function restOf(args) {
    var made = [];
    for (var a = 1; a < args.length; a++) append(made, args[a]);
    return made;
  }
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

  // Every defining operation of the runtime's takes its descriptors so:
  // the runtime writes its descriptors as literals.
  var reflectDefine = Reflect.defineProperty, objectCreate = Object.create;
  primordials.ObjectDefineProperty = primordials.DefineProperty;
  primordials.ObjectDefineProperties = primordials.DefineProperties;
  primordials.ReflectDefineProperty = function (object, name, descriptor) {
    return reflectDefine(object, name, ownFields(descriptor));
  };
  primordials.ObjectCreate = function (prototype, descriptors) {
    var made = objectCreate(prototype);
    return descriptors === undefined ? made : primordials.DefineProperties(made, descriptors);
  };

  // An assignment looks its name up along the object's prototypes: a
  // setter a page put there (at an index of Array.prototype, under a field's
  // name on Object.prototype) takes the write, and a read-only member of a
  // prototype the page froze refuses it. The runtime's writes into its own
  // lists, records and objects go through these instead, which consult
  // nothing but the object itself: a name the object has is assigned as
  // before (its own setter runs), any other is defined on it as the plain
  // assignment would have made it.
  function put(object, name, value) {
    if (hasOwn(object, name)) object[name] = value;
    else defineProperty(object, name, { __proto__: null, value: value, writable: true, enumerable: true, configurable: true });
    return value;
  }
  primordials.Put = put;
  // A DOM exception's error: its name (and legacy code) its own fields, as
  // an assignment would not make them where the page put a setter on
  // Object.prototype or froze Error.prototype.
  var ErrorMade = Error;
  primordials.DomError = function (name, message, code) {
    var error = new ErrorMade(message);
    put(error, 'name', name);
    if (code !== undefined) put(error, 'code', code);
    return error;
  };
  // A runtime class that extends another: its prototype made from the
  // parent's with its own "constructor", defined.
  primordials.Extend = function (made, parent) {
    var prototype = create(parent === null ? null : parent.prototype);
    defineProperty(prototype, 'constructor', { __proto__: null, value: made, writable: true, configurable: true });
    made.prototype = prototype;
    return prototype;
  };
  // A list's item appended by definition: an array looks an index it does
  // not have up on Array.prototype and Object.prototype as any name.
  function append(list, item) {
    var at = list.length;
    defineProperty(list, at, { __proto__: null, value: item, writable: true, enumerable: true, configurable: true });
    return at + 1;
  }
  primordials.ArrayPrototypePush = function (list) {
    if (!isArray(list)) return reflectApply(arrayPush, list, restOf(arguments));
    for (var a = 1; a < arguments.length; a++) append(list, arguments[a]);
    return list.length;
  };

  // Making a new array, typed array, buffer or promise, the language's own
  // slice, splice, map, filter, concat, subarray and then ask the receiver's
  // constructor for its Symbol.species, a getter the page may replace; a
  // regular expression's test calls whatever exec the page put in its place;
  // a map's iterator is the page's to change. The runtime's copies of these
  // ask nothing of the page.
  var ObjectMade = Object, ArrayMade = Array;
  var ArrayBufferMade = ArrayBuffer, Uint8 = Uint8Array;
  var trunc = Math.trunc, max = Math.max, min = Math.min, mapForEach = uncurry(Map.prototype.forEach);
  var TypedArrayPrototype = Object.getPrototypeOf(Uint8Array.prototype);
  function getterOf(owner, name) { return uncurry(describe(owner, name).get); }
  var tagOf = getterOf(TypedArrayPrototype, Symbol.toStringTag), viewLength = getterOf(TypedArrayPrototype, 'length');
  var viewBuffer = getterOf(TypedArrayPrototype, 'buffer'), viewOffset = getterOf(TypedArrayPrototype, 'byteOffset');
  var bufferLength = getterOf(ArrayBuffer.prototype, 'byteLength'), typedSet = uncurry(TypedArrayPrototype.set);
  var regExpExec = uncurry(RegExp.prototype.exec);
  var typedMakers = create(null);
  var typedNames = ['Int8Array', 'Uint8Array', 'Uint8ClampedArray', 'Int16Array', 'Uint16Array', 'Int32Array',
                    'Uint32Array', 'Float16Array', 'Float32Array', 'Float64Array', 'BigInt64Array', 'BigUint64Array'];
  for (i = 0; i < typedNames.length; i++) if (global[typedNames[i]]) typedMakers[typedNames[i]] = global[typedNames[i]];

  function lengthOf(list) { var n = +list.length; return n > 0 ? trunc(n) : 0; }
  // An index as slice and splice take it: from the end when negative, within 0..length.
  function relative(at, length, fallback) {
    if (at === undefined) return fallback;
    var n = trunc(+at) || 0;
    return n < 0 ? max(length + n, 0) : min(n, length);
  }
  function copied(list, from, to) {
    var made = [], n = 0;
    for (; from < to; from++, n++) if (from in list) put(made, n, list[from]);
    made.length = n;
    return made;
  }
  primordials.ArrayPrototypeSlice = function (list, start, end) {
    var object = ObjectMade(list), length = lengthOf(object);
    return copied(object, relative(start, length, 0), relative(end, length, length));
  };
  primordials.ArrayPrototypeSplice = function (list, start, count) {
    var length = lengthOf(list), from = relative(start, length, 0);
    var removing = arguments.length < 2 ? 0 : arguments.length < 3 ? length - from
                 : min(max(trunc(+count) || 0, 0), length - from);
    var removed = copied(list, from, from + removing), tail = copied(list, from + removing, length);
    list.length = from;
    var at = from;
    for (var a = 3; a < arguments.length; a++) put(list, at++, arguments[a]);
    for (var t = 0; t < tail.length; t++) put(list, at++, tail[t]);
    return removed;
  };
  function needsFunction(fn, what) {
    if (typeof fn !== 'function') throw new TypeError('Array.prototype.' + what + ' callback must be a function');
  }
  primordials.ArrayPrototypeMap = function (list, fn, self) {
    var object = ObjectMade(list), length = lengthOf(object), made = new ArrayMade(length);
    needsFunction(fn, 'map');
    for (var k = 0; k < length; k++) if (k in object) put(made, k, reflectApply(fn, self, [object[k], k, object]));
    return made;
  };
  primordials.ArrayPrototypeFilter = function (list, fn, self) {
    var object = ObjectMade(list), length = lengthOf(object), made = [], n = 0;
    needsFunction(fn, 'filter');
    for (var k = 0; k < length; k++) {
      if (!(k in object)) continue;
      var value = object[k];
      if (reflectApply(fn, self, [value, k, object])) put(made, n++, value);
    }
    return made;
  };
  primordials.ArrayPrototypeConcat = function (list) {
    var made = [], n = 0;
    for (var a = 0; a < arguments.length; a++) {
      var item = a === 0 ? ObjectMade(list) : arguments[a];
      if (!isArray(item)) { put(made, n++, item); continue; }
      for (var k = 0, length = lengthOf(item); k < length; k++, n++) if (k in item) put(made, n, item[k]);
    }
    made.length = n;
    return made;
  };
  primordials.TypedArrayPrototypeSubarray = function (view, begin, end) {
    var Made = typedMakers[tagOf(view)], length = viewLength(view);
    var from = relative(begin, length, 0), to = relative(end, length, length);
    return new Made(viewBuffer(view), viewOffset(view) + from * Made.BYTES_PER_ELEMENT, max(to - from, 0));
  };
  // A list's length: a typed array's from the built-in getter, which the
  // page may replace on the prototype the typed arrays share.
  primordials.LengthOf = function (list) { return tagOf(list) !== undefined ? viewLength(list) : list.length; };
  // A view's buffer, byte offset and byte length, and a buffer's byte
  // length, from the built-in getters of the typed arrays, DataView and
  // ArrayBuffer, each the page's to replace on its prototype.
  var viewByteLength = getterOf(TypedArrayPrototype, 'byteLength'), isView = ArrayBuffer.isView;
  var dataViewBuffer = getterOf(DataView.prototype, 'buffer'), dataViewOffset = getterOf(DataView.prototype, 'byteOffset');
  var dataViewLength = getterOf(DataView.prototype, 'byteLength');
  primordials.BufferOf = function (view) { return tagOf(view) !== undefined ? viewBuffer(view) : dataViewBuffer(view); };
  primordials.ByteOffsetOf = function (view) {
    return tagOf(view) !== undefined ? viewOffset(view) : dataViewOffset(view);
  };
  primordials.ByteLengthOf = function (value) {
    if (tagOf(value) !== undefined) return viewByteLength(value);
    if (isView(value)) return dataViewLength(value);
    try {
      return bufferLength(value);
    } catch (e) {
      return value.byteLength;
    }
  };
  // The bytes a view looks at, as a Uint8Array over the same memory.
  primordials.BytesOfView = function (view) {
    return new Uint8(primordials.BufferOf(view), primordials.ByteOffsetOf(view), primordials.ByteLengthOf(view));
  };
  primordials.TypedArrayPrototypeSlice = function (view, begin, end) {
    var part = primordials.TypedArrayPrototypeSubarray(view, begin, end);
    var made = new typedMakers[tagOf(view)](viewLength(part));
    typedSet(made, part);
    return made;
  };
  primordials.ArrayBufferPrototypeSlice = function (buffer, begin, end) {
    var length = bufferLength(buffer), from = relative(begin, length, 0), to = relative(end, length, length);
    var count = max(to - from, 0), made = new ArrayBufferMade(count);
    typedSet(new Uint8(made), new Uint8(buffer, from, count));
    return made;
  };
  // The language's then (and an await) asks the promise for its
  // "constructor", found on Promise.prototype where a page may have put a
  // getter, then that constructor for its Symbol.species. An own
  // "constructor" that is undefined makes then use the language's Promise
  // and ask nothing more: the runtime's promise is given one for the call,
  // the only moment then reads it, and so it chains with nothing of the
  // page's in the way.
  var promiseThen = uncurry(Promise.prototype.then), isExtensible = Object.isExtensible;
  primordials.PromisePrototypeThen = function (promise, onFulfilled, onRejected) {
    if (hasOwn(promise, 'constructor') || !isExtensible(promise)) return promiseThen(promise, onFulfilled, onRejected);
    defineProperty(promise, 'constructor', { __proto__: null, value: undefined, configurable: true });
    try {
      return promiseThen(promise, onFulfilled, onRejected);
    } finally {
      delete promise.constructor;
    }
  };
  primordials.RegExpPrototypeTest = function (pattern, text) { return regExpExec(pattern, text) !== null; };

  // The string methods given a regular expression call its Symbol.replace,
  // split or match, which read its flags, call its exec and make new
  // expressions through its constructor's species: each a member the page may
  // replace on RegExp.prototype. The runtime's replace, split and match of a
  // regular expression run the language's own algorithm over the built-in
  // exec instead, which reads the expression's own state only.
  var RegExpPrototype = RegExp.prototype, RegExpMade = RegExp, StringMade = String;
  var sourceOf = getterOf(RegExpPrototype, 'source'), stringSlice = uncurry(String.prototype.slice);
  var stringIndexOf = uncurry(String.prototype.indexOf), charCodeAt = uncurry(String.prototype.charCodeAt);
  function flagReader(name) {
    var flag = describe(RegExpPrototype, name);
    return flag && flag.get ? uncurry(flag.get) : function () { return false; };
  }
  var isGlobal = flagReader('global'), isUnicode = flagReader('unicode'), isUnicodeSets = flagReader('unicodeSets');
  // The flags a split's copy of an expression keeps: those that change what it matches.
  var matchingFlags = [['i', flagReader('ignoreCase')], ['m', flagReader('multiline')], ['s', flagReader('dotAll')],
                       ['u', isUnicode], ['v', isUnicodeSets]];
  function unicodeOf(pattern) { return isUnicode(pattern) || isUnicodeSets(pattern); }
  function isRegExp(value) {
    if (typeof value !== 'object' || value === null) return false;
    try { sourceOf(value); return true; } catch (e) { return false; }
  }
  // The index after the code point at index in a unicode expression, else after the code unit.
  function advanced(text, index, unicode) {
    if (!unicode || index + 1 >= text.length) return index + 1;
    var first = charCodeAt(text, index), second = charCodeAt(text, index + 1);
    return first >= 0xD800 && first <= 0xDBFF && second >= 0xDC00 && second <= 0xDFFF ? index + 2 : index + 1;
  }
  // Every match of a global expression from the start, else the one match (or none).
  function matchesOf(pattern, text, global) {
    if (!global) {
      var one = regExpExec(pattern, text);
      return one === null ? [] : [one];
    }
    var found = [], unicode = unicodeOf(pattern), match;
    pattern.lastIndex = 0;
    while ((match = regExpExec(pattern, text)) !== null) {
      append(found, match);
      if (StringMade(match[0]) === '') pattern.lastIndex = advanced(text, trunc(pattern.lastIndex) || 0, unicode);
    }
    return found;
  }
  // What a replacement text's $ patterns stand for.
  function substituted(template, matched, position, text, captures, groups) {
    if (stringIndexOf(template, '$') < 0) return template;
    var out = '', i = 0, n = template.length, count = captures.length;
    while (i < n) {
      var c = template[i], d = template[i + 1];
      if (c !== '$' || d === undefined) { out += c; i++; continue; }
      if (d === '$') { out += '$'; i += 2; continue; }
      if (d === '&') { out += matched; i += 2; continue; }
      if (d === '`') { out += stringSlice(text, 0, position); i += 2; continue; }
      if (d === "'") { out += stringSlice(text, min(position + matched.length, text.length)); i += 2; continue; }
      if (d >= '0' && d <= '9') {
        var e = template[i + 2], two = e !== undefined && e >= '0' && e <= '9' ? +(d + e) : 0, at = +d, width = 2;
        if (two >= 1 && two <= count) { at = two; width = 3; }
        if (at >= 1 && at <= count) {
          out += captures[at - 1] === undefined ? '' : captures[at - 1];
          i += width;
          continue;
        }
        out += '$'; i++; continue;
      }
      if (d === '<' && groups !== undefined) {
        var close = stringIndexOf(template, '>', i + 2);
        if (close >= 0) {
          var named = groups[stringSlice(template, i + 2, close)];
          out += named === undefined ? '' : StringMade(named);
          i = close + 1;
          continue;
        }
      }
      out += '$'; i++;
    }
    return out;
  }
  function regExpReplace(text, pattern, by) {
    var found = matchesOf(pattern, text, isGlobal(pattern)), out = '', next = 0, calls = typeof by === 'function';
    if (!calls) by = StringMade(by);
    for (var r = 0; r < found.length; r++) {
      var match = found[r], matched = StringMade(match[0]);
      var position = max(min(trunc(match.index) || 0, text.length), 0), captures = [];
      for (var k = 1; k < match.length; k++) append(captures, match[k] === undefined ? undefined : StringMade(match[k]));
      var groups = match.groups, replacement;
      if (calls) {
        var args = [matched];
        for (k = 0; k < captures.length; k++) append(args, captures[k]);
        append(args, position);
        append(args, text);
        if (groups !== undefined) append(args, groups);
        replacement = StringMade(reflectApply(by, undefined, args));
      } else {
        replacement = substituted(by, matched, position, text, captures, groups);
      }
      if (position >= next) {
        out += stringSlice(text, next, position) + replacement;
        next = position + matched.length;
      }
    }
    return next >= text.length ? out : out + stringSlice(text, next);
  }
  // Splitting walks a global copy of the expression, kept per source and
  // flags (the runtime's own expressions are few); it calls nothing of the
  // page's, so no other split can come between its steps.
  var splitters = create(null);
  function splitterOf(pattern) {
    var copyFlags = 'g', key, made;
    for (var f = 0; f < matchingFlags.length; f++) if (matchingFlags[f][1](pattern)) copyFlags += matchingFlags[f][0];
    key = copyFlags + '/' + sourceOf(pattern);
    made = splitters[key];
    if (!made) made = splitters[key] = new RegExpMade(sourceOf(pattern), copyFlags);
    return made;
  }
  function regExpSplit(text, pattern, limit) {
    var most = limit === undefined ? 4294967295 : limit >>> 0, parts = [];
    if (most === 0) return parts;
    var splitter = splitterOf(pattern), size = text.length;
    if (size === 0) {
      splitter.lastIndex = 0;
      var whole = regExpExec(splitter, text);
      return whole !== null && whole.index === 0 ? parts : [text];
    }
    var unicode = unicodeOf(pattern), p = 0, q = 0;
    while (q < size) {
      splitter.lastIndex = q;
      var match = regExpExec(splitter, text);
      if (match === null || match.index >= size) break;
      var at = match.index, end = min(splitter.lastIndex, size);
      if (end === p) { q = advanced(text, at, unicode); continue; }
      append(parts, stringSlice(text, p, at));
      if (parts.length === most) return parts;
      for (var k = 1; k < match.length; k++) {
        append(parts, match[k]);
        if (parts.length === most) return parts;
      }
      p = end;
      q = p;
    }
    append(parts, stringSlice(text, p, size));
    return parts;
  }
  function regExpMatch(text, pattern) {
    if (!isGlobal(pattern)) return regExpExec(pattern, text);
    var found = matchesOf(pattern, text, true), all = [];
    for (var r = 0; r < found.length; r++) append(all, StringMade(found[r][0]));
    return all.length ? all : null;
  }
  // On a long text the language's own methods are much faster, and they are
  // safe where every member they may consult is still the language's own:
  // looking that up costs a few microseconds, repaid only past a few
  // kilobytes.
  var LONG_TEXT = 4096;
  var consulted = [], originals = [];
  var regExpKeys = ownNames(RegExpPrototype), regExpSymbolKeys = Object.getOwnPropertySymbols(RegExpPrototype);
  for (i = 0; i < regExpSymbolKeys.length; i++) regExpKeys[regExpKeys.length] = regExpSymbolKeys[i];
  for (i = 0; i < regExpKeys.length; i++) consulted[consulted.length] = [RegExpPrototype, regExpKeys[i]];
  consulted[consulted.length] = [RegExpMade, Symbol.species];
  for (i = 0; i < consulted.length; i++) {
    var member = describe(consulted[i][0], consulted[i][1]);
    originals[i] = member.get || member.value;
  }
  function regExpIntact() {
    for (var c = 0; c < consulted.length; c++) {
      var now = describe(consulted[c][0], consulted[c][1]);
      if (!now || (now.get || now.value) !== originals[c]) return false;
    }
    return true;
  }
  function withRegExp(method, ours) {
    return function (text, pattern, more) {
      if (!isRegExp(pattern)) return method(text, pattern, more);
      if (text === null || text === undefined) return method(text, pattern, more);
      text = StringMade(text);
      if (text.length > LONG_TEXT && regExpIntact()) return method(text, pattern, more);
      return ours(text, pattern, more);
    };
  }
  primordials.StringPrototypeReplace = withRegExp(primordials.StringPrototypeReplace, regExpReplace);
  primordials.StringPrototypeSplit = withRegExp(primordials.StringPrototypeSplit, regExpSplit);
  primordials.StringPrototypeMatch = withRegExp(primordials.StringPrototypeMatch, regExpMatch);
  // A typed array of Kind holding a list's values, read by index: made from
  // the list itself, it would walk the list's iterator.
  primordials.TypedArrayOfList = function (Kind, list) {
    var length = lengthOf(list), made = new Kind(length);
    for (var k = 0; k < length; k++) made[k] = list[k];
    return made;
  };
  // The JSON text of the runtime's own plain data (lists, records, strings,
  // numbers) for its files and its messages to the engine: the language's
  // stringify asks every object for a toJSON, found on Object.prototype or
  // Array.prototype where a page may have put one. This asks only for the
  // text of primitives, which have none to ask.
  var jsonStringify = JSON.stringify, arrayJoin = uncurry(Array.prototype.join);
  function jsonText(value) {
    if (value === null || typeof value !== 'object') return jsonStringify(value);
    var parts = [], k, text;
    if (isArray(value)) {
      for (k = 0; k < value.length; k++) {
        text = jsonText(value[k]);
        append(parts, text === undefined ? 'null' : text);
      }
      return '[' + arrayJoin(parts, ',') + ']';
    }
    var names = keys(value);
    for (k = 0; k < names.length; k++) {
      text = jsonText(value[names[k]]);
      if (text !== undefined) append(parts, jsonStringify(names[k]) + ':' + text);
    }
    return '{' + arrayJoin(parts, ',') + '}';
  }
  primordials.JSONText = jsonText;
  // A map's keys and its [key, value] pairs as arrays, in the map's order.
  primordials.MapKeyList = function (map) {
    var list = [];
    mapForEach(map, function (value, key) { append(list, key); });
    return list;
  };
  primordials.MapEntryList = function (map) {
    var list = [];
    mapForEach(map, function (value, key) { append(list, [key, value]); });
    return list;
  };

  Object.freeze(primordials);
  Object.defineProperty(global, '_morixPrimordials', { value: primordials });
})(this);
