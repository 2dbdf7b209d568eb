// Hostile input: random and mutated records through the I/O runtime (in
// process) and mutated card decks through the card routines and the 3D
// checker (as processes). Nothing may crash, hang or touch memory out of
// bounds; a read ends with its values or a read error, a program ends
// normally with status 0 or through an error end with status 1.
//
// Every generator is seeded, so a failure names a case that can be rerun.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <random>
#include <sstream>

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

#ifdef GRUV_CHECKED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// A seeded generator with the few draws the cases need.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : g_(seed) {}
  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(g_() % n); }
  bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }
  template <class T, std::size_t N>
  const T& pick(const T (&a)[N]) { return a[below(N)]; }
  std::uint64_t bits() { return g_(); }

 private:
  std::mt19937_64 g_;
};

std::string digits(Rng& r, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('0' + r.below(10)));
  return s;
}

// Tokens a user (or a damaged file) may put on a card: plain numbers, numbers
// near and past the limits of their type, the list-directed forms, junk.
std::string random_token(Rng& r) {
  static const char* const odd[] = {
      "NaN", "Inf", "-Infinity", "nan(0x1)", "1e", "e5", ".", "-", "+", ".e1", "1.2.3", "3*", "2*4.5",
      "0*1", "99999999999999999999*1", "*", "/", "'abc'", "\"q\"", "''", "'open", "T", ".FALSE.", "1+5",
      "1.5-3", "0x1p3", "1E99999", "-1E-99999", "1D400", "2147483648", "-2147483649",
      "92233720368547758085", "1.0E+30", "99990", "99991", "-0", "1d-45", "4*", ",,"};
  std::string t;
  switch (r.below(8)) {
    case 0:
      if (r.chance(40)) t.push_back(r.chance(50) ? '-' : '+');
      t += digits(r, 1 + r.below(24));
      break;
    case 1:
      if (r.chance(40)) t.push_back('-');
      t += digits(r, r.below(12)) + "." + digits(r, r.below(12));
      if (r.chance(50)) {
        t.push_back("eEdD"[r.below(4)]);
        if (r.chance(50)) t.push_back(r.chance(50) ? '-' : '+');
        t += digits(r, 1 + r.below(4));
      }
      break;
    case 2:
    case 3: t = r.pick(odd); break;
    case 4:  // raw bytes, any but the line end
      for (std::size_t n = 1 + r.below(6); n > 0; --n) {
        char c = static_cast<char>(1 + r.below(255));
        t.push_back(c == '\n' ? '\0' : c);
      }
      break;
    default: t = std::to_string(static_cast<int>(r.below(2000)) - 1000); break;
  }
  return t;
}

std::string random_record(Rng& r) {
  static const char* const seps[] = {" ", " ", ",", " , ", "\t", "   ", ",,", ", "};
  std::string rec;
  if (r.chance(20)) rec.append(r.below(140), ' ');
  for (std::size_t n = r.below(12); n > 0; --n) {
    rec += random_token(r);
    rec += r.pick(seps);
  }
  if (r.chance(10)) rec.append(100 + r.below(200), r.chance(50) ? ' ' : '7');  // past column 132
  if (r.chance(15)) rec.push_back('\r');
  return rec;
}

std::string random_file(Rng& r, std::size_t records) {
  std::string text;
  for (std::size_t i = 0; i < records; ++i) text += random_record(r) + "\n";
  if (r.chance(20) && !text.empty()) text.pop_back();  // last record without its line end
  return text;
}

// The record as the runtime hands it on: without one CR before the line end.
std::string without_cr(std::string rec) {
  if (!rec.empty() && rec.back() == '\r') rec.pop_back();
  return rec;
}

std::string padded(const std::string& s, std::size_t n) {
  std::string out = s.substr(0, std::min(n, s.size()));
  out.resize(n, ' ');
  return out;
}

// A file name of its own for case n.
std::string numbered(const char* stem, int n) {
  std::string name(stem);
  name.append(std::to_string(n)).append(".TXT");
  return name;
}

// Runs a read; true when it ended with a value, false on the read errors a
// caller may handle (END= and ERR=). Anything else fails the test.
template <class F>
bool read_ok(F&& f, const std::string& what) {
  try {
    f();
    return true;
  } catch (const fio::EndOfFile&) {
  } catch (const fio::DataError&) {
  } catch (const std::exception& e) {
    ADD_FAILURE() << what << ": unexpected " << e.what();
  }
  return false;
}

