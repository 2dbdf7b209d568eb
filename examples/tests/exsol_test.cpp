// End-to-end tests of the example programs: each runs as a child process in
// a fresh folder; its files are checked byte for byte where the record
// layout and the value are fixed, and against an independent double
// precision evaluation of the closed form elsewhere.
//
// Tolerances follow from single precision and the printed digits: a field
// may differ from the exact value by half a unit of its last printed digit
// plus the error of the program's 32-bit arithmetic (about 1e-7 relative per
// operation), each bound stated where it is used.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159;  // the programs' value of pi
constexpr const char* kPlainStop = "Stop - Program terminated.\n";

// Numeric fields of a record written by a format of blanks and numbers only:
// the record length and the (start, width) of every field.
struct Layout {
  std::size_t length;
  std::vector<std::pair<std::size_t, std::size_t>> fields;
};
const Layout kE12E12{27, {{1, 12}, {15, 12}}};      // (1X,E12.5,2X,E12.5)
const Layout k3XE12E12{27, {{3, 12}, {15, 12}}};    // (3X,2E12.5)
const Layout kF5F11{19, {{1, 5}, {8, 11}}};         // (1X,F5.d,2X,F11.3)
const Layout kF6F8{16, {{1, 6}, {8, 8}}};           // (1X,F6.4,1X,F8.4)

// Checks the record against the layout (length, blanks between the fields,
// each field a number) and returns the values; NaN for a bad field.
std::vector<double> values(const std::string& rec, const Layout& layout) {
  std::vector<double> out;
  EXPECT_EQ(rec.size(), layout.length) << "record '" << rec << "'";
  std::size_t pos = 0;
  for (const auto& [start, width] : layout.fields) {
    for (; pos < start && pos < rec.size(); ++pos)
      EXPECT_EQ(rec[pos], ' ') << "column " << pos + 1 << " of '" << rec << "'";
    const std::string text = rec.substr(std::min(start, rec.size()), width);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    const bool ok = !text.empty() && end == text.c_str() + text.size() && text.back() != ' ';
    EXPECT_TRUE(ok) << "field '" << text << "' of '" << rec << "'";
    out.push_back(ok ? v : std::nan(""));
    pos = start + width;
  }
  return out;
}

// Half a unit of the last digit of an E12.5 field holding v.
double e5_half_unit(double v) {
  if (v == 0.0) return 5e-6;
  return 0.5e-5 * std::pow(10.0, std::floor(std::log10(std::fabs(v))) + 1.0);
}

std::string repeat(const std::string& line, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line;
  return s;
}

// The examples run in the job folder of the end-to-end harness.
class ExampleRun : public e2e::JobTest {
 protected:
  // Runs the program; expects the plain stop and nothing else on the console.
  void run_plain(const char* program) {
    const e2e::RunResult r = run(program);
    EXPECT_EQ(r.exit_status, 0) << program << ": " << r.err;
    EXPECT_EQ(r.out, kPlainStop) << program;
    EXPECT_EQ(r.err, "") << program;
  }
  // The records of a file of the job folder, without their line ends.
  std::vector<std::string> records(const std::string& file) {
    EXPECT_TRUE(fs::exists(job / file)) << file;
    std::vector<std::string> recs;
    if (!fs::exists(job / file)) return recs;
    std::istringstream in(read_job(file));
    for (std::string line; std::getline(in, line);) recs.push_back(line);
    return recs;
  }
};

// ------------------------------------------------------------ exsol30

struct ShellCase {
  int n;
  double beta, umax_mm, mmax;  // rounded values quoted for the problem
};

struct ShellPeak {
  double beta, umax, mmax;
};

ShellPeak shell_peak(int n) {
  const double r = 3.0, h = 0.3, ec = 2.1e6, es = 2.1e7, as = 0.00565, d = 0.07, ah = 0.00157;
  const double p = r * 20.0;
  const double nu = n == 4 ? 0.0 : 0.15;
  const double i = r * h * h * h / 12.0;
  double rigidity = i * ec / (1.0 - nu * nu);
  if (n >= 3) rigidity += 2.0 * es * as * (h / 2.0 - d) * (h / 2.0 - d);
  const double k = ec * h / r + (n >= 2 ? 2.0 * es * ah / r : 0.0);
  const double beta = std::pow(k / (4.0 * rigidity), 0.25);
  return {beta, beta * p / (2.0 * k), p / (4.0 * beta)};
}

