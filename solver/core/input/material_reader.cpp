// Material blocks of GV3DIP.DAT into the property table PROPS: one column
// of NPROPL words per material set; copy sets after the last block.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/core/input/material_classes.h"
#include "solver/core/input/reader.h"
#include "solver/core/runctl/fatal.h"

namespace solver::input {

namespace {

struct Column {
  float* p;  // words 1..NPROPL at p[0..]
  float& operator()(int w) { return p[w - 1]; }
  // One list-directed read into words w..w+n-1.
  void read(int unit, int w, int n) { fio::lread(unit, fio::arr(p + w - 1, static_cast<std::size_t>(n))); }
};

int count_of(float v) { return static_cast<int>(v); }

void check_rows(int n, int lo, int hi, int matno, const char* what) {
  if (n >= lo && n <= hi) return;
  input_error(" GV3DIP.DAT: MATERIAL SET " + std::to_string(matno) + ":\n " + what + " = " + std::to_string(n) +
              " IS OUTSIDE " + std::to_string(lo) + " TO " + std::to_string(hi));
}

// Rows of a table, one list-directed read per row: value j of row i goes to
// word base[j] + i of the column.
template <int K>
void read_rows(int unit, Column c, int n, const int (&base)[K]) {
  for (int i = 1; i <= n; ++i) {
    float v[K];
    fio::lread(unit, fio::arr(v, K));
    for (int j = 0; j < K; ++j) c(base[j] + i) = v[j];
  }
}

// Two count-driven tables of three values per row (classes 2 and 12). Each
// needs 1 to 10 rows, the count checked before its rows are read; with
// `one_row_form` (class 2) a single first row replaces both tables, and the
// second may then be empty.
void two_tables(int unit, Column c, int matno, bool one_row_form) {
  c.read(unit, 41, 1);
  const int n1 = count_of(c(41));
  check_rows(n1, 1, 10, matno, "ROWS OF THE FIRST TABLE");
  read_rows(unit, c, n1, {41, 51, 71});
  c.read(unit, 82, 1);
  const int n2 = count_of(c(82));
  check_rows(n2, one_row_form && n1 == 1 ? 0 : 1, 10, matno, "ROWS OF THE SECOND TABLE");
  read_rows(unit, c, n2, {102, 92, 112});
}

void class6(int unit, Column c, int matno) {
  c.read(unit, 31, 5);
  c.read(unit, 36, 2);
  c.read(unit, 38, 3);
  c.read(unit, 95, 2);
  c.read(unit, 41, 2);
  const int n = count_of(c(42));
  check_rows(n, 0, 4, matno, "ROWS OF THE YIELD TABLE");
  read_rows(unit, c, n, {42, 46});
  c.read(unit, 55, 3);
  c.read(unit, 58, 1);
  const int opt1 = count_of(c(58));
  if (opt1 == 1) {
    c.read(unit, 69, 1);
    const int m = std::max(count_of(c(69)), 0);
    check_rows(m, 0, 5, matno, "VALUES OF THE FIRST OPTION");
    for (int w : {70, 75, 80})
      if (m > 0)
        c.read(unit, w, m);
      else
        fio::lread(unit);
  } else if (opt1 == 2 || opt1 == -2) {
    c.read(unit, 59, 3);
  }
  c.read(unit, 62, 1);
  const int opt2 = count_of(c(62));
  if (opt2 == 1) {
    c.read(unit, 85, 4);
    c.read(unit, 89, 4);
  } else if (opt2 == 2) {
    c.read(unit, 63, 2);
  }
  c.read(unit, 65, 1);
  c.read(unit, 66, 3);
  c.read(unit, 93, 2);
  // The x where the line through consecutive rows reaches y = 0.
  for (int k = 1; k <= n - 1; ++k) {
    const double x1 = c(42 + k), x2 = c(43 + k), y1 = c(46 + k), y2 = c(47 + k);
    if (y1 == y2 || !(x1 > 0) || !(x2 > 0))
      input_error(" GV3DIP.DAT: MATERIAL SET " + std::to_string(matno) +
                  ": ROWS " + std::to_string(k) + " AND " + std::to_string(k + 1) +
                  " OF THE YIELD TABLE\n NEED POSITIVE X AND DIFFERENT Y");
    const double e = (y1 * std::log10(x2) - y2 * std::log10(x1)) / (y1 - y2);
    c(50 + k) = static_cast<float>(std::pow(10.0, e));
  }
}

void model_records(int unit, Column c, int cls, int matno, int nstres) {
  switch (cls) {
    case 1:
      c.read(unit, 31, 7);
      break;
    case 2: {
      c.read(unit, 31, 1);
      c.read(unit, 33, 4);
      if (c(31) == 2.0f) {
        c.read(unit, 32, 1);
        c.read(unit, 37, 4);
      } else {
        c(32) = 1.0f;
        for (int k = 0; k < 4; ++k) c(37 + k) = c(33 + k);
      }
      two_tables(unit, c, matno, true);
      if (count_of(c(41)) == 1) {
        const float y = c(52), z = c(72);
        c(41) = 2, c(42) = 0.01f, c(43) = 10.0f, c(52) = c(53) = y, c(72) = c(73) = z;
        c(82) = 2, c(103) = 10.0f, c(104) = c(33) - 1e15f, c(93) = c(94) = y, c(113) = c(114) = z;
      }
      break;
    }
    case 3: {
      c.read(unit, 31, 7);
      c.read(unit, 41, 8);
      c.read(unit, 49, 2);
      c.read(unit, 51, 1);
      const int n1 = count_of(c(51));
      check_rows(n1, 0, 35, matno, "ROWS OF THE FIRST TABLE");
      read_rows(unit, c, n1, {51, 51 + n1});
      const int w2 = 52 + 2 * n1;
      c.read(unit, w2, 1);
      const int n2 = count_of(c(w2));
      check_rows(n2, 0, 35 - n1, matno, "ROWS OF THE SECOND TABLE");
      read_rows(unit, c, n2, {w2, w2 + n2});
      break;
    }
    case 4:
      c.read(unit, 31, 7);
      c.read(unit, 38, 7);
      c.read(unit, 45, 7);
      break;
    case 5: {
      c.read(unit, 31, 5);
      c.read(unit, 36, 2);
      c.read(unit, 38, 3);
      c.read(unit, 41, 1);
      const int n = count_of(c(41));
      check_rows(n, 0, 5, matno, "ROWS OF THE TABLE");
      read_rows(unit, c, n, {41, 46, 51});
      c.read(unit, 57, 3);
      c.read(unit, 60, 3);
      c.read(unit, 63, 2);
      c.read(unit, 65, 4);
      break;
    }
    case 6:
      class6(unit, c, matno);
      break;
    case 7:
      c.read(unit, 31, 7);
      c.read(unit, 41, 6);
      c.read(unit, 47, 3);
      if (c(47) == 0 && c(48) == 0) c(22) *= 1e-6f, c(32) *= 1e-6f, c(33) *= 1e-6f;
      break;
    case 11:
      c.read(unit, 31, 7);
      c.read(unit, 41, 8);
      break;
    case 12:
      c.read(unit, 31, 6);
      two_tables(unit, c, matno, false);
      break;
    case 13:
      c.read(unit, 31, 7);
      c.read(unit, 41, 5);
      if (count_of(c(45)) >= 1) {
        c.read(unit, 46, 3);
        for (int w : {49, 51, 53, 55}) c.read(unit, w, 2);
      }
      break;
    case 14: case 15: case 16: case 17: case 18:
      for (int w = 41; w <= 100; ++w) c.read(unit, w, 1);
      break;
    case 21:
      c.read(unit, 31, 7);
      if (count_of(c(35)) == 0) {
        c.read(unit, 38, 6);
        c.read(unit, 44, 6);
        c.read(unit, 50, 7);
      }
      complete_sand_set(c.p, matno, nstres);
      break;
    default:
      break;
  }
}

}  // namespace

void READMP(Gruv3D& s, int unit) {
  runctl::RUNCTL& r = s.run;
  const std::size_t words = static_cast<std::size_t>(r.NPROPL) * static_cast<std::size_t>(std::max(r.NMATD, 0));
  std::fill_n(s.props(1), words, 0.0f);
  s.SUMKO = 0;
  if (r.NMATS < 1) return;
  std::vector<std::pair<int, int>> copies;
  for (int b = 0; b < r.NMATS; ++b) {
    std::string label(15, ' ');
    int matno = 0, icopy = 0;
    fio::fread(unit, "(A15,I5,1X,I5)", label, matno, icopy);
    check_marker(label, "MATERIAL NO =", "THE MATERIAL BLOCKS");
    check_index(matno, 1, r.NMATD, "MATNO", "A MATERIAL BLOCK HEADER");
    if (icopy >= 1) {
      check_index(icopy, 1, r.NMATD, "ICOPY", "A MATERIAL BLOCK HEADER");
      copies.emplace_back(matno, icopy);
      continue;
    }
    Column c{s.props(matno)};
    // C2: words 1-4, 29, 30, 131, 132, 133 in one read.
    float c2[9];
    fio::lread(unit, fio::arr(c2, 9));
    static constexpr int C2_WORDS[9] = {1, 2, 3, 4, 29, 30, 131, 132, 133};
    for (int k = 0; k < 9; ++k) c(C2_WORDS[k]) = c2[k];
    s.SUMKO += c(131);
    c.read(unit, 5, 6);
    c.read(unit, 123, 7);
    c.read(unit, 11, 10);
    c.read(unit, 21, 7);
    const int cls = static_cast<int>(c(2));
    if (!solver_material_class(cls))
      runctl::fatal(fio::iwrite("(' Material Model No = ',I5,' is not available')", cls), false);
    // A class of the solver whose routine is not built yet: the file is read
    // to its end, and the run ends before the analysis.
    const bool plugin = cls >= 14 && cls <= 18;
    if ((!material_class_available(cls) || (plugin && !s.PLUGINS)) && s.UNBUILT_CLASS == 0) s.UNBUILT_CLASS = cls;
    model_records(unit, c, cls, matno, r.NPTEL);
    if (const char* why = unusable_set(c.p)) input_error(" GV3DIP.DAT: MATERIAL SET " + std::to_string(matno) + ":\n " + why);
    check_advanced_set(c.p, matno, r.NPTEL);
  }
  for (const auto& [to, from] : copies) std::copy_n(s.props(from), static_cast<std::size_t>(r.NPROPL), s.props(to));
}

}  // namespace solver::input