std::string shown(const std::string& s) {
  std::ostringstream o;
  for (unsigned char c : s) {
    if (c >= 32 && c < 127) o << c;
    else o << "\\x" << std::hex << static_cast<int>(c) << std::dec;
  }
  return o.str();
}

// ------------------------------------------------------------ the runtime

class FioRobustness : public JobTest {
 protected:
  void TearDown() override {
    fio::close_all();
    JobTest::TearDown();
  }
};

// Random records read list-directed into every kind of item, from a file
// (records run on into the next one) and from an internal record.
TEST_F(FioRobustness, ListDirectedReadsOfRandomRecordsGiveValuesOrReadErrors) {
  Rng r(11);
  for (int iter = 0; iter < 1500; ++iter) {
    const std::string text = random_file(r, 1 + r.below(3));
    // A new file each time: truncating one is slow on some file systems.
    const std::string name = numbered("L", iter);
    write_job(name, text);
    const std::string what = "case " + std::to_string(iter) + " '" + shown(text) + "'";
    fio::open(10, name, fio::Status::Old);
    for (int stmt = 0; stmt < 6; ++stmt) {
      std::int32_t i4 = 0;
      std::int64_t i8 = 0;
      float f[5] = {};
      double d = 0;
      std::string fixed(8, ' '), whole;
      char chars[3 * 4];
      bool more = true;
      switch ((iter + stmt) % 6) {
        case 0: more = read_ok([&] { fio::lread(10, i4); }, what); break;
        case 1: more = read_ok([&] { fio::lread(10, fio::arr(f, 5)); }, what); break;
        case 2: more = read_ok([&] { fio::lread(10, d, i8, fixed); }, what); break;
        case 3: more = read_ok([&] { fio::lread(10, whole); }, what); break;
        case 4: more = read_ok([&] { fio::lread(10, fio::Chars{chars, 4, 3}, i4); }, what); break;
        default: more = read_ok([&] { fio::lread(10); }, what); break;
      }
      EXPECT_EQ(fixed.size(), 8u) << what;  // CHARACTER*8 keeps its length
      if (!more) break;
    }
    fio::close(10);

    const std::string rec = text.substr(0, text.find('\n'));
    float f[3] = {};
    std::int32_t i4 = 0;
    double d = 0;
    std::string s;
    read_ok([&] { fio::liread(rec, fio::arr(f, 3)); }, what);
    read_ok([&] { fio::liread(rec, i4, d, s); }, what);
  }
}

// Well-formed numbers read back exactly; an integer that does not fit its
// item is a read error, never another number.
TEST_F(FioRobustness, PlainNumbersReadBackExactlyOrAsAReadError) {
  static const char* const seps[] = {" ", ",", " , ", "\t", "  "};
  Rng r(12);
  for (int iter = 0; iter < 3000; ++iter) {
    const std::size_t n = 1 + r.below(6);
    std::string rec;
    std::vector<std::string> ints, reals;
    for (std::size_t k = 0; k < n; ++k) {
      std::string t = r.chance(30) ? "-" : "";
      t += digits(r, 1 + r.below(22));
      ints.push_back(t);
    }
    for (std::size_t k = 0; k < n; ++k) {
      std::string t = r.chance(30) ? "-" : "";
      t += digits(r, 1 + r.below(8));
      if (r.chance(60)) t += "." + digits(r, r.below(8));
      if (r.chance(50)) t += std::string(1, "EeDd"[r.below(4)]) + std::to_string(static_cast<int>(r.below(50)) - 25);
      reals.push_back(t);
    }
    auto joined = [&](const std::vector<std::string>& toks) {
      std::string s;
      for (const std::string& t : toks) s += t + r.pick(seps);
      return s;
    };

    const std::string irec = joined(ints);
    std::vector<std::int32_t> got4(n, 7);
    std::vector<std::int64_t> got8(n, 7);
    bool fit4 = true, fit8 = true;
    std::vector<long double> want;
    for (const std::string& t : ints) {
      const long double v = std::strtold(t.c_str(), nullptr);
      want.push_back(v);
      fit4 = fit4 && v >= INT32_MIN && v <= INT32_MAX;
      fit8 = fit8 && v >= static_cast<long double>(INT64_MIN) && v <= static_cast<long double>(INT64_MAX);
    }
    const bool ok4 = read_ok([&] { fio::liread(irec, std::span<std::int32_t>(got4)); }, irec);
    const bool ok8 = read_ok([&] { fio::liread(irec, std::span<std::int64_t>(got8)); }, irec);
    EXPECT_EQ(ok4, fit4) << "'" << irec << "' into 32-bit integers";
    EXPECT_EQ(ok8, fit8) << "'" << irec << "' into 64-bit integers";
    for (std::size_t k = 0; k < n; ++k) {
      if (ok4) {
        EXPECT_EQ(got4[k], static_cast<std::int32_t>(want[k])) << irec;
      }
      if (ok8) {
        EXPECT_EQ(got8[k], std::strtoll(ints[k].c_str(), nullptr, 10)) << irec;
      }
    }

    const std::string rrec = joined(reals);
    std::vector<float> gotf(n);
    std::vector<double> gotd(n);
    ASSERT_TRUE(read_ok([&] { fio::liread(rrec, std::span<float>(gotf)); }, rrec)) << rrec;
    ASSERT_TRUE(read_ok([&] { fio::liread(rrec, std::span<double>(gotd)); }, rrec)) << rrec;
    for (std::size_t k = 0; k < n; ++k) {
      std::string c = reals[k];
      for (char& ch : c)
        if (ch == 'd' || ch == 'D') ch = 'e';
      EXPECT_EQ(gotf[k], std::strtof(c.c_str(), nullptr)) << reals[k];
      EXPECT_EQ(gotd[k], std::strtod(c.c_str(), nullptr)) << reals[k];
    }
  }
}