TEST_F(ExampleRun, ShellResultFileHoldsTheFourCasesExactly) {
  run_plain("exsol30");
  EXPECT_EQ(read_job("Result.dat"),
            "  1. Plain Concrete with No Rebar\n"
            "     Umax =-0.19706 mm    Mmax = -10.87434 t-m/rad\n"
            "  2. Concrete with Hoop Rebar\n"
            "     Umax =-0.18288 mm    Mmax = -10.60706 t-m/rad\n"
            "  3. Concrete with Axial & Hoop Rebar (Vc = 0.15)\n"
            "     This is Approximate Closed-Form Solution\n"
            "     Umax =-0.17838 mm    Mmax = -10.87450 t-m/rad\n"
            "  4. Concrete with Axial & Hoop Rebar (Vc = 0.0)\n"
            "     This is Exact Closed-Form Solution\n"
            "     Umax =-0.17930 mm    Mmax = -10.81870 t-m/rad\n");
}

TEST_F(ExampleRun, ShellCurvesFollowTheClosedForm) {
  run_plain("exsol30");
  const ShellCase cases[] = {{1, 1.3794, -0.1971, -10.874},
                             {2, 1.4142, -0.1829, -10.607},
                             {3, 1.3794, -0.1784, -10.874},
                             {4, 1.3865, -0.1793, -10.819}};
  for (const ShellCase& c : cases) {
    SCOPED_TRACE("case " + std::to_string(c.n));
    const ShellPeak peak = shell_peak(c.n);
    EXPECT_NEAR(peak.beta, c.beta, 5e-5);
    EXPECT_NEAR(-1000.0 * peak.umax, c.umax_mm, 5e-5);
    EXPECT_NEAR(-peak.mmax, c.mmax, 5e-4);

    const std::string n = std::to_string(c.n);
    const auto u = records("U_" + n + ".dat");
    const auto m = records("M_" + n + ".dat");
    // x runs 0.0, 0.05, ... up to 5.0, or one step beyond where the float
    // sum stays just under 5.0.
    ASSERT_TRUE(u.size() == 101 || u.size() == 102) << u.size();
    ASSERT_EQ(m.size(), u.size());
    const double u_peak = 1000.0 * peak.umax;
    for (std::size_t i = 0; i < u.size(); ++i) {
      const auto uv = values(u[i], kE12E12);
      const auto mv = values(m[i], kE12E12);
      const double x = uv[0];
      EXPECT_EQ(mv[0], x) << "record " << i + 1;
      // x is accumulated in single precision: far below the printed digits.
      EXPECT_NEAR(x, 0.05 * static_cast<double>(i), 1e-4) << "record " << i + 1;
      const double t = peak.beta * x;
      const double decay = std::exp(-t);
      const double u_ref = -u_peak * decay * (std::cos(t) + std::sin(t));
      const double m_ref = -peak.mmax * decay * (std::cos(t) - std::sin(t));
      // The printed x has 5 digits (error up to 5e-5 at x near 5), and the
      // slope of either curve is at most 2 beta times its peak: 2e-4 x peak
      // covers that; the value field adds its own half unit.
      EXPECT_NEAR(uv[1], u_ref, 2e-4 * u_peak + e5_half_unit(u_ref)) << u[i];
      EXPECT_NEAR(mv[1], m_ref, 2e-4 * peak.mmax + e5_half_unit(m_ref)) << m[i];
    }
    const double last_x = values(u.back(), kE12E12)[0];
    EXPECT_NEAR(last_x, u.size() == 101 ? 5.0 : 5.05, 1e-4);
    if (c.n == 1) {
      EXPECT_EQ(u.front(), "  0.00000E+00  -0.19706E+00");
      EXPECT_EQ(m.front(), "  0.00000E+00  -0.10874E+02");
    }
  }
}

