#pragma once
// CSS font families to installed font files through fontconfig. The
// system font answers "sans-serif" and every family that is not
// installed, so those come back empty.
// Thread: any (fontconfig's own configuration is loaded once).
#include <string>

namespace zelo {

// The file of the face that draws family; "" when the system font does.
std::string fontFileForFamily(const std::string& family);

} // namespace zelo
