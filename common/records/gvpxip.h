// GVPXIP.DAT, the PX solver input: the record layouts the PX pre-processor
// writes and the PX solver reads list-directed, in file order.
//
//   head      records 1 to 12 (with 6a, 11a, 11b, 12a to 12c under their
//             conditions)
//   nodes     NTOT node records in node order, then the renumbering table
//             (NTOT values, only when record 8's K is 1)
//   tractions NUMEST rows of 8 reals
//   elements  NCONT continuum records, NBEAM groups B1 to B5, NTRUSS groups
//             T1 to T4 (T5, T6 for a truss with data)
//   activity  NFAD records of 4 integers (record 4's second value)
//   materials NMAT continuum rows (two lines each) and NMAT model-5 rows;
//             when NBEAM > 0 NBMAT rows of each beam table and NSEC bar sets
//             (a count record and that many pairs)
//   loads     when NLOAD > 0: NLOAD load records, the NUMSP step values, the
//             NUMLH x NUMSP factors history by history
//   channels  when NUMMCH > 0: per history its number, row count and rows
//   end       one list-directed 0
//
// Integer fields follow the I5 rule of records::write_i5: a value that does
// not fit widens the record's I5 fields to I11, so the values keep their
// number and order for the list-directed reader.
#pragma once

#include <string_view>

namespace records::gvpxip {

inline constexpr std::string_view INTS = "(20(I5,1X))";                   // records 1, 3, 7, 8, 10; B1, B2, T1
inline constexpr std::string_view TITLE = "(A60)";                        // record 2
inline constexpr std::string_view CONTROL4 = "(7(I5,1X),2(E12.5,1X))";    // NMAGE NFAD KSTEP NKOTYPE NUMMCH NITER MNEWRP TOLER
inline constexpr std::string_view CONTROL5 = "(5(I5,1X),2(E12.5,1X))";    // IRANGE NUMEST NTEMP HMAX PMAX R6
inline constexpr std::string_view REAL_INTS = "(E12.5,1X,3(I5,1X))";      // records 6 and 9
inline constexpr std::string_view RANGE_COUNT = "(I5)";                   // record 6a: count, then
inline constexpr std::string_view RANGE = "(2E12.5)";                     //   one pair per range
inline constexpr std::string_view CONTROL11 = "(I5,1X,2(E12.5,1X),3(I5,1X))";  // NFDL FRX FRY IFRXV IFRYV
inline constexpr std::string_view REALS = "(10(E12.5,1X))";               // 11a, 11b, tractions, B3, B5, T2 to T4, channel rows
inline constexpr std::string_view LISTS = "(10(1X,I6))";                  // 12 to 12c, renumbering table, T5, T6
inline constexpr std::string_view NODE = "(I6,5I3,1X,2(E14.7,1X),2I6)";   // node records
inline constexpr std::string_view NODE_WIDE = "(I11,5(1X,I4),1X,2(E14.7,1X),2I6)";  // a value past I6 or I3
inline constexpr std::string_view CONTINUUM = "(12(I5,1X),4(E12.5,1X))";  // continuum element records
inline constexpr std::string_view BEAM4 = "(I5,1X,5(E12.5,1X))";          // B4: channel, CTS, flag, OOX, OOY
inline constexpr std::string_view MATERIAL = "(I5,7(1X,E11.4),/,5X,5(1X,E11.4))";  // material rows
inline constexpr std::string_view MODEL5 = "(8(1X,E11.4))";               // model-5 rows
inline constexpr std::string_view BAR_COUNT = "(I5)";                     // bar set: pair count, then
inline constexpr std::string_view BAR_PAIR = "(2(1X,E11.4))";             //   one pair per record
inline constexpr std::string_view LOAD = "(3(I5,1X),5(E12.5,1X))";        // NODE IDOF LHNO CINT
inline constexpr std::string_view LOAD_TABLE = "(5(1X,E12.5))";           // steps, factors

inline constexpr int MAX_TRACTIONS = 3000;   // traction rows the solver holds
inline constexpr int MAX_TRACTIONS_PER_ELEMENT = 4;
inline constexpr int MAX_RANGES = 100;
inline constexpr int MAX_BAR_PAIRS = 5;      // pairs per bar set
inline constexpr int MAX_TIMES = 1000;       // output steps

}  // namespace records::gvpxip
