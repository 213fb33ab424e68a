// Rendering throughput of the generated source, in bytes of string data per second, fed from
// memory so only the conversion itself is measured.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "convert.hpp"
#include "table_builder.hpp"

namespace {

// Counts the bytes it is given and discards them, so no file I/O enters the timing; because no
// write fails, write_source runs through every string.
class NullOutput final : public strtab2c::TextOutput {
 public:
  std::size_t bytes = 0;

 private:
  bool write(const char*, std::size_t size, std::string*) override {
    bytes += size;
    return true;
  }
};

class QuietDiagnostics final : public strtab2c::Diagnostics {
 public:
  void missing_entry(unsigned) override {}
  void unfit_length(unsigned, std::size_t, unsigned) override {}
  // The length is passed to DoNotOptimize, so the per-string work that produces it is not
  // optimised away.
  void text_len(std::size_t length) override { benchmark::DoNotOptimize(length); }
};

std::string make_table(unsigned count, unsigned length) {
  // The fixed seed gives every run the same random bytes, zero bytes included.
  std::mt19937 rng(1);
  std::vector<std::string> strings(count, std::string(length, '\0'));
  for (auto& s : strings)
    for (auto& c : s) c = static_cast<char>(rng());
  return testing_support::table(strings);
}

void BM_WriteSource(benchmark::State& state) {
  const auto count = static_cast<unsigned>(state.range(0));
  const auto length = static_cast<unsigned>(state.range(1));
  const strtab2c::InputBytes file(make_table(count, length));
  std::size_t out_bytes = 0;
  for (auto _ : state) {
    NullOutput sink;
    QuietDiagnostics diag;
    std::string err;
    // The Conversion is built inside the loop, so each iteration times reading the table as well
    // as writing the source.
    const strtab2c::Conversion conversion(file, "BENCH", {});
    benchmark::DoNotOptimize(conversion.write_source(sink, diag, &err));
    out_bytes = sink.bytes;
  }
  // Only string data counts as processed: 256 strings of 16384 bytes make 4 MiB per iteration,
  // with no table header or output bytes included.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * count * length);
  state.counters["out_bytes"] = static_cast<double>(out_bytes);
}

// The three shapes are a few long strings, a middling table, and 65535 very short strings.
BENCHMARK(BM_WriteSource)->Args({256, 16384})->Args({1024, 1024})->Args({65535, 8});

}  // namespace

BENCHMARK_MAIN();
