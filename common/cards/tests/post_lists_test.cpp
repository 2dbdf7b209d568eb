// The PLOT-XY list routines: CK_CARD12 under the PX rule (steps compared as
// truncated integers, groups 10.5 to 10.7 in the messages) beside the time
// rule, and SORT_LTYPE's PX form, which refuses a three-value list whose
// marker stands in the last place (the 3D form reads it as one range).
#include "common/cards/post_lists.h"

#include <vector>

#include "common/cards/tests/card_fixture.h"

namespace cards::testing {
namespace {

class PostLists : public CardTest {
 protected:
  int stop(const std::function<void()>& fn) {
    try {
      fn();
    } catch (const platform::Stop& st) {
      return st.code();
    }
    return -1;
  }
};

TEST_F(PostLists, StepRuleComparesTruncatedStepsAndNamesGroups105To107) {
  cards("");
  const std::vector<int> el{7, 9}, nd{5}, st{2, 4};
  const OutputLists lists{el, nd, {}, st};
  // Found: no record.
  CK_CARD12(lists, 1, "12.2.3", 9, 0.0f, ListRule::Steps);
  CK_CARD12(lists, 2, "12.3.3", 5, 0.0f, ListRule::Steps);
  CK_CARD12(lists, 3, "12.4.3", 0, 4.9f, ListRule::Steps);  // 4.9 is step 4
  EXPECT_EQ(deck(), "");
  const struct {
    int kind, number;
    float step;
    const char* id;
    const char* line2;
  } cases[] = {
      {1, 8, 0, "12.2.3", " Element:     8 is not listed in Card Group 10.5"},
      {2, 6, 0, "12.3.3", " Node:     6 is not listed in Card Group 10.6"},
      {3, 0, 3.0f, "12.4.3", " Step:      3 is not listed in Card Group 10.7"},
  };
  for (const auto& c : cases) {
    fio::close(6);
    fs::remove(job / "MESSAGE.TMP");
    cards("");
    EXPECT_EQ(stop([&] { CK_CARD12(lists, c.kind, c.id, c.number, c.step, ListRule::Steps); }), 300);
    std::string id(c.id);
    id.resize(11, ' ');
    EXPECT_EQ(deck(), " ************* ERROR IN THE USER INPUT **************\n Card Group No: " + id + "\n" +
                          c.line2 + "\n\n");
    EXPECT_EQ(read(kvdata / "RGRUV.DAT"), ld(1));
    EXPECT_EQ(read(job / "MESSAGE.INP").substr(0, ld(4).size()), ld(4));  // four lines handed on
  }
}

TEST_F(PostLists, TimeRuleIsUnchanged) {
  cards("");
  const std::vector<float> t{0.5f};
  const OutputLists lists{{}, {}, t};
  CK_CARD12(lists, 3, "12.4.3", 0, 0.5f);
  EXPECT_EQ(stop([&] { CK_CARD12(lists, 3, "12.4.3", 0, 0.25f); }), 300);
  EXPECT_NE(deck().find("Time:  2.50000E-01 is not listed in Card Group 10.4"), std::string::npos);
}

TEST_F(PostLists, ThreeValuesWithTheMarkerLastAreRefused) {
  cards("");
  std::vector<float> v{1, 2, -3};
  int n = 3;
  EXPECT_EQ(stop([&] { SORT_LTYPE(6, v, n, "12.10.5-1", 12105, false); }), 12105);
  EXPECT_EQ(deck(),
            " ************* ERROR IN THE USER INPUT **************\n  ERROR IN CARD GROUP 12.10.5-1 \n"
            " THE RANGE AT VALUE 2 OF THE LIST HAS NO INCREMENT \n");
  // The marker in the middle is still one range.
  fio::close(6);
  fs::remove(job / "MESSAGE.TMP");
  cards("");
  v = {5, -11, 2};
  n = 3;
  SORT_LTYPE(6, v, n, "12.10.5-1", 12105, false);
  EXPECT_EQ(deck(), "    2\n      5      2      4\n    0\n");
  // The 3D form keeps its three-value range.
  fio::close(6);
  fs::remove(job / "MESSAGE.TMP");
  cards("");
  v = {1, 9, -2};
  n = 3;
  SORT_LTYPE(6, v, n, "12.10.5-1", 12105);
  EXPECT_EQ(deck(), "    2\n      1      2      5\n    0\n");
}

}  // namespace
}  // namespace cards::testing
