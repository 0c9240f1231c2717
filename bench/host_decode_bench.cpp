// The stand-in host's ISO-2022-JP decoding of a whole message, which every
// send through the host pays before the plug-in sees the source: the table
// path beside the converter alone.
#include <benchmark/benchmark.h>

#include <string>

#include "../host/Iso2022Jp.h"
#include "../host/Platform.h"
#include "workloads.h"

namespace {

pwbench::Shape ShapeAt(int64_t i) {
  switch (i) {
    case 0: return pwbench::W2();
    case 1: return pwbench::W3();
    default: return pwbench::W3b();
  }
}

void BM_HostDecodeIso2022Jp(benchmark::State& state) {
  const pwbench::Shape shape = ShapeAt(state.range(0));
  const std::string source = pwbench::Make(shape).sourceIso2022Jp;
  for (auto _ : state) benchmark::DoNotOptimize(pwhost::Iso2022JpToShiftJis(source).size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
  state.SetLabel(shape.name);
}
BENCHMARK(BM_HostDecodeIso2022Jp)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
