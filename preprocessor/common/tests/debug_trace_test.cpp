/*
 * Checks the checkpoint trace that a small control card switches on for one program family.
 * Opening reads the card into the shared predbg() state; each checkpoint then consults the level
 * and limit before it is listed or echoed, and closing writes the end line if the listing is still
 * open. The tests compare the listing and console text exactly, and also cover a missing control
 * file and cards with too few or too many values.
 */
#include "preprocessor/common/debug_trace.h"

#include "preprocessor/common/tests/prep_fixture.h"

namespace prep::testing {
namespace {

// The checkpoints a short run passes, then its normal end.
void run_checkpoints() {
  // The second argument is the level a checkpoint needs: those marked 2 are missing from a level 1
  // listing.
  WDEBUG(0.0f, 1);
  WDEBUG(1.0f, 1);
  WDEBUG(16.61f, 2);
  WDEBUG(16.62f, 2);
  WDEBUG(16.64f, 2);
  WDEBUG(17.0f, 1);
  close_debug();
}

// Trailing zeros are dropped but the decimal point stays, and the points line up in one column.
const std::string P0 = " Pass   0.\n", P1 = " Pass   1.\n", P61 = " Pass  16.61\n", P62 = " Pass  16.62\n",
                  P64 = " Pass  16.64\n", P17 = " Pass  17.\n";

TEST_F(PrepTest, ListingAndEchoForEachControlCard) {
  const std::string start = ld("Start Debugging ... "), end = ld("Pass  End ");
  struct Case {
    const char* card;
    int level, signed_level, renumber;
    bool listing;
    std::string listed, echoed;
  };
  // A negative first value adds the console echo, which ignores the level: -1.7 is cut to -1,
  // lists three checkpoints and echoes six. A third value is optional and sets renumber, which is
  // otherwise 0.
  const Case cases[] = {
      {"1 999", 1, 1, 0, true, start + P0 + P1 + P17 + end, ""},
      {"-2 999", 2, -2, 0, true, start + P0 + P1 + P61 + P62 + P64 + P17 + end,
       P0 + P1 + P61 + P62 + P64 + P17},
      {"0 5", 0, 0, 0, false, "", ""},
      // Closed right after the checkpoint equal to the limit; nothing after it.
      {"2 16.62", 2, 2, 0, true, start + P0 + P1 + P61 + P62, ""},
      {"1,999,1", 1, 1, 1, true, start + P0 + P1 + P17 + end, ""},
      {"-1.7 999", 1, -1, 0, true, start + P0 + P1 + P17 + end, P0 + P1 + P61 + P62 + P64 + P17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    // The old listing shows both outcomes: tracing replaces it, while level 0 must leave it
    // untouched.
    write(job / "Mepro_2D.deb", "a listing of an earlier run\nwith two lines\n");
    write(kvdata / "DEBUG" / "Mepro_2D.dat", std::string(c.card) + "\n");
    // Console text accumulates over the cases, so only what follows this length belongs to the
    // current one.
    const std::string before = console();
    OPEN_DEBUG_FILE(Family::TwoD);
    EXPECT_EQ(predbg().level, c.level);
    EXPECT_EQ(predbg().signed_level, c.signed_level);
    EXPECT_EQ(predbg().renumber, c.renumber);
    EXPECT_FALSE(fio::is_open(804));
    run_checkpoints();
    EXPECT_EQ(console().substr(before.size()), c.echoed);
    EXPECT_EQ(read(job / "Mepro_2D.deb"), c.listing ? c.listed : "a listing of an earlier run\nwith two lines\n");
  }
}

TEST_F(PrepTest, NoControlFileMeansNoTrace) {
  write(kvdata / "DEBUG" / "Mepro_3D.dat", "2 999\n");  // another family's file
  OPEN_DEBUG_FILE(Family::PX);
  EXPECT_EQ(predbg().level, 0);
  run_checkpoints();
  EXPECT_FALSE(fs::exists(job / "Mepro_PX.deb"));
  EXPECT_EQ(console(), "");
}

TEST_F(PrepTest, WrongValueCountStopsWithItsBlockAndStatusOne) {
  const std::string head = ld("************* ERROR IN THE USER INPUT **************");
  // Two or three values are accepted although the message asks for 3, so the refused counts are 1,
  // 4 and 0.
  auto block = [](int count) {
    return " Card Group No: 1.0         requires     3 data entry\n But user input contains " +
           fio::iwrite("(I5)", count) + " data \n Please check the following listing of input data   \n\n";
  };
  struct Case {
    const char* card;
    std::string listing;
  };
  // The rules are as long as the card, 1 dash for "2" and 7 for "1 2 3 4"; a blank card gets fixed
  // rules of 12.
  const Case cases[] = {
      {"2", block(1) + " -\n 2\n -\n"},
      {"1 2 3 4", block(4) + " -------\n 1 2 3 4\n -------\n"},
      {"", block(0) + ld("------------") + ld(" Blank data ") + ld("------------")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    // The status is reset to 0 so that the 1 found below comes from this case.
    write(kvdata / "MEPRO.DAT", " 0\n");
    write(kvdata / "DEBUG" / "Mepro_3D.dat", std::string(c.card) + "\n");
    const std::string before = console();
    EXPECT_EQ(stop_code([] { OPEN_DEBUG_FILE(Family::ThreeD); }), 300);
    EXPECT_EQ(console().substr(before.size()), head + c.listing);
    EXPECT_EQ(kv("MEPRO.DAT"), ld(1));
    EXPECT_EQ(kv("MEPRO_L1.DAT"), ld(1));
    // The block is handed over too: its eight lines, the banner first.
    const std::string inp = read(job / "MESSAGE.INP");
    // The line count comes first, in a record of 13 characters with its newline: 1 banner, 4 lines
    // of text including the blank one, and 3 of listing make 8.
    EXPECT_EQ(inp.substr(0, 13), ld(8)) << inp;
    // Message lines are padded to 60 characters, hence 61 with the newline.
    EXPECT_EQ(inp.substr(13, 61), " ************* ERROR IN THE USER INPUT **************" + std::string(7, ' ') + "\n") << inp;
    EXPECT_FALSE(fs::exists(job / "Mepro_3D.deb"));
    fio::close_all();
  }
}

TEST_F(PrepTest, AcceptedCardKeepsTheCallersTrailingValues) {
  write(job / "card.dat", "1 5\n7 ,  8,\nnext\n");
  fio::open(4, "card.dat", fio::Status::Old);
  float v[3] = {0, 0, -3.0f};
  CKNVAR(4, "1.0", 2, 3, v);
  EXPECT_EQ(v[0], 1.0f);
  EXPECT_EQ(v[1], 5.0f);
  EXPECT_EQ(v[2], -3.0f);
  CKNVAR(4, "1.0", 2, 3, v);  // commas count as blanks
  EXPECT_EQ(v[0], 7.0f);
  EXPECT_EQ(v[1], 8.0f);
  // Each call consumed exactly one record, and the trailing comma on the second card added no
  // value.
  EXPECT_EQ(fio::read_record(4), "next");
}

}  // namespace
}  // namespace prep::testing
