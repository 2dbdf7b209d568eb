// Material blocks of the solver input GV3DIP.DAT: one block per material
// set, written by the pre-processor to its material scratch file while it
// reads the material cards, copied into GV3DIP.DAT line by line, and read by
// the solver into one column of its property table PROPS (NPROPL words per
// set). The PROPS word of every value is named beside its record.
//
// A block is the header C1; a copy block ends there (ICOPY >= 1). A full
// block goes on with C2 to C6 and the model records of its MODEL_CLASS
// (PROPS word 2), in the order the class lists below give. The solver reads
// every record list-directed, so the order and the number of values bind;
// widths and spacing are the writer's.
//
// Records holding values the writer writes as integers are templates on the
// integer type: the writer uses int (the default), the solver reads them as
// REAL words (I = float), as it stores every value.
//
// Where a value is too wide for its field the writer widens just that field
// (write_record below): an I5 becomes as wide as the value, after a blank
// when another field ends right before it, and an F field becomes E12.5, so
// no value turns into asterisks or fuses with its neighbour. Values that fit
// are written with the FORMAT as given.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/records/record.h"

namespace records::material {

// ---------------------------------------------------------------- fitted fields

// FORMAT text of an I5 field holding v: "I5" while v fits five columns (and,
// when `after_field` says another field ends right before it, keeps a blank
// before its digits), else a field as wide as the value ("1X,In" after
// another field).
std::string fit_i5(int v, bool after_field);
// An Fw.d descriptor (e.g. "F10.0"), or "E12.5" when v would not fit it.
std::string fit_fixed(std::string_view desc, float v);
// A FORMAT text from its pieces.
std::string join(std::initializer_list<std::string_view> pieces);

// ---------------------------------------------------------------- header and common records

// C1, every block. The solver takes it with "(A15,I5,1X,I5)" and checks the
// 15-character label (kept in `label`, not a field).
struct Header {
  static constexpr std::string_view name = "material block header (C1)";
  static constexpr std::string_view format = "(' MATERIAL NO = ',I5,1X,I5)";
  static constexpr std::string_view read_format = "(A15,I5,1X,I5)";
  static constexpr std::array<std::string_view, 2> fields = {"MATNO", "ICOPY"};
  int matno = 0;
  int icopy = 0;  // >= 1: a copy of set ICOPY, the block ends here
  std::string label = " MATERIAL NO = ";
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.matno, r.icopy);
  }
  static void read_record(int unit, Header& r) {
    r.label.assign(15, ' ');
    fio::fread(unit, read_format, r.label, r.matno, r.icopy);
  }
  bool operator==(const Header&) const = default;
};

// C2: words 1, 2, 3, 4, 29, 30, 131, 132, 133.
template <class I = int>
struct CommonC2 {
  static constexpr std::string_view name = "material block record C2";
  static constexpr std::string_view format =
      "(I5,1X,I5,1X,E12.5,1X,F10.0,1X,F10.0,1X,F10.4,1X,F10.4,1X,F10.0,1X,F10.0)";
  static constexpr std::array<std::string_view, 9> fields = {"ONE",   "MODEL_CLASS", "DSRNMAX", "NSCMAX", "P6",
                                                             "P5",    "K0",          "IPCRV",   "EXTRA"};
  static constexpr std::array<int, 9> words = {1, 2, 3, 4, 29, 30, 131, 132, 133};
  I one = 1;
  I model_class = 0;
  float dsrnmax = 0;  // sub-stepping limits
  float nscmax = 0;
  float p6 = 0;  // card 5.3.2.2 values 6 and 5
  float p5 = 0;
  float k0 = 0;
  float ipcrv = 0;
  float extra = 0;  // value 6 of card 5.3.2.4
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.one, r.model_class, r.dsrnmax, r.nscmax, r.p6, r.p5, r.k0, r.ipcrv, r.extra);
  }
  static void write_record(int unit, const CommonC2& r) {
    const std::string f = join({"(I5,1X,I5,1X,E12.5,1X,", fit_fixed("F10.0", r.nscmax), ",1X,", fit_fixed("F10.0", r.p6),
                                ",1X,", fit_fixed("F10.4", r.p5), ",1X,", fit_fixed("F10.4", r.k0), ",1X,",
                                fit_fixed("F10.0", r.ipcrv), ",1X,", fit_fixed("F10.0", r.extra), ")"});
    std::apply([&](const auto&... v) { fio::fwrite(unit, f, v...); }, tie(r));
  }
  bool operator==(const CommonC2&) const = default;
};

