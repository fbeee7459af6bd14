// A class bound in the quiet style: misuse answers undefined or is kept as
// an ordinary property, its type id has its own name, and its members take
// the script values as they come.
var q = new QuietSample();
var r = new QuietSample();
var s = new Sample(1);

eq(typeof q, 'object', 'an instance is no function');
eq(q.argumentCount(), 0, 'a member sees no arguments');
eq(q.argumentCount(1, 'two', {}), 3, 'a member sees every argument');
q.level = 4;
eq(q.level, 4, 'getter and setter');
eq(r.level, 0, 'each instance its own native object');
eq(q.tag, 'quiet', 'read-only getter');
q.tag = 'other';
eq(q.tag, 'quiet', 'a write to a read-only property changes no read');
q.argumentCount = 5;
eq(typeof q.argumentCount, 'function', 'a write to a method name changes no read');
eq(r.argumentCount, q.argumentCount, 'one function object for every instance');
q.extra = 'kept';
eq(q.extra, 'kept', 'unknown name stores an ordinary property');

// A this of another class, a plain object or one with a copied type id.
var forged = { quiet__typeid: q.quiet__typeid, level: 9 };
eq(q.argumentCount.call({}, 1), undefined, 'plain object as this');
eq(q.argumentCount.call(s, 1), undefined, 'other class as this');
eq(q.argumentCount.call(forged, 1), undefined, 'forged type id as this');
var detached = q.argumentCount;
eq(detached(1), undefined, 'detached member');

// A function member needs no this.
var doubled = q.doubled;
eq(doubled(21), 42, 'detached function member');
eq(q.doubled(), -1, 'function member without arguments');
q.doubled = null;
eq(q.doubled(2), 4, 'a write to a function name changes no read');

// Type id and instanceof.
eq(typeof q.quiet__typeid, 'number', 'own type id name');
eq(q.__cppclstypeid, undefined, 'no default type id name');
q.quiet__typeid = 1;
check(q instanceof QuietSample, 'type id is read-only');
check(!(s instanceof QuietSample), 'other class is no QuietSample');
check(!(q instanceof Sample), 'QuietSample is no Sample');
check(!({ quiet__typeid: String(r.quiet__typeid) } instanceof QuietSample), 'text type id is no QuietSample');

// Objects without a native one show no members.
eq(QuietSample.argumentCount, undefined, 'class object shows no members');
QuietSample.level = 3;
eq(QuietSample.level, 3, 'class object keeps ordinary properties');
var empty = q.emptyStandIn();
check(empty instanceof QuietSample, 'empty stand-in is of the class');
eq(empty.level, undefined, 'empty stand-in shows no getter');
eq(empty.argumentCount, undefined, 'empty stand-in shows no method');

__testDone();
