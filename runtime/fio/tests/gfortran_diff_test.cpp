// Differential test: the table's FORMATs and list-directed items, plus
// random values under the common numeric descriptors, are written by a
// program that gfortran compiles at test time; its bytes must equal ours.
// Skipped where gfortran was not found at configure time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "runtime/fio/fio.h"
#include "runtime/fio/tests/format_cases.h"

#ifndef GRUV_GFORTRAN
// Writes one Fortran program holding a statement for each table case and random list, builds and
// runs it, and compares its output with what fio produced for the same values. Program gathers
// both sides in step, the source text and our bytes, so entry k of one belongs to entry k of the
// other. With this empty fallback the test skips itself.
#define GRUV_GFORTRAN ""
#endif

namespace fio_test {
namespace {

// Reals travel as their bit patterns through transfer, so no decimal conversion can change a
// value: 1.0f becomes transfer(int(1065353216_8,4),0.0). Four-byte integers are written as
// eight-byte literals and narrowed, since the digits of -2147483648 without the sign do not fit
// four bytes. Strings start from '' and add one achar per character, which also covers an empty
// string and quotes.
std::string fortran_value(const Val& v) {
  std::string out;
  switch (v.kind) {
    case Val::I4: out.append("int(").append(std::to_string(v.i4)).append("_8,4)"); break;
    case Val::I8: out.append("(").append(std::to_string(v.i8)).append("_8)"); break;
    case Val::R4:
      out.append("transfer(int(").append(std::to_string(std::bit_cast<std::int32_t>(v.r4))).append("_8,4),0.0)");
      break;
    case Val::R8: out.append("transfer(").append(std::to_string(std::bit_cast<std::int64_t>(v.r8))).append("_8,0.0d0)"); break;
    case Val::L: out = v.l ? ".true." : ".false."; break;
    case Val::S:
      out = "''";
      for (char c : v.s) out.append("//achar(").append(std::to_string(static_cast<int>(c))).append(")");
      break;
  }
  return out;
}

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

struct Program {
  std::ostringstream src;
  std::vector<std::string> ours;  // our bytes, one entry per statement
  void write(const char* fmt, const std::vector<Val>& vals) {
    // The marker record goes ahead of each statement because one statement may write several
    // records; the output is later cut at these markers.
    src << "write(10,'(A)') '@@'\n";
    src << "write(10," << (fmt ? quoted(fmt) : std::string("*"));
    src << ")";
    for (std::size_t k = 0; k < vals.size(); ++k) src << (k ? ", " : " ") << fortran_value(vals[k]);
    src << "\n";
    const auto items = items_of(vals);
    ours.push_back(fmt ? fio::iwrite_items(fmt, items) : fio::liwrite_items(items));
  }
};

// Random values over many magnitudes, with ties and values near rounding
// boundaries among them.
std::vector<Val> random_values(std::mt19937_64& g, bool single, int n) {
  std::vector<Val> out;
  std::uniform_int_distribution<int> ex(-40, 40), pick(0, 5);
  std::uniform_real_distribution<double> m(1.0, 10.0);
  for (int k = 0; k < n; ++k) {
    double x;
    switch (pick(g)) {
      // For example 1.2344 rounds to 1.234 and becomes 1.2345, a tie at three decimals up to the
      // error of the binary form.
      case 0: x = std::round(m(g) * 1000) / 1000 + 0.0005; break;     // decimal ties
      // Cutting to eighths gives values held exactly: 1.3 * 8 = 10.4 becomes 10, then 1.25.
      case 1: x = static_cast<double>(static_cast<int>(m(g) * 8)) / 8; break;  // exact binary ties
      case 2: x = 9.99995 + m(g) * 1e-9; break;                          // carries
      // Halving the exponent keeps singles within about 1E-20 to 1E+21, as 1E+40 would overflow a
      // float.
      default: x = m(g) * std::pow(10.0, ex(g) / (single ? 2 : 1)); break;
    }
    if (g() & 1) x = -x;
    out.push_back(single ? r(static_cast<float>(x)) : d(x));
  }
  return out;
}

TEST(GfortranDifferential, SameBytesAsGfortran) {
  const std::string gfortran = GRUV_GFORTRAN;
  if (gfortran.empty()) GTEST_SKIP() << "gfortran not found at configure time";
  char tmpl[] = "/tmp/fio_gfortran_XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::filesystem::path dir = tmpl;

  Program p;
  p.src << "program diff\nimplicit none\nopen(10,file='" << (dir / "out.txt").string() << "')\n";
  for (const Case& c : format_cases()) p.write(c.fmt, c.vals);
  for (const Case& c : list_cases()) p.write(nullptr, c.vals);
  std::mt19937_64 g(12345);
  const char* real_formats[] = {"(10(E12.5,1X))", "(8F12.4)", "(6ES13.6)", "(5G14.6)", "(4E22.15)",
                                "(1P,5E13.5)", "(5D12.4)", "(7F9.0)", "(5(F7.2,1X))", "(E10.3)"};
  for (const char* f : real_formats) {
    p.write(f, random_values(g, true, 60));
    p.write(f, random_values(g, false, 60));
  }
  for (int k = 0; k < 6; ++k) {
    p.write(nullptr, random_values(g, true, 20));
    p.write(nullptr, random_values(g, false, 20));
  }
  std::vector<Val> ints;
  std::uniform_int_distribution<std::int32_t> any(-2147483647, 2147483647);
  // Two of three values stay within five digits and the rest span the whole range, so I5 meets
  // both fitting fields and ones too narrow, such as -12345 with its sign.
  for (int k = 0; k < 60; ++k) ints.push_back(i(k % 3 ? any(g) % 100000 : any(g)));
  p.write("(20(I5,1X))", ints);
  p.write("(6I13)", ints);
  p.write(nullptr, ints);
  // A closing marker ends the last statement's chunk; the loop below drops text with no marker
  // after it.
  p.src << "write(10,'(A)') '@@'\nclose(10)\nend program\n";

  {
    // The stream's scope ends before the compiler runs, so the source is flushed and closed by
    // then.
    std::ofstream f(dir / "diff.f90");
    f << p.src.str();
  }
  // Chaining with && makes a failed build or a failed run give a non-zero status. The assertion
  // then returns before the folder is removed, which leaves build.log to look at.
  const std::string cmd = "cd '" + dir.string() + "' && '" + gfortran +
                          "' -fno-range-check -ffree-line-length-none diff.f90 -o diff > build.log 2>&1 && ./diff";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << "gfortran build or run failed in " << dir;
  std::ifstream in(dir / "out.txt", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string all = ss.str();
  std::filesystem::remove_all(dir);

  std::vector<std::string> theirs;
  std::size_t at = all.find("@@\n");
  while (at != std::string::npos) {
    const std::size_t next = all.find("@@\n", at + 3);
    if (next == std::string::npos) break;
    std::string chunk = all.substr(at + 3, next - at - 3);
    // Only the final line end goes; those between records stay, matching the '\n' that joins
    // records on our side.
    if (!chunk.empty()) chunk.pop_back();  // the last record's line end
    theirs.push_back(chunk);
    at = next;
  }
  // Checked first, since the comparison indexes both lists with the same k.
  ASSERT_EQ(theirs.size(), p.ours.size());
  for (std::size_t k = 0; k < theirs.size(); ++k) EXPECT_EQ(p.ours[k], theirs[k]) << "statement " << k;
}

}  // namespace
}  // namespace fio_test
