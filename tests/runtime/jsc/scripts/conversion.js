// Argument and result conversion limits, texts and typed-array views.
var s = new Sample();

var ints = [[3.9, 3], [-3.9, -3], [NaN, 0], [1e10, 2147483647], [-1e10, -2147483648],
            ['12', 12], [undefined, 0], [null, 0], [true, 1], [Infinity, 2147483647]];
ints.forEach(function (c) { eq(s.toInt(c[0]), c[1], 'toInt(' + c[0] + ')'); });

var uints = [[-1, 0], [5e9, 4294967295], [3.7, 3], [NaN, 0], [4294967295, 4294967295]];
uints.forEach(function (c) { eq(s.toUInt(c[0]), c[1], 'toUInt(' + c[0] + ')'); });

eq(s.toInt64(1e300), 9223372036854775807, 'toInt64 saturates high');
eq(s.toInt64(-1e300), -9223372036854775808, 'toInt64 saturates low');
eq(s.toInt64(-5.5), -5, 'toInt64 truncates');
eq(s.toInt64(NaN), 0, 'toInt64 of NaN');
eq(s.toInt64(4503599627370495), 4503599627370495, 'toInt64 keeps large exact integers');
eq(s.toFloat(0.1), Math.fround(0.1), 'toFloat rounds to float');
eq(s.toFloat(1e300), Infinity, 'toFloat beyond the float range');
eq(s.toFloat(-1e300), -Infinity, 'toFloat below the float range');
eq(s.toFloat(NaN), NaN, 'toFloat keeps NaN');
eq(s.toDouble(0.1), 0.1, 'toDouble');
eq(s.toBool(''), false, 'empty text is false');
eq(s.toBool({}), true, 'object is true');
eq(s.toBool(0), false, 'zero is false');

// Texts keep their full UTF-16 length: embedded NULs, long texts, and a
// lone surrogate becomes U+FFFD.
eq(s.textBytes('a\0b'), 3, 'embedded NUL counted');
eq(s.echoText('a\0b'), 'a\0b', 'embedded NUL survives the round trip');
eq(s.echoText('\uD800x'), '\uFFFDx', 'lone high surrogate');
eq(s.echoText('x\uDC00'), 'x\uFFFD', 'lone low surrogate');
eq(s.echoText('\uD83D\uDE00'), '\uD83D\uDE00', 'surrogate pair');
eq(s.textBytes('\uD83D\uDE00'), 4, 'surrogate pair is 4 UTF-8 bytes');
eq(s.echoText('Grüße 中文'), 'Grüße 中文', 'non-ASCII text');
var long = 'x'.repeat(100000) + 'end';
eq(s.textBytes(long), 100003, 'long text length');
eq(s.echoText(long), long, 'long text round trip');
eq(s.echoCStr(''), '', 'empty text is empty, not null');
eq(s.echoCStr(undefined), 'undefined', 'undefined converts to its text');
eq(s.echoCStr(12.5), '12.5', 'number converts to its text');
eq(s.echoCStr({ toString: function () { return 'custom'; } }), 'custom', 'object toString');

// Typed-array views start at their own offset.
var buffer = new ArrayBuffer(32);
var floats = new Float32Array(buffer, 8, 2);
floats[0] = 1.5;
eq(s.firstFloat(floats), 1.5, 'view bytes start at its offset');
eq(s.byteLength(floats), 8, 'view byte length');
eq(s.byteLength(buffer), 32, 'ArrayBuffer byte length');
eq(s.byteLength(floats.subarray(1)), 4, 'subarray byte length');
eq(s.byteLength({}), -1, 'plain object is no buffer');
eq(s.byteLength(5), -1, 'number is no buffer');
check(s.fillBytes(new Uint8Array(buffer, 4, 4), 7), 'fill a view');
var bytes = new Uint8Array(buffer);
eq(bytes[3], 0, 'byte before the view untouched');
eq(bytes[4] + bytes[7], 14, 'view bytes filled');
eq(bytes[8], 0, 'byte after the view untouched');

// Buffers made by native code are copies.
var textBuffer = gTextBuffer('abcde');
eq(textBuffer.byteLength, 8, 'aligned buffer rounds up to a multiple of 4');
eq(Array.prototype.join.call(new Uint8Array(textBuffer), ','), '97,98,99,100,101,0,0,0', 'text, terminator, zero padding');
var source = new Uint8Array([1, 2, 3, 4, 5, 6]);
var copy = gCopyBuffer(source.subarray(2, 5));
source[2] = 99;
eq(Array.prototype.join.call(new Uint8Array(copy), ','), '3,4,5', 'copy of a view, independent of its source');

// Texts of an outer call survive nested native calls made from script.
var nested = s.nestedTexts('outer-first', function () {
  s.echoCStr('inner text that would reuse the first buffer');
  s.echoText('inner two');
  s.nestedTexts('deeper-a', function () { s.echoCStr('deepest'); }, 'deeper-b');
}, 'outer-second');
eq(nested, 'outer-first|outer-second', 'outer texts intact after nested calls');

// A pending exception belongs to the call that raises it.
var innerCaught;
throwsText(function () {
  s.raiseAfterNested(function () {
    try { s.raiseViaThrowSlot('inner'); } catch (e) { innerCaught = e; }
  }, 'outer');
}, 'outer', 'outer call raises its own message');
eq(innerCaught, 'inner', 'inner call raised its own message');

__testDone();
