#pragma once
// Names of packaged assets come from scripts and files: they are normalised
// before use, and a name that climbs above the resource root is refused.
#include <optional>
#include <string>

namespace zelo {

// "a/./b//../c" -> "a/c"; a leading "/" is dropped (names are relative to
// the root). Empty result when the name climbs above the root.
std::optional<std::string> normaliseAssetName(const std::string& name);

// "scheme://user:password@host/..." -> "scheme://***@host/..." so logs never
// carry credentials; any other text comes back unchanged.
std::string maskUrlCredentials(const std::string& url);

} // namespace zelo
