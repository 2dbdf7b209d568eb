// Throughput of formatted writes of "(10(E12.5,1X))" and "(20(I5,1X))"
// records, of list-directed reads of the same files, one statement per
// record, and of the card reader's reads (a record read, stepped back over
// and read again), side by side with the same loops compiled by gfortran
// where it is present; prints the ratio ours/gfortran at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "runtime/fio/fio.h"

#ifdef GRUV_BENCH_GFORTRAN
extern "C" {
// The path goes over with its length because a Fortran character argument carries no terminating
// null. The last argument counts values in the first four routines and cards in the last two.
void gf_write_e(const char* name, int nlen, const float* v, int n);
void gf_write_i(const char* name, int nlen, const int* v, int n);
void gf_read_e(const char* name, int nlen, float* v, int n);
void gf_read_i(const char* name, int nlen, int* v, int n);
void gf_read_cards(const char* name, int nlen, int n);
void gf_read_lines(const char* name, int nlen, int n);
}
#endif

namespace {

// Must stay a multiple of both 10 and 20: the loops step by a whole record and hand over a full
// record's worth of elements, so a remainder would run past the end of the vectors. As it is, the
// reals fill 100,000 records and the integers 50,000.
constexpr int kValues = 1000000;

const std::string& folder() {
  static const std::string dir = [] {
    // mkdtemp overwrites the X's in place, so this has to be a writable array and not a pointer to
    // a literal.
    char tmpl[] = "/tmp/fio_bench_XXXXXX";
    const char* d = ::mkdtemp(tmpl);
    return std::string(d ? d : "/tmp");
  }();
  return dir;
}
std::string path(const char* name) { return folder() + "/" + name; }

// Built once from a fixed seed and shared by the writers, the read-file setup and the third real
// of the cards, so both sides format the same numbers.
const std::vector<float>& reals() {
  static const std::vector<float> v = [] {
    std::mt19937 g(7);
    std::uniform_real_distribution<float> m(-1.0f, 1.0f);
    // The decimal exponent is drawn apart from the mantissa so the E fields cover widely different
    // magnitudes: 0.5 with exponent -3 gives 0.0005, written as 0.50000E-03.
    std::uniform_int_distribution<int> e(-12, 12);
    std::vector<float> out(kValues);
    for (float& x : out) x = m(g) * std::pow(10.0f, static_cast<float>(e(g)));
    return out;
  }();
  return v;
}
const std::vector<int>& ints() {
  static const std::vector<int> v = [] {
    std::mt19937 g(8);
    // The bounds are the widest values that fit I5, since -9999 and 99999 both take five
    // characters. A wider range would overflow the field and break the comparison in BM_ReadI.
    std::uniform_int_distribution<int> d(-9999, 99999);
    std::vector<int> out(kValues);
    for (int& x : out) x = d(g);
    return out;
  }();
  return v;
}

void write_e(const std::string& p) {
  const auto& v = reals();
  fio::open(41, p, fio::Status::Replace);
  for (int k = 0; k < kValues; k += 10) fio::fwrite(41, "(10(E12.5,1X))", fio::arr(v.data() + k, 10));
  fio::close(41);
}
void write_i(const std::string& p) {
  const auto& v = ints();
  fio::open(41, p, fio::Status::Replace);
  for (int k = 0; k < kValues; k += 20) fio::fwrite(41, "(20(I5,1X))", fio::arr(v.data() + k, 20));
  fio::close(41);
}

void BM_WriteE(benchmark::State& st) {
  const std::string p = path("e_ours.txt");
  for (auto _ : st) write_e(p);
  st.SetItemsProcessed(st.iterations() * kValues);
}
void BM_WriteI(benchmark::State& st) {
  const std::string p = path("i_ours.txt");
  for (auto _ : st) write_i(p);
  st.SetItemsProcessed(st.iterations() * kValues);
}
// The file is written before the timed loop, so only open, read and close count. The values are
// not compared with reals(), as E12.5 keeps just five significant digits.
void BM_ReadE(benchmark::State& st) {
  const std::string p = path("e_read.txt");
  write_e(p);
  std::vector<float> v(kValues);
  for (auto _ : st) {
    fio::open(41, p, fio::Status::Old);
    // Ten values per statement match the ten on a record. A list-directed read starts on a new
    // record each time, so asking for fewer would skip the rest of the line.
    for (int k = 0; k < kValues; k += 10) fio::lread(41, fio::arr(v.data() + k, 10));
    fio::close(41);
    benchmark::DoNotOptimize(v.data());
  }
  st.SetItemsProcessed(st.iterations() * kValues);
}
void BM_ReadI(benchmark::State& st) {
  const std::string p = path("i_read.txt");
  write_i(p);
  std::vector<int> v(kValues);
  for (auto _ : st) {
    fio::open(41, p, fio::Status::Old);
    for (int k = 0; k < kValues; k += 20) fio::lread(41, fio::arr(v.data() + k, 20));
    fio::close(41);
    benchmark::DoNotOptimize(v.data());
  }
  // Integers survive the round trip through I5 exactly, so equality is a fair test. It sees the
  // values of the last iteration, and a failed run is left out of the ratio table.
  if (v != ints()) st.SkipWithError("values read back differ");
  st.SetItemsProcessed(st.iterations() * kValues);
}

// The input checkers' card reading on a file of node cards (13 integers
// and 3 reals a record): each record read as "(132A1)", stepped back over
// and read again list-directed; and the same file read record by record as
// "(A)". Both go through the unit's read buffer.
constexpr int kCards = 200000;

// Written on the first call and then only read. The card benchmarks fetch the path before their
// loops, which keeps the writing out of the timings.
const std::string& card_file() {
  static const std::string p = [] {
    const std::string name = path("cards.txt");
    const auto& r = reals();
    fio::open(41, name, fio::Status::Replace);
    int codes[12];
    for (int k = 0; k < kCards; ++k) {
      for (int j = 0; j < 12; ++j) codes[j] = (k + j) % 2;
      // A record takes 6 + 12*2 + 3*13 = 69 columns, within the 132 read back. For k = 100 the
      // card number is 101, the codes alternate 0 and 1, and the first two reals are 3*1.5 = 4.5
      // and 1*0.75 = 0.75.
      fio::fwrite(41, "(I6,12I2,3(1X,F12.4))", k + 1, fio::arr(codes, 12), static_cast<float>(k % 97) * 1.5f,
                  static_cast<float>(k / 97 % 89) * 0.75f, std::fmod(r[k], 1.0f) * 1e3f);
    }
    fio::close(41);
    return name;
  }();
  return p;
}

void BM_ReadCards(benchmark::State& st) {
  const std::string& p = card_file();
  char card[132];
  // Room for the 13 integers and 3 reals of a card, all taken as floats; card numbers up to
  // 200,000 are still exact in a float.
  float v[16];
  for (auto _ : st) {
    fio::open(41, p, fio::Status::Old);
    for (int k = 0; k < kCards; ++k) {
      fio::fread(41, "(132A1)", fio::Chars{card, 1, 132});
      // Without this step back the list-directed read would take the following card, and the loop
      // would run out of records halfway.
      fio::backspace(41);
      fio::lread(41, fio::arr(v, 16));
    }
    fio::close(41);
    benchmark::DoNotOptimize(v);
  }
  st.SetItemsProcessed(st.iterations() * kCards);
}
void BM_ReadLines(benchmark::State& st) {
  const std::string& p = card_file();
  std::string line(132, ' ');
  for (auto _ : st) {
    fio::open(41, p, fio::Status::Old);
    for (int k = 0; k < kCards; ++k) fio::fread(41, "(A)", line);
    fio::close(41);
    benchmark::DoNotOptimize(line.data());
  }
  st.SetItemsProcessed(st.iterations() * kCards);
}

#ifdef GRUV_BENCH_GFORTRAN
// The _gfortran suffix on our benchmark's name is what main uses to pair the two runs, so rename
// both together.
void BM_ReadCards_gfortran(benchmark::State& st) {
  const std::string& p = card_file();
  for (auto _ : st) gf_read_cards(p.c_str(), static_cast<int>(p.size()), kCards);
  st.SetItemsProcessed(st.iterations() * kCards);
}
void BM_ReadLines_gfortran(benchmark::State& st) {
  const std::string& p = card_file();
  for (auto _ : st) gf_read_lines(p.c_str(), static_cast<int>(p.size()), kCards);
  st.SetItemsProcessed(st.iterations() * kCards);
}
void BM_WriteE_gfortran(benchmark::State& st) {
  const std::string p = path("e_gf.txt");
  for (auto _ : st) gf_write_e(p.c_str(), static_cast<int>(p.size()), reals().data(), kValues);
  st.SetItemsProcessed(st.iterations() * kValues);
}
void BM_WriteI_gfortran(benchmark::State& st) {
  const std::string p = path("i_gf.txt");
  for (auto _ : st) gf_write_i(p.c_str(), static_cast<int>(p.size()), ints().data(), kValues);
  st.SetItemsProcessed(st.iterations() * kValues);
}
// Reads a file written by our own write_e, so both readers parse the same text.
void BM_ReadE_gfortran(benchmark::State& st) {
  const std::string p = path("e_read.txt");
  write_e(p);
  std::vector<float> v(kValues);
  for (auto _ : st) gf_read_e(p.c_str(), static_cast<int>(p.size()), v.data(), kValues);
  st.SetItemsProcessed(st.iterations() * kValues);
}
void BM_ReadI_gfortran(benchmark::State& st) {
  const std::string p = path("i_read.txt");
  write_i(p);
  std::vector<int> v(kValues);
  for (auto _ : st) gf_read_i(p.c_str(), static_cast<int>(p.size()), v.data(), kValues);
  st.SetItemsProcessed(st.iterations() * kValues);
}
#endif

// Keeps each run's time per iteration for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Stores the time per iteration in the run's own unit, milliseconds for the benchmarks
  // registered here, which cancels in the ratio. The base call still prints the usual console
  // lines.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (!r.error_occurred) seconds[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

}  // namespace