// The suite's input formats over random records: character fields take the
// record's columns exactly, numeric fields give a value or a read error.
TEST_F(FioRobustness, FormattedReadsOfRandomRecords) {
  Rng r(13);
  for (int iter = 0; iter < 1500; ++iter) {
    std::string text = random_file(r, 2);
    if (r.chance(30)) {  // fixed fields of digits and blanks
      text.clear();
      for (int k = 0; k < 2; ++k) {
        std::string rec;
        for (std::size_t f = r.below(14); f > 0; --f) rec += padded(random_token(r), 1 + r.below(12));
        text += rec + "\n";
      }
    }
    const std::string name = numbered("F", iter);
    write_job(name, text);
    const std::string rec1 = without_cr(text.substr(0, text.find('\n')));
    const std::string what = "case " + std::to_string(iter) + " '" + shown(text) + "'";

    fio::open(10, name, fio::Status::Old);
    std::string a132(132, ' '), whole;
    if (read_ok([&] { fio::fread(10, "(A132)", a132); }, what)) {
      EXPECT_EQ(a132, padded(rec1, 132)) << what;
    }
    fio::rewind(10);
    char c132[132];
    if (read_ok([&] { fio::fread(10, "(132A1)", fio::Chars{c132, 1, 132}); }, what)) {
      EXPECT_EQ(std::string(c132, 132), padded(rec1, 132)) << what;
    }
    fio::rewind(10);
    char c20[20];
    if (read_ok([&] { fio::fread(10, "(20A1)", fio::Chars{c20, 1, 20}); }, what)) {
      EXPECT_EQ(std::string(c20, 20), padded(rec1, 20)) << what;
    }
    fio::rewind(10);
    if (read_ok([&] { fio::fread(10, "(A)", whole); }, what)) {
      EXPECT_EQ(whole, rec1) << what;
    }
    fio::rewind(10);

    // I5 against the field's own text: blanks are ignored, so a field of
    // blanks, an optional sign and digits is that number; any other
    // character is a read error.
    std::int32_t i5 = -1;
    const bool ok = read_ok([&] { fio::fread(10, "(I5)", i5); }, what);
    std::string bare;
    for (char c : padded(rec1, 5))
      if (c != ' ' && c != '\t') bare.push_back(c);
    const bool junk = bare.find_first_not_of("+-0123456789") != std::string::npos;
    const std::size_t sign = !bare.empty() && (bare[0] == '+' || bare[0] == '-') ? 1 : 0;
    const bool number = !junk && bare.size() > sign && bare.find_first_of("+-", sign) == std::string::npos;
    if (junk) {
      EXPECT_FALSE(ok) << what;
    }
    if (number) {
      EXPECT_TRUE(ok) << what;
      if (ok) {
        EXPECT_EQ(i5, std::stoi(bare)) << what;
      }
    }
    fio::rewind(10);

    std::int32_t iv[13];
    float fv[10];
    double dv[8];
    read_ok([&] { fio::fread(10, "(2I5)", fio::arr(iv, 2)); }, what);
    read_ok([&] { fio::fread(10, "(10I5)", fio::arr(iv, 10)); }, what);
    fio::rewind(10);
    read_ok([&] { fio::fread(10, "(F10.0)", fv[0]); }, what);
    read_ok([&] { fio::fread(10, "(E12.5)", dv[0]); }, what);
    fio::rewind(10);
    read_ok([&] { fio::fread(10, "(7F10.2)", fio::arr(fv, 7)); }, what);
    read_ok([&] { fio::fread(10, "(I6,12I3)", fio::arr(iv, 13)); }, what);
    fio::rewind(10);
    read_ok([&] { fio::fread(10, "(8F10.0)", fio::arr(dv, 8)); }, what);
    read_ok([&] { fio::fread(10, "(5(E12.5,1X))", fio::arr(fv, 5)); }, what);
    fio::close(10);
  }
}