// C3: words 5 to 10.
template <class I = int>
struct CommonC3 {
  static constexpr std::string_view name = "material block record C3";
  static constexpr std::string_view format = "(2I5,8(1X,E12.5))";
  static constexpr std::array<std::string_view, 6> fields = {"R6", "I1", "R1", "R2", "R3", "R5"};
  I r6 = 0;  // integer part of R6
  I i1 = 0;
  float r1 = 0;
  float r2 = 0;
  float r3 = 0;
  float r5 = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.r6, r.i1, r.r1, r.r2, r.r3, r.r5);
  }
  static void write_record(int unit, const CommonC3& r) {
    const std::string f = join({"(", fit_i5(r.r6, false), ",", fit_i5(r.i1, true), ",8(1X,E12.5))"});
    std::apply([&](const auto&... v) { fio::fwrite(unit, f, v...); }, tie(r));
  }
  bool operator==(const CommonC3&) const = default;
};

// C4: words 123 to 129.
struct CommonC4 {
  static constexpr std::string_view name = "material block record C4";
  static constexpr std::string_view format = "(7(E12.5,1X))";
  static constexpr std::array<std::string_view, 2> fields = {"R4", "M"};
  float r4 = 0;  // non-zero when a matrix card was read
  std::array<float, 6> m{1, 1, 1, 0, 0, 0};  // inverted M11, M22, M33, M12, M13, M23
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.r4, r.m);
  }
  bool operator==(const CommonC4&) const = default;
};

// C5: words 11 to 20.
template <class I = int>
struct CommonC5 {
  static constexpr std::string_view name = "material block record C5";
  static constexpr std::string_view format = "(I5,9(1X,E12.5))";
  static constexpr std::array<std::string_view, 10> fields = {"I3",    "P1", "T3", "P2T2", "P2T2_P3",
                                                              "T1",    "T5", "T4", "PATM", "P4"};
  I i3 = 0;
  float p1 = 0;
  float t3 = 0;
  float p2t2 = 0;     // P2 x T2
  float p2t2_p3 = 0;  // P2 x T2 / P3
  float t1 = 0;
  float t5 = 0;
  float t4 = 0;
  float patm = 0;
  float p4 = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.i3, r.p1, r.t3, r.p2t2, r.p2t2_p3, r.t1, r.t5, r.t4, r.patm, r.p4);
  }
  static void write_record(int unit, const CommonC5& r) {
    const std::string f = join({"(", fit_i5(r.i3, false), ",9(1X,E12.5))"});
    std::apply([&](const auto&... v) { fio::fwrite(unit, f, v...); }, tie(r));
  }
  bool operator==(const CommonC5&) const = default;
};

// C6: words 21 to 27.
template <class I = int>
struct CommonC6 {
  static constexpr std::string_view name = "material block record C6";
  static constexpr std::string_view format = "(I5,9(1X,E12.5))";
  static constexpr std::array<std::string_view, 4> fields = {"I2", "P2U2_P3", "U1", "U3_U6"};
  I i2 = 0;
  float p2u2_p3 = 0;  // P2 x U2 / P3
  float u1 = 0;
  std::array<float, 4> u3_u6{};
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.i2, r.p2u2_p3, r.u1, r.u3_u6);
  }
  static void write_record(int unit, const CommonC6& r) {
    const std::string f = join({"(", fit_i5(r.i2, false), ",9(1X,E12.5))"});
    std::apply([&](const auto&... v) { fio::fwrite(unit, f, v...); }, tie(r));
  }
  bool operator==(const CommonC6&) const = default;
};

// ---------------------------------------------------------------- shared model records

