#pragma once
// Saved data that cannot be read is never written over: the file is
// renamed beside itself, so the player's data can still be recovered by
// hand, and a fresh file takes its place at the next write.
// Thread: any (separate files).
#include <string>

namespace zelo {

// Renames path to "<path>.unreadable-<UTC time>" (with a counter when that
// name is taken) and logs an error naming both files and what they hold.
// Answers the new path; empty when the file could not be moved (also
// logged).
std::string keepFileAside(const std::string& path, const char* what);

} // namespace zelo
