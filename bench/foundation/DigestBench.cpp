// MD5 and Base64 of large blocks against OpenSSL's, the library a native
// engine would otherwise call. Each case fails unless its last output is
// the expected digest, text or bytes.
#include "BenchWorkCheck.h"
#include "JMBase64.h"
#include "JMMd5.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Block sizes in bytes, 65536 and 67108864, handed to the cases below as range(0). Both, and the
// 89478488 characters of Base64 the larger one makes, fit the int that OpenSSL's block calls take
// as a length.
constexpr int64_t kSmall = 64 << 10;
constexpr int64_t kLarge = 64 << 20;

std::vector<unsigned char> sampleBytes(size_t size) {
  std::vector<unsigned char> bytes(size);
  // A xorshift generator with a fixed seed: the same size gives the same bytes on every call,
  // which lets checkDecoded rebuild the sample instead of being handed it. The seed must not be
  // zero, since shifts and xors would keep the state at zero and fill the block with zeros.
  uint32_t x = 2463534242u;
  for (unsigned char& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<unsigned char>(x);
  }
  return bytes;
}

// Throughput counts range(0) for the decoders too, where it is the size of the decoded bytes and
// not of the longer text they read.
void setBytes(benchmark::State& state) { state.SetBytesProcessed(state.iterations() * state.range(0)); }

// The digest and the text every case must reach, made once with OpenSSL
// outside the timed loops.
std::vector<unsigned char> expectedMd5(const std::vector<unsigned char>& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // The call stores the digest's real length, 16 for MD5, and the vector returned below drops the
  // rest of the buffer.
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
  return {digest, digest + length};
}

std::string expectedBase64(const std::vector<unsigned char>& bytes) {
  std::string text(zelo::base64EncodedSize(bytes.size()), '\0');
  // EVP_EncodeBlock returns the character count without the NUL it also writes, so after the
  // resize text.size() is the exact Base64 length. 65536 bytes make 21846 groups of four, 87384
  // characters.
  text.resize(static_cast<size_t>(
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(), static_cast<int>(bytes.size()))));
  return text;
}

void BM_Md5(benchmark::State& state) {
  auto bytes = sampleBytes(static_cast<size_t>(state.range(0)));
  unsigned char digest[16] = {};
  for (auto _ : state) {
    zelo::md5Digest(digest, bytes.data(), bytes.size());
    benchmark::DoNotOptimize(digest);
  }
  setBytes(state);
  auto expected = expectedMd5(bytes);
  zelo::bench::checkBenchOutput(state, "digest", digest, sizeof digest, expected.data(), expected.size());
}

void BM_OpenSslMd5(benchmark::State& state) {
  auto bytes = sampleBytes(static_cast<size_t>(state.range(0)));
  unsigned char digest[EVP_MAX_MD_SIZE] = {};
  unsigned int length = 0;
  for (auto _ : state) {
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    benchmark::DoNotOptimize(digest);
  }
  setBytes(state);
  auto expected = expectedMd5(bytes);
  zelo::bench::checkBenchOutput(state, "digest", digest, length, expected.data(), expected.size());
}

void BM_Base64Encode(benchmark::State& state) {
  auto bytes = sampleBytes(static_cast<size_t>(state.range(0)));
  // Allocated once and reused by each iteration, so the encoders are timed without an allocation;
  // the decoders get a new block each time.
  std::vector<char> text(zelo::base64EncodedSize(bytes.size()));
  size_t length = 0;
  for (auto _ : state) {
    length = zelo::base64Encode(text.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(length);
  }
  setBytes(state);
  std::string expected = expectedBase64(bytes);
  zelo::bench::checkBenchOutput(state, "text", text.data(), length, expected.data(), expected.size());
}

void BM_OpenSslBase64Encode(benchmark::State& state) {
  auto bytes = sampleBytes(static_cast<size_t>(state.range(0)));
  std::vector<unsigned char> text(zelo::base64EncodedSize(bytes.size()));
  int length = 0;
  for (auto _ : state) {
    length = EVP_EncodeBlock(text.data(), bytes.data(), static_cast<int>(bytes.size()));
    benchmark::DoNotOptimize(length);
  }
  setBytes(state);
  std::string expected = expectedBase64(bytes);
  zelo::bench::checkBenchOutput(state, "text", text.data(), static_cast<size_t>(length), expected.data(),
                                expected.size());
}

// The decoders' output against the sample the text was made from.
void checkDecoded(benchmark::State& state, const unsigned char* block, size_t length) {
  auto bytes = sampleBytes(static_cast<size_t>(state.range(0)));
  // A null block goes in with length 0, so whatever length holds is not used to read through it.
  zelo::bench::checkBenchOutput(state, "decoded bytes", block, block ? length : 0, bytes.data(), bytes.size());
}

void BM_Base64Decode(benchmark::State& state) {
  std::string text = expectedBase64(sampleBytes(static_cast<size_t>(state.range(0))));
  std::unique_ptr<unsigned char[]> block;
  size_t length = 0;
  auto decode = [&] {
    // Frees the old block before the next is allocated. Assignment alone would hold both at once,
    // and the allocator could not hand the same memory back.
    block.reset();
    block = zelo::base64Decode(text.c_str(), text.size(), &length);
    benchmark::DoNotOptimize(block.get());
  };
  decode(); // the first block of this size faults its pages in
  // Keeps the free of the warm-up block out of the timed loop.
  block.reset();
  for (auto _ : state) decode();
  setBytes(state);
  checkDecoded(state, block.get(), length);
}

// Given the same work as the engine's decoder: a fresh output block. OpenSSL
// counts the padding's zero bytes in the length it answers.
void BM_OpenSslBase64Decode(benchmark::State& state) {
  std::string text = expectedBase64(sampleBytes(static_cast<size_t>(state.range(0))));
  // Counts the trailing '=' signs. For 65536 bytes the last other character is at index 87381, so
  // 87384 - 87381 - 1 = 2.
  size_t padding = text.size() - text.find_last_not_of('=') - 1;
  std::unique_ptr<unsigned char[]> block;
  int length = 0;
  auto decode = [&] {
    block.reset();
    // Plain new[] leaves the bytes unset, where std::make_unique would add a zeroing pass to the
    // timed work.
    block.reset(new unsigned char[text.size() + 1]);
    length = EVP_DecodeBlock(block.get(), reinterpret_cast<const unsigned char*>(text.data()),
                             static_cast<int>(text.size()));
    benchmark::DoNotOptimize(length);
  };
  decode();
  block.reset();
  for (auto _ : state) decode();
  setBytes(state);
  // For 87384 characters OpenSSL answers 65538, and taking off the padding of 2 gives the sample's
  // 65536. A failed decode answers -1 and is checked as length 0.
  checkDecoded(state, block.get(), length > 0 ? static_cast<size_t>(length) - padding : 0);
}

BENCHMARK(BM_Md5)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_OpenSslMd5)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_Base64Encode)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_OpenSslBase64Encode)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_Base64Decode)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_OpenSslBase64Decode)->Arg(kSmall)->Arg(kLarge);

} // namespace
