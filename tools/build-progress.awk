# What ./run.sh shows of a build: the packages it installs, how far the
# compile has come (a line at each further tenth of its steps, or after ten
# seconds without one, whatever the size of the build), and the compiler's
# own words (a failed build) as they are. Reads ninja's output.
/^Installing missing packages/ { print "morix: " $0 "; this takes a few minutes"; installing = 1; fflush(); next }
match($0, /^\[[0-9]+\/[0-9]+\]/) {
  installing = 0
  split(substr($0, 2, RLENGTH - 2), step, "/")
  if (step[1] == 0) next
  tenth = int(step[1] * 10 / step[2]); now = systime()
  if (!told) print "morix: building (" step[2] " steps)..."
  else if (tenth > lastTenth || now - lastTold >= 10)
    print "morix: building, " step[1] " of " step[2] " steps done (" int(step[1] * 100 / step[2]) "%)"
  else next
  lastTenth = tenth; lastTold = now
  told = 1; fflush(); next
}
/^ninja: no work to do/ { next }
!installing { print; fflush() }