// Values a computation can produce, through the suite's output formats: the
// record has exactly the width the format gives; a field that cannot hold
// its value is all asterisks, any other field reads back to the value within
// the precision of the descriptor.
struct OutFormat {
  const char* fmt;
  int width;   // of one field
  double rel;  // read-back tolerance relative to the value
  double abs;  // and absolute
};

TEST_F(FioRobustness, FormattedWritesKeepTheirWidths) {
  static const OutFormat reals[] = {
      {"(E12.5)", 12, 5e-5, 0},    {"(E11.4)", 11, 5e-4, 0},    {"(E14.7)", 14, 5e-7, 0},
      {"(E20.12)", 20, 5e-12, 0},  {"(E22.15)", 22, 5e-15, 0},  {"(E10.3)", 10, 5e-3, 0},
      {"(ES13.6)", 13, 5e-7, 0},   {"(D12.4)", 12, 5e-4, 0},    {"(G14.6)", 14, 5e-6, 0},
      {"(F10.2)", 10, 0, 0.005},   {"(F10.0)", 10, 0, 0.5},     {"(F5.1)", 5, 0, 0.05},
      {"(F4.0)", 4, 0, 0.5},       {"(F12.4)", 12, 0, 0.00005}, {"(F9.0)", 9, 0, 0.5},
  };
  static const OutFormat ints[] = {{"(I5)", 5, 0, 0}, {"(I2)", 2, 0, 0},   {"(I3)", 3, 0, 0},
                                   {"(I6)", 6, 0, 0}, {"(I13)", 13, 0, 0}, {"(I1)", 1, 0, 0}};
  const double fixed_vals[] = {std::nan(""),
                               HUGE_VAL,
                               -HUGE_VAL,
                               std::numeric_limits<float>::max(),
                               std::numeric_limits<double>::max(),
                               -std::numeric_limits<double>::max(),
                               std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<double>::denorm_min(),
                               std::numeric_limits<double>::min(),
                               -0.0,
                               0.0,
                               1.0e30,
                               -99999.5,
                               0.5,
                               -0.5,
                               9.99995,
                               99999.99};
  Rng r(14);
  std::vector<double> vals(std::begin(fixed_vals), std::end(fixed_vals));
  for (int k = 0; k < 400; ++k) {
    double v;
    std::uint64_t b = r.bits();
    std::memcpy(&v, &b, sizeof v);
    vals.push_back(k % 2 == 0 ? v : std::ldexp(static_cast<double>(r.below(2000000)) - 1e6, static_cast<int>(r.below(80)) - 40));
  }

  for (const OutFormat& f : reals) {
    for (double v : vals) {
      for (bool single : {false, true}) {
        const double x = single ? static_cast<double>(static_cast<float>(v)) : v;
        const std::string out = single ? fio::iwrite(f.fmt, static_cast<float>(v)) : fio::iwrite(f.fmt, v);
        const std::string what = std::string(f.fmt) + " of " + std::to_string(x) + ": '" + out + "'";
        ASSERT_EQ(out.size(), static_cast<std::size_t>(f.width)) << what;
        if (out.find_first_not_of('*') == std::string::npos) continue;
        if (std::isnan(x)) {
          EXPECT_EQ(out.substr(out.find_first_not_of(' ')), "NaN") << what;
          continue;
        }
        if (std::isinf(x)) {
          EXPECT_NE(out.find("Inf"), std::string::npos) << what;
          continue;
        }
        double back = 0;
        if (!read_ok([&] { fio::iread(out, f.fmt, back); }, what)) {
          // Only a value rounded up past the largest double cannot be read.
          EXPECT_GT(std::fabs(x), 1e308) << what;
          continue;
        }
        // Half a unit of the last digit, and a hair for the ties.
        EXPECT_LE(std::fabs(back - x), f.rel * std::fabs(x) + f.abs + 1e-12 * std::fabs(x) + 1e-300) << what;
        // The one-field record also joins its repeats without fusing them:
        // ten fields are exactly ten widths.
        const double ten[10] = {x, x, x, x, x, x, x, x, x, x};
        const std::string rep = fio::iwrite(std::string("(10") + (f.fmt + 1), fio::arr(ten, 10));
        EXPECT_EQ(rep, std::string() + out + out + out + out + out + out + out + out + out + out) << what;
      }
    }
  }

  std::vector<std::int64_t> ivals = {INT32_MIN, INT32_MAX, 0, -1, 9, -9, 99, -99, 99999, -9999, 100000, -10000};
  for (int k = 0; k < 200; ++k) ivals.push_back(static_cast<std::int32_t>(r.bits()) >> r.below(32));
  for (const OutFormat& f : ints) {
    for (std::int64_t v : ivals) {
      const auto v4 = static_cast<std::int32_t>(v);
      const std::string out = fio::iwrite(f.fmt, v4);
      const std::string what = std::string(f.fmt) + " of " + std::to_string(v4) + ": '" + out + "'";
      ASSERT_EQ(out.size(), static_cast<std::size_t>(f.width)) << what;
      const std::string plain = std::to_string(v4);
      if (plain.size() > out.size()) {
        EXPECT_EQ(out, std::string(out.size(), '*')) << what;
      } else {
        EXPECT_EQ(out, std::string(out.size() - plain.size(), ' ') + plain) << what;
      }
    }
  }
  EXPECT_EQ(fio::iwrite("(I20)", std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

// List-directed records written by one program and read by the next keep
// every finite value bit for bit: random bit patterns, signed zeros, the
// extremes and denormals; a record holding an infinity or a NaN is refused
// (no program may pass a non-finite value on).
TEST_F(FioRobustness, ListDirectedRecordsReadBackBitForBit) {
  Rng r(15);
  for (int iter = 0; iter < 3000; ++iter) {
    std::uint64_t b = r.bits();
    double d;
    float f;
    std::memcpy(&d, &b, sizeof d);
    const auto b4 = static_cast<std::uint32_t>(b >> 17);
    std::memcpy(&f, &b4, sizeof f);
    if (iter < 8) {
      const double special[] = {HUGE_VAL, -HUGE_VAL, -0.0, 0.0, std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::max(), 1e-310, 5e-324};
      d = special[iter];
      f = static_cast<float>(special[iter]);
    }
    const std::int32_t i4 = iter == 0 ? INT32_MIN : static_cast<std::int32_t>(b);
    const std::int64_t i8 = iter == 0 ? INT64_MIN : static_cast<std::int64_t>(b * 0x9E3779B97F4A7C15ULL);
    const std::string rec = fio::liwrite(i4, f, d, i8);
    std::int32_t i4b = 0;
    std::int64_t i8b = 0;
    float fb = 0;
    double db = 0;
    if (!std::isfinite(f) || !std::isfinite(d)) {
      EXPECT_THROW(fio::liread(rec, i4b, fb, db, i8b), fio::DataError) << rec;
      continue;
    }
    ASSERT_TRUE(read_ok([&] { fio::liread(rec, i4b, fb, db, i8b); }, rec)) << rec;
    EXPECT_EQ(i4b, i4) << rec;
    EXPECT_EQ(i8b, i8) << rec;
    EXPECT_EQ(std::memcmp(&fb, &f, sizeof f), 0) << rec;
    EXPECT_EQ(std::memcmp(&db, &d, sizeof d), 0) << rec;
  }
}

// ------------------------------------------------------------ programs

// What a run of a checker program may end with: a normal end with status 0,
// or an error end (a stop code from the input-error path, or 1 from the
// runtime's fatal path) with status 1. Empty when the run kept the rules.
std::string broken_rule(const RunResult& r, int status) {
  if (r.timed_out) return "did not end within its time limit";
  if (r.signal != 0) return "ended by signal " + std::to_string(r.signal);
  if (r.err.find("Sanitizer") != std::string::npos || r.err.find("runtime error:") != std::string::npos)
    return "sanitizer report: " + r.err.substr(0, 2000);
  if (r.exit_status == 0 && status != 0) return "normal end with status " + std::to_string(status);
  if (r.exit_status != 0 && status != 1)
    return "exit " + std::to_string(r.exit_status) + " with status " + std::to_string(status);
  return "";
}

const auto kRunLimit = std::chrono::seconds(kSanitized ? 30 : 10);

class ProgramMutants : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    set_manual(0);  // front-end mode: no console pause
  }
  // A fresh user folder and job folder for the next run; the status file
  // holds a value neither end writes, so every run must write its own.
  void fresh(const std::vector<std::pair<std::string, std::string>>& files, const std::string& tfname) {
    for (const fs::path& dir : {parent, job})
      for (const auto& e : fs::directory_iterator(dir))
        if (e.path() != job) fs::remove_all(e.path());
    for (const auto& [name, text] : files) write_parent(name, text);
    write_tfname(tfname);
    // Removed first: rewriting a file in place costs a flush on some file
    // systems, which would dominate these short runs.
    fs::remove(kvdata / "RGRUV.DAT");
    write_kvdata("RGRUV.DAT", " 9\n");
  }
};

// Random main files through the card routines (cardcheck_probe reads every
// card with 1 to 3 values): a normal end lists exactly one deck record per
// card of the file.
TEST_F(ProgramMutants, CardProbeOnRandomMainFiles) {
  E2E_REQUIRE_PROGRAM("cardcheck_probe");
  const std::string header = "* header\nMESH FILE NAME\nm.mes\nMAIN FILE NAME\nA.MAN\nPOST FILE NAME\nP.POS\n";
  const std::string mesh = "TITLE\nNUMNP NCONT NBEAM NTRUSS\n8 1 0 0\n";
  Rng r(21);
  const int runs = kSanitized ? 60 : 120;
  for (int iter = 0; iter < runs; ++iter) {
    std::string main;
    std::size_t cards = 0;
    for (std::size_t n = r.below(8); n > 0; --n) {
      std::string rec;
      if (r.chance(15)) {
        rec = random_record(r);
        rec.insert(0, 1, '*');
      } else if (r.chance(60)) {  // 1 to 3 plain numbers
        for (std::size_t k = 1 + r.below(3); k > 0; --k) rec += std::to_string(r.below(1000)) + (r.chance(50) ? " " : ",");
        if (r.chance(20)) rec = std::string(r.below(128), ' ') + rec;  // may reach column 132
      } else {
        rec = random_record(r);
      }
      if (rec.empty() || rec[0] != '*') ++cards;
      main += rec + (r.chance(10) ? "\r\n" : "\n");
    }
    std::vector<std::pair<std::string, std::string>> files = {
        {"JOB.HDR", header}, {"M.MES", mesh}, {"A.MAN", main}, {"P.POS", "0\n"}};
    if (iter % 10 == 9) files[1].second = random_file(r, r.below(4));  // a damaged mesh head
    if (iter % 10 == 5) files[0].second = header.substr(0, r.below(header.size()));
    fresh(files, "..\\JOB.HDR");
    const RunResult res = run("cardcheck_probe", "", kRunLimit);
    const std::string what = "main file '" + shown(files[2].second) + "', mesh '" + shown(files[1].second) +
                             "', header '" + shown(files[0].second) + "'";
    const std::string broken = broken_rule(res, status("RGRUV.DAT"));
    EXPECT_EQ(broken, "") << what;
    if (res.exit_status == 0 && broken.empty()) {
      const std::string deck = read_job("MESSAGE.TMP");
      EXPECT_EQ(static_cast<std::size_t>(std::count(deck.begin(), deck.end(), '\n')), cards + 1) << what;
    }
  }
}

// One change to one of the user's files of the 3D sample job.
struct Mutant {
  std::string file, text, what;
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t nl = text.find('\n', at);
    lines.push_back(text.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  return lines;
}

std::string joined_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// Positions (start, length) of the numbers on a card, or of all its items.
std::vector<std::pair<std::size_t, std::size_t>> numbers_on(const std::string& line, bool numbers_only) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  if (!line.empty() && line[0] == '*') return out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == ',')) ++i;
    const std::size_t b = i;
    while (i < line.size() && line[i] != ' ' && line[i] != ',') ++i;
    if (i > b && (!numbers_only || line.find_first_not_of("+-.0123456789eE", b) >= i)) out.emplace_back(b, i - b);
  }
  return out;
}

