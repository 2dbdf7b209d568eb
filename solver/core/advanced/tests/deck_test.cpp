// A model-7 set through the checker and the pre-processor: the material job
// of the samples with set 7 given physical constants, its class-5 block read
// back from GV3DIP.DAT record by record into a PROPS column (the layout the
// pre-processor writes), accepted by the per-set check and driven at a point
// along the isotropic path, where the hardening law holds.
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/core/advanced/property_checks.h"
#include "solver/core/advanced/single_hardening.h"
#include "tests/e2e/harness.h"
#include "tests/support/material_point.h"

namespace {

namespace fs = std::filesystem;

const fs::path kJob = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "prep" / "materials";

// The model cards of set 7 in the main file (after its card 5.3.2.4
// "7 0.01 10"), replaced by a sand-like set in the job's kPa (pa 101.3).
const char* kSet7 =
    "1 100 0.00005 0 0\n"
    "0.0 101.3\n"
    "500 0.5 0.25\n"
    "1\n"
    "0.0002 1.5 1000000\n"
    "0.8 0.1 0.6\n"
    "0.01 -3.0 2.0\n"
    "0.75 0.8\n"
    "0.0 0.4 0.1 100.0\n";

std::string with_set7(const std::string& man) {
  const std::string head = "* Set 7:";
  const std::size_t at = man.find(head);
  const std::size_t from = man.find("7 0.01 10\n", at) + std::string("7 0.01 10\n").size();
  const std::size_t to = man.find("* Set 8:", from);
  return man.substr(0, from) + kSet7 + man.substr(to);
}

std::vector<double> numbers(const std::string& line) {
  std::vector<double> v;
  std::istringstream in(line);
  for (std::string item; in >> item;) v.push_back(std::strtod(item.c_str(), nullptr));
  return v;
}

// The class-5 block of set `matno`: the common records C2 to C6, then the
// model records, one record per read.
std::vector<float> class5_column(const std::string& gv3dip, int matno) {
  std::vector<std::string> lines;
  std::istringstream in(gv3dip);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::vector<float> p(133, 0.0f);
  std::size_t k = 0;
  char head[32];
  std::snprintf(head, sizeof head, " MATERIAL NO = %5d", matno);
  while (k < lines.size() && lines[k].rfind(head, 0) != 0) ++k;
  EXPECT_LT(k, lines.size());
  ++k;
  auto read = [&](std::initializer_list<int> words) {
    const auto v = numbers(lines.at(k++));
    EXPECT_EQ(v.size(), words.size()) << "record " << k;
    std::size_t i = 0;
    for (int w : words) p[w - 1] = static_cast<float>(v.at(i++));
  };
  read({1, 2, 3, 4, 29, 30, 131, 132, 133});
  read({5, 6, 7, 8, 9, 10});
  read({123, 124, 125, 126, 127, 128, 129});
  read({11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
  read({21, 22, 23, 24, 25, 26, 27});
  read({31, 32, 33, 34, 35});
  read({36, 37});
  read({38, 39, 40});
  read({41});
  const int n = static_cast<int>(p[40]);
  for (int i = 1; i <= n; ++i) read({41 + i, 46 + i, 51 + i});
  read({57, 58, 59});
  read({60, 61, 62});
  read({63, 64});
  read({65, 66, 67, 68});
  return p;
}

using ModelSevenDeck = e2e::JobTest;

TEST_F(ModelSevenDeck, PreProcessorBlockDrivesAPoint) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  E2E_REQUIRE_PROGRAM("Mepro3Di");
  set_manual(0);
  for (const char* f : {"MATS.INP", "MATS.MES", "MATS.POS"}) write_parent(f, read_file(kJob / f));
  write_parent("MATS.MAN", with_set7(read_file(kJob / "MATS.MAN")));
  write_tfname("..\\MATS.INP");
  const auto checker = run("Rgruv3D");
  ASSERT_EQ(checker.exit_status, 0) << checker.out << checker.err;
  const auto prep = run("Mepro3Di");
  ASSERT_EQ(prep.exit_status, 0) << prep.out << prep.err;
  const auto props = class5_column(read_job("GV3DIP.DAT"), 7);
  ASSERT_EQ(props[1], 5.0f);
  // The words as given on the cards (E11.4 / E12.4 keep four digits).
  EXPECT_EQ(props[31], 100.0f);
  EXPECT_NEAR(props[36], 101.3f, 1e-3f);
  EXPECT_NEAR(props[41], 2e-4f, 1e-9f);
  EXPECT_NEAR(props[46], 1.5f, 1e-6f);
  EXPECT_NEAR(props[60], -3.0f, 1e-6f);  // APSI2, word 61
  EXPECT_NEAR(props[67], 100.0f, 1e-4f);
  EXPECT_FALSE(solver::advanced::class5_refusal(props.data(), 18));

  std::FILE* sink = std::tmpfile();
  fio::set_console_streams(sink, nullptr);
  gruv::testing::MaterialPoint pt(
      [](float* s, const float* d, float* D, int iupd, int, const float* pr, int n, float*, int ns) {
        solver::advanced::MTPK5(s, d, D, iupd, pr, n, 1.0f, 1.0f, ns);
      },
      props, 18);
  pt.setup({-100, -100, -100, 0, 0, 0});
  gruv::testing::isotropic_compression(pt, -0.0005f, 20);
  fio::set_console_streams(nullptr, nullptr);
  std::fclose(sink);
  // Wp = C pa (3p/pa)^P on the isotropic path (0.5 %).
  const double p = -pt.stress()[0], pa = 101.3;
  const double wp = 2e-4 * pa * std::pow(3.0 * p / pa, 1.5);
  EXPECT_GT(p, 120.0);
  EXPECT_NEAR(pt.sigip()[11], wp, 5e-3 * wp);
}

}  // namespace
