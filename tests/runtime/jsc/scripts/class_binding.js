// The class binding seen from script: overloads, properties, constants,
// constructors, error texts, overrides, instanceof and the hidden type id.
var s = new Sample('first', 5);
var t = new Sample(7);
var u = new Sample();
var o = new OtherSample(3);

// Constructors of 0, 1 and 2 arguments; extra arguments ignored.
eq(s.name, 'first', 'two-argument constructor name');
eq(s.value, 5, 'two-argument constructor value');
eq(t.value, 7, 'one-argument constructor');
eq(u.value, 0, 'no-argument constructor');
eq(new Sample('x', 1, 99).value, 1, 'extra constructor argument ignored');
// Only a 1-argument constructor: new without arguments uses the default one.
eq(new OtherSample().kind(), -7, 'default constructor when no overload fits');
eq(o.kind(), 3, 'other class constructor');

// Overloads of 1 and 3 parameters.
eq(s.pick(1), 1001, 'pick with 1');
eq(s.pick(1, 2), 1001, 'pick with 2 takes the 1-parameter overload');
eq(s.pick(1, 2, 3), 3006, 'pick with 3');
eq(s.pick(1, 2, 3, 4, 5), 3006, 'pick with 5 takes the 3-parameter overload');
throwsText(function () { s.pick(); }, "callAsFunctionCallback can't find function", 'pick with 0');

// A method whose only overload takes 2 parameters.
var runsBefore = sampleAdd2Runs();
throwsText(function () { s.add2(1); }, "callAsFunctionCallback can't find function", 'add2 with 1');
eq(sampleAdd2Runs(), runsBefore, 'add2 did not run with 1 argument');
eq(s.add2(2, 3, 4), 5, 'add2 ignores the third argument');

// Properties.
s.value = 11;
eq(s.value, 11, 'property setter and getter');
s.name = 'renamed';
eq(s.name, 'renamed', 'text property');
throwsText(function () { s.serial = 3; }, 'SetProperty property is read only', 'read-only property');
throwsText(function () { s.pick = 5; }, 'SetProperty property is function object', 'non-function over a method');
s.extra = 5;
eq(s.extra, 5, 'unknown name stores an ordinary property');
eq(s.handler, undefined, 'getter without a value reads undefined');
eq(typeof s.pick, 'function', 'method reads as a function');
eq(s.pick, t.pick, 'one function object for every instance');

// Constants and the hidden type id.
eq(s.KIND_A, 1, 'constant A');
eq(s.KIND_B, 2, 'constant B');
eq(s.__cppclstypeid, sampleTypeId, 'type id');
check(o.__cppclstypeid !== s.__cppclstypeid, 'other class has another type id');
s.__cppclstypeid = 1;
eq(s.__cppclstypeid, sampleTypeId, 'type id is read-only');
eq(delete s.__cppclstypeid, false, 'type id cannot be deleted');
eq(s.__cppclstypeid, sampleTypeId, 'type id survives delete');
s.KIND_A = 9;
eq(s.KIND_A, 1, 'constant is read-only');
throwsAny(function () { 'use strict'; s.KIND_A = 9; }, 'strict assignment to a constant');

// Enumeration lists the type id and the constants, not the members.
var keys = Object.keys(new Sample()).sort().join(',');
eq(keys, 'KIND_A,KIND_B,__cppclstypeid', 'enumerated names');

// instanceof.
check(s instanceof Sample, 's instanceof Sample');
check(!(o instanceof Sample), 'other class is not a Sample');
check(o instanceof OtherSample, 'o instanceof OtherSample');
check(!(s instanceof OtherSample), 's is not an OtherSample');
check(!({} instanceof Sample), 'plain object is not a Sample');
check(!(5 instanceof Sample), 'number is not a Sample');
check(!({ __cppclstypeid: 'x' } instanceof Sample), 'text type id is no Sample');

// Wrong this.
var detached = s.pick;
throwsText(function () { detached(1); }, 'CallAsFunctionCallback this is null', 'detached method');
throwsText(function () { s.pick.call(o, 1); }, 'CallAsFunctionCallback this is null', 'other class as this');
throwsText(function () { s.pick.call({}, 1); }, 'CallAsFunctionCallback this is null', 'plain object as this');
throwsText(function () { Function.prototype.call.call(s, s); }, "CallAsFunctionCallback can't find function",
           'calling an object of the class');
throwsText(function () { Function.prototype.call.call(s, o); }, 'CallAsFunctionCallback this is null',
           'calling an object with another this');

// The class object.
throwsText(function () { return Sample.pick; }, 'not a global object', 'member on the class object');
eq(Sample.someOtherName, undefined, 'other names on the class object');

// Native object parameters accept only objects of their class.
eq(s.otherValue(t), 7, 'sample parameter');
eq(s.otherValue(o), -1, 'other class parameter');
eq(s.otherValue(null), -1, 'null parameter');
eq(s.otherValue(5), -1, 'number parameter');
eq(s.otherValue({}), -1, 'plain object parameter');

// Overrides are class-wide; the member still reads as the native function.
var nativeAdd2 = s.add2;
s.add2 = function (a, b) { return 'over:' + (this === t) + ':' + a + b; };
eq(t.add2(1, 2), 'over:true:12', 'override runs for every instance with the same this');
eq(s.add2, nativeAdd2, 'reading the name still gives the native function');
s.add2 = function () { throw 'from override'; };
throwsText(function () { t.add2(1, 2); }, 'from override', 'override exception reaches the caller');
s.add2 = nativeAdd2;
eq(t.add2(1, 2), 3, 'assigning the native function back removes the override');

__testDone();
