/*
 * Runs a Python server script as a child process and turns the ports it prints into URLs. The
 * constructor makes a temporary root, spawns the child and blocks until one line with four ports
 * arrives; callers then place files with writeFile and address them through url. The parent keeps
 * the write end of the child's input open, so the child sees end of file when this object or the
 * whole process goes. The destructor stops and reaps the child before it deletes the root.
 */
#include "LoopbackHttpServer.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace zelo::test {

namespace fs = std::filesystem;

namespace {

// From the source tree: __FILE__ may be relative to the build folder (the
// shared compiler cache rewrites paths), and tests run in folders of their own.
std::string serverScript() {
  return std::string(MORIX_SOURCE_DIR) + "/tests/support/servers/http_test_server.py";
}

// Every server of this user started on the same day shares one set of
// certificates (valid two days), made by the first: making them took six
// openssl runs a server. Another user's folder of that name is not trusted.
std::string sharedCertDir(const std::string& ownFallback) {
  // Whole days since the epoch, so the folder name changes at midnight UTC: second 172799 is day
  // 1, second 172800 is day 2.
  long day = static_cast<long>(std::time(nullptr) / 86400);
  fs::path dir = fs::temp_directory_path() /
                 ("morix-test-certs-" + std::to_string(getuid()) + "-" + std::to_string(day));
  struct stat info {};
  // lstat does not follow links, so a symbolic link of that name counts as no directory and leads
  // to the fallback. A missing path makes lstat fail and is accepted.
  if (lstat(dir.c_str(), &info) == 0 && (!S_ISDIR(info.st_mode) || info.st_uid != getuid()))
    return ownFallback;
  return dir.string();
}

std::string makeTempRoot() {
  std::string pattern = (fs::temp_directory_path() / "morix-http-XXXXXX").string();
  // mkdtemp writes the chosen name over the X characters, so it needs a writable, null-terminated
  // buffer.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const char* made = mkdtemp(buffer.data());
  return made ? std::string(made) : std::string();
}

// Reads one line from the server's standard output: the ports.
std::string readLine(int fd) {
  // Reading byte by byte takes nothing past the newline. End of file also ends the loop, so a
  // child that dies early gives a short or empty line.
  std::string line;
  char c = 0;
  while (read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
  return line;
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(int delayMs) {
  m_root = makeTempRoot();
  if (m_root.empty()) return;
  m_wwwDir = m_root + "/www";
  m_certDir = sharedCertDir(m_root + "/certs");
  m_scratchDir = m_root + "/scratch";
  for (const auto& dir : {m_wwwDir, m_scratchDir}) fs::create_directories(dir);

  int toChild[2];
  int fromChild[2];
  if (pipe(toChild) != 0) return;
  if (pipe(fromChild) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child performs these actions in the order they are added. It has to close toChild[1], or
  // its own copy would keep its input from ever ending.
  posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
  posix_spawn_file_actions_addclose(&actions, toChild[1]);
  posix_spawn_file_actions_addclose(&actions, fromChild[0]);
  std::string script = serverScript();
  std::vector<std::string> args = {"/usr/bin/python3", script, "--root", m_wwwDir, "--certs", m_certDir,
                                   "--delay-ms", std::to_string(delayMs)};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // After a failed spawn the pid is unspecified; -1 keeps the destructor from signalling some
  // other process.
  if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(toChild[0]);
  // Must come before readLine: with this copy of the write end open, a child that exits without
  // printing would leave the read waiting forever.
  close(fromChild[1]);
  m_stdinFd = toChild[1];
  std::string line = readLine(fromChild[0]);
  close(fromChild[0]);
  // sscanf stops at the first mismatch and leaves the remaining ports at 0; an empty line leaves
  // all four at 0, and running() is then false.
  std::sscanf(line.c_str(), "ports http=%d https=%d wronghost=%d selfsigned=%d", &m_httpPort, &m_httpsPort,
              &m_wrongHostPort, &m_selfSignedPort);
}

LoopbackHttpServer::~LoopbackHttpServer() {
  if (m_stdinFd >= 0) close(m_stdinFd);
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    int status = 0;
    // Reaps the child, so that it no longer uses the folder when that is removed.
    waitpid(m_pid, &status, 0);
  }
  std::error_code ignored;
  if (!m_root.empty()) fs::remove_all(m_root, ignored);
}

int LoopbackHttpServer::port(Tls tls) const {
  switch (tls) {
  case Tls::None: return m_httpPort;
  case Tls::Good: return m_httpsPort;
  case Tls::WrongHost: return m_wrongHostPort;
  case Tls::SelfSigned: return m_selfSignedPort;
  }
  return 0;
}

std::string LoopbackHttpServer::url(const std::string& path, Tls tls) const {
  std::string scheme = tls == Tls::None ? "http" : "https";
  return scheme + "://127.0.0.1:" + std::to_string(port(tls)) + path;
}

void LoopbackHttpServer::writeFile(const std::string& relPath, const std::string& bytes) const {
  // relPath must be relative: joining an absolute path would discard m_wwwDir.
  fs::path full = fs::path(m_wwwDir) / relPath;
  fs::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string LoopbackHttpServer::md5OfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  EVP_DigestInit_ex(context, EVP_md5(), nullptr);
  std::vector<char> block(1 << 16);
  // The last, short read sets the fail state but gcount still tells its size: 70000 bytes are
  // hashed as 65536 and then 4464.
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    EVP_DigestUpdate(context, block.data(), static_cast<size_t>(in.gcount()));
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context, digest, &length);
  EVP_MD_CTX_free(context);
  std::string hex;
  char pair[3];
  for (unsigned int i = 0; i < length; ++i) {
    // Two digits keep the leading zero, so byte 10 becomes "0a" and the 16 bytes of an MD5 give 32
    // characters.
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    hex += pair;
  }
  return hex;
}

} // namespace zelo::test
