// Formatted and list-directed input: fields, padding, separators, repeat
// counts, nulls and the errors a caller can catch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/fio/fio.h"
#include "runtime/fio/tests/io_fixture.h"

namespace fio_test {
namespace {

TEST(ListInput, ValuesSeparatorsRepeatsAndNulls) {
  struct Row {
    const char* rec;
    int a, b, c;  // targets start at -1
  };
  const Row rows[] = {
      {" 1 2 3", 1, 2, 3},       {" 7 , 8,9", 7, 8, 9},  {"2*4 , 2*", 4, 4, -1},
      {" ,, 9", -1, -1, 9},      {" 1 / 5 6", 1, -1, -1}, {"3*5", 5, 5, 5},
      {"-4,+5,\t6 junk", -4, 5, 6}, {"1,2,3,4", 1, 2, 3},
  };
  for (const Row& r : rows) {
    int a = -1, b = -1, c = -1;
    fio::liread(r.rec, a, b, c);
    EXPECT_EQ(a, r.a) << r.rec;
    EXPECT_EQ(b, r.b) << r.rec;
    EXPECT_EQ(c, r.c) << r.rec;
  }
}

TEST(ListInput, RealsStringsAndLogicals) {
  float x = 0;
  double y = 0, z = 0;
  fio::liread(" 3 1.0d2 -4E-1", x, y, z);
  EXPECT_EQ(x, 3.0f);
  EXPECT_EQ(y, 100.0);
  EXPECT_EQ(z, -0.4);
  float f = 0;
  fio::liread("0.1", f);
  EXPECT_EQ(f, 0.1f);  // rounded once, to single precision
  char buf[5];
  fio::Chars fixed{buf, 5};
  std::string quoted(6, ' '), open;
  bool t = false, u = true;
  fio::liread(" abcdefg 'it''s, ok' .true. F  RUN1,", fixed, quoted, t, u, open);
  EXPECT_EQ(std::string(buf, 5), "abcde");
  EXPECT_EQ(quoted, "it's, ");
  EXPECT_TRUE(t);
  EXPECT_FALSE(u);
  EXPECT_EQ(open, "RUN1");
}

TEST(ListInput, DecimalsRoundOnceToTheTarget) {
  // Decimals of every length, with and without an exponent (E or D, any
  // case), read as the correctly rounded single and double values (those
  // of strtof and strtod).
  std::uint64_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return seed >> 33;
  };
  for (int k = 0; k < 20000; ++k) {
    const int digits = 1 + static_cast<int>(next() % 20);
    std::string tok = next() % 2 ? "-" : next() % 2 ? "+" : "";
    const int point = static_cast<int>(next() % static_cast<std::uint64_t>(digits + 1));
    for (int d = 0; d < digits; ++d) {
      if (d == point) tok += '.';
      tok += static_cast<char>('0' + next() % 10);
    }
    std::string c = tok;  // the same in C's form
    if (next() % 2) {
      const std::string ex = std::to_string(static_cast<int>(next() % 36) - 20);  // within REAL
      tok += "EeDd"[next() % 4];
      tok += ex;
      c += 'E';
      c += ex;
    }
    float f = 0;
    double x = 0;
    fio::liread(tok + " " + tok, f, x);
    EXPECT_EQ(f, std::strtof(c.c_str(), nullptr)) << tok;
    EXPECT_EQ(x, std::strtod(c.c_str(), nullptr)) << tok;
  }
}

TEST(ListInput, BadValuesAreDataErrors) {
  int n = 0;
  EXPECT_THROW(fio::liread(" 1.5", n), fio::DataError);
  EXPECT_THROW(fio::liread(" abc", n), fio::DataError);
  EXPECT_THROW(fio::liread(" 0*1", n), fio::DataError);
  EXPECT_THROW(fio::liread(" 99999999999999999999*1", n), fio::DataError);  // no overflow
  EXPECT_THROW(fio::liread(" 2147483648*", n), fio::DataError);
  EXPECT_THROW(fio::liread(" 3000000000", n), fio::DataError);
  double d = 0;
  EXPECT_THROW(fio::liread(" 1.2.3", d), fio::DataError);
  EXPECT_THROW(fio::liread(" 'x'", d), fio::DataError);
  EXPECT_THROW(fio::liread(" 1", n, n), fio::EndOfFile);  // one record only
  std::int8_t small = 0;
  EXPECT_THROW(fio::liread(" 200", small), fio::DataError);
  std::int64_t big = 0;
  fio::liread(" -9000000000", big);
  EXPECT_EQ(big, -9000000000LL);
  fio::liread(" -9223372036854775808", big);
  EXPECT_EQ(big, INT64_MIN);
  // Past 64 bits the digits must not wrap around to a small value (2**63
  // times 10 is 0 modulo 2**64).
  for (const char* rec : {" 9223372036854775808", " 92233720368547758085", " -92233720368547758080",
                          " 18446744073709551621"}) {
    EXPECT_THROW(fio::liread(rec, big), fio::DataError) << rec;
    EXPECT_THROW(fio::liread(rec, n), fio::DataError) << rec;
    EXPECT_THROW(fio::iread(rec, "(I25)", n), fio::DataError) << rec;
  }
}

TEST(FormattedInput, FieldsPaddingAndImpliedPoint) {
  std::string a(5, ' ');
  int i = 0, j = 0;
  fio::iread("     Card Group   12", "(A15,I5,1X,I5)", a, i, j);
  EXPECT_EQ(a, "Group");  // A15 into CHARACTER*5 takes the rightmost characters
  EXPECT_EQ(i, 12);
  EXPECT_EQ(j, 0);  // past the end of the record: blanks
  char chars[6];
  fio::iread("xy", "(6A1)", fio::Chars{chars, 1, 6});
  EXPECT_EQ(std::string(chars, 6), "xy    ");
  std::string wide(8, '#');
  fio::iread("abc", "(A3)", wide);
  EXPECT_EQ(wide, "abc     ");
  float f1 = 0, f2 = 0, f3 = 0, f4 = 0;
  fio::iread("  12345 1.5  -2.5E2 3D1", "(F7.2,F4.0,E8.1,F4.1)", f1, f2, f3, f4);
  EXPECT_FLOAT_EQ(f1, 123.45f);
  EXPECT_FLOAT_EQ(f2, 1.5f);
  EXPECT_FLOAT_EQ(f3, -250.0f);
  EXPECT_FLOAT_EQ(f4, 3.0f);  // the implied point applies to the mantissa
  int bz = 0;
  fio::iread(" 1 2", "(BZ,I4)", bz);
  EXPECT_EQ(bz, 102);
  bool flag = false;
  fio::iread("  .T", "(L4)", flag);
  EXPECT_TRUE(flag);
  std::string rest;
  fio::iread("abc  def  ", "(A)", rest);
  EXPECT_EQ(rest, "abc  def  ");
  EXPECT_THROW(fio::iread("  1x3", "(I5)", i), fio::DataError);
  EXPECT_THROW(fio::iread("1", "(I1,/,I1)", i, j), fio::EndOfFile);
  EXPECT_THROW(fio::iread("1", "(F5.1)", i), fio::FormatError);
}

using UnitInput = TempJob;

TEST_F(UnitInput, ReadsConsumeRecordsByTheRules) {
  spit(job() / "IN.DAT", "1 2\n3\n4 5 6\nskip\n7,\n8\n 9 'two\nlines' \n");
  fio::open(4, "IN.DAT", fio::Status::Old);
  int a = 0, b = 0, c = 0;
  fio::lread(4, a, b, c);  // takes records 1 and 2
  EXPECT_EQ(c, 3);
  fio::lread(4, a);  // skips the rest of record 3
  EXPECT_EQ(a, 4);
  fio::lread(4);  // zero items: one record consumed
  fio::lread(4, a, b);  // a comma at the end of a record, the value on the next
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 8);
  std::string s;
  fio::lread(4, a, s);
  EXPECT_EQ(s, "twolines");
  try {
    fio::lread(4, a);
    FAIL();
  } catch (const fio::EndOfFile& e) {
    EXPECT_STREQ(e.what(), "end of file reading unit 4 (IN.DAT), record 9");
  }
  fio::rewind(4);
  fio::fread(4, "(A1)");  // skips a record
  std::string line;
  fio::fread(4, "(A)", line);
  EXPECT_EQ(line, "3");
  try {
    fio::fread(4, "(/,I3)", a);
    FAIL();
  } catch (const fio::DataError& e) {
    EXPECT_STREQ(e.what(), "bad integer field 'ski' reading unit 4 (IN.DAT), record 4");
  }
}

