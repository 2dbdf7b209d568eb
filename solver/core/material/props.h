// The words of a material set's PROPS column, by name: NPROPL = 133 REAL
// words per set, numbered 1 to 133 as the material blocks describe them.
// The 3D and the 2D solver share the layout (the pre-processors write the
// same blocks, common/records/material_blocks.h), so both read their words
// through these names:
//
//   word(PROPS, props::K)            the bulk modulus of the set (word 32)
//   word(PROPS, props::joint::TJ)    a class's own word (here class 11)
//
// Words 1 to 30 and 123 to 133 mean the same for every MODEL_CLASS; words
// 31 to 122 are the model's, named per class in the nested namespaces. The
// seven-value record (words 31 to 37) is shared by classes 1, 3, 4 and 7 and
// stands at the top. Integer words (counts, codes, switches) are stored as
// their REAL value. Only the words the code reads are named here; a law that
// reads its block once into named members (CCPAR, SandMaterial, the tables
// of classes 2 and 12) keeps its own names for the rest.
#pragma once

namespace solver::props {

// ----------------------------------------------------------------- accessors
// Word w (1-based) of a PROPS column (or of any table of REAL words
// numbered from 1, such as the plane law's material rows).
inline float word(const float* PROPS, int w) { return PROPS[w - 1]; }
inline float& word(float* PROPS, int w) { return PROPS[w - 1]; }
// The words from w on, as a pointer to word w (tables of a class).
inline const float* words_from(const float* PROPS, int w) { return PROPS + (w - 1); }

// ----------------------------------------------------------------- common words
inline constexpr int MODEL_CLASS = 2;   // the set's class, truncated toward zero
inline constexpr int DSRNMAX = 3;       // largest strain increment of one sub-step (0 or less: none)
inline constexpr int NSCMAX = 4;        // largest number of sub-steps (truncated)
// Pore fluid and permeability (words 5 to 27).
inline constexpr int PERM_HISTORY = 5;  // load history of the permeability (0: none)
inline constexpr int PERM_LAW = 6;      // permeability law option, 0 to 3
inline constexpr int PERM_K = 7;        // permeability, or the porosity coefficient of the law
inline constexpr int PERM_N0 = 8;       // reference porosity of the law
inline constexpr int PERM_FLOW = 9;     // nonlinear-flow coefficient
inline constexpr int PERM_RAMP = 10;    // permeability factor during the ramp cycles
inline constexpr int WATER_LAW = 11;    // 0 constant modulus, 1 fresh water, 2 sea water
inline constexpr int POROSITY = 12;     // initial porosity n
inline constexpr int SATURATION = 13;   // degree of saturation (1: saturated)
inline constexpr int GAMMA_F = 14;      // unit weight of the pore fluid
inline constexpr int RHO_F = 15;        // mass density of the pore fluid
inline constexpr int KW = 16;           // constant water bulk modulus (water law 0)
inline constexpr int AIR_P0 = 17;       // reference absolute pressure of the pore air
inline constexpr int AIR_EXP = 18;      // polytropic exponent of the pore air
inline constexpr int PATM = 19;         // pascals per stress unit of the set
inline constexpr int SUCTION = 20;      // desaturation suction (0: the pore fluid always counts)
inline constexpr int GRAIN_LAW = 21;    // grain modulus: integer part 0 constant, else Hugoniot
inline constexpr int RHO_S = 22;        // grain mass density (also the density of JWL groups and shells)
inline constexpr int KGRAIN = 23;       // constant grain bulk modulus (grain law 0)
inline constexpr int GRAIN_C = 24;      // Hugoniot grain law: sound speed; 25 Poisson ratio,
inline constexpr int GRAIN_NU = 25;     //   26 Hugoniot slope, 27 pressure of the full modulus
inline constexpr int GRAIN_S = 26;
inline constexpr int GRAIN_PLIM = 27;
// Dynamics.
inline constexpr int MASS_OPTION = 29;  // mass option of the set's elements (truncated)
inline constexpr int DAMPING = 30;      // damping factor of the set's elements
// Anisotropic permeability: a switch, then the inverted 3 x 3 tensor.
inline constexpr int PERM_TENSOR = 123; // 0: isotropic
inline constexpr int PERM_XX = 124, PERM_YY = 125, PERM_ZZ = 126;
inline constexpr int PERM_XY = 127, PERM_XZ = 128, PERM_YZ = 129;
inline constexpr int K0 = 131;          // K0 coefficient of the initial state
inline constexpr int IPCRV = 132;       // property curve (0: none)
inline constexpr int IPHIS = 133;       // load history scaling the coupled stiffness (below 1: none)

// ----------------------------------------------------------------- the seven-value record
// Words 31 to 37 of classes 1, 3, 4 and 7.
inline constexpr int NLNR = 31;    // non-linearity switch
inline constexpr int K = 32;       // bulk modulus
inline constexpr int G = 33;       // shear modulus
inline constexpr int ITCUT = 34;   // tension cut-off switch (non-zero integer part: on)
inline constexpr int TCUT2 = 35;   // cut-off constants (STIFAC, SHEFAC of the cut-off)
inline constexpr int TCUT3 = 36;
inline constexpr int TENSTR = 37;  // tensile strength

// ----------------------------------------------------------------- model words
// Classes 2 and 12: the loading and unloading tables of the hydrostat, up
// to 10 rows each; row i of a table is word (first word) + i - 1.
namespace hydrostat {
inline constexpr int NLOAD = 41;   // loading points
inline constexpr int EVL = 42;     // volumetric strains, 42 to 51
inline constexpr int BKL = 52;     // bulk moduli, 52 to 61
inline constexpr int PRL = 72;     // Poisson ratios, 72 to 81
inline constexpr int NUNLD = 82;   // unloading points
inline constexpr int BKU = 93;     // bulk moduli, 93 to 102
inline constexpr int PMU = 103;    // mean stresses, 103 to 112
inline constexpr int PRU = 113;    // Poisson ratios, 113 to 122
}  // namespace hydrostat

// Class 2, the engineering model.
namespace engineering {
using namespace hydrostat;
inline constexpr int ISOFT = 31;   // 2: the strength softens to the residual values
inline constexpr int EPSOFT = 32;  // plastic strain of the residual strength
inline constexpr int ST = 33;      // peak ST, Y, S, VM in 33 to 36
inline constexpr int STR = 37;     // residual STR, YR, SR, VMR in 37 to 40
}  // namespace engineering

// Class 3, the generalised Hoek-Brown model (A1 to A8 in words 41 to 48).
namespace hoek_brown {
inline constexpr int CN = 41;      // A1, the criterion code n
inline constexpr int ALPA = 42;    // A2
inline constexpr int BETA = 43;    // A3
inline constexpr int KAPA = 44;    // A4
inline constexpr int ECC = 45;     // A5, eccentricity of the deviatoric section
inline constexpr int QPV = 46;     // A6, upper limit of the strength function
inline constexpr int A7 = 47;
inline constexpr int RD = 48;      // A8, dilatancy ratio
inline constexpr int ITAB = 49;    // non-zero: the unloading table follows the loading one
inline constexpr int IPOIS = 50;
inline constexpr int NBP1 = 51;    // points of the loading table
inline constexpr int TABLE1 = 52;  // its NBP1 x, then its NBP1 y; then the unloading table's count
                                   // (word 52 + 2 NBP1) and its x and y
}  // namespace hoek_brown

// Class 4, the modified Cam-clay model (written back at initialisation).
namespace cam_clay {
inline constexpr int KMIN = 32;    // floor of the bulk modulus (over K)
inline constexpr int GR = 33;      // G / pc, or the initial shear modulus (over G)
inline constexpr int ITEN = 34;    // exactly 1: the tension limit is on
inline constexpr int DIV35 = 35;   // divisor of the matrix in the tension state
inline constexpr int PC0 = 38;     // initial preconsolidation pressure
inline constexpr int LAMBDA = 42;  // slope of the normal compression line
inline constexpr int KAPPA = 43;   // slope of the swelling line
inline constexpr int M = 44;       // slope of the critical state line
inline constexpr int T0 = 45;      // reference time of volumetric creep (0: none)
inline constexpr int PSI = 46;     // volumetric creep coefficient
}  // namespace cam_clay

// Classes 5 and 6, the advanced models: the sub-step limits of their drivers.
namespace advanced {
inline constexpr int NSUBMN = 31;  // fewest sub-steps
inline constexpr int NSUBMX = 32;  // most sub-steps
inline constexpr int DEPSUB = 33;  // strain increment of one sub-step
}  // namespace advanced

// Class 7, the JWL model (its pressure-history form reads K and G).
namespace jwl {
inline constexpr int A = 41;       // JWL constants A, B, R1, R2, omega
inline constexpr int B = 42;
inline constexpr int R1 = 43;
inline constexpr int R2 = 44;
inline constexpr int OMEGA = 45;
inline constexpr int E0 = 46;      // initial internal energy per unit initial volume
inline constexpr int D = 47;       // detonation velocity
inline constexpr int FACTOR = 48;  // burn-length factor
inline constexpr int BURNL = 49;   // burn length (0: the element's); the load history of the pressure form
}  // namespace jwl

// Class 11, the joint law (both solvers).
namespace joint {
inline constexpr int NM = 31;      // joint type (truncated); 4.0 the thin layer
inline constexpr int KN = 32;      // normal stiffness; the layer's Young's modulus
inline constexpr int KS = 33;      // shear stiffness; the layer's shear modulus
inline constexpr int TJ = 34;      // joint thickness
inline constexpr int FLOW = 35;    // flow ratio (psi of the 2D law); negative: the curve form
inline constexpr int C = 36;       // cohesion
inline constexpr int PHI = 37;     // friction angle, radians
inline constexpr int X = 41;       // normal curve: abscissae in 41 to 44,
inline constexpr int Y = 45;       //   ordinates in 45 to 48
inline constexpr int NU = 47;      // the layer's Poisson ratio (shares the word with y3)
inline constexpr int TENSTR = 48;  // tensile strength (y4)
}  // namespace joint

// Class 12, the Duncan-Chang hyperbolic model (its tables as class 2's).
namespace duncan_chang {
using namespace hydrostat;
}  // namespace duncan_chang

// Class 13, the shell (3D).
namespace shell {
inline constexpr int E = 31;       // Young's modulus
inline constexpr int NU = 32;      // Poisson ratio
inline constexpr int THICK = 33;   // thickness t
inline constexpr int FMEMB = 34;   // factor on the membrane matrix
inline constexpr int FBEND = 35;   // factor on the plate matrix
inline constexpr int RELEASE = 41; // release codes of sides 1-2, 2-3, 3-4, 4-1 in 41 to 44
inline constexpr int IRBAR = 45;   // 0 no bars, 1 bars, 2 transformed section
inline constexpr int ESBAR = 46;   // Young's modulus of the bars
inline constexpr int NBAR1 = 47;   // bars across the element in directions 1 and 2
inline constexpr int NBAR2 = 48;
inline constexpr int LAYERS = 49;  // distance and area of the bar layers, four words per direction
}  // namespace shell

// Class 21, the sand model: the record SAND_SAVEMATERIAL leaves (words 31
// to 62, the members of SandMaterial in order).
namespace sand {
inline constexpr int DEFAULTS = 35;  // before SAND_SAVEMATERIAL: a non-zero integer part takes the defaults
inline constexpr int G0 = 33;
inline constexpr int HPO = 34;     // 0 or less: an elastic set
inline constexpr int ISCOR = 35;   // correction selector
inline constexpr int EMAX = 38;
inline constexpr int EMIN = 39;
inline constexpr int NB = 41;
inline constexpr int ND = 42;
inline constexpr int ADO = 43;
inline constexpr int NU = 47;
inline constexpr int CDR = 49;
inline constexpr int ZMAX = 54;
inline constexpr int PA_SIGNED = 62;  // the card's atmospheric pressure; its sign picks the 3D or the plane form
}  // namespace sand

}  // namespace solver::props
