// Schedules local notifications: id 5 twice (the second replaces the first),
// a type outside 0-5 (once only), a notification every second, an unknown id
// deleted, and one an hour away that stays scheduled.
morixNotify.setOnceNotify(5, 1999, 'tick', 'T', 'first');
morixNotify.setOnceNotify(5, 1999, 'tick', 'T', 'second');
morixNotify.setRepeatNotify(6, 1000, 9, 'tick', 'T', 'no repeat');
morixNotify.setRepeatNotify(7, 0, 5, 'tick', 'T', 'every second');
morixNotify.setOnceNotify(8, 3600999, 'tick', 'T', 'in an hour');
morixNotify.deleteOnceNotify(99);
try {
  morixNotify.deleteOnceNotify();
} catch (e) {
  alert('SHORT ' + e);
}
alert('SCHEDULED');