TEST(FormattedCharacters, ArraysUnderRepeatedAEditsReadAndWriteByColumns) {
  // Character arrays under repeated A edits: runs of elements of the edit's
  // width move as one block, others element by element, with the same
  // columns either way.
  struct Row {
    const char* fmt;
    std::size_t len, count;
    const char* record;
    const char* read;     // the elements read from `record`, in a row
    const char* written;  // the record written from `read`
  };
  const Row rows[] = {
      {"(8A1)", 1, 8, "abc", "abc     ", "abc     "},
      {"(A1,1X,3A1)", 1, 4, "abcdefg", "acde", "a cde"},
      {"(2(2A1,1X))", 1, 4, "ab cd ef", "abcd", "ab cd"},
      {"(3A2)", 2, 3, "aabbc", "aabbc ", "aabbc "},
      {"(3A3)", 2, 3, "xaaxbbxcc", "aabbcc", " aa bb cc"},
      {"(3A1)", 2, 3, "abc", "a b c ", "abc"},
      {"(2A)", 3, 2, "abcdefgh", "abcdef", "abcdef"},
      {"(4A1,T2,2A1)", 1, 6, "wxyz", "wxyzxy", "wxyz"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.fmt);
    std::string got(r.len * r.count, '#');
    fio::iread(r.record, r.fmt, fio::Chars{got.data(), r.len, r.count});
    EXPECT_EQ(got, r.read);
    EXPECT_EQ(fio::iwrite(r.fmt, fio::Chars{got.data(), r.len, r.count}), r.written);
  }
}