// The seven-value record, words 31 to 37: the first record of classes 1
// (NLNR 0, ITCUT 0, TCUT2 1000, TCUT3 100, TENSTR 1e32), 3, 4 and 7.
struct SevenValues {
  static constexpr std::string_view name = "material seven-value record";
  static constexpr std::string_view format = "(7(1X,E12.5))";
  static constexpr std::array<std::string_view, 7> fields = {"NLNR", "K", "G", "ITCUT", "TCUT2", "TCUT3", "TENSTR"};
  float nlnr = 0;
  float k = 0;
  float g = 0;
  float itcut = 0;
  float tcut2 = 1000.0f;
  float tcut3 = 100.0f;
  float tenstr = 1.0e32f;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.nlnr, r.k, r.g, r.itcut, r.tcut2, r.tcut3, r.tenstr);
  }
  bool operator==(const SevenValues&) const = default;
};

// The count of a table (classes 2, 3 and 12); that many rows follow.
template <class I = int>
struct RowCount {
  static constexpr std::string_view name = "material table count";
  static constexpr std::string_view format = "(I5)";
  static constexpr std::array<std::string_view, 1> fields = {"N"};
  I n = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.n);
  }
  static void write_record(int unit, const RowCount& r) {
    fio::fwrite(unit, join({"(", fit_i5(r.n, false), ")"}), r.n);
  }
  bool operator==(const RowCount&) const = default;
};

// A card line of the deck copied as it stands (classes 5 and 6); the solver
// reads its values list-directed (LineValues, LineList).
struct CardLine {
  static constexpr std::string_view name = "material card line";
  static constexpr std::string_view format = "(A72)";
  static constexpr std::array<std::string_view, 1> fields = {"TEXT"};
  std::string text = std::string(72, ' ');
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.text);
  }
  bool operator==(const CardLine&) const = default;
};
// The N values the solver reads from a card line.
template <std::size_t N>
struct LineValues {
  static constexpr std::string_view name = "material card line (values)";
  static constexpr std::string_view format = LIST;
  static constexpr std::array<std::string_view, 1> fields = {"VALUES"};
  std::array<float, N> values{};
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.values);
  }
  bool operator==(const LineValues&) const = default;
};
// A card line of a counted number of values; size values before a read.
struct LineList {
  static constexpr std::string_view name = "material card line (counted values)";
  static constexpr std::string_view format = LIST;
  static constexpr std::array<std::string_view, 1> fields = {"VALUES"};
  std::vector<float> values;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.values);
  }
  bool operator==(const LineList&) const = default;
};

// First record of classes 5 and 6, words 31 to 35: two integers, a real, two
// integers, a blank between every two fields.
template <class I = int>
struct ModelSwitches {
  static constexpr std::string_view name = "material switch record (classes 5 and 6)";
  static constexpr std::string_view format = "(I5,1X,I5,1X,E11.4,1X,I5,1X,I5)";
  static constexpr std::array<std::string_view, 5> fields = {"I1", "I2", "R3", "I4", "I5"};
  I i1 = 0;
  I i2 = 0;
  float r3 = 0;
  I i4 = 0;
  I i5 = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.i1, r.i2, r.r3, r.i4, r.i5);
  }
  bool operator==(const ModelSwitches&) const = default;
};

// ---------------------------------------------------------------- class 1 (elastic)
// SevenValues.

// ---------------------------------------------------------------- class 2 (engineering model)
// EngineeringType; EngineeringStrength; when the type is 2, EngineeringExtra
// and EngineeringSecond; RowCount N1 and N1 EngineeringRow; RowCount N2 and
// N2 EngineeringRow. A type other than 2 makes the solver set word 32 to 1
// and copy words 33..36 into 37..40.

struct EngineeringType {
  static constexpr std::string_view name = "class 2 record 1";
  static constexpr std::string_view format = "(5(1X,E12.5))";
  static constexpr std::array<std::string_view, 1> fields = {"TYPE"};
  float type = 0;  // word 31: 1 or 2
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.type);
  }
  bool operator==(const EngineeringType&) const = default;
};

