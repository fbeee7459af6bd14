#pragma once
// What a new page URL ("morix".setHref) changes below the script: the text
// is resolved against the current page, the per-site download rules of the
// page before go, the resource key becomes the new site's, and the download
// threads keep cookies in the new site's cookie file under the storage path.
// Thread: script.
#include <string>

namespace zelo {

// The resolved URL, or empty (nothing changed) when it cannot be parsed.
std::string changePageUrl(const std::string& current, const std::string& text);

} // namespace zelo
