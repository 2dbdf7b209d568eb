#include <cstdio>

#include "common/cards/tests/card_fixture.h"

namespace cards::testing {
namespace {

// What the console got since `out` became its stream; the standard streams
// are put back and `out` is closed.
std::string console_text(std::FILE* out) {
  fio::flush(fio::CONSOLE);
  fio::set_console_streams(stdout, stdin);
  std::rewind(out);
  std::string shown;
  for (int c; (c = std::fgetc(out)) != EOF;) shown += static_cast<char>(c);
  std::fclose(out);
  return shown;
}

TEST_F(CardTest, HandOffInModeZero) {
  fio::open(6, "MESSAGE.TMP", fio::Status::Unknown);
  const std::string detail = " A DETAIL LINE THAT IS LONGER THAN SIXTY CHARACTERS, BROKEN AT A BLANK ......";
  fio::write_record(6, " 1.0 deck record");
  fio::lwrite(6, "************* ERROR IN THE USER INPUT **************");
  fio::write_record(6, " ERROR IN CARD GROUP 3.2.2 ");
  fio::write_record(6, detail);
  DODIALOG2(6, 3);
  fio::write_record(6, "after");  // the unit stands where it stood
  EXPECT_EQ(deck(), " 1.0 deck record\n" + ld("************* ERROR IN THE USER INPUT **************") +
                        " ERROR IN CARD GROUP 3.2.2 \n" + detail + "\nafter\n");
  // The long line goes on in a fourth line, broken between two words.
  std::string expect = ld(4) + pad60(fio::liwrite("************* ERROR IN THE USER INPUT **************")) +
                       pad60(" ERROR IN CARD GROUP 3.2.2 ") +
                       pad60(" A DETAIL LINE THAT IS LONGER THAN SIXTY CHARACTERS, BROKEN") + pad60(" AT A BLANK ......");
  for (int i = 0; i < 4; ++i) expect += pad60("");
  EXPECT_EQ(read(job / "MESSAGE.INP"), expect);
}

// Long message lines are broken between words into 60-column lines, never
// inside a number or a word; a line that fits keeps its bytes; a word wider
// than a line fills it and goes on; the lines stop at the hand-over's limit.
TEST(FitLines, BreakLongLinesBetweenWords) {
  struct Case {
    std::vector<std::string> in;
    std::size_t limit;
    std::vector<std::string> out;
  };
  const std::string w59(59, 'w');
  const Case cases[] = {
      {{" bad value 'NaN' for a real item read on unit 5 (../BIG.MAN line 12, card 4.1)"},
       8,
       {" bad value 'NaN' for a real item read on unit 5 (../BIG.MAN", " line 12, card 4.1)"}},
      {{" STORAGE NEEDED      9400000 WORDS, AVAILABLE      25009 WORDS IN DDIM"},
       8,
       {" STORAGE NEEDED      9400000 WORDS, AVAILABLE      25009", " WORDS IN DDIM"}},
      {{" LOAD HISTORY  1.00000E+38 IS OUTSIDE THE TABLE OF LOAD HISTORIES"},
       8,
       {" LOAD HISTORY  1.00000E+38 IS OUTSIDE THE TABLE OF LOAD", " HISTORIES"}},
      {{" THE DEBUG CONTROL FILE C:\\GRUV\\KV\\KVDATA\\DEBUG\\Gruv_PX.dat IS MISSING "},
       10,
       {" THE DEBUG CONTROL FILE C:\\GRUV\\KV\\KVDATA\\DEBUG\\Gruv_PX.dat", " IS MISSING"}},
      // Fixed texts of 60 columns or less keep every byte, trailing blanks too.
      {{" ************* ERROR IN THE USER INPUT **************       ", " ERROR IN CARD GROUP 5.1 "},
       8,
       {" ************* ERROR IN THE USER INPUT **************       ", " ERROR IN CARD GROUP 5.1 "}},
      {{" " + w59 + "xx tail"}, 8, {" " + w59, " xx tail"}},
      {{" a " + std::string(70, 'z')}, 8, {" a " + std::string(57, 'z'), " " + std::string(13, 'z')}},
      {{"one", " two " + std::string(60, 'y')}, 2, {"one", " two " + std::string(55, 'y')}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> got = handoff::fit_lines(c.in, c.limit);
    EXPECT_EQ(got, c.out) << c.in.front();
    for (const std::string& l : got) EXPECT_LE(l.size(), 60u) << l;
  }
}

TEST_F(CardTest, HandOffOnTheConsole) {
  // Mode 1 shows the lines and waits (end of input ends the wait); mode 2
  // shows them without waiting, so its input is left unread.
  for (int mode : {1, 2}) {
    write(kvdata / "MANUAL.DAT", std::to_string(mode) + "\n");
    std::FILE* out = std::tmpfile();
    std::FILE* in = std::tmpfile();
    std::fputs(mode == 1 ? "" : "typed\n", in);
    std::rewind(in);
    fio::set_console_streams(out, in);
    fio::open(6, "MESSAGE.TMP", fio::Status::Replace);
    fio::write_record(6, " LINE ONE");
    fio::write_record(6, " LINE TWO");
    DODIALOG2(6, 2);
    if (mode == 2) {
      EXPECT_EQ(fio::read_record(fio::CONSOLE), "typed");
    }
    const std::string shown = console_text(out);
    std::fclose(in);
    std::string lines = pad60(" LINE ONE") + pad60(" LINE TWO");
    for (int i = 0; i < 6; ++i) lines += pad60("");
    EXPECT_EQ(shown.substr(0, lines.size()), lines) << mode;
    EXPECT_EQ(shown.size() > lines.size(), mode == 1) << mode;  // the pause prompt
    EXPECT_FALSE(fs::exists(job / "MESSAGE.INP"));
  }
}

TEST_F(CardTest, HandOffThatCannotWriteMessageInpShowsTheLinesOnTheConsole) {
  fs::create_directory(job / "MESSAGE.INP");  // no file can be written there
  std::FILE* out = std::tmpfile();
  fio::set_console_streams(out, stdin);
  fio::open(6, "MESSAGE.TMP", fio::Status::Replace);
  fio::write_record(6, " THE USER'S ERROR");
  EXPECT_THROW(DODIALOG2(6, 1), fio::IoError);
  EXPECT_EQ(console_text(out), pad60(" THE USER'S ERROR"));
}

TEST_F(CardTest, InputErrorBlocks) {
  write(kvdata / "RGRUV.DAT", " 0\n more\n");
  fio::open(6, "MESSAGE.TMP", fio::Status::Unknown);
  const std::string detail = fio::iwrite("(\" ITYPE = \",I5,\" is not available \")", 7);
  EXPECT_EQ(stop_code([&] { input_error("3.2.2      ", {detail}, 322); }), 322);
  const std::string banner = fio::liwrite("************* ERROR IN THE USER INPUT **************");
  const std::string location = fio::liwrite(" ERROR IN CARD GROUP 3.2.2 ");
  EXPECT_EQ(deck(), banner + "\n" + location + "\n" + detail + "\n");
  EXPECT_EQ(read(job / "MESSAGE.INP"), ld(3) + pad60(banner) + pad60(location) + pad60(detail) +
                                           pad60("") + pad60("") + pad60("") + pad60("") + pad60(""));
  EXPECT_EQ(read(kvdata / "RGRUV.DAT"), ld(1));

  fio::open(6, "MESSAGE.TMP", fio::Status::Replace);
  EXPECT_EQ(stop_code([&] { input_error_noloc({" MAX. NUMBER OF NODES IS LIMITED TO 99990"}, 100); }), 100);
  EXPECT_EQ(read(job / "MESSAGE.INP").substr(0, ld(2).size()), ld(2));
}

TEST_F(CardTest, EndStatusFile) {
  END_PROG(88, 0);
  EXPECT_EQ(read(kvdata / "RGRUV.DAT"), ld(0));
  set_status_file("C:\\GRUV\\KV\\KVDATA\\LUMO.DAT");
  END_PROG(88, 1);
  EXPECT_EQ(read(kvdata / "LUMO.DAT"), ld(1));
  EXPECT_EQ(read(kvdata / "RGRUV.DAT"), ld(0));
}

}  // namespace
}  // namespace cards::testing
