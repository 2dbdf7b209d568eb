// Units and record positioning: open/close, backspace, endfile, rewind,
// unformatted and direct-access records, scratch files, error conditions.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>

#include "runtime/fio/fio.h"
#include "runtime/fio/tests/io_fixture.h"

namespace fio_test {
namespace {

using Units = TempJob;

// Drives the unit calls through sequences of writes, reads and repositioning in a temporary job
// folder, then checks what was read back, the errors thrown and often the bytes on disk. The steps
// in a test depend on each other, because a sequential unit keeps one current position that each
// transfer or backspace moves. Files are compared after close, or after a reopen that closes them.
TEST_F(Units, BackspaceOnUnitBeingWrittenThenReadBackAndWriteOn) {
  // The checkers' MESSAGE.TMP pattern: write error lines, step back N
  // records, read them again, then go on writing.
  fio::open(5, "MESSAGE.TMP", fio::Status::Replace);
  for (int k = 1; k <= 5; ++k) fio::fwrite(5, "(' line ',I2)", k);
  // The unit stands after record 5, so three steps back make record 3 the next one read.
  fio::backspace(5, 3);
  std::string a, b, c;
  fio::fread(5, "(A)", a);
  fio::fread(5, "(A)", b);
  fio::fread(5, "(A)", c);
  EXPECT_EQ(a, " line  3");
  EXPECT_EQ(c, " line  5");
  // The three reads have brought the unit back to the end, so this becomes record 6 and cuts
  // nothing.
  fio::fwrite(5, "(A)", "more");
  fio::backspace(5);
  EXPECT_EQ(fio::read_record(5), "more");
  fio::close(5);
  EXPECT_EQ(slurp(job() / "MESSAGE.TMP"), " line  1\n line  2\n line  3\n line  4\n line  5\nmore\n");
}

TEST_F(Units, RecordsFormattedApartWriteAsTheUnitWouldHave) {
  // The same records written to one unit directly and to another through
  // internal appends: the same bytes and record positions, so a backspace
  // after them steps back over the right record.
  std::string text;
  fio::open(7, "DIRECT.DAT", fio::Status::Replace);
  fio::open(8, "HELD.DAT", fio::Status::Replace);
  fio::fwrite(7, "(I5,/,/,2E12.4)", 3, 1.5f, -2.0f);
  // The first slash ends the record with the integer, the second ends an empty one, and the two
  // reals form the third, hence 3.
  EXPECT_EQ(fio::iwrite_append(text, "(I5,/,/,2E12.4)", 3, 1.5f, -2.0f), 3);
  fio::lwrite(7, "  ");
  fio::liwrite_append(text, "  ");
  fio::fwrite(7, "(I2)", 9);
  EXPECT_EQ(fio::iwrite_append(text, "(I2,$)", 9), 1);  // an open record is ended
  // A failing append leaves the text as it was.
  const std::string kept = text;
  // The first item suits I5 and the second, an integer under F5.1, does not, so the failure comes
  // after part of the record could have been formatted.
  EXPECT_THROW(fio::iwrite_append(text, "(I5,F5.1)", 1, 2), fio::FormatError);
  EXPECT_EQ(text, kept);
  // The count is the sum of the appends: 3 + 1 + 1 records.
  fio::write_records(8, text, 5);
  EXPECT_EQ(fio::record_number(8), fio::record_number(7));
  fio::backspace(8);
  EXPECT_EQ(fio::read_record(8), " 9");
  fio::close(7);
  fio::close(8);
  EXPECT_EQ(slurp(job() / "HELD.DAT"), slurp(job() / "DIRECT.DAT"));
  EXPECT_EQ(slurp(job() / "HELD.DAT"), "    3\n\n  0.1500E+01 -0.2000E+01\n   \n 9\n");
}

TEST_F(Units, WriteInTheMiddleTruncatesAndEndfileCuts) {
  fio::open(7, "A.TXT", fio::Status::Replace);
  for (int k = 1; k <= 4; ++k) fio::fwrite(7, "(I1)", k);
  fio::rewind(7);
  EXPECT_EQ(fio::read_record(7), "1");
  // Record 1 has been read, so this replaces record 2, and the old records 3 and 4 are gone.
  fio::write_record(7, "x");  // a write makes its record the last
  fio::rewind(7);
  // Written at the start, this leaves a file of one record; the next write adds "y" as the second.
  fio::lwrite(7, 9);
  fio::write_record(7, "y");
  fio::rewind(7);
  fio::read_record(7);
  // With the unit after record 1, the end of file is put there and "y" is cut off, which the next
  // read shows.
  fio::endfile(7);
  EXPECT_THROW(fio::read_record(7), fio::EndOfFile);
  fio::close(7);
  EXPECT_EQ(slurp(job() / "A.TXT"), "           9\n");
}

TEST_F(Units, EndOfFileNamesUnitFileAndRecordAndBackspaceStepsOverIt) {
  spit(job() / "MESSAGE.TMP", "a\nb\n");
  fio::open(5, "MESSAGE.TMP", fio::Status::Old);
  fio::read_record(5);
  fio::read_record(5);
  try {
    // The failed read counts as a position of its own: the message gives record 3 although the
    // file holds two, and the first backspace below only undoes that step.
    fio::read_record(5);
    FAIL() << "no end of file";
  } catch (const fio::EndOfFile& e) {
    EXPECT_STREQ(e.what(), "end of file reading unit 5 (MESSAGE.TMP), record 3");
    EXPECT_EQ(e.unit(), 5);
    EXPECT_EQ(e.file(), "MESSAGE.TMP");
    EXPECT_EQ(e.record(), 3);
  }
  fio::backspace(5);  // over the end of file
  fio::backspace(5);  // over record 2
  EXPECT_EQ(fio::read_record(5), "b");
}

TEST_F(Units, ReadsCrLfRecordsAndALastRecordWithoutLineEnd) {
  // The carriage return is part of the line end and must not show up in the data, while "last"
  // counts as a record although nothing ends it.
  spit(job() / "DOS.TXT", "abc\r\n  12\r\nlast");
  fio::open(3, "dos.txt", fio::Status::Old);  // matched without regard to case
  std::string s;
  int n = 0;
  fio::fread(3, "(A)", s);
  fio::fread(3, "(I4)", n);
  EXPECT_EQ(s, "abc");
  EXPECT_EQ(n, 12);
  EXPECT_EQ(fio::read_record(3), "last");
  EXPECT_THROW(fio::read_record(3), fio::EndOfFile);
}

TEST_F(Units, OpenStatusesCloseDeleteAndExists) {
  EXPECT_FALSE(fio::exists("NEW.DAT"));
  try {
    fio::open(4, "C:\\GRUV\\KV\\KVDATA\\MANUAL.DAT", fio::Status::Old);
    FAIL() << "opened a missing file";
  } catch (const fio::FileError& e) {
    // The message must hold the name as the caller gave it, backslashes included.
    EXPECT_NE(std::string(e.what()).find("unit 4 (C:\\GRUV\\KV\\KVDATA\\MANUAL.DAT)"), std::string::npos)
        << e.what();
  }
  // A failed open leaves the unit unconnected, so the number can be used again at once.
  EXPECT_FALSE(fio::is_open(4));
  fio::open(4, "NEW.DAT", fio::Status::New);
  fio::write_record(4, "keep");
  // Status New refuses a file that exists already, here the one unit 4 has just created.
  EXPECT_THROW(fio::open(8, "NEW.DAT", fio::Status::New), fio::FileError);
  fio::open(4, "OTHER.DAT");  // reopening closes (and keeps) the first file
  EXPECT_TRUE(fio::exists("NEW.DAT"));
  EXPECT_EQ(slurp(job() / "NEW.DAT"), "keep\n");
  fio::write_record(4, "gone");
  // The second argument asks for the file to be deleted on close.
  fio::close(4, true);
  EXPECT_FALSE(fio::exists("OTHER.DAT"));
  fio::close(4);   // not connected: nothing happens
  EXPECT_THROW(fio::write_record(4, "x"), fio::FileError);
  fio::open(9, "NEW.DAT", fio::Status::Replace);
  fio::close(9);
  EXPECT_EQ(slurp(job() / "NEW.DAT"), "");
}

TEST_F(Units, ScratchFileWorksAndLeavesNothing) {
  // Entries are counted before and after, so the scratch file may have any name, or none, as long
  // as nothing remains in the job folder.
  const auto before = std::distance(std::filesystem::directory_iterator(job()), {});
  fio::open(12, "", fio::Status::Scratch);
  fio::fwrite(12, "(3I4)", 1, 2, 3);
  fio::rewind(12);
  int a = 0, b = 0, c = 0;
  fio::lread(12, a, b, c);
  EXPECT_EQ(a + b + c, 6);
  fio::close(12);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(job()), {}), before);
}