TEST(RunTimeWidth, SubstitutesTheCallersWidth) {
  const std::string f = fio::with_width("(' NEL = ',I5,2X,A^,2X,F8.0)", 6);
  EXPECT_EQ(f, "(' NEL = ',I5,2X,A6,2X,F8.0)");
  EXPECT_EQ(fio::iwrite(f, 12, std::string("ELEMENTS"), 3.0f), " NEL =    12  ELEMEN        3.");
  EXPECT_EQ(fio::with_width("('^',A^)", 2), "('^',A2)");
}

TEST(InternalWrite, FixedLengthAndFileNames) {
  EXPECT_EQ(fio::iwrite_fixed(12, "('DBG_',I4.4,'.OUT')", 7), "DBG_0007.OUT");
  EXPECT_EQ(fio::iwrite_fixed(6, "(I3)", 5), "  5   ");
  EXPECT_EQ(fio::iwrite("(I2,/,I2)", 1, 2), " 1\n 2");
}

TEST(FormatErrors, BadTextsAndMismatchedItems) {
  const char* bad[] = {"I5", "(I5", "(Q5)", "(F5)", "(A0)", "('abc)", "(I5))", "(2'x')"};
  for (const char* f : bad) EXPECT_THROW(fio::iwrite(f, 1), fio::FormatError) << f;
  EXPECT_THROW(fio::iwrite("(I5)", 1.5), fio::FormatError);
  EXPECT_THROW(fio::iwrite("(F5.1)", 1), fio::FormatError);
  EXPECT_THROW(fio::iwrite("('x')", 1), fio::FormatError);  // items but no data edit
}

}  // namespace
}  // namespace fio_test
