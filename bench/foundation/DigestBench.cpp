// MD5 and Base64 of large blocks against OpenSSL's, the library a native
// engine would otherwise call.
#include "JMBase64.h"
#include "JMMd5.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int64_t kSmall = 64 << 10;
constexpr int64_t kLarge = 64 << 20;

std::vector<unsigned char> sampleBytes(size_t size) {
  std::vector<unsigned char> bytes(size);
  uint32_t x = 2463534242u;
  for (unsigned char& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<unsigned char>(x);
  }
  return bytes;
}

void setBytes(benchmark::State& state) { state.SetBytesProcessed(state.iterations() * state.range(0)); }

void BM_Md5(benchmark::State& state) {
  auto bytes = sampleBytes(static_cast<size_t>(state.range(0)));
  unsigned char digest[16];
  for (auto _ : state) {
    zelo::md5Digest(digest, bytes.data(), bytes.size());
    benchmark::DoNotOptimize(digest);
  }
  setBytes(state);
}

void BM_OpenSslMd5(benchmark::State& state) {
  auto bytes = sampleBytes(static_cast<size_t>(state.range(0)));
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  for (auto _ : state) {
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    benchmark::DoNotOptimize(digest);
  }
  setBytes(state);
}

void BM_Base64Encode(benchmark::State& state) {
  auto bytes = sampleBytes(static_cast<size_t>(state.range(0)));
  std::vector<char> text(zelo::base64EncodedSize(bytes.size()));
  for (auto _ : state) benchmark::DoNotOptimize(zelo::base64Encode(text.data(), bytes.data(), bytes.size()));
  setBytes(state);
}

void BM_OpenSslBase64Encode(benchmark::State& state) {
  auto bytes = sampleBytes(static_cast<size_t>(state.range(0)));
  std::vector<unsigned char> text(zelo::base64EncodedSize(bytes.size()));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        EVP_EncodeBlock(text.data(), bytes.data(), static_cast<int>(bytes.size())));
  }
  setBytes(state);
}

std::string encodedSample(size_t size) {
  auto bytes = sampleBytes(size);
  std::string text(zelo::base64EncodedSize(size), '\0');
  text.resize(zelo::base64Encode(text.data(), bytes.data(), bytes.size()));
  return text;
}

void BM_Base64Decode(benchmark::State& state) {
  std::string text = encodedSample(static_cast<size_t>(state.range(0)));
  auto decode = [&] {
    size_t length = 0;
    auto block = zelo::base64Decode(text.c_str(), text.size(), &length);
    benchmark::DoNotOptimize(block.get());
  };
  decode(); // the first block of this size faults its pages in
  for (auto _ : state) decode();
  setBytes(state);
}

// Given the same work as the engine's decoder: a fresh output block.
void BM_OpenSslBase64Decode(benchmark::State& state) {
  std::string text = encodedSample(static_cast<size_t>(state.range(0)));
  auto decode = [&] {
    std::unique_ptr<unsigned char[]> block(new unsigned char[text.size() + 1]);
    benchmark::DoNotOptimize(EVP_DecodeBlock(block.get(), reinterpret_cast<const unsigned char*>(text.data()),
                                             static_cast<int>(text.size())));
  };
  decode();
  for (auto _ : state) decode();
  setBytes(state);
}

BENCHMARK(BM_Md5)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_OpenSslMd5)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_Base64Encode)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_OpenSslBase64Encode)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_Base64Decode)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_OpenSslBase64Decode)->Arg(kSmall)->Arg(kLarge);

} // namespace
