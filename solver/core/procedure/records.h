// Equation codes of a boundary-code change and the element-record file.
#pragma once

#include <cstdint>
#include <functional>

#include "solver/core/procedure/loads.h"
#include "solver/core/runctl/blocks.h"
#include "solver/core/runctl/run_loop.h"

namespace solver::procedure {

inline constexpr int ELEMENT_UNIT = 3, OLD_ELEMENT_UNIT = 888, LINK_UNIT = 886;

// TRANS(IUNIT, TAB, NREC, NWORD, BUF): rewinds the unit, reads NREC records
// of NWORD words into TAB (by records), rewinds again.
void TRANS(std::int32_t IUNIT, std::int32_t* TAB, std::int32_t NREC, std::int32_t NWORD);

// MBCODE: flips the NODCOD entries of the change list, gives linked slaves
// their master's equations, renews the load equation lists from the spool
// files (891-894), rewrites every present element's record with the new
// equations into the file unit 3 does not read (F888.TMP at the first call,
// F3.TMP at the next) and swaps the files: unit 3 then reads the renewed
// records and unit 888 holds those from before the change. A truss gets the
// words the element reader gives it (embedded hosts by node position). Node
// and column numbers read back from the files are checked.
void MBCODE(runctl::Gruv3D& s, runctl::SolveSlices& z);

// The steps of a code change that both families take, on their code table:
// the codes of the change list negated, the tied nodes' codes copied from
// their masters (F886.TMP, NPAIR pairs of tied node and master), the
// equation of (node, direction) of every record of a spool file (unit,
// file, count records) into list[i * stride].
void flip_codes(const CodeTable& codes, const runctl::NDCHG& c);
void tie_codes(const CodeTable& codes, int npair);
void renew_list(const CodeTable& codes, int unit, const char* file, int count, std::int32_t* list, int stride);
// The element records of unit 3, `count` of `words` words, through `renew`
// (record number 1 to count, the record) into the file unit 3 does not read
// (F888.TMP at the first call, F3.TMP at the next), which then takes unit 3;
// unit 888 then holds the records from before the change.
void rewrite_records(int count, int words, const std::function<void(int, std::int32_t*)>& renew);

}  // namespace solver::procedure
