/*
 * Decides whether a path lies within the folders allowed for an access and gives back its resolved
 * form. The roots are read from the engine environment at each call, so a changed root counts from
 * the next check. The answer holds for the returned path, so callers use that one and not the text
 * they passed in.
 */
#include "JMFsSandbox.h"

#include "JMEngineEnv.h"
#include "JMLog.h"

#include <string>
#include <vector>

namespace zelo {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> canonicalRoot(const std::string& root) {
  // A root that is not set is left out of the list and so allows nothing.
  if (root.empty()) return std::nullopt;
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(fs::absolute(root, error), error);
  if (error || resolved.empty()) return std::nullopt;
  std::string text = resolved.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return fs::path(text);
}

std::vector<fs::path> roots(JMFsSandbox::Access access) {
  std::vector<fs::path> found;
  if (auto cache = canonicalRoot(engineCacheDir())) found.push_back(*cache);
  if (access == JMFsSandbox::Access::Write) return found;
  if (auto resources = canonicalRoot(resourceRootPath())) found.push_back(*resources);
  if (auto game = canonicalRoot(gameRootPath())) found.push_back(*game);
  return found;
}

bool within(const fs::path& path, const fs::path& root) {
  const std::string& text = path.native();
  const std::string& base = root.native();
  if (text == base) return true;
  if (base == "/") return true;
  // The slash keeps siblings out: with the root /data/app, /data/app/x passes and /data/apple does
  // not.
  return text.size() > base.size() && text.compare(0, base.size(), base) == 0 && text[base.size()] == '/';
}

} // namespace

std::optional<fs::path> JMFsSandbox::resolve(const char* path, Access access, LastLink last) {
  if (!path || !*path) return std::nullopt;
  std::error_code error;
  fs::path full = fs::absolute(fs::path(path), error).lexically_normal();
  if (error) return std::nullopt;
  // A trailing slash leaves an empty last element: /a/b/ becomes /a/b here, so that b is the name
  // checked.
  if (full.filename().empty() && full.has_parent_path() && full != full.root_path()) full = full.parent_path();
  // weakly_canonical accepts a tail that does not exist, so the path of a file still to be made
  // can be checked too.
  fs::path parent = fs::weakly_canonical(full.parent_path(), error);
  if (error) return std::nullopt;
  fs::path checked = full == full.root_path() ? full : parent / full.filename();
  if (last == LastLink::Follow && fs::is_symlink(fs::symlink_status(checked, error))) {
    checked = fs::weakly_canonical(checked, error);
    if (error) return std::nullopt;
  }
  for (const fs::path& root : roots(access))
    if (within(checked, root)) return checked;
  return std::nullopt;
}

std::optional<fs::path> JMFsSandbox::check(const char* who, const char* path, Access access, LastLink last) {
  auto resolved = resolve(path, access, last);
  if (!resolved)
    JM_LOG_WARN("%s refused path %s (%s)", who, path ? path : "(null)",
                access == Access::Read ? "read" : "write");
  return resolved;
}

// The comparison is exact, so path has to be in the form resolve() returns.
bool JMFsSandbox::isRoot(const fs::path& path) {
  for (const fs::path& root : roots(Access::Read))
    if (path == root) return true;
  return false;
}

} // namespace zelo