BENCHMARK(BM_WriteE)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteI)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadE)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadI)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLines)->Unit(benchmark::kMillisecond);
#ifdef GRUV_BENCH_GFORTRAN
BENCHMARK(BM_ReadCards_gfortran)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLines_gfortran)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteE_gfortran)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteI_gfortran)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadE_gfortran)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadI_gfortran)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
#ifdef GRUV_BENCH_GFORTRAN
  std::printf("\nthroughput ours/gfortran (values/s), target >= 2:\n");
  for (const char* b : {"BM_WriteE", "BM_WriteI", "BM_ReadE", "BM_ReadI", "BM_ReadCards", "BM_ReadLines"}) {
    // Both sides handle the same number of items, so gfortran's time over ours is the throughput
    // ratio: 125 ms against 50 ms prints 2.50. A pair with one side filtered out or failed is
    // skipped.
    auto o = rep.seconds.find(b), g = rep.seconds.find(std::string(b) + "_gfortran");
    if (o != rep.seconds.end() && g != rep.seconds.end() && o->second > 0)
      std::printf("  %-12s %6.2f\n", b + 3, g->second / o->second);
  }
#else
  std::printf("\ngfortran not found at configure time: no reference run\n");
#endif
  benchmark::Shutdown();
  std::filesystem::remove_all(folder());
  return 0;
}
