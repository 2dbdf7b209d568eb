#include "preprocessor/common/ranges.h"

#include <algorithm>
#include <stdexcept>

#include "common/records/step_tables.h"
#include "preprocessor/common/status.h"
#include "runtime/fio/fio.h"

namespace prep {

namespace {
// Selection of the smallest value with "<=" takes the last of equal values
// first; a stable sort of the reversed list gives the same order in
// O(n log n).
template <class T>
void sort_like_selection(T* a, T* w, int n) {
  if (n <= 0) return;
  std::reverse_copy(a, a + n, w);
  std::stable_sort(w, w + n, [](T x, T y) { return x < y; });
  std::copy_n(w, n, a);
}

template <std::size_t K>
void read_ranges(int& n, std::array<std::array<float, K>, MAX_RANGES>& r) {
  fio::lread(U_DECK, n);
  if (n > MAX_RANGES) {
    fio::lwrite(U_SOLVER, BANNER);
    fio::lwrite(U_SOLVER, " NUMBER OF RANGES =", n, "IS MORE THAN 100 ");
    fail_input(2, 100);
  }
  for (int i = 0; i < n; ++i) fio::lread(U_DECK, r[static_cast<std::size_t>(i)]);
}

template <class Row, std::size_t K>
void write_ranges(int n, const std::array<std::array<float, K>, MAX_RANGES>& r) {
  if (n > MAX_RANGES) throw std::invalid_argument("range list longer than its table");
  records::write(U_SOLVER, records::TableCount{n});
  for (int i = 0; i < n; ++i) records::write(U_SOLVER, Row{r[static_cast<std::size_t>(i)]});
}
}  // namespace

void SORTI(std::int32_t* ia, std::int32_t* iw, int n) { sort_like_selection(ia, iw, n); }
void SORTR(float* ra, float* rw, int n) { sort_like_selection(ra, rw, n); }

void RRANGE(int& n, PairTable& r) { read_ranges(n, r); }
void RKRANG(int& n, TripleTable& r) { read_ranges(n, r); }
// A blank after each value: a negative bound must not fuse with the value
// before it when the solver reads the record list-directed.
void WRANGE(int n, const PairTable& r) { write_ranges<records::Range>(n, r); }
void WKRANG(int n, const TripleTable& r) { write_ranges<records::ReformationRange>(n, r); }

}  // namespace prep
