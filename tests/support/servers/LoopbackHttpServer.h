#pragma once
// A loopback HTTP/HTTPS server for tests and benchmarks: the project's Python
// server (http_test_server.py beside this file) run with /usr/bin/python3 in
// a temporary folder of its own. Certificates for a test CA, a 127.0.0.1
// leaf, a wrong-host leaf and a self-signed leaf are made by openssl when the
// first server of the day starts, and shared by the servers after it. The
// server dies with this object, or with the test process
// (it exits when its standard input closes).
#include <string>
#include <sys/types.h>

namespace zelo::test {

class LoopbackHttpServer {
public:
  enum class Tls { None, Good, WrongHost, SelfSigned };

  // delayMs holds back every answer by that long, as a distant server would.
  explicit LoopbackHttpServer(int delayMs = 0);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  bool running() const { return m_pid > 0 && m_httpPort > 0; }
  // "http://127.0.0.1:PORT" + path, or the https listener asked for.
  std::string url(const std::string& path, Tls tls = Tls::None) const;
  int port(Tls tls = Tls::None) const;

  // Static files served under /files/ live here.
  const std::string& wwwDir() const { return m_wwwDir; }
  // A scratch folder removed with the server.
  const std::string& scratchDir() const { return m_scratchDir; }
  // The PEM file of the test CA.
  std::string caFile() const { return m_certDir + "/ca.pem"; }
  // Writes a file below wwwDir(), making its folders.
  void writeFile(const std::string& relPath, const std::string& bytes) const;

  // Lower-case hex MD5 of a file's bytes (empty when it cannot be read);
  // compare with the server's /md5/ routes.
  static std::string md5OfFile(const std::string& path);

private:
  std::string m_root;
  std::string m_wwwDir;
  std::string m_certDir;
  std::string m_scratchDir;
  pid_t m_pid = -1;
  int m_stdinFd = -1;
  int m_httpPort = 0;
  int m_httpsPort = 0;
  int m_wrongHostPort = 0;
  int m_selfSignedPort = 0;
};

} // namespace zelo::test
