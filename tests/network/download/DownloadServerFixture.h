#pragma once
// One loopback server per test, a bundle folder whose "ca/cacert.pem" is the
// server's test CA, and the download settings put back afterwards.
#include "JMDownloadSettings.h"
#include "JMEngineEnv.h"
#include "servers/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zelo::test {

class DownloadServerFixture : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(server.running());
    bundleDir = server.scratchDir() + "/bundle/";
    std::filesystem::create_directories(bundleDir + "ca");
    std::filesystem::copy_file(server.caFile(), bundleDir + "ca/cacert.pem");
    setResourceRootPath(bundleDir);
  }

  void TearDown() override {
    setResourceRootPath("");
    noResponseTimeout = 15000;
    encodeUriEnabled = true;
    defaultOptTimeout = 0;
    defaultConnTimeout = 0;
    setCurlProxySetting("");
  }

  std::string scratch(const std::string& name) const { return server.scratchDir() + "/" + name; }

  static std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static void writeLocal(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  // Bytes 0..size-1 of a known pattern, for files served under /files/.
  static std::string pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + i / 251) & 0xFF);
    return bytes;
  }

  LoopbackHttpServer server;
  std::string bundleDir;
};

} // namespace zelo::test
