/*
 * Sizes the second work partition in 4-byte words, compares both partitions with their limits and
 * allocates only when they fit. DPSMA drives the sequence: size_in_core fills the totals in
 * s.sizes, in_core_check reports them and ends the run on an excess, and the allocation comes
 * last. The same totals go to the console, to the trace when DBGLEV is above 0 and, on a stop, to
 * the message unit.
 */
#include "solver/build32/dpsma32.h"

#include <algorithm>
#include <limits>
#include <string>
#include <type_traits>

#include "runtime/fio/fio.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/partition.h"
#include "solver/core/runctl/trace.h"

namespace solver::build32 {

using namespace runctl;

namespace {

// The leading slash makes record 0 blank, so the headings are records 1 and 4 and the four sizes
// are records 2, 3, 5 and 6; the DPSMA-3 trace picks its lines by these indices.
constexpr const char* REPORT =
    "(/,'   INFORMATION ABOUT PROGRAM ARRAY DIMENSION  ',/,'   PROGRAM DIMENSION ( TOTMA ) ------------  = ',I10,/,"
    "'   REQUIRED DIMENSION ---------------------  = ',I10,/,'   INFORMATION ABOUT STIFFNESS MATRIX DIMENSION ',/,"
    "'   PROGRAM DIMENSION ( TOTMB ) ------------  = ',I10,/,'   REQUIRED DIMENSION ---------------------  = ',I10)";

std::int64_t at_least_1(std::int64_t v) { return std::max<std::int64_t>(v, 1); }

// The sizes are 4-byte integers in these builds and print in their width; a
// line with a size beyond 32 bits keeps every digit in the wider width.
template <class T>
bool fits4(const T& v) {
  if constexpr (std::is_same_v<T, std::int64_t>)
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
  else
    return true;
}
// Narrows without a check, so call it only after fits4 has accepted the value.
template <class T>
auto word4(const T& v) {
  if constexpr (std::is_same_v<T, std::int64_t>)
    return static_cast<std::int32_t>(v);
  else
    return v;
}
template <class... A>
std::string list4(const A&... a) {
  // One choice for the whole line: a single 3000000000, above 2147483647, sends its neighbours out
  // in the wider width too.
  return (fits4(a) && ...) ? fio::liwrite(word4(a)...) : fio::liwrite(a...);
}

// A block of one line goes through the trace line itself, which DEB_GL
// takes for a one-line block; longer blocks fill the buffer from its start.
void block(TIMDBG& d, std::initializer_list<std::string> lines) {
  if (lines.size() == 1) {
    d.LINE = trace_record(*lines.begin());
  } else {
    int i = 1;
    for (const auto& l : lines) d.BUF[static_cast<std::size_t>(i++ - 1)] = trace_record(l);
  }
  DEB_GL(d, static_cast<int>(lines.size()));
}

}  // namespace

// The layout must run first, since the sizes and WREND are read after it. Empty slices count as
// one element, and the sum is kept in 64 bits so that a total too large for 32 bits can still be
// compared with the limit.
void size_in_core(Gruv3D& s) {
  layout_second_partition(s);
  PartitionSizes& z = s.sizes;
  const runctl::RUNCTL& r = s.run;
  z.ITOTMA = ITOTMA;
  z.NLASTA = s.ptr.WREND;
  z.N_IB4 = at_least_1(z.N_IB4);
  z.N_RB4 = at_least_1(z.N_RB4);
  z.N_R4B = at_least_1(z.N_R4B), z.N_R8B = at_least_1(z.N_R8B);
  z.N_R4D = at_least_1(z.N_R4D), z.N_R8D = at_least_1(z.N_R8D);
  const std::int64_t uio = r.IOPTDB == 0 ? z.N_UIO : 2 * z.N_UIO;  // the analysis's own UIOLD vector
  // Slices of 8-byte items count twice, as the unit is a 4-byte word. With every slice empty and
  // no N_UIO words the total is 1 + 2 + 1 + 1 + 2 + 1 + 2 = 10.
  z.N_TOT = z.N_IB4 + 2 * at_least_1(z.N_IB8) + z.N_RB4 + z.N_R4B + 2 * z.N_R8B + z.N_R4D + 2 * z.N_R8D + uio;
  z.NLASTB = z.N_TOT;
}

std::string dimension_report(std::int64_t itotma, std::int64_t nlasta, std::int64_t itotmb, std::int64_t nlastb) {
  return fio::iwrite(REPORT, itotma, nlasta, itotmb, nlastb);
}

void in_core_check(TIMDBG& d, const std::string& title1, const std::string& title2, std::int32_t& masp,
                   const PartitionSizes& z, const InCoreWords& w) {
  const std::int64_t itotmb = w.ITOTMB;
  fio::fwrite(fio::CONSOLE, REPORT, z.ITOTMA, z.NLASTA, itotmb, z.NLASTB);
  auto l = [](const auto&... a) { return list4(a...); };
  if (d.DBGLEV > 0) {
    ADDTIME(d);
    block(d, {l(" DPSMA-1: ELTIME = ", d.ELTIME), l(" ISSM   = ", 0, " IOPTDB = ", w.IOPTDB),
              l(" NEQ    = ", w.NEQ, " MBAND  = ", w.MBAND), l(" NSYM   = ", w.NSYM, " NAD    = ", w.NAD),
              l(" N_IB4  = ", z.N_IB4, " N_IB8  = ", z.N_IB8), l(" N_RB4  = ", z.N_RB4, " N_R4B  = ", z.N_R4B),
              l(" N_R8B  = ", z.N_R8B, " N_R4D  = ", z.N_R4D), l(" N_R8D  = ", z.N_R8D, " N_TOT  = ", z.N_TOT)});
    block(d, {l(" NLASTB = ", z.NLASTB, " ITOTMB = ", itotmb)});
  }
  // Tells of a stiffness matrix excess only; it does not stop the run, so the run code and the
  // label are still written before the stop below.
  if (itotmb < z.NLASTB && d.DBGLEV > 0)
    block(d, {l(" DPSMA-2: ELTIME = ", d.ELTIME), l(" NOT ENOUGH MEMORY FOR INCORE STORAGE"),
              l(" REQUIRED ADDITIONAL MEMORY = ", z.NLASTB - itotmb + 1, " WORDS "), l(" PROGRAM IS STOPED ")});
  // For example NSYM = 1 and IOPTDB = 2 give 1012. The code is set in both places before
  // WRITE_LABEL is called.
  masp = 1000 + 10 * w.NSYM + w.IOPTDB;
  d.RUNCODE = masp;
  d.MEMORY_KNOWN = false;
  WRITE_LABEL(d, title1, title2, 678, 1);
  const std::string report = dimension_report(z.ITOTMA, z.NLASTA, itotmb, z.NLASTB);
  if (d.DBGLEV > 0) {
    ADDTIME(d);
    std::size_t at = 0;
    std::string rec[7];
    // Splits the report into its seven records. Once no newline is left, `at` stays at the end of
    // the text, where substr is still valid and yields empty records.
    for (int i = 0; i < 7; ++i) {
      const std::size_t nl = report.find('\n', at);
      rec[i] = report.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
      at = nl == std::string::npos ? report.size() : nl + 1;
    }
    block(d, {l(" DPSMA-3: ELTIME = ", d.ELTIME), l(" INFORMATION ABOUT PROGRAM ARRAY DIMENSION"), rec[2], rec[3],
              l(" INFORMATION ABOUT STIFFNESS MATRIX DIMENSION"), rec[5], rec[6]});
  }
  // Either partition alone can stop the run, and a size equal to its limit passes.
  if (z.NLASTA > z.ITOTMA || z.NLASTB > itotmb) {
    fio::write_record(fio::CONSOLE, l(" NEQ    = ", w.NEQ, " MBAND  = ", w.MBAND));
    fio::write_record(fio::CONSOLE, l(" NSYM   = ", w.NSYM, " NAD    = ", w.NAD));
    fio::write_record(fio::CONSOLE, l(" NLASTA = ", z.NLASTA, " ITOTMA = ", z.ITOTMA));
    fio::write_record(fio::CONSOLE, l(" NLASTB = ", z.NLASTB, " ITOTMB = ", itotmb));
    if (d.DBGLEV > 0) {
      ADDTIME(d);
      block(d, {l(" DPSMA-4: ELTIME = ", d.ELTIME), l(" NEQ    = ", w.NEQ), l(" NSYM   = ", w.NSYM),
                l(" NAD    = ", w.NAD), l(" NLASTA = ", z.NLASTA), l(" NLASTB = ", z.NLASTB),
                l(" ITOTMA = ", z.ITOTMA), l(" ITOTMB = ", itotmb), l(" STOP ")});
    }
    // The unit may already be open; it is opened here only if it is not, and flushed so that the
    // report is written out before the program ends.
    if (!fio::is_open(MESSAGE_UNIT)) fio::open(MESSAGE_UNIT, "ERROR.TMP", fio::Status::Unknown);
    fio::fwrite(MESSAGE_UNIT, REPORT, z.ITOTMA, z.NLASTA, itotmb, z.NLASTB);
    fio::flush(MESSAGE_UNIT);
    PROGRAMEND(STATUS_UNIT, MESSAGE_UNIT, 1);
  }
  if (d.DBGLEV > 0) {
    ADDTIME(d);
    block(d, {l(" DPSMA-5: ELTIME = ", d.ELTIME), l(" IOPTDB = ", w.IOPTDB), l(" NSYM   = ", w.NSYM),
              l(" NEQ    = ", w.NEQ), l(" NAD    = ", w.NAD), l(" NBAND  = ", w.NBAND), l(" NLASTA = ", z.NLASTA),
              l(" NLASTB = ", z.NLASTB)});
  }
}

void DPSMA(Gruv3D& s) {
  size_in_core(s);
  const runctl::RUNCTL& r = s.run;
  in_core_check(s.dbg, r.TITLE1, r.TITLE2, s.eq.MASP, s.sizes,
                {r.NEQ, r.MBAND, r.NSYM, r.IOPTDB, r.IRENUM, s.eq.NAD, s.eq.ITOTMB});
  // Reached only when both totals fit, so no storage is taken for a run that is refused.
  allocate_second_partition(s);
}

}  // namespace solver::build32