TEST_F(Units, UnformattedRecordsKeepBitsAndUseLengthMarkers) {
  fio::open(20, "U.BIN", fio::Status::Replace, fio::Form::Unformatted);
  // A NaN with extra payload bits shows whether the bits are copied unchanged; the check below
  // compares bits because a NaN is unequal even to itself.
  const float nan = std::bit_cast<float>(0x7fc01234u);
  const double negzero = -0.0;
  const std::vector<double> v = {1.5, -2.25, std::numeric_limits<double>::infinity()};
  fio::uwrite(20, std::int32_t{7}, nan, negzero);
  fio::uwrite(20, v);
  fio::uwrite(20, std::int32_t{99});
  fio::rewind(20);
  std::int32_t k = 0;
  float f = 0;
  double z = 1;
  fio::uread(20, k, f, z);
  EXPECT_EQ(k, 7);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(f), 0x7fc01234u);
  EXPECT_TRUE(std::signbit(z));
  double first = 0;
  fio::uread(20, first);  // reads the start of the record, skips the rest
  EXPECT_EQ(first, 1.5);
  // The short read moved past the whole record, so one step back returns to the start of the three
  // doubles.
  fio::backspace(20);
  std::vector<double> w(4);
  // Four doubles need 32 bytes and the record holds 24.
  EXPECT_THROW(fio::uread(20, w), fio::DataError);  // more than the record holds
  fio::rewind(20);
  // Backspace at the start of the file has no effect, so the next read takes record 1 again.
  fio::backspace(20);
  fio::uread(20, k);
  fio::uread(20, std::span<double>(w.data(), 3));
  EXPECT_EQ(w[2], v[2]);
  fio::uread(20, k);
  EXPECT_EQ(k, 99);
  EXPECT_THROW(fio::uread(20, k), fio::EndOfFile);
  fio::close(20);
  const std::string bytes = slurp(job() / "U.BIN");
  // Each record carries a four-byte length before and after its data: 16 bytes for the integer,
  // float and double, 24 for the vector, 4 for the last integer, 68 in all.
  ASSERT_EQ(bytes.size(), (4 + 16 + 4) + (4 + 24 + 4) + (4 + 4 + 4));
  std::int32_t m1 = 0, m2 = 0;
  std::memcpy(&m1, bytes.data(), 4);
  // The closing marker of the first record follows its opening marker and data, at 4 + 16 = 20.
  std::memcpy(&m2, bytes.data() + 20, 4);
  EXPECT_EQ(m1, 16);
  EXPECT_EQ(m2, 16);
}