struct EngineeringStrength {
  static constexpr std::string_view name = "class 2 record 2";
  static constexpr std::string_view format = "(5(1X,E12.5))";
  static constexpr std::array<std::string_view, 4> fields = {"ST", "Y", "S", "VM"};
  float st = 0;  // words 33 to 36
  float y = 0;
  float s = 0;
  float vm = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.st, r.y, r.s, r.vm);
  }
  bool operator==(const EngineeringStrength&) const = default;
};

struct EngineeringExtra {
  static constexpr std::string_view name = "class 2 record 3";
  static constexpr std::string_view format = "(5(1X,E12.5))";
  static constexpr std::array<std::string_view, 1> fields = {"VALUE"};
  float value = 0;  // word 32
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.value);
  }
  bool operator==(const EngineeringExtra&) const = default;
};

struct EngineeringSecond {
  static constexpr std::string_view name = "class 2 record 4";
  static constexpr std::string_view format = "(5(1X,E12.5))";
  static constexpr std::array<std::string_view, 1> fields = {"VALUES"};
  std::array<float, 4> values{};  // words 37 to 40
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.values);
  }
  bool operator==(const EngineeringSecond&) const = default;
};

// Row i of table 1: words 41+i, 51+i, 71+i; of table 2: 102+i, 92+i, 112+i.
struct EngineeringRow {
  static constexpr std::string_view name = "class 2 table row";
  static constexpr std::string_view format = "(5(1X,E12.5))";
  static constexpr std::array<std::string_view, 1> fields = {"VALUES"};
  std::array<float, 3> values{};
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.values);
  }
  bool operator==(const EngineeringRow&) const = default;
};

// ---------------------------------------------------------------- class 3 (generalised Hoek-Brown)
// SevenValues; StrengthConstants; TableFlags; RowCount N1 and N1
// TablePoint; RowCount N2 and N2 TablePoint. Models 2 to 4 write the fixed
// tables: flags 0 0, two points (-1e32, K), (1e32, K) in each table.

struct StrengthConstants {
  static constexpr std::string_view name = "class 3 record 2";
  static constexpr std::string_view format = "(8(1X,E12.5))";
  static constexpr std::array<std::string_view, 1> fields = {"A"};
  std::array<float, 8> a{};  // A1..A8, words 41 to 48
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.a);
  }
  bool operator==(const StrengthConstants&) const = default;
};

template <class I = int>
struct TableFlags {
  static constexpr std::string_view name = "class 3 record 3";
  static constexpr std::string_view format = "(2I5)";
  static constexpr std::array<std::string_view, 2> fields = {"J1", "J2"};
  I j1 = 0;  // words 49, 50
  I j2 = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.j1, r.j2);
  }
  static void write_record(int unit, const TableFlags& r) {
    const std::string f = join({"(", fit_i5(r.j1, false), ",", fit_i5(r.j2, true), ")"});
    fio::fwrite(unit, f, r.j1, r.j2);
  }
  bool operator==(const TableFlags&) const = default;
};

// Point i of table 1 (N1 points): words 51+i, 51+N1+i; of table 2 (N2
// points, W = 52+2 N1): W+i, W+N2+i.
struct TablePoint {
  static constexpr std::string_view name = "class 3 table point";
  static constexpr std::string_view format = "(8(1X,E12.5))";
  static constexpr std::array<std::string_view, 2> fields = {"X", "Y"};
  float x = 0;
  float y = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.x, r.y);
  }
  bool operator==(const TablePoint&) const = default;
};

// ---------------------------------------------------------------- class 4 (modified Cam-clay)
// SevenValues; CamClayParameters; CamClayCreep.

struct CamClayParameters {
  static constexpr std::string_view name = "class 4 record 2";
  static constexpr std::string_view format = "(8(1X,E12.5))";
  static constexpr std::array<std::string_view, 7> fields = {"U1", "U3", "CREEP", "U2", "U4_LN10", "U5_LN10", "U6"};
  float u1 = 0;  // words 38 to 44
  float u3 = 0;  // 0 when G comes from u7
  float creep = 0;
  float u2 = 0;
  float u4_ln10 = 0;  // u4 / 2.3026
  float u5_ln10 = 0;  // u5 / 2.3026
  float u6 = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.u1, r.u3, r.creep, r.u2, r.u4_ln10, r.u5_ln10, r.u6);
  }
  bool operator==(const CamClayParameters&) const = default;
};

