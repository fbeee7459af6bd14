// Web Storage: "localStorage" kept per origin in files under the engine's
// storage directory, "sessionStorage" in memory for the run. Both hold at
// most 5 Mi characters of keys and values per origin, as browsers do.
//
// A store is written at the end of the turn that changed it, into the
// older of two slot files, each headed by its generation, length and
// checksum; a reader takes the newest slot that checks. A write cut short
// (the process killed) leaves the other slot, so a store is always one
// whole state, old or new, never a mix. Another process on the same cache
// folder may write the same store: a write takes the storage lock, reads
// the newest slot again and lays this turn's changes over it, so neither
// process loses the other's keys.
//
// A change the disk cannot take is refused as a browser refuses it: setItem
// throws QuotaExceededError and the store stays as it was. What setItem
// accepts is kept: before it answers, the disk space the store's next write
// needs is set aside beside the store (a room file, given up for that
// write when the disk has filled meanwhile), so a disk that fills before
// the end of the turn cannot refuse the write. A write that fails all the
// same (an I/O error) keeps the turn's changes in memory and tries again
// each second; while it fails, setItem throws. So does a setItem while
// changes have waited past a bounded time for the storage lock another
// process holds: what this process cannot write is refused rather than
// piled up. What was accepted before that and still waits for the lock as
// the script ends is kept beside the store, in a side file of this run's
// changes ("<store>.kept-<time>-<n>", written without the lock: no one
// else writes it). The next process to write the store under the lock lays
// the side files over it, oldest first, before its own changes, and
// removes them; a process starting reads them over the store at once.
(function (global) {
  'use strict';

  // The built-ins as they were before the page ran.
  var primordials = global._morixPrimordials;
  var QUOTA = 5 * 1024 * 1024;
  var stores = new WeakMap();

  function quotaError(key) {
    return primordials.DomError('QuotaExceededError', "Failed to execute 'setItem' on 'Storage': Setting the value of '" +
                                key + "' exceeded the quota.", 22);
  }
  // The most bytes text takes in a slot file: as JSON, in UTF-8.
  function fileBytes(text) {
    var bytes = text.length + 2;
    for (var i = 0; i < text.length; i++) {
      var c = primordials.StringPrototypeCharCodeAt(text, i);
      if (c >= 0x80) bytes += c >= 0x800 ? 2 : 1;
      else if (c < 0x20 || c === 34 || c === 92) bytes += 5;
    }
    return bytes;
  }
  function entryBytes(key, value) { return fileBytes(key) + fileBytes(value) + 4; }
  var SLOT_HEADER_BYTES = 40;
  // How long another process may keep the storage lock while this turn's
  // changes wait before setItem refuses more.
  var LOCK_WAIT_BOUND_MS = 2000;
  function checksum(text) {
    var hash = 0x811c9dc5;
    for (var i = 0; i < text.length; i++) hash = primordials.MathImul(hash ^ primordials.StringPrototypeCharCodeAt(text, i), 16777619) >>> 0;
    return hash;
  }

  // ---- slot files ----------------------------------------------------------------------
  // The slot files are read and written the engine's one way for saved
  // state: a slot that cannot be read at all (not a file, no permission) is
  // moved aside by the read, and one that cannot even be moved is "stuck":
  // left as it is and never written over.
  function SlotFiles(directory, name) {
    primordials.Put(this, 'directory', directory);
    primordials.Put(this, 'names', [name + '.0', name + '.1']);
    primordials.Put(this, 'paths', [directory + this.names[0], directory + this.names[1]]);
    primordials.Put(this, 'room', name + '.room');
    primordials.Put(this, 'base', name);
    primordials.Put(this, 'stuck', [false, false]);
    primordials.Put(this, 'generation', 0);
    primordials.Put(this, 'next', 0);
    primordials.Put(this, 'seed', null);
  }
  // The store's records are the runtime's own: nothing the page puts on
  // Object.prototype stands above them.
  primordials.ObjectSetPrototypeOf(SlotFiles.prototype, null);
  var DAMAGED = {};
  // null for a slot never written; DAMAGED for one that is there but does
  // not check (random bytes, cut short, emptied).
  primordials.Put(SlotFiles.prototype, 'readSlot', function (i) {
    var text = morixConfig.readStorageFile(this.names[i]);
    this.stuck[i] = text === false;
    return typeof text === 'string' ? checked(text) : null;
  });
  // A slot's text: its generation and entries, or DAMAGED.
  function checked(text) {
    var header = primordials.RegExpPrototypeExec(/^(\d+) (\d+) (\d+)\n/, text);
    if (!header) return DAMAGED;
    var body = primordials.StringPrototypeSlice(text, header[0].length);
    if (body.length !== Number(header[2]) || checksum(body) !== Number(header[3])) return DAMAGED;
    try {
      return { generation: Number(header[1]), entries: primordials.JSONParse(body) };
    } catch (e) {
      return DAMAGED;
    }
  }
  function headed(generation, body) { return generation + ' ' + body.length + ' ' + checksum(body) + '\n' + body; }
  // The side files of changes other runs could not write, oldest first:
  // each is [cleared, [[key, value or null], ...]]. One that does not check
  // is moved aside.
  primordials.Put(SlotFiles.prototype, 'sides', function () {
    var prefix = this.base + '.kept-', found = [];
    primordials.ArrayPrototypeForEach(morixConfig.storageFilesNamed(prefix), function (name) {
      if (!primordials.RegExpPrototypeExec(/^\d+-\d+$/, primordials.StringPrototypeSlice(name, prefix.length))) return;
      var text = morixConfig.readStorageFile(name);
      var side = typeof text === 'string' ? checked(text) : null;
      if (side === DAMAGED) morixConfig.keepStorageAside(name);
      else if (side && primordials.ArrayIsArray(side.entries) && side.entries.length === 2)
        primordials.ArrayPrototypePush(found, { name: name, cleared: side.entries[0] === true, changes: side.entries[1] });
    });
    return found;
  });
  primordials.Put(SlotFiles.prototype, 'keepBeside', function (cleared, changes) {
    var name = this.base + '.kept-' + primordials.StringPrototypeSlice('00000000000000' + primordials.DateNow(), -15) + '-' +
               primordials.MathFloor(primordials.MathRandom() * 1e9);
    return morixConfig.writeStorageFile(name, headed(0, primordials.JSONText([cleared, changes])), this.room);
  });
  // A store with no whole slot yet (never written, or its first write cut
  // short) starts from its seed store, when it has one. A slot that does not
  // check is renamed aside (and logged), never written over: the player's
  // items in it may still be recovered by hand.
  primordials.Put(SlotFiles.prototype, 'load', function () {
    var newest = null;
    for (var i = 0; i < 2; i++) {
      var slot = this.readSlot(i);
      if (slot === DAMAGED) {
        this.stuck[i] = !morixConfig.keepStorageAside(this.names[i]);
        slot = null;
      }
      if (slot && (!newest || slot.generation > newest.generation)) { newest = slot; this.next = 1 - i; }
    }
    this.generation = newest ? newest.generation : 0;
    if (!newest && this.seed) return this.seed.load();
    return newest && primordials.ArrayIsArray(newest.entries) ? newest.entries : [];
  });
  // False when the slot could not be written; the other one still holds
  // the last whole state.
  primordials.Put(SlotFiles.prototype, 'save', function (entries) {
    var body = primordials.JSONText(entries);
    var generation = this.generation + 1;
    if (this.stuck[this.next]) this.next = 1 - this.next;
    if (!morixConfig.writeStorageFile(this.names[this.next], headed(generation, body), this.room))
      return false;
    this.generation = generation;
    this.next = 1 - this.next;
    return true;
  });

  // ---- a store -------------------------------------------------------------------------
  function itemsOf(entries) {
    var items = new Map();
    primordials.ArrayPrototypeForEach(entries, function (pair) {
      if (primordials.ArrayIsArray(pair) && pair.length === 2) primordials.MapPrototypeSet(items, String(pair[0]), String(pair[1]));
    });
    return items;
  }
  function Store(files) {
    primordials.Put(this, 'files', files);
    primordials.Put(this, 'pending', false);
    // Another process held the store at the last try.
    primordials.Put(this, 'waiting', false);
    // This turn's changes: a key's new value, or null for a removed key.
    primordials.Put(this, 'changes', new Map());
    primordials.Put(this, 'cleared', false);
    // The last write failed: the changes wait in memory for the next try.
    primordials.Put(this, 'failing', false);
    // The size of store file the room beside it is known to take; a write
    // may have used the room up.
    primordials.Put(this, 'roomFor', 0);
    this.take(files ? itemsOf(files.load()) : new Map());
    // Changes other runs kept beside: seen at once, and written into the
    // store (and their files removed) by this run's first write.
    var sides = files ? files.sides() : [];
    if (!sides.length) return;
    var items = this.items;
    primordials.ArrayPrototypeForEach(sides, function (side) { applyChanges(items, side.cleared, side.changes); });
    this.take(items);
    this.markPending();
  }
  function applyChanges(items, cleared, changes) {
    if (cleared) primordials.MapPrototypeClear(items);
    primordials.ArrayPrototypeForEach(changes, function (pair) {
      if (!primordials.ArrayIsArray(pair) || pair.length !== 2) return;
      if (pair[1] === null) primordials.MapPrototypeDelete(items, String(pair[0]));
      else primordials.MapPrototypeSet(items, String(pair[0]), String(pair[1]));
    });
  }
  primordials.ObjectSetPrototypeOf(Store.prototype, null);
  primordials.Put(Store.prototype, 'take', function (items) {
    this.items = items;
    this.used = 0;
    this.bytes = 2;
    primordials.MapPrototypeForEach(items, function (value, key) {
      this.used += key.length + value.length;
      this.bytes += entryBytes(key, value);
    }, this);
  });
  primordials.Put(Store.prototype, 'changed', function (key, value) {
    if (!this.files) return;
    if (key === undefined) {
      primordials.MapPrototypeClear(this.changes);
      this.cleared = true;
    } else {
      primordials.MapPrototypeSet(this.changes, key, value);
    }
    if (!this.pending) this.markPending();
  });
  // Written once the running script returns; a script that never does (cut
  // by the program's stop) has them written as the script thread ends.
  primordials.Put(Store.prototype, 'markPending', function () {
    this.pending = true;
    var store = this;
    morixConfig.setStorageLastSave(function (locked) { return store.lastSave(locked); });
    primordials.PromisePrototypeThen(primordials.PromiseResolve(), function () { store.save(); });
  });
  // Runs under the storage lock. null when the write failed.
  primordials.Put(Store.prototype, 'merge', function () {
    var items = itemsOf(this.files.load());
    var sides = this.files.sides();
    primordials.ArrayPrototypeForEach(sides, function (side) { applyChanges(items, side.cleared, side.changes); });
    applyChanges(items, this.cleared, primordials.MapEntryList(this.changes));
    if (!this.files.save(primordials.MapEntryList(items))) return null;
    primordials.ArrayPrototypeForEach(sides, function (side) { morixConfig.removeStorageFile(side.name); });
    return items;
  });
  // The script ends: with the lock, the changes are written; without it,
  // kept beside the store. True when they are on disk.
  primordials.Put(Store.prototype, 'lastSave', function (locked) {
    if (locked) return this.merge() !== null;
    if (!this.cleared && !this.changes.size) return true;
    return this.files.keepBeside(this.cleared, primordials.MapEntryList(this.changes));
  });
  primordials.Put(Store.prototype, 'save', function () {
    if (!this.pending) return;
    var store = this;
    // Only the first try waits a moment for the lock: the later ones come
    // every few frames while another process holds it, and must not stall them.
    var merged = morixConfig.withStorageLock(function () { return store.merge(); }, !this.waiting);
    this.roomFor = 0;
    // Another process holds the store: this turn's changes wait for the
    // next try, merged with whatever comes meanwhile, and the script's end
    // makes a last one.
    if (merged === false) {
      if (!this.waiting) {
        morixConfig.setStorageLastSave(function (locked) { return store.lastSave(locked); });
        this.waitingSince = primordials.DateNow();
      }
      this.waiting = true;
      setTimeout(function () { store.save(); }, 20);
      return;
    }
    if (merged === null || merged === undefined) {
      if (!this.failing) {
        console.error('localStorage: ' + this.files.paths[this.files.next] + ' could not be written; ' +
                      'the changes are kept and written again');
        morixConfig.setStorageLastSave(function (locked) { return store.lastSave(locked); });
        setTimeout(function retry() { store.save(); if (store.failing) setTimeout(retry, 1000); }, 1000);
      }
      this.failing = true;
      return;
    }
    morixConfig.setStorageLastSave(null);
    if (this.failing) console.log('localStorage: the kept changes are written');
    this.waiting = false;
    this.failing = false;
    this.pending = false;
    primordials.MapPrototypeClear(this.changes);
    this.cleared = false;
    if (merged instanceof Map) this.take(merged);
  });
  primordials.Put(Store.prototype, 'set', function (key, value) {
    var had = primordials.MapPrototypeHas(this.items, key);
    var before = had ? key.length + primordials.MapPrototypeGet(this.items, key).length : 0;
    var used = this.used - before + key.length + value.length;
    if (used > QUOTA) throw quotaError(key);
    if (primordials.MapPrototypeGet(this.items, key) === value) return;
    var bytes = this.bytes - (had ? entryBytes(key, primordials.MapPrototypeGet(this.items, key)) : 0) + entryBytes(key, value);
    if (this.files && !this.canKeep(bytes)) throw quotaError(key);
    primordials.MapPrototypeSet(this.items, key, value);
    this.used = used;
    this.bytes = bytes;
    this.changed(key, value);
  });
  // The disk has given the room a slot file of bytes needs, and the last
  // write did not fail (or its changes are written now).
  primordials.Put(Store.prototype, 'canKeep', function (bytes) {
    if (!this.lockWithinReach()) return false;
    if (this.failing) this.save();
    if (this.failing) return false;
    if (bytes <= this.roomFor) return true;
    if (!morixConfig.keepStorageRoom(this.files.room, bytes + SLOT_HEADER_BYTES)) return false;
    this.roomFor = bytes;
    return true;
  });
  // Another process may hold the storage lock a while (its own merge): the
  // changes wait for it. Past the bound, what this process cannot write is
  // refused.
  primordials.Put(Store.prototype, 'lockWithinReach', function () {
    return !this.waiting || primordials.DateNow() - this.waitingSince < LOCK_WAIT_BOUND_MS;
  });
  primordials.Put(Store.prototype, 'remove', function (key) {
    if (!primordials.MapPrototypeHas(this.items, key)) return;
    this.bytes -= entryBytes(key, primordials.MapPrototypeGet(this.items, key));
    this.used -= key.length + primordials.MapPrototypeGet(this.items, key).length;
    primordials.MapPrototypeDelete(this.items, key);
    this.changed(key, null);
  });
  primordials.Put(Store.prototype, 'clear', function () {
    if (!this.items.size) return;
    primordials.MapPrototypeClear(this.items);
    this.used = 0;
    this.bytes = 2;
    this.changed();
  });

  // ---- Storage ---------------------------------------------------------------------------
  function Storage() { throw new TypeError('Illegal constructor'); }
  function storeOf(storage) {
    var store = primordials.WeakMapPrototypeGet(stores, storage);
    if (!store) throw new TypeError('Illegal invocation');
    return store;
  }
  function needs(count, args, what) {
    if (args.length < count)
      throw new TypeError("Failed to execute '" + what + "' on 'Storage': " + count + ' argument' +
                          (count > 1 ? 's' : '') + ' required, but only ' + args.length + ' present.');
  }
  var S = Storage.prototype;
  primordials.Put(S, 'key', function (index) {
    needs(1, arguments, 'key');
    var keys = primordials.MapKeyList(storeOf(this).items), at = Number(index) >>> 0;
    return at < keys.length ? keys[at] : null;
  });
  primordials.Put(S, 'getItem', function (key) {
    needs(1, arguments, 'getItem');
    var value = primordials.MapPrototypeGet(storeOf(this).items, String(key));
    return value === undefined ? null : value;
  });
  primordials.Put(S, 'setItem', function (key, value) {
    needs(2, arguments, 'setItem');
    storeOf(this).set(String(key), String(value));
  });
  primordials.Put(S, 'removeItem', function (key) {
    needs(1, arguments, 'removeItem');
    storeOf(this).remove(String(key));
  });
  primordials.Put(S, 'clear', function () { storeOf(this).clear(); });
  primordials.DefineProperty(S, 'length', { get: function () { return storeOf(this).items.size; } });

  // Items read and written as properties too, as scripts often do.
  function named(target, name) { return typeof name === 'string' && !(name in target); }
  function makeStorage(store) {
    var storage = new Proxy(primordials.ObjectCreate(S), {
      get: function (target, name, receiver) {
        if (!named(target, name)) return primordials.ReflectGet(target, name, receiver);
        var value = primordials.MapPrototypeGet(store.items, name);
        return value === undefined ? undefined : value;
      },
      set: function (target, name, value, receiver) {
        if (typeof name !== 'string' || name === 'length') return primordials.ReflectSet(target, name, value, receiver);
        store.set(name, String(value));
        return true;
      },
      has: function (target, name) { return primordials.MapPrototypeHas(store.items, name) || name in target; },
      deleteProperty: function (target, name) {
        if (typeof name === 'string') store.remove(name);
        return true;
      },
      ownKeys: function () { return primordials.MapKeyList(store.items); },
      getOwnPropertyDescriptor: function (target, name) {
        if (!primordials.MapPrototypeHas(store.items, name)) return undefined;
        return { value: primordials.MapPrototypeGet(store.items, name), writable: true, enumerable: true, configurable: true };
      },
      defineProperty: function (target, name, descriptor) {
        store.set(String(name), String(descriptor.value));
        return true;
      }
    });
    primordials.WeakMapPrototypeSet(stores, storage, store);
    return storage;
  }

  function isLocalGame() {
    return location.protocol === 'file:' || !location.origin || location.origin === 'null';
  }
  // A game from local files is an origin of its own: its folder, so that
  // two local games never read each other's items.
  function originName() {
    var origin = location.origin;
    var replace = primordials.StringPrototypeReplace;
    if (isLocalGame())
      origin = 'file://' + replace(replace(replace(String(location.href || ''), /^file:\/\//, ''), /[?#].*$/, ''), /\/[^\/]*$/, '');
    var name = replace(origin, /[^A-Za-z0-9.-]/g, function (c) {
      return '_' + primordials.StringPrototypeSlice('000' + primordials.NumberPrototypeToString(primordials.StringPrototypeCharCodeAt(c, 0), 16), -4);
    });
    // A file name has at most 255 bytes; a deep folder keeps its tail and a checksum of the whole.
    return name.length <= 200 ? name : primordials.NumberPrototypeToString(checksum(origin), 16) + '-' + primordials.StringPrototypeSlice(name, -180);
  }
  // Local games once shared one store; a local game's own store starts from
  // that one until it is first written, so no item a game saved then is
  // lost, whatever kept the first write from happening early.
  var SHARED_LOCAL_STORE = 'webstorage-file_003a_002f_002f';
  var local = null;
  function localStorageOf() {
    if (local) return local;
    var directory = morixConfig.getStoragePath();
    var files = null;
    if (directory) {
      fs_mkdir(directory);
      directory = primordials.StringPrototypeReplace(directory, /\/*$/, '/');
      files = new SlotFiles(directory, 'webstorage-' + originName());
      if (isLocalGame() && files.paths[0] !== directory + SHARED_LOCAL_STORE + '.0')
        files.seed = new SlotFiles(directory, SHARED_LOCAL_STORE);
    } else {
      console.error('localStorage: the engine has no storage directory; items last for this run only');
    }
    return (local = makeStorage(new Store(files)));
  }
  var session = makeStorage(new Store(null));

  global.Storage = Storage;
  primordials.DefineProperty(global, 'localStorage', { configurable: true, enumerable: true, get: localStorageOf });
  primordials.DefineProperty(global, 'sessionStorage', { configurable: true, enumerable: true, get: function () { return session; } });
})(this);
