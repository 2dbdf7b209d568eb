#include "solver/core/procedure/records.h"

#include <algorithm>
#include <array>
#include <string>

#include "runtime/fio/fio.h"
#include "solver/core/runctl/element_record.h"
#include "solver/core/runctl/fatal.h"

namespace solver::procedure {

namespace el = runctl::elrec;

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

void check_node(const runctl::Gruv3D& s, int node, int col, const std::string& file, int record) {
  if (node < 1 || node > s.run.NUMNP || col < 1 || col > 12)
    runctl::fatal(fio::iwrite("(' NODE ',I8,' OR CODE COLUMN ',I5,' IS OUT OF RANGE')", node, col) + "\n" +
                      fio::iwrite("(' IN ',A,', RECORD ',I8)", file, record),
                  false);
}

// Equation of node n (0 for a node number below 1) in code column c.
std::int32_t eqn(runctl::Gruv3D& s, int n, int c, const char* what, int nel) {
  if (n < 1) return 0;
  if (n > s.run.NUMNP)
    runctl::fatal(fio::iwrite("(' NODE ',I8,' OF ELEMENT ',I8,' IS OUTSIDE 1 TO ',I8)", n, nel, s.run.NUMNP) + "\n" +
                      fio::iwrite("(' IN THE ',A,' RECORD OF F3.TMP')", std::string(what)),
                  false);
  return s.nodcod(n, c);
}

void renew(runctl::Gruv3D& s, int unit, const char* file, int count, std::int32_t* list, int stride) {
  if (count <= 0 || list == nullptr) return;
  fio::rewind(unit);
  for (int i = 0; i < count; ++i) {
    std::int32_t node = 0, col = 0;
    fio::lread(unit, node, col);
    check_node(s, node, col, file, i + 1);
    list[static_cast<std::size_t>(i) * static_cast<std::size_t>(stride)] = s.nodcod(node, col);
  }
}

void continuum(runctl::Gruv3D& s, std::int32_t* rec) {
  const int nel = rec[0];
  const int ks = rec[el::cont::KS - 1];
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
  const int nn = s.run.IMIDND == 1 ? 20 : 8;
  for (int d = 0; d < 3; ++d)
    for (int k = 0; k < nn; ++k) {
      const int n = rec[el::cont::NODE - 1 + k];
      rec[el::cont::LMS - 1 + d * nn + k] = eqn(s, n, d + 1, "CONTINUUM", nel);
      rec[el::cont::LMF - 1 + d * nn + k] = eqn(s, n, d + 4, "CONTINUUM", nel);
    }
}

void beam(runctl::Gruv3D& s, std::int32_t* rec, int nel) {
  int w = el::beam::LM;
  for (int end : {rec[el::beam::I - 1], rec[el::beam::J - 1]})
    for (int c : {1, 2, 3, 7, 8, 9}) rec[w++ - 1] = eqn(s, end, c, "BEAM", nel);
}

void truss(runctl::Gruv3D& s, std::int32_t* rec, int nel) {
  const int ni = rec[el::truss::I - 1], nj = rec[el::truss::J - 1];
  if (rec[el::truss::IEMB - 1] == 0 && rec[el::truss::MS - 1] == 0) {
    for (int c = 1; c <= 3; ++c) {
      rec[3 + c - 1] = eqn(s, ni, c, "TRUSS", nel);
      rec[6 + c - 1] = eqn(s, nj, c, "TRUSS", nel);
    }
    return;
  }
  std::fill(rec + el::truss::LMT - 1, rec + el::truss::LMT_LAST, 0);
  auto end = [&](int node, int parent_word, int hosts, int target) {
    for (int c = 1; c <= 3; ++c) {
      const int base = target + (c - 1) * 20;
      if (rec[parent_word - 1] != 0) {
        int w = base;
        for (int h = 0; h < 20; ++h) {
          const int n = rec[hosts - 1 + h];
          if (n < 1) continue;
          rec[w++ - 1] = eqn(s, n, c, "TRUSS", nel);
        }
      } else {
        rec[base - 1] = eqn(s, node, c, "TRUSS", nel);
      }
    }
  };
  end(ni, el::truss::NELPI, el::truss::NODPI, 4);
  end(nj, el::truss::NELPJ, el::truss::NODPJ, 64);
  if (rec[el::truss::MS - 1] != 0)
    for (int c = 10; c <= 12; ++c) {
      rec[124 + c - 10 - 1] = eqn(s, ni, c, "TRUSS", nel);
      rec[127 + c - 10 - 1] = eqn(s, nj, c, "TRUSS", nel);
    }
}

}  // namespace

void MBCODE(runctl::Gruv3D& s, runctl::SolveSlices& z) {
  for (const auto& e : s.ndchg.ENTRY) {
    check_node(s, e[0], e[1], "THE BOUNDARY-CHANGE LIST", 1);
    s.nodcod(e[0], e[1]) = -s.nodcod(e[0], e[1]);
  }
  if (s.run.NPAIR > 0) {
    fio::rewind(LINK_UNIT);
    for (int i = 0; i < s.run.NPAIR; ++i) {
      std::int32_t slave = 0, master = 0;
      fio::lread(LINK_UNIT, slave, master);
      check_node(s, slave, 1, "F886.TMP", i + 1);
      check_node(s, master, 1, "F886.TMP", i + 1);
      for (int c = 1; c <= 12; ++c) s.nodcod(slave, c) = s.nodcod(master, c);
    }
  }
  renew(s, 891, "F891.TMP", s.load.CNF.NUM, z.CNF_WORDS.data(), 3);
  renew(s, 892, "F892.TMP", s.load.DIS.NUM, z.DIS_W1.data(), 1);
  renew(s, 893, "F893.TMP", s.load.VEL.NUM, z.VEL_W1.data(), 1);
  renew(s, 894, "F894.TMP", s.run.NODVIS, z.VIS_WORDS.data(), 1);

  fio::open(OLD_ELEMENT_UNIT, "F888.TMP", fio::Status::Unknown, fio::Form::Unformatted);
  fio::rewind(ELEMENT_UNIT);
  std::vector<std::int32_t> rec(el::NELWRD);
  const int ncont = s.run.NCONT, nbeam = s.run.NBEAM, ntruss = s.run.NTRUSS;
  for (int i = 1; i <= ncont + nbeam + ntruss; ++i) {
    fio::uread(ELEMENT_UNIT, rec);
    const bool present = i <= static_cast<int>(z.ELSTS.size()) && z.ELSTS[static_cast<std::size_t>(i - 1)] >= 1;
    if (present) {
      if (i <= ncont) continuum(s, rec.data());
      else if (i <= ncont + nbeam) beam(s, rec.data(), i);
      else truss(s, rec.data(), i);
    }
    fio::uwrite(OLD_ELEMENT_UNIT, rec);
  }
  fio::close(ELEMENT_UNIT);
  fio::close(OLD_ELEMENT_UNIT);
  fio::open(ELEMENT_UNIT, "F888.TMP", fio::Status::Old, fio::Form::Unformatted);
  fio::open(OLD_ELEMENT_UNIT, "F3.TMP", fio::Status::Old, fio::Form::Unformatted);
}

}  // namespace solver::procedure