struct CamClayCreep {
  static constexpr std::string_view name = "class 4 record 3";
  static constexpr std::string_view format = "(8(1X,E12.5))";
  static constexpr std::array<std::string_view, 4> fields = {"W1", "W2_LN10", "Z", "W3"};
  float w1 = 0;  // words 45 to 51 (0 for what the creep option does not read)
  float w2_ln10 = 0;
  std::array<float, 4> z{};
  float w3 = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.w1, r.w2_ln10, r.z, r.w3);
  }
  bool operator==(const CamClayCreep&) const = default;
};

// ---------------------------------------------------------------- class 5 (advanced single-hardening)
// ModelSwitches; SingleHardeningAtmosphere; CardLine (3 values, words 38 to
// 40); SingleHardeningCount N and N SingleHardeningRow; SingleHardeningModuli;
// CardLine (3 values, words 60 to 62); CardLine (2, words 63, 64); CardLine
// (4, words 65 to 68).

struct SingleHardeningAtmosphere {
  static constexpr std::string_view name = "class 5 record 2";
  static constexpr std::string_view format = "(5(1X,E12.4))";
  static constexpr std::array<std::string_view, 2> fields = {"APEX", "ATMO"};
  float apex = 0;  // words 36, 37
  float atmo = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.apex, r.atmo);
  }
  bool operator==(const SingleHardeningAtmosphere&) const = default;
};

struct SingleHardeningCount {
  static constexpr std::string_view name = "class 5 record 4";
  static constexpr std::string_view format = "(5(1X,E12.4))";
  static constexpr std::array<std::string_view, 1> fields = {"N"};
  float n = 0;  // word 41, the row count as a real
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.n);
  }
  bool operator==(const SingleHardeningCount&) const = default;
};

// Row i: words 41+i, 46+i, 51+i.
struct SingleHardeningRow {
  static constexpr std::string_view name = "class 5 table row";
  static constexpr std::string_view format = "(5(1X,E12.4))";
  static constexpr std::array<std::string_view, 1> fields = {"VALUES"};
  std::array<float, 3> values{};
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.values);
  }
  bool operator==(const SingleHardeningRow&) const = default;
};

struct SingleHardeningModuli {
  static constexpr std::string_view name = "class 5 record 6";
  static constexpr std::string_view format = "(5(1X,E12.4))";
  static constexpr std::array<std::string_view, 3> fields = {"AK", "AMY", "AETA1"};
  float ak = 0;  // words 57 to 59
  float amy = 0;
  float aeta1 = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.ak, r.amy, r.aeta1);
  }
  bool operator==(const SingleHardeningModuli&) const = default;
};

// ---------------------------------------------------------------- class 6 (advanced elasto-plastic)
// ModelSwitches; ElastoPlasticAtmosphere; CardLine (3, words 38 to 40);
// CardLine (2, words 95, 96); ElastoPlasticCount (words 41, 42) and n
// CardLine (2 values: words 42+i, 46+i); ElastoPlasticModuli; the first
// ElastoPlasticOption (word 58): 1 brings four CardLine (m in word 69, then
// m values each in words 70, 75, 80 on), 2 or -2 one CardLine (3, words 59
// to 61); the second ElastoPlasticOption (word 62): 1 brings two CardLine
// (4 values each, words 85 to 92), 2 one CardLine (2, words 63, 64); three
// CardLine last (1, word 65; 3, words 66 to 68; 2, words 93, 94).

struct ElastoPlasticAtmosphere {
  static constexpr std::string_view name = "class 6 record 2";
  static constexpr std::string_view format = "(3(1X,E12.4))";
  static constexpr std::array<std::string_view, 2> fields = {"APEX", "ATMO"};
  float apex = 0;  // words 36, 37
  float atmo = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.apex, r.atmo);
  }
  bool operator==(const ElastoPlasticAtmosphere&) const = default;
};

