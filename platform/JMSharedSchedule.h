#pragma once
// The notification schedule's file as the instances of a game on one cache
// folder share it. Every entry names the instance that scheduled it by a
// lease that dies with its process (JMOwnerLeases); an instance writes only
// its own entries, read-modify-write under the file's lock, so the last
// writer never drops another's. An entry of a living instance is left
// alone; those of an instance that is gone are taken over, once, by the
// first instance that finds its lease free, and become its own.
// The lock is waited for a bounded time. An instance that cannot have it
// keeps its entries in a side file of its own ("<path>.kept-<token>",
// written without the lock: no one else writes it), which the first
// instance to take the lock after it is gone merges in: what the game was
// told is scheduled is on disk either way.
// Thread: any; one object is used by one thread at a time (its own mutex).
#include "JMKeptFile.h"
#include "JMOwnerLeases.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace zelo {

class JMSharedSchedule {
public:
  using Json = nlohmann::json;
  using List = std::vector<Json>;
  // Takes the entries taken over now and answers this instance's whole list.
  using Mine = std::function<List(List taken)>;

  JMSharedSchedule(std::string path, size_t room);

  // Under the lock: hands the entries of the owners gone to taken. False
  // when the lock or the file cannot be had now (a later save looks again).
  bool takeOver(const Mine& mine, std::string& why);
  // Writes this instance's list beside the living others' entries; taken
  // over entries reach mine on the way. False, with why, when neither the
  // file nor this instance's side file took it.
  bool save(JMKeptFile& file, const Mine& mine, std::string& why);

private:
  enum class Owner { This, Gone, Living };
  struct Merge {
    List others;
    List taken;
    std::vector<std::string> consumed; // side files the write makes stale
  };
  bool merge(JMKeptFile& file, Merge& merge, std::string& why);
  Owner ownerOf(const std::string& token, std::map<std::string, Owner>& known);
  bool read(JMKeptFile& file, List& list, std::string& why);
  bool keepBeside(const List& list, std::string& why);
  std::string text(const List& list) const;

  std::mutex m_mutex;
  const std::string m_path;
  const size_t m_room;
  JMOwnerLeases m_leases;
  bool m_toldBeside = false;
};

} // namespace zelo