Mutant mutate(Rng& r, const std::string& file, const std::string& text) {
  static const char* const tokens[] = {"99999999999", "-1", "-99999", "1e38", "1e39", "abc", "", "0", "-0",
                                       "2147483648", "1.5", "NaN", "3*", ",", "99990", "100001", "-2147483648",
                                       "1.0E+30", "0.0", "7", "2", "1000", "501", "-5", "1e-40"};
  std::vector<std::string> lines = lines_of(text);
  const std::size_t n = lines.size();
  const std::size_t a = r.below(n), b = r.below(n);
  std::ostringstream what;
  what << file << ": ";
  switch (r.below(10)) {
    case 0:
      what << "line " << a + 1 << " deleted";
      lines.erase(lines.begin() + static_cast<long>(a));
      break;
    case 1:
      what << "line " << a + 1 << " duplicated";
      lines.insert(lines.begin() + static_cast<long>(a), lines[a]);
      break;
    case 2:
      what << "lines " << a + 1 << " and " << b + 1 << " swapped";
      std::swap(lines[a], lines[b]);
      break;
    case 3:
    case 4:
    case 5: {  // numbers are what the cards are made of: the likeliest damage
      std::vector<std::size_t> with;
      for (std::size_t k = 0; k < n; ++k)
        if (!numbers_on(lines[k], true).empty()) with.push_back(k);
      const bool any = with.empty();  // a file of names: replace a name
      if (any)
        for (std::size_t k = 0; k < n; ++k)
          if (!numbers_on(lines[k], false).empty()) with.push_back(k);
      if (with.empty()) break;
      const std::size_t l = with[r.below(with.size())];
      const auto nums = numbers_on(lines[l], !any);
      const auto [at, len] = nums[r.below(nums.size())];
      // Half of them near the number they replace: still a plausible card,
      // so the checks behind the first ones are reached too.
      const std::string from = lines[l].substr(at, len);
      const long v = std::strtol(from.c_str(), nullptr, 10);
      const std::string near[] = {std::to_string(v + 1), std::to_string(v - 1), std::to_string(-v),
                                  std::to_string(v * 1000 + 7), "0"};
      const std::string to = r.chance(50) ? std::string(r.pick(tokens)) : r.pick(near);
      what << "line " << l + 1 << ": '" << lines[l].substr(at, len) << "' replaced by '" << to << "'";
      lines[l].replace(at, len, to);
      break;
    }
    case 6: {
      const std::size_t cut = r.below(text.size());
      what << "cut after byte " << cut;
      return {file, text.substr(0, cut), what.str()};
    }
    case 7:
      if (r.chance(50)) {
        what << "CR LF line ends";
        for (std::string& l : lines) l += "\r";
      } else {
        what << "blanks of line " << a + 1 << " turned into tabs";
        for (char& c : lines[a])
          if (c == ' ') c = '\t';
      }
      break;
    case 8: {
      std::string wide = r.chance(50) ? lines[a] : std::string();
      while (wide.size() < 200) wide += r.chance(50) ? " 1" : " 0.5";
      what << "200-column line inserted at line " << a + 1;
      lines.insert(lines.begin() + static_cast<long>(a), wide);
      break;
    }
    default:
      what << "line " << a + 1 << " blanked";
      lines[a].clear();
      break;
  }
  return {file, joined_lines(lines), what.str()};
}

