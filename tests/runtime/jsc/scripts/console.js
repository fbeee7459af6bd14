// The "_console" global object.
_console.log(1, 'console line one');
_console.log(99, 'console line two', 'ignored');
throwsText(function () { _console.log('only'); }, "callAsFunctionCallback can't find function", 'log with one argument');
throwsText(function () { new _console(); }, "can't new a global object", 'new on a global object');
__testDone();
