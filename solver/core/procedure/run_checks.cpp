/*
 * Refuses input that would make the analysis divide by zero, index past a history table or convert
 * a number out of integer range. The checks only read the run's data and return nothing; the first
 * violation ends the run through refuse. start_checks calls them before the first cycle, once the
 * history views are set up.
 */
#include "solver/core/procedure/run_checks.h"

#include <algorithm>
#include <cmath>

#include "runtime/fio/fio.h"
#include "solver/core/runctl/fatal.h"

namespace solver::procedure {

void refuse(const std::string& text) { runctl::fatal(text, false); }

std::string where_history(const char* block, int record) {
  return fio::iwrite("(' IN THE ',A,' BLOCK, RECORD ',I8)", std::string(block), record);
}

void check_history_ref(const HistoryView& h, const char* block, int record, int lh) {
  // Analytic histories are capped at 50 whatever NUMLH says: with NUMLH 80, number 60 is refused
  // and the message gives 50 as the limit.
  if (lh < 1 || lh > h.NUMLH || (h.IFUNC != 0 && lh > 50))
    refuse(fio::iwrite("(' LOAD HISTORY NUMBER ',I8,' IS OUTSIDE 1 TO ',I8)", lh, h.IFUNC != 0 ? std::min(h.NUMLH, 50) : h.NUMLH) +
           "\n" + where_history(block, record));
}

void check_histories(const HistoryView& h, const char* block) {
  for (int lh = 1; lh <= h.NUMLH; ++lh) {
    if (h.IFUNC != 0) {
      const int t = h.type(lh);
      const float p2 = h.value(lh, 2), p3 = h.value(lh, 3), p4 = h.value(lh, 4);
      const bool zero = ((t == 1 || t == 4 || t == 5) && p3 == 0.0f) || (t == 6 && p2 == 0.0f) || (t == 4 && p4 == -1.0f);
      if (zero)
        refuse(fio::iwrite("(' ANALYTIC LOAD HISTORY ',I5,' OF TYPE ',I5,/,' DIVIDES BY A ZERO PARAMETER')", lh, t) + "\n" +
               fio::iwrite("(' IN THE ',A,' BLOCK')", std::string(block)));
      continue;
    }
    // Below ITMODE 2 all histories share time row 1, so a fault in it is reported under history 1.
    const int rows = h.ITMODE >= 2 ? lh : 1;
    // The negated comparison refuses equal times and NaN too: times 0, 1, 1 stop at point 3. A
    // single point has nothing to compare.
    for (int k = 1; k < h.NPTS; ++k)
      if (!(h.time(rows, k) < h.time(rows, k + 1)))
        refuse(fio::iwrite("(' THE TIMES OF LOAD HISTORY ',I5,' DO NOT INCREASE',/,' STRICTLY AT POINT ',I5)", lh, k + 1) +
               "\n" + fio::iwrite("(' IN THE ',A,' BLOCK')", std::string(block)));
  }
}

void refuse_missing_pass(std::int32_t nel, std::int32_t kind) {
  refuse(fio::iwrite("(' ELEMENT NUMBER ',I8,' OF KIND ',I5,':',/,' ITS ELEMENT ROUTINE IS NOT AVAILABLE')", nel, kind) +
         "\n THE ANALYSIS IS NOT RUN");
}

void check_eigen_storage(std::int32_t NSYM) {
  if (NSYM == 2) refuse(" AN EIGEN ANALYSIS NEEDS THE SKYLINE MATRIX (NSYM 0 OR 1):\n NSYM = 2 IS NOT ACCEPTED");
}

void check_integration(const runctl::STEPCT& st, const runctl::STAGEC& sg, std::int32_t NSYM, std::int32_t IANAL,
                       bool velocities) {
  // A step of 0 or below neither forms the constants nor advances the time.
  if (!(st.DT > 0.0f)) refuse(" THE TIME STEP DT IS NOT POSITIVE:\n THE INTEGRATION CONSTANTS CANNOT BE FORMED");
  // NSYM 2 may run with zero THETA or BETA, so the test depends on the storage form.
  if (NSYM != 2 && (st.THETA == 0.0f || st.BETA == 0.0f))
    refuse(" THETA OR BETA IS ZERO WITH NSYM 0 OR 1:\n THE INTEGRATION CONSTANTS CANNOT BE FORMED");
  // The stage is judged by its own NSYNEW: a run that starts with NSYM 2 and switches to 0 needs
  // non-zero stage values even if its first ones may be zero.
  if (sg.NSWCL >= 1) {
    if (!(sg.DTNEW > 0.0f)) refuse(" THE STAGE TIME STEP DTS IS NOT POSITIVE");
    if (sg.NSYNEW != 2 && (sg.THNEW == 0.0f || sg.BTNEW == 0.0f)) refuse(" THE STAGE THETA OR BETA IS ZERO WITH NSYM 0 OR 1");
  }
  if (velocities && IANAL >= 3 && st.GAMMA == 0.0f) refuse(" GAMMA IS ZERO WITH PRESCRIBED VELOCITIES AND IANAL 3 OR MORE");
}

void check_step_table(const runctl::TSTEPT& t) {
  for (int g = 1; g <= t.NDTTAB; ++g) {
    const float* row = &t.ROWS[static_cast<std::size_t>(4 * (g - 1))];
    // The words the procedure converts to integers (the type; the first
    // cycle of a table by cycles; the two table words of type 2) must lie
    // within the integer range.
    const bool type2 = row[1] >= 2.0f && row[1] < 3.0f;
    // This loop must precede the cast below, because converting a float outside the integer range
    // is undefined in C++. The bound is the largest float below 2 to the power 31, and NaN fails
    // the comparison as well.
    for (int w = 0; w < 4; ++w) {
      const bool converted = w == 1 || (w == 0 && t.ITDT == 0) || (w >= 2 && type2);
      if (converted && !(std::fabs(row[w]) < 2147483520.0f))
        refuse(fio::iwrite("(' STEP GROUP ',I5,': WORD ',I1,' = ',ES12.5,/,' IS OUTSIDE THE INTEGER RANGE')", g, w + 1,
                           row[w]));
    }
    // The cast truncates, so 2.5 counts as type 2, in step with the type2 range above.
    const int type = static_cast<int>(row[1]);
    if (type == 2 && (row[2] < 1.0f || row[3] < 1.0f || t.NDTLST < 1))
      refuse(fio::iwrite("(' STEP GROUP ',I5,' OF TYPE 2 NEEDS DTVAL1, DTVAL2',/,' AND NDTTAB OF 1 OR MORE')", g));
    // Types 0 and 1 hold their step length in the third word, whereas type 2 takes its lengths
    // from the list checked below.
    if ((type == 0 || type == 1) && !(row[2] > 0.0f))
      refuse(fio::iwrite("(' STEP GROUP ',I5,' HAS A STEP LENGTH OF 0 OR BELOW')", g));
  }
  // Every list entry is checked, whether or not a group refers to it.
  for (int i = 0; i < t.NDTLST; ++i)
    if (!(t.DTLIST[static_cast<std::size_t>(i)] > 0.0f))
      refuse(fio::iwrite("(' STEP TABLE ENTRY ',I5,' IS 0 OR BELOW')", i + 1));
}

}  // namespace solver::procedure
