// Reschedules reminders as a game may do every level: 10,000 ids in one
// loop, every other one deleted, the first odd ones replaced by daily
// repeats, all within one frame.
for (var i = 0; i < 10000; ++i)
  morixNotify.setOnceNotify(1000 + i, 3600000, 'tick', 'T', 'first ' + i);
for (var i = 0; i < 10000; i += 2) morixNotify.deleteOnceNotify(1000 + i);
for (var i = 1; i < 200; i += 2)
  morixNotify.setRepeatNotify(1000 + i, 7200000, 2, 'tick', 'T', 'again ' + i);
alert('SCHEDULED');
