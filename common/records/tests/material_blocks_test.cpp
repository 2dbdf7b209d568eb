// Material block schemas: a block of every class written with the writer's
// records is read back, in the solver's order and with its types (every
// value a REAL word, card lines read for their values), value for value;
// a value too wide for its field widens that field alone.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "common/records/material_blocks.h"
#include "tests/support/temp_job.h"

namespace records::testing {
namespace {

namespace mat = records::material;
using W = float;  // the solver's word

// Turns a record into a flat list of REAL words in the order its tie lists the members, with array
// members unrolled in place. The cast to float lets a record written with int fields compare equal
// to the same record read with float fields: CommonC3<>{18, 1, ...} and its CommonC3<W> both begin
// 18.0, 1.0.
template <class R>
std::vector<float> flat(const R& r) {
  std::vector<float> v;
  const auto put = [&](const auto& x) {
    if constexpr (requires { x.begin(); x.end(); }) {
      for (const auto& e : x) v.push_back(static_cast<float>(e));
    } else {
      v.push_back(static_cast<float>(x));
    }
  };
  // The comma fold runs left to right, which keeps the words in field order.
  std::apply([&](const auto&... x) { (put(x), ...); }, R::tie(r));
  return v;
}

// Fixture with one file on unit 20 and a queue of what it should hold. put and put_line write a
// record and append its values to expected; written() switches the unit from writing to reading;
// get and get_line then read one record and compare it with expected[next]. A test must therefore
// make its gets in the order of its puts, call written() once between them, and finish with
// at_end().
class MaterialBlockRecords : public gruv::testing::TempJobTest {
 protected:
  std::vector<std::vector<float>> expected;  // values of each record written
  // Index in expected of the record that the next get is compared with.
  std::size_t next = 0;

