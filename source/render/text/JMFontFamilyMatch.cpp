/*
 * Asks fontconfig for its best match and returns the file of that face. A generic family accepts
 * whatever face is chosen, while a named one must appear among the names of the matched face. An
 * empty result leaves the caller with its default fonts.
 */
#include "JMFontFamilyMatch.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

namespace zelo {

namespace {

bool isGenericFamily(const std::string& family) {
  for (const char* generic : {"serif", "monospace", "cursive", "fantasy"})
    if (strcasecmp(family.c_str(), generic) == 0) return true;
  return false;
}

// A named family must be matched by itself: fontconfig otherwise answers
// its default face, which would replace the system font.
bool matchesFamily(FcPattern* match, const std::string& family) {
  FcChar8* name = nullptr;
  // A face can carry several family names, so each is compared until fontconfig has no more.
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0) return true;
  return false;
}

} // namespace

std::string fontFileForFamily(const std::string& family) {
  if (family.empty() || strcasecmp(family.c_str(), "sans-serif") == 0 || !FcInit()) return "";
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(""));
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // Both substitutions have to be applied to the pattern before FcFontMatch.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  std::string path;
  FcChar8* file = nullptr;
  if (match && (isGenericFamily(family) || matchesFamily(match, family)) &&
      FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
    path = reinterpret_cast<const char*>(file);
  // The file string belongs to match, so path has copied it by now.
  if (match) FcPatternDestroy(match);
  return path;
}

} // namespace zelo
