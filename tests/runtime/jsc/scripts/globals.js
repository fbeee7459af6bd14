// Global functions of several signatures and global numbers.
var runs = gAddRuns();
eq(gAdd(1), undefined, 'too few arguments gives undefined');
eq(gAddRuns(), runs, 'native function did not run');
eq(gAdd(1, 2, 3), 3, 'extra arguments ignored');
eq(gConcat('ab', 'cd'), 'abcd', 'string(text, text)');
eq(gPi(), 3.25, 'double()');
eq(gSum6(1, 2, 3, 4, 5, 6), 21, 'int64 x 6');
eq(gIsString('x', 'y'), true, 'bool(text, value) with a string');
eq(gIsString('x', 5), false, 'bool(text, value) with a number');
eq(gSampleValue(2, new Sample(40)), 42, 'object parameter');
eq(gSampleValue(2, new OtherSample(40)), -1, 'object of another class');

// Global functions and numbers are writable, configurable and enumerable,
// as a browser's window members are: the page may replace or delete them,
// and whoever kept a function still calls the native one.
var own = Object.getOwnPropertyDescriptor(this, 'gAdd');
check(own.writable && own.configurable, 'global functions are writable and configurable');
check(Object.keys(this).indexOf('gAdd') >= 0, 'global functions are enumerable');
var kept = gAdd;
gAdd = 5;
eq(gAdd, 5, 'assignment replaces the function');
eq(kept(1, 2), 3, 'the kept function still runs the native one');
eq(delete gAdd, true, 'delete takes it');
eq(typeof gAdd, 'undefined', 'deleted');
eq(enableTouch, 1, 'global number');
enableTouch = 0;
eq(enableTouch, 0, 'global number is writable');
__testDone();
