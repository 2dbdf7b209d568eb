// Material blocks of GV3DIP.DAT into the property table PROPS: one column
// of NPROPL words per material set; copy sets after the last block. The
// records of a set (material_records.h) are read here for both families.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/records/material_blocks.h"
#include "runtime/fio/fio.h"
#include "solver/core/input/material_classes.h"
#include "solver/core/input/material_records.h"
#include "solver/core/input/reader.h"
#include "solver/core/material/props.h"
#include "solver/core/material/user_models.h"
#include "solver/core/runctl/fatal.h"

namespace solver::input {

namespace {

namespace mat = records::material;

// The solver stores every value as a REAL word.
using W = float;

struct Column {
  float* p;  // words 1..NPROPL at p[0..]
  float& operator()(int w) { return p[w - 1]; }
};

// The number of values a record holds (an array field counts its elements).
template <class T>
constexpr std::size_t values_in() {
  if constexpr (requires { std::tuple_size<T>::value; }) return std::tuple_size_v<T>;
  else return 1;
}
template <class R>
constexpr std::size_t record_values() {
  using Tied = decltype(R::tie(std::declval<R&>()));
  return []<std::size_t... I>(std::index_sequence<I...>) {
    return (values_in<std::remove_cvref_t<std::tuple_element_t<I, Tied>>>() + ...);
  }(std::make_index_sequence<std::tuple_size_v<Tied>>{});
}

// Stores the values of a record read into words w, w+1, ... of the column.
template <class R>
void store(Column c, int w, const R& r) {
  const auto put = [&](const auto& v) {
    if constexpr (requires { v.begin(); v.end(); }) {
      for (const auto& e : v) c(w++) = static_cast<float>(e);
    } else {
      c(w++) = static_cast<float>(v);
    }
  };
  std::apply([&](const auto&... v) { (put(v), ...); }, R::tie(r));
}

// Reads one record of type R into words w.. of the column and returns it.
template <class R>
R take(int unit, Column c, int w) {
  const R r = records::read<R>(unit);
  store(c, w, r);
  return r;
}

// Reads a card line of n values into words w..w+n-1 (a line of no values
// is passed over).
void take_line(int unit, Column c, int w, int n) {
  if (n == 0) {
    fio::lread(unit);
    return;
  }
  mat::LineList l;
  l.values.resize(static_cast<std::size_t>(n));
  records::read(unit, l);
  store(c, w, l);
}

// A count word (a REAL), truncated; one past the integer range saturates, so
// the row checks refuse it instead of the conversion overflowing.
int count_of(float v) {
  const long long n = whole_number(v);
  return static_cast<int>(std::clamp<long long>(n, -2147483647LL, 2147483647LL));
}

// " GV3DIP.DAT: MATERIAL SET n:" (the file as the rules name it).
std::string set_named(const ClassRules& rules, int matno) {
  std::string t(1, ' ');
  t.append(rules.file).append(": MATERIAL SET ").append(std::to_string(matno)).append(":");
  return t;
}

void check_rows(const ClassRules& rules, int n, int lo, int hi, int matno, const char* what) {
  if (n >= lo && n <= hi) return;
  input_error(set_named(rules, matno) + "\n " + what + " = " + std::to_string(n) + " IS OUTSIDE " +
              std::to_string(lo) + " TO " + std::to_string(hi));
}

// Rows of a table of Row records: value j of row i goes to word base[j] + i
// of the column.
template <class Row, std::size_t K>
void read_rows(int unit, Column c, int n, const std::array<int, K>& base) {
  for (int i = 1; i <= n; ++i) {
    static_assert(record_values<Row>() == K, "one word per value of the row");
    const auto v = records::read<Row>(unit);
    std::array<float, K> flat{};
    Column row{flat.data()};
    store(row, 1, v);
    for (std::size_t j = 0; j < K; ++j) c(base[j] + i) = flat[j];
  }
}

// Two count-driven tables of three values per row (classes 2 and 12). Each
// needs rules.min_table_rows to 10 rows, the count checked before its rows
// are read; with `one_row_form` (class 2) a single first row replaces both
// tables, and the second may then be empty.
template <class Row>
void two_tables(int unit, Column c, int matno, bool one_row_form, const ClassRules& rules) {
  const int n1 = count_of(take<mat::RowCount<W>>(unit, c, 41).n);
  check_rows(rules, n1, rules.min_table_rows, 10, matno, "ROWS OF THE FIRST TABLE");
  read_rows<Row>(unit, c, n1, std::array{41, 51, 71});
  const int n2 = count_of(take<mat::RowCount<W>>(unit, c, 82).n);
  check_rows(rules, n2, one_row_form && n1 == 1 ? 0 : rules.min_table_rows, 10, matno, "ROWS OF THE SECOND TABLE");
  read_rows<Row>(unit, c, n2, std::array{102, 92, 112});
}

void class6(int unit, Column c, int matno, const ClassRules& rules) {
  take<mat::ModelSwitches<W>>(unit, c, 31);
  take<mat::ElastoPlasticAtmosphere>(unit, c, 36);
  take<mat::LineValues<3>>(unit, c, 38);
  take<mat::LineValues<2>>(unit, c, 95);
  const int n = count_of(take<mat::ElastoPlasticCount>(unit, c, 41).n);
  check_rows(rules, n, 0, 4, matno, "ROWS OF THE YIELD TABLE");
  read_rows<mat::LineValues<2>>(unit, c, n, std::array{42, 46});
  take<mat::ElastoPlasticModuli>(unit, c, 55);
  const int opt1 = count_of(take<mat::ElastoPlasticOption>(unit, c, 58).option);
  if (opt1 == 1) {
    const int m = std::max(count_of(take<mat::LineValues<1>>(unit, c, 69).values[0]), 0);
    check_rows(rules, m, 0, 5, matno, "VALUES OF THE FIRST OPTION");
    for (int w : {70, 75, 80}) take_line(unit, c, w, m);
  } else if (opt1 == 2 || opt1 == -2) {
    take<mat::LineValues<3>>(unit, c, 59);
  }
  const int opt2 = count_of(take<mat::ElastoPlasticOption>(unit, c, 62).option);
  if (opt2 == 1) {
    take<mat::LineValues<4>>(unit, c, 85);
    take<mat::LineValues<4>>(unit, c, 89);
  } else if (opt2 == 2) {
    take<mat::LineValues<2>>(unit, c, 63);
  }
  take<mat::LineValues<1>>(unit, c, 65);
  take<mat::LineValues<3>>(unit, c, 66);
  take<mat::LineValues<2>>(unit, c, 93);
  // The x where the line through consecutive rows reaches y = 0.
  for (int k = 1; k <= n - 1; ++k) {
    const double x1 = c(42 + k), x2 = c(43 + k), y1 = c(46 + k), y2 = c(47 + k);
    if (y1 == y2 || !(x1 > 0) || !(x2 > 0))
      input_error(set_named(rules, matno) + " ROWS " + std::to_string(k) + " AND " + std::to_string(k + 1) +
                  " OF THE YIELD TABLE\n NEED POSITIVE X AND DIFFERENT Y");
    const double e = (y1 * std::log10(x2) - y2 * std::log10(x1)) / (y1 - y2);
    c(50 + k) = static_cast<float>(std::pow(10.0, e));
  }
}

}  // namespace

void read_class_records(int unit, float* column, int cls, int matno, int nstres, const ClassRules& rules) {
  Column c{column};
  switch (cls) {
    case 1:
      take<mat::SevenValues>(unit, c, 31);
      break;
    case 2: {
      namespace eng = props::engineering;
      const float type = take<mat::EngineeringType>(unit, c, 31).type;
      take<mat::EngineeringStrength>(unit, c, 33);
      if (type == 2.0f) {
        take<mat::EngineeringExtra>(unit, c, 32);
        take<mat::EngineeringSecond>(unit, c, 37);
      } else {
        c(eng::EPSOFT) = 1.0f;
        for (int k = 0; k < 4; ++k) c(eng::STR + k) = c(eng::ST + k);
      }
      two_tables<mat::EngineeringRow>(unit, c, matno, true, rules);
      if (count_of(c(eng::NLOAD)) == 1) {
        const float y = c(eng::BKL), z = c(eng::PRL);
        c(eng::NLOAD) = 2, c(eng::EVL) = 0.01f, c(eng::EVL + 1) = 10.0f, c(eng::BKL) = c(eng::BKL + 1) = y,
        c(eng::PRL) = c(eng::PRL + 1) = z;
        c(eng::NUNLD) = 2, c(eng::PMU) = 10.0f, c(eng::PMU + 1) = c(eng::ST) - 1e15f,
        c(eng::BKU) = c(eng::BKU + 1) = y, c(eng::PRU) = c(eng::PRU + 1) = z;
      }
      break;
    }
    case 3: {
      take<mat::SevenValues>(unit, c, 31);
      take<mat::StrengthConstants>(unit, c, 41);
      take<mat::TableFlags<W>>(unit, c, 49);
      const int n1 = count_of(take<mat::RowCount<W>>(unit, c, 51).n);
      check_rows(rules, n1, 0, 35, matno, "ROWS OF THE FIRST TABLE");
      read_rows<mat::TablePoint>(unit, c, n1, std::array{51, 51 + n1});
      const int w2 = 52 + 2 * n1;
      const int n2 = count_of(take<mat::RowCount<W>>(unit, c, w2).n);
      check_rows(rules, n2, 0, 35 - n1, matno, "ROWS OF THE SECOND TABLE");
      read_rows<mat::TablePoint>(unit, c, n2, std::array{w2, w2 + n2});
      break;
    }
    case 4:
      take<mat::SevenValues>(unit, c, 31);
      take<mat::CamClayParameters>(unit, c, 38);
      take<mat::CamClayCreep>(unit, c, 45);
      break;
    case 5: {
      take<mat::ModelSwitches<W>>(unit, c, 31);
      take<mat::SingleHardeningAtmosphere>(unit, c, 36);
      take<mat::LineValues<3>>(unit, c, 38);
      const int n = count_of(take<mat::SingleHardeningCount>(unit, c, 41).n);
      check_rows(rules, n, 0, 5, matno, "ROWS OF THE TABLE");
      read_rows<mat::SingleHardeningRow>(unit, c, n, std::array{41, 46, 51});
      take<mat::SingleHardeningModuli>(unit, c, 57);
      take<mat::LineValues<3>>(unit, c, 60);
      take<mat::LineValues<2>>(unit, c, 63);
      take<mat::LineValues<4>>(unit, c, 65);
      break;
    }
    case 6:
      class6(unit, c, matno, rules);
      break;
    case 7:
      take<mat::SevenValues>(unit, c, 31);
      take<mat::JwlParameters>(unit, c, 41);
      take<mat::JwlBurn>(unit, c, 47);
      if (c(props::jwl::D) == 0 && c(props::jwl::FACTOR) == 0)
        c(props::RHO_S) *= 1e-6f, c(props::K) *= 1e-6f, c(props::G) *= 1e-6f;
      break;
    case 11:
      take<mat::JointLaw>(unit, c, 31);
      take<mat::JointCurve>(unit, c, 41);
      break;
    case 12:
      take<mat::HyperbolicParameters>(unit, c, 31);
      two_tables<mat::HyperbolicRow>(unit, c, matno, false, rules);
      break;
    case 13:
      take<mat::ShellFirst>(unit, c, 31);
      take<mat::ShellSecond>(unit, c, 41);
      if (count_of(c(props::shell::IRBAR)) >= 1) {
        take<mat::ShellLayers<W>>(unit, c, 46);
        for (int w : {49, 51, 53, 55}) take<mat::ShellPair>(unit, c, w);
      }
      break;
    case 14: case 15: case 16: case 17: case 18:
      for (int k = 0; k < mat::USER_PARAMETERS; ++k) take<mat::UserParameter>(unit, c, 41 + k);
      break;
    case 21:
      take<mat::SandA>(unit, c, mat::SandA::first_word);
      if (count_of(c(props::sand::DEFAULTS)) == 0) {
        take<mat::SandB>(unit, c, mat::SandB::first_word);
        take<mat::SandC>(unit, c, mat::SandC::first_word);
        take<mat::SandD>(unit, c, mat::SandD::first_word);
      }
      complete_sand_set(c.p, matno, nstres, rules.sand_state_words);
      break;
    default:
      break;
  }
}

records::material::Header read_set_head(std::string_view file, int unit, int nmatd) {
  const auto head = records::read<mat::Header>(unit);
  check_marker_in(file, head.label, "MATERIAL NO =", "THE MATERIAL BLOCKS");
  check_index_in(file, head.matno, 1, nmatd, "MATNO", "A MATERIAL BLOCK HEADER");
  if (head.icopy >= 1) check_index_in(file, head.icopy, 1, nmatd, "ICOPY", "A MATERIAL BLOCK HEADER");
  return head;
}

void read_common_records(int unit, float* column) {
  Column c{column};
  const auto c2 = records::read<mat::CommonC2<W>>(unit);
  {
    static_assert(record_values<mat::CommonC2<W>>() == mat::CommonC2<W>::words.size());
    std::array<float, 9> v{};
    Column flat{v.data()};
    store(flat, 1, c2);
    for (std::size_t k = 0; k < v.size(); ++k) c(mat::CommonC2<W>::words[k]) = v[k];
  }
  take<mat::CommonC3<W>>(unit, c, 5);
  take<mat::CommonC4>(unit, c, 123);
  take<mat::CommonC5<W>>(unit, c, 11);
  take<mat::CommonC6<W>>(unit, c, 21);
}

void READMP(Gruv3D& s, int unit) {
  runctl::RUNCTL& r = s.run;
  const std::size_t words = static_cast<std::size_t>(r.NPROPL) * static_cast<std::size_t>(std::max(r.NMATD, 0));
  std::fill_n(s.props(1), words, 0.0f);
  s.SUMKO = 0;
  if (r.NMATS < 1) return;
  std::vector<std::pair<int, int>> copies;
  for (int b = 0; b < r.NMATS; ++b) {
    const auto head = read_set_head("GV3DIP.DAT", unit, r.NMATD);
    if (head.icopy >= 1) {
      copies.emplace_back(head.matno, head.icopy);
      continue;
    }
    const int matno = head.matno;
    Column c{s.props(matno)};
    read_common_records(unit, c.p);
    s.SUMKO += c(props::K0);
    // The class word is a REAL: one past the integer range names no class.
    const long long whole = whole_number(c(2));
    if (whole < -99999 || whole > 99999)
      runctl::fatal(fio::iwrite("(' Material Model No = ',ES12.5,' is not available')", c(2)), false);
    const int cls = static_cast<int>(whole);
    if (!solver_material_class(cls))
      runctl::fatal(fio::iwrite("(' Material Model No = ',I5,' is not available')", cls), false);
    // A class of the solver whose routine is not built yet: the file is read
    // to its end, and the run ends before the analysis.
    const bool plugin = cls >= 14 && cls <= 18;
    if ((!material_class_available(cls) || (plugin && !s.PLUGINS)) && s.UNBUILT_CLASS == 0) s.UNBUILT_CLASS = cls;
    // A user class binds its library now: a missing library or entry ends
    // the run before the analysis, naming class, library and folders.
    if (plugin && s.PLUGINS) material::bind_user_model(cls);
    read_class_records(unit, c.p, cls, matno, r.NPTEL, ClassRules{"GV3DIP.DAT", 1});
    if (const char* why = unusable_set(c.p)) input_error(" GV3DIP.DAT: MATERIAL SET " + std::to_string(matno) + ":\n " + why);
    check_advanced_set(c.p, matno, r.NPTEL);
  }
  for (const auto& [to, from] : copies) std::copy_n(s.props(from), static_cast<std::size_t>(r.NPROPL), s.props(to));
}

}  // namespace solver::input
