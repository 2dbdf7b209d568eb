/*
 * Writes load records to card-style text files, one file per kind of load. The four kinds with
 * history numbers differ only in their texts and share write_histories, which finds the highest
 * history number, counts the records of each history and then writes the groups in rising order.
 * LOAD_IVL has records without a history number and writes them as one group. The files go through
 * the same unit, U_HISTORY, so each writer closes it before it returns.
 */
#include "preprocessor/common/load_history.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "common/records/record.h"
#include "preprocessor/common/status.h"
#include "runtime/fio/fio.h"

namespace prep {

namespace {

struct HistoryTexts {
  std::string_view file, h0, h1, h2;
};

constexpr HistoryTexts DIS = {
    "LDIS.dat", "('*',' CARD 9.1.0 ',/,'*',' NUMLH      ',/,I5)",
    "('*',' CARD 9.1.0.1 ',/,'*',' NUMLD        ',/,I5)",
    "('*',' CARD 9.1.2                  ',/,'*',' NODE   IDOF   LHNO   DINT   ')"};
constexpr HistoryTexts CNF = {
    "LCNF.dat", "('*',' CARD 9.2.0 ',/,'*',' NUMLH      ',/,I5)",
    "('*',' CARD 9.2.0.1 ',/,'*',' NUMLD        ',/,I5)",
    "('*',' CARD 9.2.2                  ',/,'*',' NODE   IDOF   LHNO   CINT   ')"};
constexpr HistoryTexts CNF_PX = {
    "LCNF.dat", "('*',' CARD 10.2.0 ',/,'*',' NUMLH       ',/,I5)",
    "('*',' CARD 10.2.0.1 ',/,'*',' NUMLD         ',/,I5)",
    "('*',' CARD 10.2.2                  ',/,'*',' NODE   IDOF   LHNO   CINT    ')"};
constexpr HistoryTexts VEL = {
    "LVEL.dat", "('*',' CARD 9.3.0 ',/,'*',' NUMLH      ',/,I5)",
    "('*',' CARD 9.3.0.1 ',/,'*',' NUMLD        ',/,I5)",
    "('*',' CARD 9.3.2                  ',/,'*',' NODE   IDOF   LHNO   VINT   ')"};
constexpr HistoryTexts ACC = {
    "LACC.dat", "('*',' CARD 9.5.0 ',/,'*',' NUMLH      ',/,I5)",
    "('*',' CARD 9.5.0.1 ',/,'*',' NUMLD        ',/,I5)",
    "('*',' CARD 9.5.2                  ',/,'*',' NODE   IDOF   LHNO   AINT   ')"};

constexpr std::string_view HISTORY_LINE = "('*',' LOAD HISTORY NO:',I3)";
constexpr std::string_view END_LINE = "('*',' END OF LOAD HISTORY ')";

void check_sizes(int n, std::size_t per_record, std::size_t ints, std::size_t reals) {
  // A negative n counts as 0. For n = 4 with three integers per record, at least 12 integers and 4
  // reals must be there, or the loops would read past the spans; longer spans are accepted.
  const auto count = static_cast<std::size_t>(std::max(n, 0));
  if (ints < per_record * count || reals < count)
    throw std::invalid_argument("load-history writer: fewer records than the count");
}

void write_histories(const HistoryTexts& t, int n, std::span<const int> triples,
                     std::span<const float> values) {
  check_sizes(n, 3, triples.size(), values.size());
  int numlh = 0;
  // Starting from 0, no records or only numbers below 1 give numlh = 0, and the file then holds
  // just the heading and the end line.
  for (int i = 0; i < n; ++i) numlh = std::max(numlh, triples[3 * i + 2]);
  // The table of the writers has 100 histories; refuse the record that does
  // not fit before the file is touched.
  if (numlh > MAX_LOAD_HISTORY) {
    fio::lwrite(U_SOLVER, BANNER);
    fio::lwrite(U_SOLVER, " LOAD HISTORY NO =", numlh, "IS GREATER THAN 100 ");
    fail_input(2, 100);
  }
  // Indexed by history number, with slot 0 unused; the refusal above must come first, as it keeps
  // lhno inside the array.
  int count[MAX_LOAD_HISTORY + 1] = {};
  for (int i = 0; i < n; ++i) {
    const int lhno = triples[3 * i + 2];
    if (lhno >= 1) ++count[lhno];
  }

  fio::open(U_HISTORY, t.file, fio::Status::Unknown);
  fio::fwrite(U_HISTORY, t.h0, numlh);
  for (int k = 1; k <= numlh; ++k) {
    fio::fwrite(U_HISTORY, HISTORY_LINE, k);
    fio::fwrite(U_HISTORY, t.h1, count[k]);
    // History numbers 1, 3, 3 give numlh = 3 and counts 1, 0, 2: history 2 still gets its title
    // and a count of 0, but no column heading.
    if (count[k] <= 0) continue;
    fio::fwrite(U_HISTORY, t.h2);
    // Scans the whole list once per history, so the records of one history keep their input order.
    for (int i = 0; i < n; ++i) {
      const int* r = &triples[3 * i];
      // A node number past five columns (PX tunnel products) widens the
      // record (I5 rule) instead of printing asterisks.
      if (r[2] == k) records::write_i5(U_HISTORY, "(3(I5,2X),E12.5)", r[0], r[1], r[2], values[i]);
    }
  }
  fio::fwrite(U_HISTORY, END_LINE);
  fio::close(U_HISTORY);
}

}  // namespace

void LOAD_DIS(int n, std::span<const int> triples, std::span<const float> values) {
  write_histories(DIS, n, triples, values);
}
void LOAD_CNF(int n, std::span<const int> triples, std::span<const float> values, Family family) {
  write_histories(family == Family::PX ? CNF_PX : CNF, n, triples, values);
}
void LOAD_VEL(int n, std::span<const int> triples, std::span<const float> values) {
  write_histories(VEL, n, triples, values);
}
void LOAD_ACC(int n, std::span<const int> triples, std::span<const float> values) {
  write_histories(ACC, n, triples, values);
}

void LOAD_IVL(int n, std::span<const int> pairs, std::span<const float> values) {
  check_sizes(n, 2, pairs.size(), values.size());
  fio::open(U_HISTORY, "LIVL.dat", fio::Status::Unknown);
  // With records, the file declares one history, number 1, that holds all n; without, it declares
  // 0 and goes straight to the end line.
  fio::fwrite(U_HISTORY, "('*',' CARD 9.4.0 ',/,'*',' NUMLH      ',/,I5)", n > 0 ? 1 : 0);
  if (n > 0) {
    fio::fwrite(U_HISTORY, HISTORY_LINE, 1);
    fio::fwrite(U_HISTORY, "('*',' CARD 9.4.0.1 ',/,'*',' NUMLD        ',/,I5)", n);
    fio::fwrite(U_HISTORY, "('*',' CARD 9.4.2          ',/,'*',' NODE   IDOF   VEL    ')");
    for (int i = 0; i < n; ++i)
      fio::fwrite(U_HISTORY, "(2(I5,2X),E12.5)", pairs[2 * i], pairs[2 * i + 1], values[i]);
  }
  fio::fwrite(U_HISTORY, END_LINE);
  fio::close(U_HISTORY);
}

}  // namespace prep
