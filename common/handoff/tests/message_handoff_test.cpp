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
  const std::string detail = " A DETAIL LINE THAT IS LONGER THAN SIXTY CHARACTERS, CUT AT COLUMN 60 ......";
  fio::write_record(6, " 1.0 deck record");
  fio::lwrite(6, "************* ERROR IN THE USER INPUT **************");
  fio::write_record(6, " ERROR IN CARD GROUP 3.2.2 ");
  fio::write_record(6, detail);
  DODIALOG2(6, 3);
  fio::write_record(6, "after");  // the unit stands where it stood
  EXPECT_EQ(deck(), " 1.0 deck record\n" + ld("************* ERROR IN THE USER INPUT **************") +
                        " ERROR IN CARD GROUP 3.2.2 \n" + detail + "\nafter\n");
  std::string expect = ld(3) + pad60(fio::liwrite("************* ERROR IN THE USER INPUT **************")) +
                       pad60(" ERROR IN CARD GROUP 3.2.2 ") + pad60(detail.substr(0, 60));
  for (int i = 0; i < 5; ++i) expect += pad60("");
  EXPECT_EQ(read(job / "MESSAGE.INP"), expect);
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
