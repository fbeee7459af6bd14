#pragma once
// The URL a script's name for a file stands for: http(s) and file URLs as
// they are, an absolute path as a file URL, anything else relative to the
// page the game started from (a local game's own directory).
// Thread: script.
#include <string>

namespace zelo {

std::string pageRelativeUrl(const std::string& name);

} // namespace zelo