struct ElastoPlasticCount {
  static constexpr std::string_view name = "class 6 record 5";
  static constexpr std::string_view format = "(3(1X,E12.4))";
  static constexpr std::array<std::string_view, 2> fields = {"VALUE", "N"};
  float value = 0;  // word 41
  float n = 0;  // word 42, the row count as a real
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.value, r.n);
  }
  bool operator==(const ElastoPlasticCount&) const = default;
};

struct ElastoPlasticModuli {
  static constexpr std::string_view name = "class 6 record 7";
  static constexpr std::string_view format = "(3(1X,E12.4))";
  static constexpr std::array<std::string_view, 3> fields = {"AEY", "AMY", "AETA1"};
  float aey = 0;  // words 55 to 57
  float amy = 0;
  float aeta1 = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.aey, r.amy, r.aeta1);
  }
  bool operator==(const ElastoPlasticModuli&) const = default;
};

struct ElastoPlasticOption {
  static constexpr std::string_view name = "class 6 option record";
  static constexpr std::string_view format = "(3(1X,E12.4))";
  static constexpr std::array<std::string_view, 1> fields = {"OPTION"};
  float option = 0;  // word 58 (first) or 62 (second)
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.option);
  }
  bool operator==(const ElastoPlasticOption&) const = default;
};

// ---------------------------------------------------------------- class 7 (JWL)
// SevenValues; JwlParameters; JwlBurn.

struct JwlParameters {
  static constexpr std::string_view name = "class 7 record 2";
  static constexpr std::string_view format = "(8(1X,E12.5))";
  static constexpr std::array<std::string_view, 1> fields = {"VALUES"};
  std::array<float, 6> values{};  // words 41 to 46
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.values);
  }
  bool operator==(const JwlParameters&) const = default;
};

struct JwlBurn {
  static constexpr std::string_view name = "class 7 record 3";
  static constexpr std::string_view format = "(8(1X,E12.5))";
  static constexpr std::array<std::string_view, 1> fields = {"VALUES"};
  std::array<float, 3> values{};  // words 47 to 49
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.values);
  }
  bool operator==(const JwlBurn&) const = default;
};

// ---------------------------------------------------------------- class 11 (joint law)
// JointLaw; JointCurve.

struct JointLaw {
  static constexpr std::string_view name = "class 11 record 1";
  static constexpr std::string_view format = "(8(1X,E12.5))";
  static constexpr std::array<std::string_view, 7> fields = {"NM", "J1", "J2", "THICKNESS", "Q", "C", "PHI"};
  float nm = 0;  // words 31 to 37
  float j1 = 0;
  float j2 = 0;
  float thickness = 0;  // the absolute joint value
  float q = -1.0f;
  float c = 0;
  float phi = 0;  // radians
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.nm, r.j1, r.j2, r.thickness, r.q, r.c, r.phi);
  }
  bool operator==(const JointLaw&) const = default;
};

struct JointCurve {
  static constexpr std::string_view name = "class 11 record 2";
  static constexpr std::string_view format = "(8(1X,E12.5))";
  static constexpr std::array<std::string_view, 2> fields = {"X", "Y"};
  std::array<float, 4> x{};  // words 41 to 44
  std::array<float, 4> y{};  // words 45 to 48
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.x, r.y);
  }
  bool operator==(const JointCurve&) const = default;
};

// ---------------------------------------------------------------- class 12 (Duncan-Chang hyperbolic)
// HyperbolicParameters; RowCount N1 and N1 HyperbolicRow; RowCount N2 and
// N2 HyperbolicRow (the words of EngineeringRow).

struct HyperbolicParameters {
  static constexpr std::string_view name = "class 12 record 1";
  static constexpr std::string_view format = "(6(1X,E12.5))";
  static constexpr std::array<std::string_view, 1> fields = {"VALUES"};
  std::array<float, 6> values{};  // words 31 to 36
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.values);
  }
  bool operator==(const HyperbolicParameters&) const = default;
};

