// The fast paths of the usual output fields against the general paths they
// stand in for (the reference, taken with the fast paths switched off):
// integer fields of every width, E, D, ES, F and G fields of the common
// widths and the widest the fast digits take, scale factors, SP, exponent
// widths, and list-directed reals, over many random values: every
// magnitude a double has, decimal values and ties, exact binary ties, values
// next to powers of ten (the carries), zeros of both signs, subnormals.
// Every field must be byte for byte the same.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "runtime/fio/edit.h"
#include "runtime/fio/fio.h"

namespace fio_test {
namespace {

struct General {  // the general paths only, for one scope
  General() { fio::detail::set_fast_edits_for_tests(false); }
  ~General() { fio::detail::set_fast_edits_for_tests(true); }
};

// One value written under `fmt` by both paths; the mismatches are counted
// and the first few reported.
class Compare {
 public:
  template <class T>
  void check(const char* fmt, T v) {
    const std::string fast = fio::iwrite(fmt, v);
    std::string general;
    {
      General g;
      general = fio::iwrite(fmt, v);
    }
    ++checked_;
    if (fast != general && ++bad_ <= 10)
      ADD_FAILURE() << fmt << " of " << describe(v) << ": fast '" << fast << "', general '" << general << "'";
  }
  template <class T>
  void list(T v) {
    const std::string fast = fio::liwrite(v);
    std::string general;
    {
      General g;
      general = fio::liwrite(v);
    }
    ++checked_;
    if (fast != general && ++bad_ <= 10)
      ADD_FAILURE() << "list-directed " << describe(v) << ": fast '" << fast << "', general '" << general << "'";
  }
  long checked() const { return checked_; }

 private:
  template <class T>
  static std::string describe(T v) {
    if constexpr (std::is_floating_point_v<T>) {
      char b[64];
      std::snprintf(b, sizeof b, "%.17g (bits %016llx)", static_cast<double>(v),
                    static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(static_cast<double>(v))));
      return b;
    } else {
      return std::to_string(v);
    }
  }
  long checked_ = 0, bad_ = 0;
};

// Doubles of every kind the fast digits meet or must refuse.
std::vector<double> doubles(std::mt19937_64& g, int n) {
  std::vector<double> out = {0.0,    -0.0,   0.5,    0.125,  2.5,    0.05,   9.5,   99.5,   0.45,
                             1e-28,  1e-30,  1e50,   1e52,   1e300,  1e-300, 5e-324, 2.2250738585072014e-308,
                             std::numeric_limits<double>::max(), 1.0 / 3, 2.0 / 3, 0.1, 123456789012345678.0,
                             9.9999999999999995e22, 1e23, 1e22};
  std::uniform_int_distribution<int> p10(-32, 52), digits(1, 18), pick(0, 6);
  std::uniform_real_distribution<double> unit(1.0, 10.0);
  for (int k = 0; k < n; ++k) {
    double x = 0;
    switch (pick(g)) {
      case 0: x = std::bit_cast<double>(g() & 0x7fefffffffffffffULL); break;  // any finite magnitude
      case 1: x = unit(g) * std::pow(10.0, p10(g)); break;
      case 2: {  // a short decimal, and its neighbours
        const double dec = std::round(unit(g) * std::pow(10.0, digits(g))) / std::pow(10.0, digits(g) - p10(g) % 8);
        x = std::nextafter(dec, (g() & 1) ? 0.0 : 1e300);
        if (g() % 3 == 0) x = dec;
        break;
      }
      case 3: {  // an exact binary fraction: a tie at some number of digits
        const int j = static_cast<int>(g() % 12) + 1;
        x = std::ldexp(static_cast<double>(g() % 200000), -j);
        break;
      }
      case 4: {  // next to a power of ten: the rounding carries into a new digit
        const double t = std::pow(10.0, p10(g) % 20);
        x = t * (1.0 - std::ldexp(static_cast<double>(g() % 64), -(static_cast<int>(g() % 50) + 3)));
        break;
      }
      case 5: x = std::bit_cast<double>(g() & 0x000fffffffffffffULL); break;  // subnormal
      default: x = static_cast<double>(static_cast<float>(unit(g) * std::pow(10.0, p10(g) % 12))); break;
    }
    out.push_back((g() & 1) ? -x : x);
  }
  return out;
}

TEST(FastEdits, RealFieldsMatchTheGeneralPath) {
  std::mt19937_64 g(20240601);
  const char* formats[] = {"(E11.4)",   "(E12.5)",    "(E13.6)",  "(E10.3)",   "(E15.8)",   "(E24.17)",  "(E25.18)",
                           "(E26.19)",  "(E27.20)",   "(E9.2)",   "(E8.1)",    "(E12.5E3)", "(E12.5E1)", "(E20.10E4)",
                           "(D12.5)",   "(D25.16)",   "(ES12.5)", "(ES25.17)", "(ES13.6)",  "(ES9.0)",   "(1PE12.5)",
                           "(2PE13.5)", "(-1PE12.5)", "(6PE12.5)", "(SP,E12.5)", "(SP,ES12.5)", "(E5.2)",
                           "(F8.3)",    "(F10.0)",    "(F12.5)",  "(F20.10)",  "(F45.20)",  "(F5.2)",    "(F0.3)",
                           "(F50.30)",  "(2PF12.3)",  "(SP,F9.2)", "(G12.5)",  "(G15.7)",   "(G25.17)",  "(F8.0)"};
  Compare c;
  const std::vector<double> values = doubles(g, 6000);
  for (const char* f : formats) {
    for (double x : values) {
      c.check(f, x);
      c.check(f, static_cast<float>(x));
    }
  }
  for (double x : values) {
    c.list(x);
    c.list(static_cast<float>(x));
  }
  EXPECT_GT(c.checked(), 500000);
}

TEST(FastEdits, IntegerFieldsMatchTheGeneralPath) {
  std::mt19937_64 g(7);
  std::vector<std::int64_t> values = {0, -1, 1, 9, -9, 10, -10, 99999, -9999, 100000, -10000,
                                      std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                                      std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
  for (std::int64_t t = 1; t < 1000000000000000000LL; t *= 10)
    for (std::int64_t v : {t - 1, t, t + 1, -t, -t + 1, -t - 1}) values.push_back(v);
  for (int k = 0; k < 4000; ++k) {
    const int bits = static_cast<int>(g() % 63) + 1;
    const auto v = static_cast<std::int64_t>(g() >> (64 - bits));
    values.push_back((g() & 1) ? -v : v);
  }
  const char* formats[] = {"(I1)", "(I2)", "(I3)", "(I5)", "(I6)", "(I8)", "(I11)", "(I13)", "(I20)", "(I21)",
                           "(I40)", "(I0)", "(I5.3)", "(I6.0)", "(SP,I6)", "(G8)", "(G20.3)"};
  Compare c;
  for (const char* f : formats)
    for (std::int64_t v : values) {
      c.check(f, v);
      c.check(f, static_cast<std::int32_t>(v));
      c.check(f, static_cast<std::int16_t>(v));
    }
  for (std::int64_t v : values) {
    c.list(v);
    c.list(static_cast<std::int32_t>(v));
  }
}

}  // namespace
}  // namespace fio_test
