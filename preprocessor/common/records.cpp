/*
 * Moves the time-step table from deck to solver file, builds the element node table, and holds the
 * state blocks shared by the pre-processor. RNDT fills the table and the list length that WNDT
 * later writes. RDINDX takes its mid-side and parent switches from precnt(), so these must be set
 * before it is called. Bad deck or index data ends in fail_input, whereas arguments that do not
 * fit their tables throw invalid_argument.
 */
#include "preprocessor/common/records.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/records/step_tables.h"
#include "preprocessor/common/status.h"
#include "preprocessor/common/work_arrays.h"
#include "runtime/fio/fio.h"

namespace prep {

// One block for the whole program, built on first use; callers get a reference, so a change made
// by one is seen by the others.
Precnt& precnt() {
  static Precnt block;
  return block;
}

AllocatableA& allocatable_a() {
  static AllocatableA arrays;
  return arrays;
}

// The entry count is checked before any card is read. The definition type decides how many more
// values are read for an entry, so a wrong type would put the following reads out of step with the
// deck.
void RNDT(int nentry, int& carried, TimeStepTable& table, int& ltotal) {
  if (nentry > MAX_TIME_ENTRIES) {
    fio::lwrite(U_SOLVER, BANNER_SHORT);
    fio::lwrite(U_SOLVER, " TIME STEP TABLE ENTRIES =", nentry, "IS MORE THAN 100 ");
    fail_input(2, 100);
  }
  fio::lread(U_DECK, carried);
  int pos = 1;
  for (int i = 0; i < nentry; ++i) {
    std::array<float, 4>& e = table.entry[static_cast<std::size_t>(i)];
    fio::lread(U_DECK, e[0], e[1]);
    // The type is read as a real and cut to its integer part, so 1.0 and 1.7 both select type 1.
    const int itype = static_cast<int>(e[1]);
    if (itype == 0) {
      fio::lread(U_DECK, e[2]);
    } else if (itype == 1) {
      fio::lread(U_DECK, e[2], e[3]);
    } else if (itype == 2) {
      fio::lread(U_DECK, e[2]);
      const int k = static_cast<int>(e[2]);
      // A type-2 entry keeps the 1-based start of its values in the shared list: after a first
      // entry of 5 values the next one starts at 6. A count of 0 or less reads no values and
      // leaves the position where it was.
      e[3] = static_cast<float>(pos);
      if (k > 0) {
        // With 9990 values already stored 10 places are left, so a count of 11 is refused.
        if (k > MAX_TIME_LIST - (pos - 1)) {
          fio::lwrite(U_SOLVER, BANNER_SHORT);
          fio::lwrite(U_SOLVER, " TIME STEP LIST VALUES =", (pos - 1) + k, "IS MORE THAN 10000 ");
          fail_input(2, 100);
        }
        fio::lread(U_DECK, fio::arr(table.list.data() + (pos - 1), static_cast<std::size_t>(k)));
        pos += k;
      }
    } else {
      fio::lwrite(U_SOLVER, BANNER_SHORT);
      fio::lwrite(U_SOLVER, " ITYPE = ", itype, " IS NOT AVAILABLE");
      fail_input(2, 100);
    }
  }
  ltotal = pos - 1;
}

void WNDT(int nentry, int carried, const TimeStepTable& table, int ltotal) {
  if (nentry > MAX_TIME_ENTRIES || ltotal > MAX_TIME_LIST)
    throw std::invalid_argument("WNDT: count beyond the time-step table");
  // A blank after every value: the solver reads these records list-directed
  // and a negative value must not fuse with the one before it.
  // ITDT is written as the card gave it, with the FORMAT alone (no wider
  // field for it).
  fio::fwrite(U_SOLVER, records::TableCount::format, carried);
  for (int i = 0; i < nentry; ++i)
    records::write(U_SOLVER, records::TimeStepRow{table.entry[static_cast<std::size_t>(i)]});
  records::write(U_SOLVER, records::TableCount{ltotal});
  // An empty list writes its count of 0 and no list record.
  if (ltotal > 0)
    records::write(U_SOLVER, records::TimeStepList{std::vector<float>(
                                 table.list.begin(), table.list.begin() + ltotal)});
}

namespace {
[[noreturn]] void bad_index(std::string_view file, int nel, int numel) {
  fio::lwrite(U_SOLVER, BANNER_SHORT);
  fio::lwrite(U_SOLVER, std::string(" ELEMENT NUMBER IN ") + std::string(file) + " =", nel,
              "IS OUTSIDE 1 TO", numel);
  fail_input(2, 100);
}
}  // namespace

// Reads one index record per element and files it under the size of its element number, so records
// need not come in element order. The element group, however, follows from the record's position
// i: continuum up to NCONT, then beams, then trusses.
void RDINDX(int numel, std::span<std::int32_t> elnode, int npe, int ncont, int nbeam, int nwidth) {
  const Precnt& pc = precnt();
  const auto width = static_cast<std::size_t>(nwidth);
  if (numel < 0 || elnode.size() < width * static_cast<std::size_t>(numel))
    throw std::invalid_argument("RDINDX: element node table smaller than NWIDTH x NUMEL");
  // A truss with two parents needs the places of both plus its own two nodes: with NPE 4 that is
  // 10.
  if (pc.parent != 0 && 2 * npe + 2 > nwidth)
    throw std::invalid_argument("RDINDX: NWIDTH too small for trusses with parent elements");
  std::fill_n(elnode.begin(), width * static_cast<std::size_t>(numel), 0);
  auto column = [&](int e) { return elnode.data() + static_cast<std::size_t>(e - 1) * width; };

  fio::rewind(U_INDEX);
  if (pc.midside == 1) fio::rewind(U_TAPE91);
  std::int32_t places[8];
  std::vector<std::int32_t> rebuilt(width);
  for (int i = 1; i <= numel; ++i) {
    int nel = 0;
    fio::lread(U_INDEX, nel, fio::arr(places, 8));
    if (nel == 0 || std::abs(nel) > numel) bad_index("INDEX.DAT", nel, numel);
    std::int32_t* col = column(std::abs(nel));
    std::copy_n(places, 8, col);
    // TAPE91.TMP is read in step with INDEX.DAT, one record for each positive continuum element;
    // reading it for a negative one would shift all later records. Its four nodes fill places 5 to
    // 8.
    if (nel > 0 && pc.midside == 1 && i <= ncont) {
      int mel = 0;
      fio::lread(U_TAPE91, mel, fio::arr(places, 4));
      if (mel == 0 || std::abs(mel) > numel) bad_index("TAPE91.TMP", mel, numel);
      std::copy_n(places, 4, column(std::abs(mel)) + 4);
    }
    if (pc.parent != 0 && i > ncont + nbeam) {
      // Nodes and parent numbers are saved first, because the column is overwritten below. Places
      // 5 and 6 of a truss record hold its parents, not nodes.
      const int node_i = col[0], node_j = col[1], nelpi = col[4], nelpj = col[5];
      int n = 0;
      auto take_parent = [&](int parent) {
        // Parent 0 means none and adds no places. A parent's record must come earlier in
        // INDEX.DAT, since a column not yet read still holds zeros.
        if (parent == 0) return;
        if (parent < 0 || parent > numel) bad_index("INDEX.DAT", parent, numel);
        const std::int32_t* p = column(parent);
        for (int k = 0; k < npe; ++k) rebuilt[n++] = p[k];
      };
      // Each end follows its parent's nodes: a truss 11-12 whose first parent has nodes 1 2 7 6
      // becomes 1 2 7 6 11 12. Places after these keep what was read.
      take_parent(nelpi);
      rebuilt[n++] = node_i;
      take_parent(nelpj);
      rebuilt[n++] = node_j;
      std::copy_n(rebuilt.begin(), n, col);
    }
  }
}

// The tag is written negated: first 10, tag 3, increment 2, count 3 gives 10 -3, 12 -3 and 14 -3.
void WRNEL(const std::array<int, 4>& range) {
  const int first = range[0], tag = range[1], inc = range[2], count = range[3];
  for (int i = 0; i < count; ++i) fio::fwrite(U_PLOT, "(2(1X,I6))", first + i * inc, -tag);
}

// Code 7 gives 7 points with rule 1, and -4 gives 4 points with rule 2. The code is overwritten
// and comes back as 0 or 1, so a second call on it would lose the choice.
void BPOINT(int& code, int& points, int& rule) {
  if (code == 0) {
    points = 3, rule = 0;
  } else if (code == 1) {
    points = 5, rule = 0;
  } else if (code == 2) {
    points = 5, rule = 0, code = 0;
  } else if (code >= 3) {
    points = code, rule = 1, code = 0;
  } else {
    points = -code, rule = 2, code = 0;
  }
}

void DTCOPY(const std::int32_t* source, std::int32_t* target, int n) {
  if (n > 0) std::copy_n(source, n, target);
}

}  // namespace prep