struct HyperbolicRow {
  static constexpr std::string_view name = "class 12 table row";
  static constexpr std::string_view format = "(6(1X,E12.5))";
  static constexpr std::array<std::string_view, 1> fields = {"VALUES"};
  std::array<float, 3> values{};
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.values);
  }
  bool operator==(const HyperbolicRow&) const = default;
};

// ---------------------------------------------------------------- class 13 (shell)
// ShellFirst; ShellSecond; when word 45 is 1 or more, ShellLayers and four
// ShellPair.

struct ShellFirst {
  static constexpr std::string_view name = "class 13 record 1";
  static constexpr std::string_view format = "(8(1X,E12.5))";
  static constexpr std::array<std::string_view, 3> fields = {"VALUES", "ZERO", "BIG"};
  std::array<float, 5> values{};  // words 31 to 35
  float zero = 0;  // word 36
  float big = 1.0e32f;  // word 37
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.values, r.zero, r.big);
  }
  bool operator==(const ShellFirst&) const = default;
};

struct ShellSecond {
  static constexpr std::string_view name = "class 13 record 2";
  static constexpr std::string_view format = "(8(1X,E12.5))";
  static constexpr std::array<std::string_view, 1> fields = {"VALUES"};
  std::array<float, 5> values{};  // words 41 to 45
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.values);
  }
  bool operator==(const ShellSecond&) const = default;
};

template <class I = int>
struct ShellLayers {
  static constexpr std::string_view name = "class 13 record 3";
  static constexpr std::string_view format = "(E12.5,1X,2I5)";
  static constexpr std::array<std::string_view, 3> fields = {"VALUE", "N2", "N3"};
  float value = 0;  // words 46 to 48
  I n2 = 0;
  I n3 = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.value, r.n2, r.n3);
  }
  static void write_record(int unit, const ShellLayers& r) {
    const std::string f = join({"(E12.5,1X,", fit_i5(r.n2, false), ",", fit_i5(r.n3, true), ")"});
    fio::fwrite(unit, f, r.value, r.n2, r.n3);
  }
  bool operator==(const ShellLayers&) const = default;
};

// Records 4 to 7: words 49-50, 51-52, 53-54, 55-56.
struct ShellPair {
  static constexpr std::string_view name = "class 13 pair record";
  static constexpr std::string_view format = "(E12.5,1X,E12.5)";
  static constexpr std::array<std::string_view, 2> fields = {"A", "B"};
  float a = 0;
  float b = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.a, r.b);
  }
  bool operator==(const ShellPair&) const = default;
};

// ---------------------------------------------------------------- classes 14 to 18 (user models)
// 60 UserParameter, UPAR(1..60) in words 41 to 100.

struct UserParameter {
  static constexpr std::string_view name = "user model parameter";
  static constexpr std::string_view format = "(1X,E12.5)";
  static constexpr std::array<std::string_view, 1> fields = {"UPAR"};
  float upar = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.upar);
  }
  bool operator==(const UserParameter&) const = default;
};
inline constexpr int USER_PARAMETERS = 60;

// ---------------------------------------------------------------- class 21 (sand liquefaction)
// SandA; when the integer part of its fifth value is 0, SandB, SandC, SandD.

template <std::size_t N, int First>
struct SandCard {
  static constexpr std::string_view name = "class 21 record";
  static constexpr std::string_view format = "(8(1X,E12.5))";
  static constexpr std::array<std::string_view, 1> fields = {"VALUES"};
  static constexpr int first_word = First;
  std::array<float, N> values{};
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.values);
  }
  bool operator==(const SandCard&) const = default;
};
using SandA = SandCard<7, 31>;  // card 5.3.2.4.21a, words 31 to 37
using SandB = SandCard<6, 38>;  // card 5.3.2.4.21b, words 38 to 43
using SandC = SandCard<6, 44>;  // card 5.3.2.4.21c, words 44 to 49
using SandD = SandCard<7, 50>;  // card 5.3.2.4.21d, words 50 to 56

}  // namespace records::material
