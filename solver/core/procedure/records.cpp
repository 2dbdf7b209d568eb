/*
 * Carries a change of boundary codes through everything that holds equation numbers. The code
 * table is altered first, by sign changes and then by copies from master nodes; the load lists and
 * element records are looked up from it afterwards, so that order must stay. Records are streamed
 * from one file to another and the two units then trade files, which keeps the records from before
 * the change readable. Node numbers read back are range-checked before they index the table.
 */
#include "solver/core/procedure/records.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string>

#include "runtime/fio/fio.h"
#include "solver/core/input/truss_record.h"
#include "solver/core/runctl/element_record.h"
#include "solver/core/runctl/fatal.h"

namespace solver::procedure {

namespace el = runctl::elrec;

// TAB must have room for NREC * NWORD words. The closing rewind leaves the unit at its first
// record for the next sequential reader.
void TRANS(std::int32_t IUNIT, std::int32_t* TAB, std::int32_t NREC, std::int32_t NWORD) {
  fio::rewind(IUNIT);
  std::vector<std::int32_t> buf(static_cast<std::size_t>(std::max(NWORD, 0)));
  for (std::int32_t i = 0; i < NREC; ++i) {
    fio::uread(IUNIT, buf);
    std::copy(buf.begin(), buf.end(), TAB + static_cast<std::size_t>(i) * static_cast<std::size_t>(NWORD));
  }
  fio::rewind(IUNIT);
}

namespace {

// Must come before any codes.at with numbers from a file, since they are used there as indices.
void check_node(const CodeTable& codes, int node, int col, const std::string& file, int record) {
  if (node < 1 || node > codes.NUMNP || col < 1 || col > codes.NCOL)
    runctl::fatal(fio::iwrite("(' NODE ',I8,' OR CODE COLUMN ',I5,' IS OUT OF RANGE')", node, col) + "\n" +
                      fio::iwrite("(' IN ',A,', RECORD ',I8)", file, record),
                  false);
}

// The view points at NODCOD itself, so changes made through it are seen at once by eqn.
CodeTable codes_of(runctl::Gruv3D& s) { return {&s.nodcod(1, 1), s.run.NUMNP, 12}; }

// Equation of node n (0 for a node number below 1) in code column c.
std::int32_t eqn(runctl::Gruv3D& s, int n, int c, const char* what, int nel) {
  if (n < 1) return 0;
  if (n > s.run.NUMNP)
    runctl::fatal(fio::iwrite("(' NODE ',I8,' OF ELEMENT ',I8,' IS OUTSIDE 1 TO ',I8)", n, nel, s.run.NUMNP) + "\n" +
                      fio::iwrite("(' IN THE ',A,' RECORD OF F3.TMP')", std::string(what)),
                  false);
  return s.nodcod(n, c);
}

void continuum(runctl::Gruv3D& s, std::int32_t* rec) {
  const int nel = rec[0];
  const int ks = rec[el::cont::KS - 1];
  // Shell equations are packed from word 2, six per node. A node number below 1 is skipped without
  // leaving a gap, so three nodes fill words 2 to 19 and the rest of words 2 to 61 stays 0.
  if (ks >= 11 && ks <= 16) {
    std::fill(rec + 1, rec + 61, 0);
    int w = 2;
    for (int p = 0; p < 4; ++p) {
      const int n = rec[el::cont::NODE - 1 + p];
      if (n < 1) continue;
      for (int c : {1, 2, 3, 7, 8, 9}) rec[w++ - 1] = eqn(s, n, c, "SHELL", nel);
    }
    return;
  }
  // The node count is also the stride between directions: with 8 nodes, direction 2 of node 3
  // lands at offset 8 + 2 = 10 in both lists. Code columns 1 to 3 go to LMS, 4 to 6 to LMF.
  const int nn = s.run.IMIDND == 1 ? 20 : 8;
  for (int d = 0; d < 3; ++d)
    for (int k = 0; k < nn; ++k) {
      const int n = rec[el::cont::NODE - 1 + k];
      rec[el::cont::LMS - 1 + d * nn + k] = eqn(s, n, d + 1, "CONTINUUM", nel);
      rec[el::cont::LMF - 1 + d * nn + k] = eqn(s, n, d + 4, "CONTINUUM", nel);
    }
}

void beam(runctl::Gruv3D& s, std::int32_t* rec, int nel) {
  // Twelve words in a row: the six equations of end I, then those of end J.
  int w = el::beam::LM;
  for (int end : {rec[el::beam::I - 1], rec[el::beam::J - 1]})
    for (int c : {1, 2, 3, 7, 8, 9}) rec[w++ - 1] = eqn(s, end, c, "BEAM", nel);
}

// The truss equation words are those the element reader writes (each host
// node's words at its node position, where the shape values of the end
// stand); the node numbers are checked first.
void truss(runctl::Gruv3D& s, std::int32_t* rec, int nel) {
  // These look-ups serve only for their range check; the returned equations are dropped. Host
  // entries below 1 pass as unused.
  for (int w : {el::truss::I, el::truss::J}) eqn(s, rec[w - 1], 1, "TRUSS", nel);
  for (int h = 0; h < 20; ++h) {
    eqn(s, rec[el::truss::NODPI - 1 + h], 1, "TRUSS", nel);
    eqn(s, rec[el::truss::NODPJ - 1 + h], 1, "TRUSS", nel);
  }
  input::TRUSS_NDAT(s, rec);
}

// True when the unit reads F888.TMP (the element-record file after an odd
// number of changes).
bool reads_f888(int unit) {
  // The state is taken from the name of the open file, so no separate count of changes has to be
  // kept.
  std::string name = std::filesystem::path(fio::file_name(unit)).filename().string();
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name == "F888.TMP";
}

}  // namespace

// A negated code keeps its equation number: 57 becomes -57, and a later change turns it back. An
// entry listed twice cancels itself.
void flip_codes(const CodeTable& codes, const runctl::NDCHG& c) {
  for (const auto& e : c.ENTRY) {
    check_node(codes, e[0], e[1], "THE BOUNDARY-CHANGE LIST", 1);
    codes.at(e[0], e[1]) = -codes.at(e[0], e[1]);
  }
}

// Pairs act in file order and copy every column, so a slave's own sign changes are overwritten. A
// master that is itself a slave must have its pair earlier in the file, or its old codes are
// passed on.
void tie_codes(const CodeTable& codes, int npair) {
  if (npair <= 0) return;
  fio::rewind(LINK_UNIT);
  for (int i = 0; i < npair; ++i) {
    std::int32_t slave = 0, master = 0;
    fio::lread(LINK_UNIT, slave, master);
    check_node(codes, slave, 1, "F886.TMP", i + 1);
    check_node(codes, master, 1, "F886.TMP", i + 1);
    for (int c = 1; c <= codes.NCOL; ++c) codes.at(slave, c) = codes.at(master, c);
  }
}

// The list must be in the file's record order. With stride 3, record 5 renews list[12] and leaves
// the two words after it alone.
void renew_list(const CodeTable& codes, int unit, const char* file, int count, std::int32_t* list, int stride) {
  if (count <= 0 || list == nullptr) return;
  fio::rewind(unit);
  for (int i = 0; i < count; ++i) {
    std::int32_t node = 0, col = 0;
    fio::lread(unit, node, col);
    check_node(codes, node, col, file, i + 1);
    list[static_cast<std::size_t>(i) * static_cast<std::size_t>(stride)] = codes.at(node, col);
  }
}

void rewrite_records(int count, int words, const std::function<void(int, std::int32_t*)>& renew) {
  // The renewed records go to the file unit 3 does not read, which then
  // takes its place: F3.TMP to F888.TMP, and back at a further call.
  const bool swapped = reads_f888(ELEMENT_UNIT);
  const char* source = swapped ? "F888.TMP" : "F3.TMP";
  const char* target = swapped ? "F3.TMP" : "F888.TMP";
  // From the second call on, Replace discards the records that unit 888 held from the previous
  // change.
  fio::open(OLD_ELEMENT_UNIT, target, fio::Status::Replace, fio::Form::Unformatted);
  fio::rewind(ELEMENT_UNIT);
  std::vector<std::int32_t> rec(static_cast<std::size_t>(words));
  for (int i = 1; i <= count; ++i) {
    fio::uread(ELEMENT_UNIT, rec);
    renew(i, rec.data());
    fio::uwrite(OLD_ELEMENT_UNIT, rec);
  }
  // Both files are released before each is opened again on the other unit.
  fio::close(ELEMENT_UNIT);
  fio::close(OLD_ELEMENT_UNIT);
  fio::open(ELEMENT_UNIT, target, fio::Status::Old, fio::Form::Unformatted);
  fio::open(OLD_ELEMENT_UNIT, source, fio::Status::Old, fio::Form::Unformatted);
}

// Only the file's records are renewed here; the caller must read them into ELREC again, as
// new_cycle does with TRANS.
void MBCODE(runctl::Gruv3D& s, runctl::SolveSlices& z) {
  const CodeTable codes = codes_of(s);
  flip_codes(codes, s.ndchg);
  tie_codes(codes, s.run.NPAIR);
  renew_list(codes, 891, "F891.TMP", s.load.CNF.NUM, z.CNF_WORDS.data(), 3);
  renew_list(codes, 892, "F892.TMP", s.load.DIS.NUM, z.DIS_W1.data(), 1);
  renew_list(codes, 893, "F893.TMP", s.load.VEL.NUM, z.VEL_W1.data(), 1);
  renew_list(codes, 894, "F894.TMP", s.run.NODVIS, z.VIS_WORDS.data(), 1);
  const int ncont = s.run.NCONT, nbeam = s.run.NBEAM, ntruss = s.run.NTRUSS;
  rewrite_records(ncont + nbeam + ntruss, el::NELWRD, [&](int i, std::int32_t* rec) {
    // An absent element's record is still written, unchanged, so record numbers go on matching
    // element numbers.
    const bool present = i <= static_cast<int>(z.ELSTS.size()) && z.ELSTS[static_cast<std::size_t>(i - 1)] >= 1;
    if (!present) return;
    // Records stand by kind: with 100 continuum elements and 20 beams, 101 to 120 are beams and
    // trusses start at 121.
    if (i <= ncont) continuum(s, rec);
    else if (i <= ncont + nbeam) beam(s, rec, i);
    else truss(s, rec, i);
  });
}

}  // namespace solver::procedure
