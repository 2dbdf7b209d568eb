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

// Every read of the solver starts a new record and takes the number of
// values given beside the record's FORMAT (the *_VALUES counts, in the
// order the solver reads them); a list of a count read earlier (tables,
// output lists, load tables) takes that count. The writer must give each
// record exactly these values.
inline constexpr std::string_view INTS = "(20(I5,1X))";                   // records 1, 3, 7, 8, 10; B1, B2, T1
inline constexpr int RECORD1_VALUES = 1;    // IBATCH
inline constexpr int RECORD3_VALUES = 8;    // NCTYPE NBTYPE NBLT NSTEP NPRNT IREFRM ISELC ISELB
inline constexpr int RECORD7_VALUES = 6;    // NUMNP NTRUSS NBEAM NCONT NBODY NRBAR
inline constexpr int RECORD8_VALUES = 5;    // NMATC NBARSET NLOAD NSPTB IJOINT
inline constexpr int RECORD10_VALUES = 2;   // NUMLH NUMSP
inline constexpr int B1_VALUES = 8;         // NEL I J NBSETB K9DOF KRELB NSTB KLAYB
inline constexpr int B2_VALUES = 8;         // NLAYB and MSECB of the four zones
inline constexpr int T1_VALUES = 5;         // NEL I J KEMBTR KSLPTR
inline constexpr std::string_view TITLE = "(A60)";                        // record 2 (read as a text line)
inline constexpr std::string_view CONTROL4 = "(7(I5,1X),2(E12.5,1X))";    // NMAGE NFAD KSTEP NKOTYPE NUMMCH NITER MNEWRP TOLER
inline constexpr int CONTROL4_VALUES = 8;
inline constexpr std::string_view CONTROL5 = "(5(I5,1X),2(E12.5,1X))";    // IRANGE NUMEST NTEMP HMAX PMAX R6
inline constexpr int CONTROL5_VALUES = 6;
inline constexpr std::string_view REAL_INTS = "(E12.5,1X,3(I5,1X))";      // records 6 and 9
inline constexpr int RECORD6_VALUES = 2;    // YWATER NUMNP (of the user's nodes)
inline constexpr int RECORD9_VALUES = 3;    // DSRNMAX MAXCYCL NFDRIFT
inline constexpr std::string_view RANGE_COUNT = "(I5)";                   // record 6a: count, then
inline constexpr int RANGE_COUNT_VALUES = 1;
inline constexpr std::string_view RANGE = "(2E12.5)";                     //   one pair per range
inline constexpr int RANGE_VALUES = 2;
inline constexpr std::string_view CONTROL11 = "(I5,1X,2(E12.5,1X),3(I5,1X))";  // NFDL FRX FRY IFRXV IFRYV
inline constexpr int CONTROL11_VALUES = 5;
inline constexpr std::string_view REALS = "(10(E12.5,1X))";               // 11a, 11b, tractions, B3, B5, T2 to T4, channel rows
inline constexpr int DEPTH_TABLE_VALUES = 6;  // 11a, 11b
inline constexpr int TRACTION_VALUES = 8;
inline constexpr int B3_VALUES = 8;           // WGT YTOP and depth, width of three zones
inline constexpr int B5_VALUES = 7;           // the seven section values
inline constexpr int T2_VALUES = 4;           // A WL E STRSI
inline constexpr int T3_VALUES = 5;           // SIGYC SIGYT EPSILONF I YMAX
inline constexpr int T4_VALUES = 6;           // Kslip Cmax Cres Umax Ures Dslip
inline constexpr int CHANNEL_ROW_VALUES = 3;  // step, factor 1, factor 2
inline constexpr std::string_view LISTS = "(10(1X,I6))";                  // 12 to 12c, renumbering table, T5, T6
inline constexpr int RECORD12_VALUES = 5;     // IEDOF NHPEL NHPMT 1 NTIME
inline constexpr int HOST_VALUES = 9;         // T5, T6: host element and its eight nodes
inline constexpr std::string_view NODE = "(I6,5I3,1X,2(E14.7,1X),2I6)";   // node records
inline constexpr std::string_view NODE_WIDE = "(I11,5(1X,I4),1X,2(E14.7,1X),2I6)";  // a value past I6 or I3
inline constexpr int NODE_VALUES = 8;         // read: number, five codes, x, y (the two last integers are not)
inline constexpr std::string_view CONTINUUM = "(12(I5,1X),4(E12.5,1X))";  // continuum element records
inline constexpr int CONTINUUM_VALUES = 15;   // NEL, eight nodes, MATC NSTPT NINT, THIC DEN ITRC
inline constexpr std::string_view BEAM4 = "(I5,1X,5(E12.5,1X))";          // B4: channel, CTS, flag, OOX, OOY
inline constexpr int B4_VALUES = 5;
inline constexpr int ACTIVITY_VALUES = 4;     // INTS: NEL NAC NDAC MCH
inline constexpr std::string_view MATERIAL = "(I5,7(1X,E11.4),/,5X,5(1X,E11.4))";  // material rows
inline constexpr int MATERIAL_ROW_VALUES = 8;         // first line: row number and values 1 to 7
inline constexpr int CONTINUUM_MATERIAL_TAIL_VALUES = 5;  // second line: values 8 to 11 and the water weight
inline constexpr int BEAM_MATERIAL_TAIL_VALUES = 4;   // second line: values 8 to 11
inline constexpr std::string_view MODEL5 = "(8(1X,E11.4))";               // model-5 rows
inline constexpr int MODEL5_VALUES = 8;
inline constexpr std::string_view BAR_COUNT = "(I5)";                     // bar set: pair count, then
inline constexpr int BAR_COUNT_VALUES = 1;
inline constexpr std::string_view BAR_PAIR = "(2(1X,E11.4))";             //   one pair per record
inline constexpr int BAR_PAIR_VALUES = 2;
inline constexpr std::string_view LOAD = "(3(I5,1X),5(E12.5,1X))";        // NODE IDOF LHNO CINT
inline constexpr int LOAD_VALUES = 4;
inline constexpr std::string_view LOAD_TABLE = "(5(1X,E12.5))";           // steps, factors
inline constexpr int CHANNEL_NUMBER_VALUES = 1;  // INTS: MCHNO, then
inline constexpr int CHANNEL_COUNT_VALUES = 1;   //   its row count
inline constexpr int END_VALUES = 1;             // the closing 0, list-directed

inline constexpr int MAX_TRACTIONS = 3000;   // traction rows the solver holds
inline constexpr int MAX_TRACTIONS_PER_ELEMENT = 4;
inline constexpr int MAX_RANGES = 100;
inline constexpr int MAX_BAR_PAIRS = 5;      // pairs per bar set
inline constexpr int MAX_TIMES = 1000;       // output steps

}  // namespace records::gvpxip