  void SetUp() override {
    // This override replaces the base SetUp, so it must call it, and do so before MAT.TMP is
    // opened.
    TempJobTest::SetUp();
    fio::open(20, "MAT.TMP", fio::Status::Replace);
  }
  template <class R>
  void put(const R& r) {
    records::write(20, r);
    expected.push_back(flat(r));
  }
  // A card line copied as it stands and the values the solver takes from it.
  void put_line(const std::string& text, std::vector<float> values) {
    mat::CardLine l;
    // Pads the line with blanks to 72 characters. The text must not be longer than that: the
    // subtraction is unsigned and would wrap to a huge count.
    l.text = text + std::string(72 - text.size(), ' ');
    records::write(20, l);
    // The values are passed in by the test instead of coming from flat, since this record holds
    // text and not numbers.
    expected.push_back(std::move(values));
  }
  // Closes the block and returns its bytes; opens it for reading.
  std::string written() {
    // The unit is closed before the file is read as a whole, then reopened as Old so that the gets
    // start at its first record.
    fio::close(20);
    const std::string bytes = read(job / "MAT.TMP");
    fio::open(20, "MAT.TMP", fio::Status::Old);
    return bytes;
  }
  // Reads the next record as type R and checks it against the values put at the same position. R
  // may differ from the type written, as CommonC2<W> does from CommonC2<>; only the flat values
  // must match. The argument serves records that need sizing before the read, such as the LineList
  // of get_line.
  template <class R>
  R get(R r = R{}) {
    SCOPED_TRACE(std::string(R::name));
    records::read(20, r);
    // EXPECT_LT does not stop the test, so the if below guards the index when there are more gets
    // than puts. next still advances then, and at_end reports the surplus.
    EXPECT_LT(next, expected.size());
    if (next < expected.size()) {
      EXPECT_EQ(flat(r), expected[next]);
    }
    ++next;
    return r;
  }
  // For card lines whose length is set at run time. The vector is sized first because
  // records::read takes as many values as it holds.
  void get_line(std::size_t n) {
    mat::LineList l;
    l.values.resize(n);
    get(l);
  }
  // Every record was read and the block ends there.
  void at_end() {
    // The count catches a put without its get; the EndOfFile catches lines left over, for instance
    // when a read took fewer lines than the write produced.
    EXPECT_EQ(next, expected.size());
    EXPECT_THROW(fio::read_record(20), fio::EndOfFile);
  }
  // The common records of a full set of class cls, as the reader takes them.
  void put_common(int matno, int cls) {
    put(mat::Header{matno, 0});
    // cls goes into the second field. The <> forms carry integers, as the writer does, while
    // get_common reads the same fields into floats.
    put(mat::CommonC2<>{1, cls, 0.01f, 10.0f, 6.0f, 5.0f, 0.5f, 3.0f, 7.0f});
    put(mat::CommonC3<>{18, 1, 11.0f, 0.25f, -0.5f, 17.0f});
    put(mat::CommonC4{1.0f, {0.5f, 0.5f, 0.5f, 0.0f, -0.125f, 0.0f}});
    put(mat::CommonC5<>{5, 2.0f, 43.0f, 21.0f, 2.1407f, 41.0f, 45.0f, 44.0f, 101.3f, 4.0f});
    put(mat::CommonC6<>{0, 0.66259f, 12.0f, {1.0f, 1.0f, 1.0f, 1.0f}});
  }
  // Mirrors put_common record for record, so the two must change together. The values are compared
  // inside get; the text of the header's label is checked here.
  void get_common() {
    const auto h = get<mat::Header>();
    EXPECT_EQ(h.label, " MATERIAL NO = ");
    get<mat::CommonC2<W>>();
    get<mat::CommonC3<W>>();
    get<mat::CommonC4>();
    get<mat::CommonC5<W>>();
    get<mat::CommonC6<W>>();
  }
};

// The header alone forms the block: icopy is 2, the file holds one line, and at_end finds nothing
// after it.
TEST_F(MaterialBlockRecords, CopyBlockIsItsHeader) {
  put(mat::Header{4, 2});
  EXPECT_EQ(written(), " MATERIAL NO =     4     2\n");
  const auto h = get<mat::Header>();
  EXPECT_EQ(h.icopy, 2);
  at_end();
}

// Fixes the exact text of the six common records. The form of a number depends on its record: 10
// is written as 10. in CommonC2, but 11 as 0.11000E+02 in CommonC3. Reading back would not notice
// a shifted column, since list-directed input goes by separators and not by positions.
TEST_F(MaterialBlockRecords, CommonRecordsBytes) {
  put_common(1, 1);
  EXPECT_EQ(written(),
            " MATERIAL NO =     1     0\n"
            "    1     1  0.10000E-01        10.         6.     5.0000     0.5000         3.         7.\n"
            "   18    1  0.11000E+02  0.25000E+00 -0.50000E+00  0.17000E+02\n"
            " 0.10000E+01  0.50000E+00  0.50000E+00  0.50000E+00  0.00000E+00 -0.12500E+00  0.00000E+00\n"
            "    5  0.20000E+01  0.43000E+02  0.21000E+02  0.21407E+01  0.41000E+02  0.45000E+02  0.44000E+02"
            "  0.10130E+03  0.40000E+01\n"
            "    0  0.66259E+00  0.12000E+02  0.10000E+01  0.10000E+01  0.10000E+01  0.10000E+01\n");
  get_common();
  at_end();
}

TEST_F(MaterialBlockRecords, TooWideValuesWidenTheirFieldAlone) {
  // An integer beyond I5 (or touching the field before it) gets a field of
  // its own width after a blank; an F10.0 value beyond ten columns is E12.5.
  put(mat::CommonC2<>{1, 3, 0.01f, 1.2e10f, 6.0f, 5.0f, 0.5f, 3.0f, -1.0e12f});
  // 123460 takes six columns and so starts the line without a blank. 12345 would fill its five
  // columns and touch it, so it gets a blank in front: "123460 12345".
  put(mat::CommonC3<>{123460, 12345, 21.0f, 0.0f, 0.0f, 25.0f});
  put(mat::CommonC5<>{999999999, 2.0f, 0, 0, 0, 0, 0, 0, 0, 0});
  put(mat::CommonC6<>{-123456, 0, 0, {}});
  put(mat::TableFlags<>{-10000, 10000});
  put(mat::RowCount<>{100000});
  put(mat::ShellLayers<>{1.5f, 99999, -1000});
  const std::string bytes = written();
  EXPECT_EQ(bytes,
            "    1     3  0.10000E-01  0.12000E+11         6.     5.0000     0.5000         3. -0.10000E+13\n"
            "123460 12345  0.21000E+02  0.00000E+00  0.00000E+00  0.25000E+02\n"
            "999999999  0.20000E+01  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00"
            "  0.00000E+00  0.00000E+00\n"
            "-123456  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n"
            "-10000 10000\n"
            "100000\n"
            " 0.15000E+01 99999 -1000\n");
  // A Fortran field too narrow for its value is filled with asterisks, so none may appear.
  EXPECT_EQ(bytes.find('*'), std::string::npos);
  get<mat::CommonC2<W>>();
  get<mat::CommonC3<W>>();
  // 999999999 is not a float: the solver's word holds the nearest one.
  const auto c5 = get<mat::CommonC5<int>>();
  // flat rounds both sides to 1000000000 in float, so the comparison inside get cannot tell the
  // last digits apart. Only this check on the int field proves that all nine digits came back.
  EXPECT_EQ(c5.i3, 999999999);
  get<mat::CommonC6<W>>();
  get<mat::TableFlags<W>>();
  get<mat::RowCount<W>>();
  get<mat::ShellLayers<W>>();
  at_end();
}

// Blocks of classes 1, 4 and 7 in one file. After the common records they have one, three and
// three records of their own. A block read one record short would leave the next get_common out of
// step.
TEST_F(MaterialBlockRecords, ElasticAndCamClayAndJwlBlocks) {
  put_common(1, 1);
  // The four members left out keep their defaults, which the byte check below shows as 0, 1000,
  // 100 and 1.0e32.
  put(mat::SevenValues{0, 2.0e4f, 1.2e4f});
  put_common(2, 4);
  put(mat::SevenValues{1, 300.0f, 150.0f, 1, 500.0f, 50.0f, 1.0e-10f});
  put(mat::CamClayParameters{100.0f, 0.3f, -1.0f, 0.5f, 0.01f, 0.02f, 1.2f});
  put(mat::CamClayCreep{0.1f, 0.2f, {1, 2, 3, 4}, 0.3f});
  put_common(3, 7);
  put(mat::SevenValues{1, 1.0e6f, 5.0e5f});
  put(mat::JwlParameters{{1, 2, 3, 4, 5, 6}});
  put(mat::JwlBurn{{0, 5, 7}});
  const std::string bytes = written();
  // The search text starts and ends with a newline, so it has to match a whole line.
  EXPECT_NE(bytes.find("\n  0.00000E+00  0.20000E+05  0.12000E+05  0.00000E+00  0.10000E+04  0.10000E+03  0.10000E+33\n"),
            std::string::npos);
  get_common();
  get<mat::SevenValues>();
  get_common();
  get<mat::SevenValues>();
  get<mat::CamClayParameters>();
  get<mat::CamClayCreep>();
  get_common();
  get<mat::SevenValues>();
  get<mat::JwlParameters>();
  get<mat::JwlBurn>();
  at_end();
}

TEST_F(MaterialBlockRecords, EngineeringAndHyperbolicBlocks) {
  // Class 2 of type 2 (the optional records present) with tables of one and
  // two rows; class 12 with empty tables (both counts present).
  put_common(1, 2);
  put(mat::EngineeringType{2.0f});
  put(mat::EngineeringStrength{1, 2, 3, 4});
  put(mat::EngineeringExtra{0.5f});
  put(mat::EngineeringSecond{{5, 6, 7, 8}});
  // Each count must equal the number of EngineeringRow records after it: 1 here, then 2.
  put(mat::RowCount<>{1});
  put(mat::EngineeringRow{{5.0f, 2.0f, 3.0f}});
  put(mat::RowCount<>{2});
  put(mat::EngineeringRow{{1, 2, 3}});
  put(mat::EngineeringRow{{4, 5, 6}});
  put_common(2, 12);
  put(mat::HyperbolicParameters{{0.5f, 0.7f, 0.9f, 300, 200, 0.8f}});
  // An empty table still has its count record of 0. Without it the reader would take whatever
  // record comes next as the count.
  put(mat::RowCount<>{0});
  put(mat::RowCount<>{0});
  const std::string bytes = written();
  // The only row of the first table is followed at once by the count of the second.
  EXPECT_NE(bytes.find("\n  0.50000E+01  0.20000E+01  0.30000E+01\n    2\n"), std::string::npos);
  EXPECT_NE(bytes.find("  0.80000E+00\n    0\n    0\n"), std::string::npos);
  get_common();
  EXPECT_EQ(get<mat::EngineeringType>().type, 2.0f);
  get<mat::EngineeringStrength>();
  get<mat::EngineeringExtra>();
  get<mat::EngineeringSecond>();
  get<mat::RowCount<W>>();
  get<mat::EngineeringRow>();
  get<mat::RowCount<W>>();
  get<mat::EngineeringRow>();
  get<mat::EngineeringRow>();
  get_common();
  get<mat::HyperbolicParameters>();
  get<mat::RowCount<W>>();
  get<mat::RowCount<W>>();
  at_end();
}

TEST_F(MaterialBlockRecords, HoekBrownBlockWithFixedTables) {
  // Models 2 to 4: the eight constants, flags 0 0, and two tables of the
  // two points (-1e32, K) and (1e32, K).
  put_common(1, 3);
  put(mat::SevenValues{1, 2.0e4f, 1.2e4f, 1, 1000, 100, 1.0e32f});
  put(mat::StrengthConstants{{1.0f, 1000.0f, 1.2f, -970.0f, 0.5f, 1.0e32f, 0.0f, 1.0f}});
  put(mat::TableFlags<>{0, 0});
  for (int t = 0; t < 2; ++t) {
    put(mat::RowCount<>{2});
    put(mat::TablePoint{-1.0e32f, 2.0e4f});
    put(mat::TablePoint{1.0e32f, 2.0e4f});
  }
  const std::string bytes = written();
  // The closing count of 2 shows that the second table starts right after the last point of the
  // first, with no record between them.
  EXPECT_NE(bytes.find("\n    0    0\n    2\n -0.10000E+33  0.20000E+05\n  0.10000E+33  0.20000E+05\n    2\n"),
            std::string::npos)
      << bytes;
  get_common();
  get<mat::SevenValues>();
  get<mat::StrengthConstants>();
  get<mat::TableFlags<W>>();
  for (int t = 0; t < 2; ++t) {
    get<mat::RowCount<W>>();
    get<mat::TablePoint>();
    get<mat::TablePoint>();
  }
  at_end();
}

TEST_F(MaterialBlockRecords, SingleHardeningBlockWithCardLines) {
  put_common(1, 5);
  put(mat::ModelSwitches<>{1, 12345, -0.5f, 99999, -9999});
  put(mat::SingleHardeningAtmosphere{0.3f, 101.3f});
  // The card lines cover several forms that list-directed input accepts: blanks as separators
  // here, a comma in " 10,11", and exponents in " 1.5E+01", which is expected back as 15.
  put_line(" 0.1 0.2 0.3", {0.1f, 0.2f, 0.3f});
  // This count is a REAL, and its 2 matches the two rows that follow.
  put(mat::SingleHardeningCount{2.0f});
  put(mat::SingleHardeningRow{{1, 2, 3}});
  put(mat::SingleHardeningRow{{4, 5, 6}});
  put(mat::SingleHardeningModuli{500, 0.25f, 0.01f});
  put_line(" 7 8 9", {7, 8, 9});
  put_line(" 10,11", {10, 11});
  put_line(" 1.5E+01 1.6E+01 1.7E+01 1.8E+01", {15, 16, 17, 18});
  const std::string bytes = written();
  // A blank between every two fields: five-digit values do not fuse.
  EXPECT_NE(bytes.find("\n    1 12345 -0.5000E+00 99999 -9999\n   0.3000E+00   0.1013E+03\n"), std::string::npos)
      << bytes;
  get_common();
  get<mat::ModelSwitches<W>>();
  get<mat::SingleHardeningAtmosphere>();
  // The number in LineValues must match the values on the card, here 3 and further down 3, 2 and
  // 4, because flat lists of different lengths compare unequal.
  get<mat::LineValues<3>>();
  get<mat::SingleHardeningCount>();
  get<mat::SingleHardeningRow>();
  get<mat::SingleHardeningRow>();
  get<mat::SingleHardeningModuli>();
  get<mat::LineValues<3>>();
  get<mat::LineValues<2>>();
  get<mat::LineValues<4>>();
  at_end();
}

TEST_F(MaterialBlockRecords, ElastoPlasticBlockWithBothOptions) {
  // First option 1 (m = 2 values on three lines), second option 2.
  put_common(1, 6);
  put(mat::ModelSwitches<>{0, 1, 2.5f, 3, 4});
  put(mat::ElastoPlasticAtmosphere{0.3f, 101.3f});
  put_line(" 1 2 3", {1, 2, 3});
  put_line(" 4 5", {4, 5});
  // The second value, 2, matches the two card lines that follow.
  put(mat::ElastoPlasticCount{0.7f, 2.0f});
  put_line(" 10 1", {10, 1});
  put_line(" 100 -1", {100, -1});
  put(mat::ElastoPlasticModuli{900, 0.3f, 0.02f});
  // Option 1 is followed by a line holding m, here 2, and by three lines of m values. Option 2
  // further down is followed by four lines of 2, 1, 3 and 2 values.
  put(mat::ElastoPlasticOption{1.0f});
  put_line(" 2", {2});
  put_line(" 1 2", {1, 2});
  put_line(" 3 4", {3, 4});
  put_line(" 5 6", {5, 6});
  put(mat::ElastoPlasticOption{2.0f});
  put_line(" 7 8", {7, 8});
  put_line(" 9", {9});
  put_line(" 1 2 3", {1, 2, 3});
  put_line(" 4 5", {4, 5});
  // The text is not checked in this test, but the call is still needed to switch unit 20 to
  // reading.
  written();
  get_common();
  get<mat::ModelSwitches<W>>();
  get<mat::ElastoPlasticAtmosphere>();
  get<mat::LineValues<3>>();
  get<mat::LineValues<2>>();
  get<mat::ElastoPlasticCount>();
  get<mat::LineValues<2>>();
  get<mat::LineValues<2>>();
  get<mat::ElastoPlasticModuli>();
  get<mat::ElastoPlasticOption>();
  get<mat::LineValues<1>>();
  // These are the three lines of m = 2 values. Their length depends on m, which is why they go
  // through get_line and not through a fixed LineValues.
  for (int k = 0; k < 3; ++k) get_line(2);
  get<mat::ElastoPlasticOption>();
  get<mat::LineValues<2>>();
  get<mat::LineValues<1>>();
  get<mat::LineValues<3>>();
  get<mat::LineValues<2>>();
  at_end();
}

// Classes 11, 13, 14 and 21 share one file, so each header read also confirms that the block
// before it ended where it should.
TEST_F(MaterialBlockRecords, JointShellUserAndSandBlocks) {
  put_common(1, 11);
  put(mat::JointLaw{2.0f, 1e4f, 5e3f, 0.02f, -1.0f, 10.0f, 0.5236f});
  put(mat::JointCurve{{1, 2, 3, 4}, {5, 6, 7, 8}});
  // Shell with the optional records (word 45 = 1).
  put_common(2, 13);
  put(mat::ShellFirst{{1, 2, 3, 4, 5}});
  // The closing 1 is the word that announces the ShellLayers and ShellPair records.
  put(mat::ShellSecond{{6, 7, 8, 9, 1}});
  put(mat::ShellLayers<>{0.5f, 3, 2});
  // The casts are required, since an int variable in a braced float initializer is a narrowing
  // error. The pairs are (0, 0.5), (1, 1.5), (2, 2.5) and (3, 3.5).
  for (int k = 0; k < 4; ++k) put(mat::ShellPair{static_cast<float>(k), static_cast<float>(k) + 0.5f});
  put_common(3, 14);
  // Parameter k holds the value k, so the last one written equals USER_PARAMETERS. The byte check
  // below expects 60 there, directly before the header of material 4.
  for (int k = 1; k <= mat::USER_PARAMETERS; ++k) put(mat::UserParameter{static_cast<float>(k)});
  put_common(4, 21);
  put(mat::SandA{{1, 2, 3, 4, 0, 6, 7}});
  put(mat::SandB{{1, 2, 3, 4, 5, 6}});
  put(mat::SandC{{7, 8, 9, 10, 11, 12}});
  put(mat::SandD{{13, 14, 15, 16, 17, 18, 19}});
  const std::string bytes = written();
  EXPECT_NE(bytes.find("\n 0.50000E+00     3    2\n 0.00000E+00  0.50000E+00\n"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("\n  0.60000E+02\n MATERIAL NO =     4     0\n"), std::string::npos);
  get_common();
  get<mat::JointLaw>();
  get<mat::JointCurve>();
  get_common();
  get<mat::ShellFirst>();
  get<mat::ShellSecond>();
  get<mat::ShellLayers<W>>();
  for (int k = 0; k < 4; ++k) get<mat::ShellPair>();
  get_common();
  for (int k = 0; k < mat::USER_PARAMETERS; ++k) get<mat::UserParameter>();
  get_common();
  get<mat::SandA>();
  get<mat::SandB>();
  get<mat::SandC>();
  get<mat::SandD>();
  at_end();
}

}  // namespace
}  // namespace records::testing
