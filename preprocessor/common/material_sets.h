// The model parts of a material set that the 2D and 3D material tables
// (PROPTB) share: the card readers with their refusals, the tension
// cut-off, the head record and the model blocks whose cards and records the
// two families have alike (models 1 to 4, 8, 11 and 21), the model
// class of a model number and the head of the strength summary ..\STRENGTH.
// Unit 5: the checked deck; unit 66: the material scratch file; unit 33:
// ..\STRENGTH.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "preprocessor/common/units.h"
#include "runtime/fio/fio.h"

namespace prep {

inline constexpr float PI_APPROX = 3.1416f;  // degrees to radians
inline constexpr float LN10 = 2.3026f;       // decimal to natural logarithm slopes
inline constexpr float BIG = 1.0e32f;
inline constexpr std::string_view R8 = "(8(1X,E12.5))";  // the real records of a block

// N reals of the deck, list-directed.
template <std::size_t N>
std::array<float, N> read_reals() {
  std::array<float, N> v{};
  fio::lread(U_DECK, v);
  return v;
}

// " ERROR IN CARD GROUP <card> OF MATERIAL SET <matno>".
std::string material_card_line(std::string_view card, int matno);
// The input error of a material card: that line and WHAT, stop 100.
[[noreturn]] void refuse_material(std::string_view card, int matno, std::string_view what);

// The bulk and shear moduli of an elastic pair E, nu of card CARD; nu of 0.5
// or -1 would divide by zero.
struct Elastic {
  float k = 0, g = 0;
};
Elastic read_elastic(std::string_view card, int matno);

// The tension cut-off of the head record: the switch ITCUT and, when it is
// 1, TENSTR (0 stands for a very small strength), TCUT2 and TCUT3.
struct Cutoff {
  int itcut = 0;
  float tcut2 = 1000.0f, tcut3 = 100.0f, tenstr = BIG;
};
Cutoff given_cutoff(float tenstr, float tcut2, float tcut3);
// The switch card and, when it is 1, the card of the three values.
Cutoff read_cutoff();
// The seven-value head record: W1, K, G and the cut-off (WRSKEH).
void head_record(int w1, const Elastic& m, const Cutoff& c = {});
// A line "<label> <v>" of ..\STRENGTH.
void strength_line(const char* label, float v);

// What the model part of a full set needs besides the deck, and what it
// gives back.
struct ModelPart {
  int matno = 0;
  int nlnr = 0;      // non-linearity switch of card 2.1
  int strength = 0;  // 1: write the strength lines (pass 2)
  int nonsym = 0;    // out: 1 when the set needs a non-symmetric matrix
  int isand = 0;     // out: 1 for the sand model
  float tjoint = 0;  // out: joint thickness (joint law), else 0
};

// Models 2 to 4: the elastic pair, the class-3 constants derived from the
// model's own few values, the fixed tables at K and the strength line.
void hoek_brown_derived(int modelno, ModelPart& part);
// Model 8 (JWL): elastic pair, six values, three values.
void jwl(ModelPart& part);
// Model 11 (joint law): NM chooses the cards; what is not read keeps its
// default (C 0, PHI 0, Q -1, the curve 0). A coupled law whose flow is not
// associated sets the non-symmetric flag. Returns NM and Q.
struct JointLawCards {
  int nm = 0;
  float q = -1.0f;
};
JointLawCards joint_law(ModelPart& part);
// Model 21 (sand): seven values, and three more cards when the integer part
// of the fifth is 0.
void sand(ModelPart& part);

// The solver's model class of a model number, 0 for one that is not
// implemented; model 13 (the shell) only where SHELL.
int model_class(int modelno, bool shell);

// ..\STRENGTH opened on unit 33 with, in pass 2 (SECOND), its head block;
// then card 5.3.1, the number of material sets NTNC, read (and in pass 2
// written to the file).
int open_strength_file(bool second);

}  // namespace prep
