#pragma once
// Who owns a kept entry that several instances of a game share in one file
// (a purchase taken by one of them). Each owner is named by a token, and a
// token by a lease: a lock file beside the shared file ("<prefix><token>")
// that its owner holds while it runs. The kernel drops the lock when the
// owner dies, however it dies, so "the owner is gone" is "its lease is
// free", never "the entry was in the file when I started". Taking a free
// lease over holds it in turn, so one instance at a time, and only one,
// takes a dead owner's entries over. Probe and release leases only while
// holding the shared file's own lock, so that no lease is let go between
// another instance's reading of the file and its probe.
// Thread: one object is used by one thread.
#include "JMFileLock.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace zelo {

class JMOwnerLeases {
public:
  explicit JMOwnerLeases(std::string prefix);

  // This instance's token; its lease is taken at the first call and again
  // after release(). Empty when the lease file cannot be made (a read-only
  // folder): the caller then keeps nothing under this instance's name.
  std::string own();
  // True when this instance holds the lease of token now, taking it over
  // first if its owner is gone.
  bool hold(const std::string& token);
  // True when this instance holds the lease of token already (its own, or
  // one it took over), without probing it.
  bool holds(const std::string& token) const { return m_held.count(token) > 0; }
  // Lets go of the leases of the tokens no kept entry names any more, and
  // removes their files, and those of owners gone that no entry names (an
  // instance that ended before it wrote any, or killed before it let go).
  void releaseUnnamed(const std::set<std::string>& named);
  // A token read from a file names a lease file only when it is made of
  // these characters; any other is the token of entries of unknown owner.
  static std::string checked(const std::string& token);

private:
  void removeFreeUnnamed(const std::set<std::string>& named);

  std::string m_prefix;
  std::string m_token;
  std::map<std::string, std::unique_ptr<JMFileLock>> m_held;
};

} // namespace zelo
