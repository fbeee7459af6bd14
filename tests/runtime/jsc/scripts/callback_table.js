// "_callbackFuncObj": functions stored by index, called by index or by id.
var cb = new _callbackFuncObj(5);
var got = [];
check(gCallbackRegistered(5), 'object registered under its id');
cb.addCallbackFunc(3, function () { got.push(this === cb); });
cb.testCall(1);
eq(got.length, 0, 'empty entry below the stored one does nothing');
cb.testCall(3);
eq(got.join(','), 'true', 'stored function called with the object as this');
cb.addCallbackFunc(3, function (v) { got.push('second:' + v); });
cb.testCall(3);
eq(got[1], 'second:undefined', 'a second function replaces the first');
gCallbackCallJS(5, 3, 'pixels');
eq(got[2], 'second:pixels', 'native call by id and index with a value');
gCallbackCallJS(5, 9, 1);
cb.testCall(-1);
cb.testCall(100000);

// Replacing the function that is running keeps the object sound.
cb.addCallbackFunc(0, function () { cb.addCallbackFunc(0, function () { got.push('replaced'); }); });
cb.testCall(0);
cb.testCall(0);
eq(got[got.length - 1], 'replaced', 'replacement made during its own call');

// Refused ids and indexes.
var negative = new _callbackFuncObj(-1);
check(!gCallbackRegistered(-1), 'negative id not registered');
var huge = new _callbackFuncObj(70000);
check(!gCallbackRegistered(70000), 'id above the cap not registered');
cb.addCallbackFunc(-2, function () { got.push('never'); });
cb.addCallbackFunc(70000, function () { got.push('never'); });
eq(got.indexOf('never'), -1, 'refused indexes store nothing');

// Default constructor: id 0, not registered.
var plain = new _callbackFuncObj();
check(!gCallbackRegistered(0), 'default object not registered');
__testDone();
