#include <benchmark/benchmark.h>

#include "platform/ole.h"

int main(int argc, char** argv) {
  // On Windows the settings are read through COM.
  const pw::OleThread ole;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