TEST_F(Units, DirectAccessRecordsByNumber) {
  fio::open(30, "SS.TMP", fio::Status::Replace, fio::Form::Unformatted, fio::Access::Direct, 16);
  // Record 3 is written first, so the file must grow past records 1 and 2. The 12 bytes given are
  // fewer than the record length of 16.
  fio::dwrite(30, 3, 3.0, std::int32_t{30});
  fio::dwrite(30, 1, 1.0, std::int32_t{10});
  double x = 0;
  std::int32_t n = 0;
  fio::dread(30, 3, x, n);
  EXPECT_EQ(x, 3.0);
  EXPECT_EQ(n, 30);
  fio::dwrite(30, 1, -0.0, std::int32_t{11});  // rewrite in place
  fio::dread(30, 1, x, n);
  EXPECT_TRUE(std::signbit(x));
  EXPECT_EQ(n, 11);
  fio::dread(30, 2, x, n);  // a record never written reads as zeros
  EXPECT_EQ(n, 0);
  // Record 4 lies past the last one written and is an error, unlike the gap at record 2.
  EXPECT_THROW(fio::dread(30, 4, x), fio::DataError);
  EXPECT_THROW(fio::dwrite(30, 1, 1.0, 2.0, 3.0), fio::IoError);  // 24 bytes > recl
  fio::close(30);
  // Three records of 16 bytes: the last one takes its full length although only 12 bytes were
  // given.
  EXPECT_EQ(std::filesystem::file_size(job() / "SS.TMP"), 48u);
}

