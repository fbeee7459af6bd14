#pragma once
// Makes a music source ready for the host's player off the script thread:
// its bytes (read from the game's file, or as downloaded) are written to
// the local copy the player streams from, its length is read from its
// header, and the copy is checked to decode. A "music file" worker does
// that in the order asked; a load given up before its turn is skipped.
// Without a way to answer, everything happens at once on the caller.
//
// Threads: prepare is called on the script thread and answers there.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zelo {

class JMWorkerThread;

class JMMusicLoader {
public:
  enum class Outcome { kReady, kNoBytes, kNotWritten, kNoSound };
  struct Copy {
    Outcome outcome = Outcome::kReady;
    // The local file the player reads.
    std::string path;
    // From the file's header; NaN when it does not tell.
    double seconds = NAN;
  };
  // Runs a task on the script thread, later.
  using Answers = std::function<void(std::function<void()>)>;
  // The source's bytes and their length, null when there are none. Thread:
  // the worker.
  using ReadBytes = std::function<std::shared_ptr<const unsigned char[]>(int32_t& length)>;
  using Ready = std::function<void(const Copy& copy)>;
  // Set by the script thread once nobody waits for the load.
  using GivenUp = std::shared_ptr<const std::atomic<bool>>;

  explicit JMMusicLoader(Answers answers);
  // Joins the worker; what it had not done yet is dropped.
  ~JMMusicLoader();
  JMMusicLoader(const JMMusicLoader&) = delete;
  JMMusicLoader& operator=(const JMMusicLoader&) = delete;

  // Writes the bytes read to path; ready hears how it went, unless the load
  // was given up first.
  void prepare(std::string path, ReadBytes read, GivenUp givenUp, Ready ready);

private:
  // Thread: the worker (or the caller without one).
  static Copy make(const std::string& path, const ReadBytes& read);

  Answers m_answers;
  std::unique_ptr<JMWorkerThread> m_thread;
};

} // namespace zelo
