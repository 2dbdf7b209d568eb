// Material parameter blocks of the 2D and 3D pre-processors: the moduli, the
// head record and generalised-parameter block of a material set, the strength
// file records and the readers/writers of the model blocks that the material
// table routine hands over with unit 5 at the model's first record.
//
// Unit 5: checked card deck (list-directed), unit 66: material scratch file,
// unit 33: ..\STRENGTH. Strength records are written only when the caller's
// strength switch is 1.
#pragma once

namespace prep {

// Bulk and shear modulus from E and nu: K = E / (3 (1 - 2 nu)),
// G = E / (2 (1 + nu)), in single precision. The caller refuses nu = 0.5
// and nu = -1 where it reads them.
void CHMODL(float e, float nu, float& k, float& g);

// Head block of a material block (W1 integer, W2 to W7 real).
struct HeadBlock {
  int w1 = 0;
  float w2 = 0, w3 = 0, w4 = 0, w5 = 1000.0f, w6 = 100.0f, w7 = 1.0e32f;
};
// One record "(7(1X,E12.5))" on unit 66.
void WRSKEH(const HeadBlock& head);
// Generalised parameters and two constant tables at Q: eight records on 66.
void WRAABK(float a1, float a2, float a3, float a4, float a5, float a6, float p7, float p8, float q);
// Seven labelled strength records on unit 33.
void WSTREN(float a1, float a2, float a3, float a4, float a5, float a6, float t);
// The same seven labels with zeros (user models).
void W_USER_STREN();

// Model blocks, from unit 5 to unit 66 (and unit 33 when strength is 1).
void RWMDL6(int strength);
void RWMDL7(int strength);
void RWMDL10(int strength);
void RWMDL12(int strength);
// User models 14 to 18: the 60 parameters UPAR(1..60).
void RWMDL_USER(int strength);

}  // namespace prep