TEST_F(ProgramMutants, Rgruv3dOnMutatedSampleJobs) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  const fs::path sample = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d";
  const char* const names[] = {"BLOCK.MAN", "BLOCK.MAN", "BLOCK.MAN", "BLOCK.MES", "BLOCK.MES", "BLOCK.POS",
                               "BLOCK.INP"};
  std::vector<std::pair<std::string, std::string>> original;
  for (const char* f : {"BLOCK.INP", "BLOCK.MES", "BLOCK.MAN", "BLOCK.POS"}) original.emplace_back(f, read_file(sample / f));

  Rng r(31);
  const int runs = 300;
  const auto budget = std::chrono::seconds(kSanitized ? 40 : 6);
  const auto start = std::chrono::steady_clock::now();
  int done = 0;
  for (; done < runs && std::chrono::steady_clock::now() - start < budget; ++done) {
    std::vector<std::pair<std::string, std::string>> files = original;
    std::string what;
    // One to three changes, to one file or to several.
    for (std::size_t k = 1 + (r.chance(30) ? 1 + r.below(2) : 0); k > 0; --k) {
      const std::string name = r.pick(names);
      for (auto& [fname, text] : files) {
        if (fname != name) continue;
        Mutant m = mutate(r, fname, text);
        text = m.text;
        what += (what.empty() ? "" : "; ") + m.what;
      }
    }
    fresh(files, "..\\BLOCK.INP");
    const RunResult res = run("Rgruv3D", "", kRunLimit);
    EXPECT_EQ(broken_rule(res, status("RGRUV.DAT")), "") << "mutant " << done << ": " << what;
  }
  std::cout << "[          ] " << done << " mutants of the 3D sample job\n";
}

