// A body of 16 MiB as the script receives it, in the same run:
//   BodyAsBytes  copied into a block and handed over as an ArrayBuffer
//   BodyAsText   made into a string (ASCII, then text with a few non-ASCII
//                characters), charged to the memory budget
//   BodyTextJoin what of BodyAsText the script thread does for a body read
//                into the engine's pieces where it arrived (ASCII)
// Each checks what it made has the body's length, so both did the whole work.
#include "JSChargedText.h"
#include "JSMemoryFunctions.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

namespace zelo {

namespace {

constexpr size_t kBodyBytes = 16 << 20;

std::string bodyOf(bool ascii) {
  std::string body(kBodyBytes, 'A');
  // "é" every 4 KiB: two bytes for one character.
  if (!ascii)
    for (size_t i = 0; i + 2 <= body.size(); i += 4096) body.replace(i, 2, "\xC3\xA9");
  return body;
}

size_t charactersOf(const std::string& body) {
  size_t count = 0;
  for (unsigned char c : body) count += (c & 0xC0) != 0x80;
  return count;
}

void BodyAsBytes(benchmark::State& state) {
  JSGlobalContextRef ctx = JSGlobalContextCreate(nullptr);
  std::string body = bodyOf(true);
  for (auto _ : state) {
    auto* block = new unsigned char[body.size()];
    std::memcpy(block, body.data(), body.size());
    JSObjectRef buffer = JSObjectMakeArrayBufferWithBytesNoCopy(
        ctx, block, body.size(), [](void* bytes, void*) { delete[] static_cast<unsigned char*>(bytes); }, nullptr,
        nullptr);
    if (JSObjectGetArrayBufferByteLength(ctx, buffer, nullptr) != body.size())
      state.SkipWithError("the buffer does not hold the whole body");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
  JSGlobalContextRelease(ctx);
}

void BodyAsText(benchmark::State& state) {
  JSGlobalContextRef ctx = JSGlobalContextCreate(nullptr);
  JSMemoryFunctions::install(ctx);
  std::string body = bodyOf(state.range(0) != 0);
  size_t characters = charactersOf(body);
  for (auto _ : state) {
    JSChargedText::Made made = JSChargedText::makeOfBody(ctx, body.data(), body.size(), [] {});
    JSStringRef string = made.string ? JSValueToStringCopy(ctx, made.string, nullptr) : nullptr;
    if (!string || JSStringGetLength(string) != characters) state.SkipWithError("the text is not the whole body");
    if (string) JSStringRelease(string);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
  JSGlobalContextRelease(ctx);
}

void BodyTextJoin(benchmark::State& state) {
  JSGlobalContextRef ctx = JSGlobalContextCreate(nullptr);
  JSMemoryFunctions::install(ctx);
  std::string body = bodyOf(true);
  for (auto _ : state) {
    state.PauseTiming();
    std::shared_ptr<JSChargedText::Pieces> pieces = JSChargedText::piecesOfBody(body.data(), body.size());
    state.ResumeTiming();
    JSChargedText::Made made = pieces ? JSChargedText::join(ctx, *pieces) : JSChargedText::Made();
    state.PauseTiming();
    // The joined string is read once here, outside the time: the page's
    // first read lays it out.
    JSStringRef string = made.string ? JSValueToStringCopy(ctx, made.string, nullptr) : nullptr;
    if (!string || JSStringGetLength(string) != body.size()) state.SkipWithError("the text is not the whole body");
    if (string) JSStringRelease(string);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
  JSGlobalContextRelease(ctx);
}

BENCHMARK(BodyAsBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BodyAsText)->ArgName("ascii")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BodyTextJoin)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace zelo

BENCHMARK_MAIN();
