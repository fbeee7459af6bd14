# What ./run.sh shows of a build: the packages it installs, how far the
# compile has come (a line at each further tenth of its steps, or after ten
# seconds without one, whatever the size of the build), and the compiler's
# own words (a failed build) as they are. Reads ninja's output, with a
# "morix-tick" line each second beside it (tools/show-build-progress.sh),
# so a build silent for `quiet` seconds (default 10) is told too. While
# packages install, only apt's errors and the installer's own "morix:"
# verdict are shown.
BEGIN { if (quiet == "") quiet = 10; lastTold = systime() }
$0 == "morix-tick" {
  if (systime() - lastTold < quiet) next
  if (installing) print "morix: still installing the missing packages..."
  else if (told) print "morix: building, " done " of " steps " steps done (" int(done * 100 / steps) "%)"
  else print "morix: preparing the build..."
  lastTold = systime(); fflush(); next
}
/^morix: / { installing = 0; print; lastTold = systime(); fflush(); next }
installing && /^(E: |Err:)/ { print; fflush(); next }
/^Installing missing packages/ {
  print "morix: " $0 "; this takes a few minutes"; installing = 1; lastTold = systime(); fflush(); next
}
match($0, /^\[[0-9]+\/[0-9]+\]/) {
  installing = 0
  split(substr($0, 2, RLENGTH - 2), step, "/")
  if (step[1] == 0) next
  done = step[1]; steps = step[2]
  tenth = int(step[1] * 10 / step[2]); now = systime()
  if (!told) print "morix: building (" step[2] " steps)..."
  else if (tenth > lastTenth || now - lastTold >= quiet)
    print "morix: building, " step[1] " of " step[2] " steps done (" int(step[1] * 100 / step[2]) "%)"
  else next
  lastTenth = tenth; lastTold = now
  told = 1; fflush(); next
}
/^ninja: no work to do/ { next }
!installing { print; fflush() }