// ------------------------------------------------------------ exsol08

struct Stress {
  double sx, sy, sz;
};

// The explicit integration of the element test, in double precision.
std::vector<Stress> element_test_path() {
  const double e0 = 1.339, cs = 0.254, nu = 0.4, mcs = 1.1137, chi = 21.6574, pc0 = 1.4032;
  const double de = 0.002;
  double sx = 0.7643, sy = 1.4715, sz = 0.7643, p = 1.0, pc = pc0, evp = 0.0;
  std::vector<Stress> path;
  for (int i = 0; i < 30; ++i) {
    const double m2 = mcs * mcs;
    const double n = 2.0 / 3.0 * m2 * (p - pc / 2.0);
    const double k = 6.9 * (1.0 + e0) * p / ((1.0 + nu) * cs);
    const double d1 = k * (1.0 - nu), d2 = k * nu, g = d1 - d2;
    const double ax = 3.0 * (sx - p) + n, ay = 3.0 * (sy - p) + n, az = 3.0 * (sz - p) + n;
    const double hard = 2.0 * chi * m2 * m2 * p * pc * (p - pc / 2.0);
    const double l = g * (ay - ax) / (hard + 9.0 * d2 * n * n + g * (ax * ax + ay * ay + az * az));
    sx += (-g - l * (g * ax + 3.0 * d2 * n)) * de;
    sy += (g - l * (g * ay + 3.0 * d2 * n)) * de;
    sz += (-l * (g * az + 3.0 * d2 * n)) * de;
    p = (sx + sy + sz) / 3.0;
    evp += 3.0 * l * n * de;
    pc = pc0 * std::exp(chi * evp);
    path.push_back({sx, sy, sz});
  }
  return path;
}

TEST_F(ExampleRun, ElementTestWritesThirtyIncrementsOfTheStressPath) {
  run_plain("exsol08");
  const auto path = element_test_path();
  const char* files[] = {"SXX.out", "SYY.out", "SZZ.out"};
  const char* first[] = {"    0.20000E+00 0.74080E+00", "    0.20000E+00 0.14732E+01",
                         "    0.20000E+00 0.75896E+00"};
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(files[f]);
    const auto recs = records(files[f]);
    ASSERT_EQ(recs.size(), 30u);
    EXPECT_EQ(recs.front(), first[f]);
    for (std::size_t i = 0; i < recs.size(); ++i) {
      const auto v = values(recs[i], k3XE12E12);
      const double strain = 0.2 * static_cast<double>(i + 1);
      EXPECT_NEAR(v[0], strain, 1e-9) << recs[i];
      const double ref = f == 0 ? path[i].sx : f == 1 ? path[i].sy : path[i].sz;
      // 30 single-precision increments stay within 1e-6 of the double path.
      EXPECT_NEAR(v[1], ref, e5_half_unit(ref) + 1e-6) << recs[i];
    }
    EXPECT_EQ(values(recs.back(), k3XE12E12)[0], 6.0);
  }
}

// ------------------------------------------------------------ exsol02

// Pore pressure of the consolidating layer: 50 odd terms, pi = 3.14159.
double pore_pressure(double tv, double z) {
  const double h = 10.0, gb = 1.19, gw = 1.0;
  double sum = 0.0;
  for (int m = 1; m <= 99; m += 2) {
    const double a = m * kPi;
    sum += std::exp(-tv * a * a / 4.0) * std::sin(z * a / (2.0 * h)) * std::sin(a / 2.0) * 8.0 * h *
           gb / (a * a);
  }
  return gw * z + sum;
}