// Runs of whole records in one transfer: the same bytes as record by
// record, a part of a record refused, a run past the end a DataError.
TEST_F(Units, DirectAccessRunsOfWholeRecords) {
  fio::open(30, "SS.TMP", fio::Status::Replace, fio::Form::Unformatted, fio::Access::Direct, 16);
  const double rows[6] = {1.0, 2.0, 3.0, 4.0, -0.0, 6.0};
  // Six doubles are 48 bytes, or three records: 2 holds 1.0 and 2.0, 3 holds 3.0 and 4.0, 4 holds
  // -0.0 and 6.0.
  fio::dwrite_records(30, 2, std::as_bytes(std::span(rows)));
  double x = 0, y = 0;
  fio::dread(30, 3, x, y);
  EXPECT_EQ(x, 3.0);
  EXPECT_EQ(y, 4.0);
  fio::dwrite(30, 1, 7.0, 8.0);
  double back[8] = {};
  // The 64 bytes cover records 1 to 4, so rows[k] comes back as back[k + 2], after the 7.0 and 8.0
  // of record 1.
  fio::dread_records(30, 1, std::as_writable_bytes(std::span(back)));
  EXPECT_EQ(back[0], 7.0);
  EXPECT_EQ(back[3], 2.0);
  EXPECT_TRUE(std::signbit(back[6]));
  EXPECT_EQ(back[7], 6.0);
  // Four records from record 3 would run to 6, but the file ends at 4.
  EXPECT_THROW(fio::dread_records(30, 3, std::as_writable_bytes(std::span(back))), fio::DataError);
  // Three doubles are 24 bytes, one and a half records, which is refused for reading and for
  // writing.
  EXPECT_THROW(fio::dread_records(30, 1, std::as_writable_bytes(std::span(back, 3))), fio::DataError);
  EXPECT_THROW(fio::dwrite_records(30, 1, std::as_bytes(std::span(rows, 3))), fio::IoError);
  fio::close(30);
  EXPECT_EQ(std::filesystem::file_size(job() / "SS.TMP"), 64u);
}

TEST_F(Units, ConsoleUnitPromptWithoutLineEndAndLineRead) {
  std::FILE* out = std::tmpfile();
  std::FILE* in = std::tmpfile();
  std::fputs("job.dat  \nrest\n", in);
  std::rewind(in);
  fio::set_console_streams(out, in);
  // The backslash edit leaves the line open, so the later "done" follows the prompt on the same
  // line, after the blank that list-directed output puts first.
  fio::fwrite(fio::CONSOLE, "(A\\)", " Type input  file name : ");
  std::string name(12, ' ');
  fio::fread(fio::CONSOLE, "(A)", name);
  fio::lwrite(fio::CONSOLE, "done");
  std::string all;
  // Takes the "rest" line, so the next read meets the end of the input.
  fio::read_record(fio::CONSOLE);
  EXPECT_THROW(fio::read_record(fio::CONSOLE), fio::EndOfFile);
  // The console unit lets go of the test streams before they are closed below.
  fio::set_console_streams(nullptr, nullptr);
  std::rewind(out);
  char buf[128] = {};
  all.assign(buf, std::fread(buf, 1, sizeof buf - 1, out));
  std::fclose(out);
  std::fclose(in);
  EXPECT_EQ(name, "job.dat     ");
  EXPECT_EQ(all, " Type input  file name :  done\n");
}

}  // namespace
}  // namespace fio_test
