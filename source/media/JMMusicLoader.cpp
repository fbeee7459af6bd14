/*
 * Turns a track's bytes into a timed file on disk that the host player has been asked about. With
 * a way to answer, the work runs on its own thread and the result is posted back; without one,
 * prepare does it all before returning.
 */
#include "JMMusicLoader.h"

#include "JMFileUtil.h"
#include "JMLog.h"
#include "JMMp3Bridge.h"
#include "JMMp3Length.h"
#include "JMWorkerThread.h"

#include <filesystem>

namespace zelo {

JMMusicLoader::JMMusicLoader(Answers answers) : m_answers(std::move(answers)) {
  if (!m_answers) return;
  m_thread = std::make_unique<JMWorkerThread>();
  m_thread->setThreadName("music file");
  m_thread->start();
}

JMMusicLoader::~JMMusicLoader() = default;

void JMMusicLoader::prepare(std::string path, ReadBytes read, GivenUp givenUp, Ready ready) {
  if (!m_thread) {
    ready(make(path, read));
    return;
  }
  m_thread->post([this, path = std::move(path), read = std::move(read), givenUp, ready = std::move(ready)] {
    // Checked here to spare the read and write, and again in the answer, since the caller may give
    // up while the file is being made.
    if (givenUp && *givenUp) return;
    auto copy = std::make_shared<Copy>(make(path, read));
    m_answers([givenUp, ready, copy] {
      if (!givenUp || !*givenUp) ready(*copy);
    });
  });
}

// A file that decodes to no sound is refused here, never played silent.
JMMusicLoader::Copy JMMusicLoader::make(const std::string& path, const ReadBytes& read) {
  Copy copy;
  int32_t length = 0;
  std::shared_ptr<const unsigned char[]> bytes = read(length);
  if (!bytes || length <= 0) {
    copy.outcome = Outcome::kNoBytes;
    return copy;
  }
  // NaN does not refuse the file; the length is just unknown.
  copy.seconds = mp3Seconds(bytes.get(), static_cast<size_t>(length));
  std::error_code error;
  // The error is not looked at: a missing directory shows up as a failed write.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  if (!writeFileFromData(path.c_str(), bytes.get(), static_cast<size_t>(length))) {
    JM_LOG_ERROR("JMMusicLoader::make cannot write the music to %s", path.c_str());
    copy.outcome = Outcome::kNotWritten;
    return copy;
  }
  copy.path = path;
  // Asked only after the write, because the player opens the file by its path.
  if (!musicDecodes(path.c_str())) copy.outcome = Outcome::kNoSound;
  return copy;
}

} // namespace zelo
