#include <benchmark/benchmark.h>

#ifdef _WIN32
#include <windows.h>
#include <objbase.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  // The mail client sets up COM on the thread that sends; the settings are
  // read through it.
  OleInitialize(nullptr);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
#ifdef _WIN32
  OleUninitialize();
#endif
  return 0;
}
