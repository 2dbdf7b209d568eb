// A small GV2DIP.DAT for the reader tests, written with the record schemas
// the pre-processor writes with: the control records, nodes and node-code
// changes, the element part, material blocks and the tail as given; the
// counts of C16 follow from what the deck holds unless set.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/records/gv2dip.h"
#include "runtime/fio/fio.h"

namespace plane_test {

namespace g2 = records::gv2dip;

// Set 1 of class 1 (E 1000, nu 0.3: K 833.33, G 384.62) with its common records.
inline const char* const ELASTIC_SET =
    " MATERIAL NO =     1     0\n"
    "    1     1  0.00000E+00         0.         1.     0.0000     0.0000         0.         0.\n"
    "    0    0  0.10000E+01  0.00000E+00  0.00000E+00  0.10000E+01\n"
    "  0.00000E+00  0.10000E+01  0.10000E+01  0.10000E+01  0.00000E+00  0.00000E+00  0.00000E+00\n"
    "    0  0.18000E+02  0.10000E+01  0.00000E+00  0.00000E+00  0.40000E+01  0.10000E+01  0.10000E+01  0.00000E+00  0.00000E+00\n"
    "    0  0.00000E+00  0.20000E+01  0.10000E+01  0.10000E+01  0.10000E+01  0.10000E+01\n"
    "  0.00000E+00  0.83333E+03  0.38462E+03  0.00000E+00  0.10000E+04  0.10000E+03  0.10000E+33\n";

// The common records of a full set of class `cls` under head `matno`.
inline std::string set_head(int matno, int cls) {
  return fio::iwrite("(' MATERIAL NO = ',I5,1X,I5)", matno, 0) + "\n" + fio::liwrite(1, cls, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0) +
         "\n    0    0  1.0 0.0 0.0 1.0\n 0 1 1 1 0 0 0\n 0 18.0 1.0 0 0 4.0 1.0 1.0 0 0\n 0 0 2.0 1 1 1 1\n";
}

struct Deck {
  g2::Precision a1{0, 0, 0, 0};
  std::string title1 = "Reader test deck", title2 = "";
  g2::Analysis a4{1, 3, 1, 0, 3, 0, 1, 0, 0};
  g2::Counts a5{0, 1, 0, 0, 0, 0, 0, 0};  // point records (INTSW 1)
  g2::Sizes a6{0, 0, 0, 0, 0, 0, 0, 0};
  g2::Blocks a7{0, 0, 0, 0, 0, 0};
  g2::HalfSpace a8{0, 0, 0, 0, 0};
  std::string after_a8;  // C9 to C11
  g2::Steps a16{1, 1.0f, 1, 1, 0, 0.001f, 1.0f, 0.0f, 0.0f};
  std::string after_a16;  // C13 to C15
  g2::ModelSizes a20{-1, -1, -1, -1, 30, 133, -1, 0, -1};  // -1: from the deck
  std::string heads;      // C17 to C20
  std::vector<float> times;
  g2::HistoryLists a27{0, 0, 1};
  g2::Integration a30{{1.0f, 0.25f, 0.5f, 0, 0, 0, 0, 0}, 0};
  std::vector<g2::Node<float>> nodes;
  g2::CodeChanges changes{0, 0};
  std::vector<g2::NodeCodes> change_records;
  std::vector<g2::TiedPair> ties;
  std::vector<g2::Continuum> continuum;
  std::string line_elements;  // beams and trusses
  std::vector<g2::Side> sides;
  std::vector<g2::Activity> activity;
  std::string materials = ELASTIC_SET;
  int ntnc = 1, nmatd = 1;
  std::string tail;  // initial states, GRUV_JNTE, load blocks
  bool closing = true;

  // A node free in X and Y only.
  void node(int n, float x, float y, std::array<int, 7> codes = {0, 0, 1, 1, 1, 1, 1}) {
    nodes.push_back({n, codes, x, y});
  }
  // A continuum element of set 1, orders 2 x 2, on nodes I1..I4, M5..M8.
  void element(std::array<int, 8> n, int ks = 0) {
    const int nel = static_cast<int>(continuum.size()) + 1;
    continuum.push_back({nel, {1, ks, 1, 2, 2}, n, {0, 0, 0}, 0.0f});
  }

  void write(const std::filesystem::path& file) const {
    const int u = 61;
    fio::open(u, file.string(), fio::Status::Replace);
    auto text = [&](const std::string& t) {
      std::size_t at = 0;
      while (at < t.size()) {
        const std::size_t nl = t.find('\n', at);
        fio::write_record(u, t.substr(at, nl - at));
        at = nl == std::string::npos ? t.size() : nl + 1;
      }
    };
    records::write(u, a1);
    fio::fwrite(u, "(A60)", title1);
    fio::fwrite(u, "(A60)", title2);
    records::write(u, a4);
    records::write(u, a5);
    records::write(u, a6);
    records::write(u, a7);
    records::write(u, a8);
    text(after_a8);
    records::write(u, a16);
    text(after_a16);
    g2::ModelSizes m = a20;
    if (m.numnp < 0) m.numnp = static_cast<int>(nodes.size());
    if (m.ncont < 0) m.ncont = static_cast<int>(continuum.size());
    if (m.ntnc < 0) m.ntnc = ntnc;
    if (m.nmatd < 0) m.nmatd = nmatd;
    if (m.nside < 0) m.nside = static_cast<int>(sides.size());
    if (m.ntie < 0) m.ntie = static_cast<int>(ties.size());
    records::write(u, m);
    text(heads);
    records::write(u, g2::Count{static_cast<int>(times.size())});
    if (!times.empty()) records::write(u, g2::OutputTimes{times});
    records::write(u, a27);
    records::write(u, a30);
    records::write(u, g2::Marker{"GRUV_NODE"});
    for (const auto& nd : nodes) records::write(u, nd);
    records::write(u, changes);
    for (const auto& c : change_records) records::write(u, c);
    for (const auto& t : ties) records::write(u, t);
    if (!continuum.empty()) {
      records::write(u, g2::Marker{"GRUV_ELEM"});
      for (const auto& c : continuum) records::write(u, c);
    }
    text(line_elements);
    for (const auto& s : sides) records::write(u, s);
    for (const auto& a : activity) records::write(u, a);
    if (!continuum.empty()) text(materials);
    text(tail);
    if (closing) records::write(u, g2::EndRecord{0});
    fio::close(u);
  }
};

}  // namespace plane_test