// Counts and numbers past the integer range, as the mutants found them: the
// sample job with one card changed ends through its input-error path.
struct FarOutCard {
  const char* name;
  const char* file;
  std::string from, to;
  int code;
  std::string message;  // in the last message line
  const char* fault;    // why the case is skipped; empty when it runs
};
void PrintTo(const FarOutCard& c, std::ostream* os) { *os << c.name; }

class FarOutCards : public ProgramMutants, public ::testing::WithParamInterface<FarOutCard> {};

TEST_P(FarOutCards, EndThroughTheInputErrorPath) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  const FarOutCard& c = GetParam();
  if (*c.fault != '\0') GTEST_SKIP() << "known fault: " << c.fault;
  const fs::path sample = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d";
  std::vector<std::pair<std::string, std::string>> files;
  for (const char* f : {"BLOCK.INP", "BLOCK.MES", "BLOCK.MAN", "BLOCK.POS"}) {
    std::string text = read_file(sample / f);
    if (std::string(f) == c.file) {
      const auto at = text.find(c.from);
      ASSERT_NE(at, std::string::npos) << c.from;
      text.replace(at, c.from.size(), c.to);
    }
    files.emplace_back(f, text);
  }
  fresh(files, "..\\BLOCK.INP");
  const RunResult r = run("Rgruv3D", "", kRunLimit);
  EXPECT_EQ(broken_rule(r, status("RGRUV.DAT")), "");
  EXPECT_EQ(r.exit_status, platform::exit_status_for(c.code)) << r.out << r.err;
  const std::vector<std::string> m = message_lines();
  ASSERT_FALSE(m.empty());
  EXPECT_NE(m.back().find(c.message), std::string::npos) << m.back();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FarOutCards,
    ::testing::Values(
        // -3E9 saturated to INT_MIN, whose magnitude is negative again: the
        // node passed the range check and indexed the fluid-code tables
        // out of bounds (a crash).
        FarOutCard{"NodeNumberBelowTheIntegerRange", "BLOCK.MES", "\n    1  1 1 1  1 1 1", "\n -3E9  1 1 1  1 1 1",
                   43, " NODE = -2147483647 is outside 1 to 99990 ", ""},
        FarOutCard{"BeamCountPastTheIntegerRange", "BLOCK.MAN", "* Card 6.1: no beams\n0\n",
                   "* Card 6.1: no beams\n3E9\n", 61, " Max. total number of elements is limited to 99990",
                   ""},
        FarOutCard{"TrussCountPastTheIntegerRange", "BLOCK.MAN", "* Card 7.1: no trusses\n0\n",
                   "* Card 7.1: no trusses\n3E9\n", 100, " MAX. TOTAL NUMBER OF ELEMENTS IS LIMITED TO 99990",
                   ""}),
    [](const auto& tp) { return std::string(tp.param.name); });

}  // namespace
}  // namespace e2e
