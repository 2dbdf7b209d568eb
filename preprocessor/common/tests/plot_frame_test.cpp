/*
 * Checks the plot file headers, the text templates copied below them, and the matching of
 * requested snapshot times against the output times. FLOPEN raises the caller's plot counter and
 * writes a header on unit 7, where the template routines then add their lines. CKSTEP edits the
 * caller's count and time array in place, so the tests compare only the first n values after the
 * call.
 */
#include "preprocessor/common/plot_frame.h"

#include <vector>

#include "preprocessor/common/status.h"
#include "preprocessor/common/tests/prep_fixture.h"

namespace prep::testing {
namespace {

const std::string RULE = std::string(70, '*') + "\n";
std::string header(const char* count) { return RULE + "*" + std::string(27, ' ') + "PLOT NO: " + count + std::string(29, ' ') + "*\n" + RULE; }

TEST_F(PrepTest, PlotFramesAndTemplates) {
  // The leading number says how many text lines follow: 3 includes the empty last one, and the 0
  // in the other template adds nothing to the plot file.
  write(kvdata / "PLTD1.TXT", "3\nopening 1\nopening 22\n\n");
  write(kvdata / "PLTD2.TXT", "0\n");
  int nplot = 0;
  FLOPEN(nplot);
  PLTD1TEXT(7);
  fio::write_record(7, "plot records");
  PLTD2TEXT(7);
  FLOPEN(nplot);
  EXPECT_EQ(nplot, 2);
  EXPECT_FALSE(fio::is_open(505));
  auto col132 = [](std::string s) {
    s.resize(132, ' ');
    return s + "\n";
  };
  EXPECT_EQ(unit_file(7, parent / "Plot2d.dat"), header("  1") + col132("opening 1") + col132("opening 22") +
                                                      col132("") + "plot records\n" + header("  2"));
}

TEST_F(PrepTest, PlotCountAboveThreeColumnsIsRefused) {
  open_solver();
  // The first call reaches 999, the last number that fits. The second must stop before it changes
  // the counter or the file.
  int nplot = 998;
  fio::open(7, "..\\Plot2d.dat", fio::Status::Replace);
  FLOPEN(nplot);
  EXPECT_EQ(stop_code([&] { FLOPEN(nplot); }), 100);
  EXPECT_EQ(nplot, 999);
  EXPECT_EQ(solver(), ld(BANNER) + ld(" THE NUMBER OF PLOTS IS LIMITED TO 999 "));
  EXPECT_EQ(unit_file(7, parent / "Plot2d.dat"), header("999"));
}

TEST_F(PrepTest, SnapshotTimesMatchedAgainstTheOutputTimes) {
  struct Case {
    std::vector<float> req, list, want;
  };
  const Case cases[] = {
      {{0.0f}, {}, {0.0f}},  // a single 0.0 is not checked
      {{1.0f, 2.0f, 3.5f}, {1.0f, 2.0f, 3.0f}, {1.0f, 2.0f}},
      {{0.9991f, 1.0002f}, {1.0f}, {0.9991f}},  // 0.1 % below, not 0.01 % above
      {{2.0f, 1.0f, 2.0f}, {1.0f, 2.0f}, {2.0f, 1.0f, 2.0f}},
      {{0.0f, 5.0f}, {0.0f, 5.0f}, {0.0f, 5.0f}},
  };
  // Matching times move to the front in request order, repeats included, and n drops to their
  // number: 1, 2, 3.5 against 1, 2, 3 leaves n = 2.
  for (const Case& c : cases) {
    std::vector<float> t = c.req;
    int n = static_cast<int>(t.size());
    CKSTEP(n, t, static_cast<int>(c.list.size()), c.list);
    EXPECT_EQ(std::vector<float>(t.begin(), t.begin() + n), c.want) << c.req[0];
  }
  // All 1500 requests match 4.0, so only the upper limit can bring n down to 1000.
  std::vector<float> many(1500, 4.0f);
  const std::vector<float> list = {4.0f};
  int n = 1500;
  CKSTEP(n, many, 1, list);
  EXPECT_EQ(n, 1000);
}

TEST_F(PrepTest, SnapshotTimeErrors) {
  struct Case {
    std::vector<float> req, list;
    std::string lines;
  };
  const std::string head = ld(BANNER) + ld(" CHECK CARD NO 10    !!! ");
  const Case cases[] = {
      {{0.0f, 5.0f}, {}, head + ld(" NTIME = 0 ") + ld(" SNAPSHOT PROFILE DATA IS NOT REQUESTED ")},
      {{7.0f}, {1.0f, -7.0f}, head + ld(" THERE IS NO MATCHING TIMES ")},  // a negative time matches nothing
  };
  for (const Case& c : cases) {
    open_solver();
    std::vector<float> t = c.req;
    int n = static_cast<int>(t.size());
    EXPECT_EQ(stop_code([&] { CKSTEP(n, t, static_cast<int>(c.list.size()), c.list); }), 100);
    EXPECT_EQ(solver(), c.lines);
    const std::string inp = read(job / "MESSAGE.INP");
    EXPECT_EQ(inp.substr(0, ld(3).size()), ld(3));
    EXPECT_EQ(kv("MEPRO.DAT"), ld(1));
    fio::close_all();
  }
}

}  // namespace
}  // namespace prep::testing