TEST_F(ExampleRun, ConsolidationCurvesEndWithTheMarkerAndMatchTheSeries) {
  run_plain("exsol02");
  const auto pore = records("Pore_Pressure.out");
  const auto effective = records("Effect_Stress.out");
  ASSERT_EQ(pore.size(), 102u);
  ASSERT_EQ(effective.size(), 102u);
  const double time_factors[] = {0.05, 0.5};
  for (int c = 0; c < 2; ++c) {
    SCOPED_TRACE("T = " + std::to_string(time_factors[c]));
    for (int i = 1; i <= 50; ++i) {
      const std::size_t r = static_cast<std::size_t>(51 * c + i - 1);
      const auto pv = values(pore[r], kF5F11);
      const auto ev = values(effective[r], kF5F11);
      const double z = 0.2 * i;
      EXPECT_NEAR(pv[0], z, 1e-9) << pore[r];
      EXPECT_EQ(ev[0], pv[0]);
      const double u = pore_pressure(time_factors[c], z);
      // Half a unit of F11.3 (5e-4), plus the single-precision depth sum
      // (50 additions of 0.2: under 3e-5, slope under 2.2) and series.
      EXPECT_NEAR(pv[1], u, 1e-3) << pore[r];
      EXPECT_NEAR(ev[1], 2.19 * z - u, 1e-3) << effective[r];
    }
    EXPECT_EQ(pore[51 * c + 50], "  0.00   123456.000");
    EXPECT_EQ(effective[51 * c + 50], "  0.00   123456.000");
  }
  EXPECT_EQ(pore[100], " 10.00       12.809");
  EXPECT_EQ(effective[100], " 10.00        9.091");
}

// ------------------------------------------------------------ exsol12

struct BeamSeries {
  double span = 10.0, w0, w1;
  BeamSeries() {
    // Constants as the program holds them (single precision), in double.
    const double area = 0.008412f, rho = 0.786f, inertia = 0.000237f, e = 2.1e7, impulse = 0.1f;
    const double m = area * rho;
    w0 = 2.0 * impulse * span / (kPi * kPi * std::sqrt(m * inertia * e));
    w1 = (kPi / span) * (kPi / span) * std::sqrt(inertia * e / m);
  }
  double deflection(double x, double t) const {
    double sum = 0.0;
    for (int n = 1; n <= 500; ++n) {
      const double n2 = static_cast<double>(n) * n;
      sum += std::sin(n * kPi * x / span) / n2 * std::sin(n * kPi / 2.0) * std::sin(w1 * t * n2);
    }
    return w0 * sum;
  }
};

TEST_F(ExampleRun, BeamImpulseHistoryAndProfileMatchTheModalSeries) {
  run_plain("exsol12");
  const BeamSeries beam;
  // The series is evaluated at the abscissae as the program steps them in
  // single precision: the top terms have phases w1 t n^2 up to 3e6 rad, so
  // a drift of 1e-7 in t would move them by whole radians. What is left is
  // the phase error of the program's own arithmetic, below 2e-4 on the
  // printed value, plus half a unit of F11.3: 1e-3 covers both.
  const auto history = records("History.out");
  ASSERT_EQ(history.size(), 150u);
  EXPECT_EQ(history.front(), " 0.001       -0.649");
  float t = 0.0f;
  for (std::size_t i = 0; i < history.size(); ++i) {
    t = t + 0.001f;
    const auto v = values(history[i], kF5F11);
    EXPECT_NEAR(v[0], 0.001 * static_cast<double>(i + 1), 1e-9) << history[i];
    EXPECT_NEAR(v[1], -100.0 * beam.deflection(5.0, t), 1e-3) << history[i];
  }
  EXPECT_EQ(values(history.back(), kF5F11)[0], 0.15);

  const auto profile = records("Profile.out");
  ASSERT_EQ(profile.size(), 101u);
  float x = 0.0f;
  for (std::size_t i = 0; i < profile.size(); ++i) {
    const auto v = values(profile[i], kF5F11);
    EXPECT_NEAR(v[0], 0.1 * static_cast<double>(i), 1e-9) << profile[i];
    EXPECT_NEAR(v[1], -100.0 * beam.deflection(x, 0.1f), 1e-3) << profile[i];
    x = x + 0.1f;
  }
  // Zero at both supports to the printed precision.
  EXPECT_EQ(values(profile.front(), kF5F11), (std::vector<double>{0.0, 0.0}));
  EXPECT_EQ(values(profile.back(), kF5F11), (std::vector<double>{10.0, 0.0}));
}

