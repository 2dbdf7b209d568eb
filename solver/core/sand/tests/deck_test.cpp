// Sand decks end to end: the 3D sample job with its second material set
// turned into a model-21 set goes through Rgruv3D and Mepro3Di; the set's
// block in GV3DIP.DAT is read as the solver's material reader takes it, the
// record SAND_SAVEMATERIAL makes is compared with values worked out by hand
// from the cards, and a point of the set is driven in the form word 62 picks.
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "solver/core/sand/tests/sand_point.h"
#include "tests/e2e/harness.h"

namespace {

const e2e::fs::path kSample = e2e::fs::path(GRUV_SOURCE_DIR) / "samples" / "3d";

std::vector<double> numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  for (std::string item; in >> item;) v.push_back(std::strtod(item.c_str(), nullptr));
  return v;
}

struct Deck {
  const char* name;
  const char* cards;               // card 5.3.2.4.21a and, when its fifth value is 0, b to d
  std::vector<double> record;      // words 31 to 62 after SAND_SAVEMATERIAL
};

class SandDeck : public e2e::JobTest {
 protected:
  // Runs the pipeline; returns the lines of GV3DIP.DAT.
  std::vector<std::string> run_deck(const Deck& d) {
    std::string man = read_file(kSample / "BLOCK.MAN");
    const auto a = man.find("* Set 2: engineering model (model 2)");
    const auto b = man.find("* Cards 5.5.1, 5.6.1, 5.6.3, 5.7.1");
    man = man.substr(0, a) + "* Set 2: sand model (model 21)\n2 0\nUPPER LAYER SAND\n0.45 0.0 9.81\n0\n" +
          "0.0 0.0 0.0 0.0 0.0\n21 0.01 10\n" + d.cards + man.substr(b);
    write_parent("BLOCK.MAN", man);
    for (const char* f : {"BLOCK.INP", "BLOCK.MES", "BLOCK.POS"}) write_parent(f, read_file(kSample / f));
    set_manual(0);
    write_tfname("..\\BLOCK.INP");
    const e2e::RunResult checker = run("Rgruv3D");
    EXPECT_EQ(checker.exit_status, 0) << checker.out;
    EXPECT_EQ(status("RGRUV.DAT"), 0);
    const e2e::RunResult prep = run("Mepro3Di");
    EXPECT_EQ(prep.exit_status, 0) << prep.out;
    EXPECT_EQ(status("MEPRO.DAT"), 0);
    std::istringstream in(read_job("GV3DIP.DAT"));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};

TEST_F(SandDeck, RecordOfTheSetAndAPointOfIt) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  E2E_REQUIRE_PROGRAM("Mepro3Di");
  const Deck decks[] = {
      {"positive pressure, defaults", "0.6 500.0 0.45 101.3 1 0 4\n",
       {1, 0.6, 500, 0.45, 4, 101.3, 0.425, 0.8, 0.5, 0.62, 0.5, 0.1, -1, 250, 0.425, 1.0892781, 0.3, 2, 10,
        13.64688, 10, 1.5, 0.01, -1, 0.03 * std::exp(2.6 * 0.6), 20.26, 0, 0, 1e-7, 1e-7, 0, 101.3}},
      {"zero pressure, defaults, five values", "0.4 600.0 -0.3 0.0 1\n",
       {1, 0.4, 600, -0.3, 0, 101.3, 0.325, 0.8, 0.5, 0.68, 0.5, 0.1, -1, 250, 0.5, 1.0892781, 0.3, 2, 6.25,
        5 + 220 * 0.14 * 0.14 * 0.14, 10, 1.5, 0.01, -1, 0.03 * std::exp(2.6 * 0.4), 20.26, 0, 0, 1e-7, 1e-7, 0,
        0}},
      {"negative pressure, given values",
       "0.6 500.0 0.45 -100.0 0 7 -2\n0.1 0.9 0.6 0.4 0.2 0.8\n5.0 100.0 0.0 30.0 0.25 1.5\n"
       "12.0 50.0 9.0 1.2 0.02 1.5 30.0\n",
       {1, 0.6, 500, 0.45, -2, 100, 0.3, 0.9, 0.6, 0.72, 0.4, 0.2, 0.8, 100, 0.425, 1.0, 0.25, 1.5, 10, 35, 9,
        1.2, 0.02, 5, 0.99, 30, 0, 0, 1e-7, 1e-7, 7, -100}},
  };
  for (const Deck& d : decks) {
    SCOPED_TRACE(d.name);
    const auto lines = run_deck(d);
    // Control record 15 of this job: NUMNP 27, NCONT 8, NMATS, NMATD, NPTEL, NPROPL.
    int nptel = 0;
    for (const auto& l : lines) {
      const auto v = numbers(l);
      if (v.size() == 9 && v[0] == 27 && v[1] == 8 && v[5] == 133) nptel = static_cast<int>(v[4]);
    }
    EXPECT_EQ(nptel, 110);
    // Set 2: the header, five common records, then the model records.
    std::size_t h = 0;
    while (h < lines.size() && lines[h].rfind(" MATERIAL NO =     2", 0) != 0) ++h;
    ASSERT_LT(h + 6, lines.size());
    std::vector<float> props(133, 0.0f);
    props[1] = static_cast<float>(numbers(lines[h + 1])[1]);
    ASSERT_EQ(props[1], 21.0f);
    auto r1 = numbers(lines[h + 6]);
    ASSERT_EQ(r1.size(), 7u);
    for (int k = 0; k < 7; ++k) props[30 + k] = static_cast<float>(r1[k]);
    std::size_t next = h + 7;
    if (std::trunc(props[34]) == 0.0f) {
      int w = 38;
      for (std::size_t n : {6u, 6u, 7u}) {
        const auto v = numbers(lines[next++]);
        ASSERT_EQ(v.size(), n);
        for (double x : v) props[w++ - 1] = static_cast<float>(x);
      }
    }
    EXPECT_EQ(lines[next].rfind(" MATERIAL NO", 0) == 0 || lines[next].find("CONCENTRATED") != std::string::npos,
              true)
        << lines[next];
    solver::sand::SAND_SAVEMATERIAL(props.data());
    for (int w = 31; w <= 62; ++w)  // five digits of E12.5 on the cards' way through the deck
      EXPECT_NEAR(props[w - 1], d.record[w - 31], 1e-5 * std::max(1.0, std::fabs(d.record[w - 31]))) << w;
    EXPECT_EQ(solver::sand::sand_record_error(props.data(), 2, nptel), "");

    // A point of the set in the form the pressure's sign picks.
    sandtest::Point pt;
    pt.props = props;
    pt.plane = props[61] >= 0.0f;
    pt.init(sandtest::Vec6{-50, -100, -50, 0, 0, 0});
    for (int n = 0; n < 300; ++n) pt.step(sandtest::Vec6{0, 0, 0, (n / 100 % 2 ? -1.0f : 1.0f) * 2e-5f, 0, 0});
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(std::isfinite(pt.s(i)));
    if (pt.plane) {
      EXPECT_EQ(pt.s(3), (pt.s(1) + pt.s(2)) / 2);
    } else {
      EXPECT_NE(pt.s(3), (pt.s(1) + pt.s(2)) / 2);
    }
  }
}

}  // namespace