// ------------------------------------------------------------ exsol28

TEST_F(ExampleRun, HarmonicVibrationStartsWithXmaxAndEndsAtTwoSeconds) {
  // A longer History.out of an earlier run is rewritten from its start.
  write_job("History.out", repeat(" 9.9999   9.9999\n", 300));
  run_plain("exsol28");
  const double k = 1.0 * 3e7 / 120.0, m = 1.0 * 0.8333333 * 120.0;
  const double w = std::sqrt(k / m), r2 = 40.0 * 40.0 / (k / m);
  const double xmax = 200.0 * m / k / (1.0 - r2);
  EXPECT_NEAR(xmax, 0.2222, 5e-5);

  const auto recs = records("History.out");
  ASSERT_EQ(recs.size(), 201u);
  EXPECT_EQ(recs[0], " xMax  = 0.2222");
  EXPECT_EQ(recs[1], " 0.0100   0.0013");
  EXPECT_EQ(recs.back().substr(0, 7), " 2.0000");
  float t = 0.0f;
  for (std::size_t i = 1; i < recs.size(); ++i) {
    t = t + 0.01f;  // the program's times, accumulated in single precision
    const auto v = values(recs[i], kF6F8);
    EXPECT_NEAR(v[0], 0.01 * static_cast<double>(i), 1e-9) << recs[i];
    const double x = xmax * (std::sin(40.0 * t) - std::sqrt(r2) * std::sin(w * t));
    // Half a unit of F8.4 (5e-5) plus float error in the phases (w t up
    // to 100 rad, relative 2e-7: 2e-5 rad, times xmax).
    EXPECT_NEAR(v[1], x, 1e-4) << recs[i];
  }
}

// ------------------------------------------------------------ exsol13

struct ConversionCase {
  const char* name;
  std::optional<std::string> input;       // no Inch_Pound.inp when empty
  std::optional<std::string> old_output;  // a Cm_Kg.out left from before
  int exit_status;
  std::string output;
};

TEST_F(ExampleRun, ConversionTable) {
  const ConversionCase cases[] = {
      {"absent input", std::nullopt, std::nullopt, 0, ""},
      {"empty input over an old output", "", "stale line\nand another\n", 0, ""},
      {"one pair over a longer old output", "1 1\n", "stale line\nand another\n", 0,
       "  2.540        0.454\n"},
      {"pairs across and within records", "1.0 2.0\n3.0\n4.0\n5.0 6.0 7.0\n8 9\n", std::nullopt, 0,
       "  2.540        0.907\n"
       "  7.620        1.814\n"
       " 12.700        2.722\n"
       " 20.320        4.082\n"},
      {"first value 39.37 or more overflows F6.3", "39.36 1\n39.37 1\n100 -1\n", std::nullopt, 0,
       " 99.974        0.454\n"
       " ******        0.454\n"
       " ******       -0.454\n"},
      {"only the first 1000 pairs", repeat("1 1\n", 1005), std::nullopt, 0,
       repeat("  2.540        0.454\n", 1000)},
      {"unreadable record ends with the runtime error", "1 1\nabc def\n2 2\n", std::nullopt, 1,
       "  2.540        0.454\n"},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(job / "Inch_Pound.inp");
    fs::remove(job / "Cm_Kg.out");
    if (c.input) write_job("Inch_Pound.inp", *c.input);
    if (c.old_output) write_job("Cm_Kg.out", *c.old_output);
    const e2e::RunResult r = run("exsol13");
    EXPECT_EQ(r.exit_status, c.exit_status) << r.err;
    if (c.exit_status == 0) {
      EXPECT_EQ(r.out, kPlainStop);
    } else {
      EXPECT_NE(r.err, "");  // the runtime's message
    }
    ASSERT_TRUE(fs::exists(job / "Cm_Kg.out"));
    EXPECT_EQ(read_job("Cm_Kg.out"), c.output);
    // An absent input is created empty by its open.
    if (!c.input) {
      EXPECT_EQ(read_job("Inch_Pound.inp"), "");
    }
  }
}

}  // namespace
