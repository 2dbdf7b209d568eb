// Material entry of the 3D solver: SKMODL, the table of model drivers by
// material class, and the step and element context every driver reads.
//
// Namespace solver::material. Arrays follow the solver's layout: SIGIP,
// DEPSIP, PROPS, WRKIP are plain REAL vectors (word n of the descriptions is
// index n-1; the PROPS words are read by name, props.h), DMATIP is N x N
// stored by columns.
//
// Every model driver takes the arguments of its own description followed by
// `const MaterialStep&`, the read-only context of the call. A driver that
// meets a condition that must end the run throws MaterialFailure; SKMODL
// catches it and ends the run through the solver's fatal path.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace solver::material {

// ----------------------------------------------------------------- context
// PLOAD of the general history set (the concentrated-force block): the factor
// of load history `lh` at time t. `data` is the caller's own pointer.
using HistoryFn = float (*)(const void* data, std::int32_t lh, float t);
// ELVOL of the current element (SIGIP, PROPS, IUPD, VOL, VF): the current
// element volume; with IUPD 0 it may initialise SIGIP words 11 to 14.
using VolumeFn = void (*)(const void* data, float* SIGIP, const float* PROPS, std::int32_t IUPD, float& VOL,
                          float& VF);

struct UserModelTable;
// The program's user model entries, filled by bind_user_model (user_models.h).
const UserModelTable& bound_user_models();

// What a material call reads of the solver's state besides its arguments.
// The analysis procedure fills one instance per element (step words once per
// iteration, element words per element); the material routines only read it.
struct MaterialStep {
  // Solver step state (STEPST).
  float RKO = 0.0f;          // K0 coefficient of the current element, 0 outside the ramp cycles
  std::int32_t IPCRV = 0;    // property-curve number of the element's material set, 0 none
  float TOLD = 0.0f;         // time at the start of the cycle
  float TNEW = 0.0f;         // time at the end of the cycle
  std::int32_t ITER = 1;     // iteration within the cycle, from 1
  std::int32_t IKOFLG = 0;   // 1: K0 value overrides the Poisson ratio of classes 1, 2, 3, 12
  // Gravity and ramp block.
  std::int32_t NCL = 0;      // cycle number
  std::int32_t NRAMP = 0;    // number of initial ramp cycles
  // Step control and run words.
  float TIME = 0.0f;         // running time
  float PATM = 6894.8f;      // pascals per solver pressure unit of the run
  std::int32_t IPSDIR = 0;   // principal-direction option of the tension cut-off (0 to 3)
  std::int32_t NPROPL = 133; // words of a PROPS column
  std::int32_t NLNR = 1;     // non-linearity switch of the control records (0: sand points stay elastic)
  float CAL_CD = 0.2f;       // Calibration.dat: sand contraction dilatancy constant
  std::int32_t CAL_NITER = 25;  // Calibration.dat: iteration limit of the sand stress corrections
  // Current element (element data reader).
  const std::int32_t* ELREC = nullptr;  // the element's record; word 1 is NEL (NEL below when null)
  std::int32_t NEL = 0;      // element number, for messages
  std::int32_t MATNO = 0;    // material set number of the element
  std::int32_t KIND = 0;     // group kind code (below 0: JWL-type continuum with volume and mass words)
  std::int32_t KF = 0;       // element formulation word; 1 drops the pore pressure from the grain pressure
  float TBJWL = 0.0f;        // burn time of the element
  float BURNL = 1.0f;        // burn length of the element
  float THSTR1 = 0.0f;       // mean thermal strain of this cycle's temperature increments
  float THSTR2 = 0.0f;       // mean thermal strain of the previous temperature increments
  const float* WRKEL = nullptr;  // element point work area; word 1 is DTSUB
  // Services of other subsystems.
  HistoryFn history = nullptr;        // PLOAD on the general history set (property curves, JWL history form)
  const void* history_data = nullptr;
  VolumeFn element_volume = nullptr;  // ELVOL of the current element (JWL)
  const void* volume_data = nullptr;
  const UserModelTable* user_models = &bound_user_models();

  std::int32_t element_number() const { return ELREC != nullptr ? ELREC[0] : NEL; }
  float load_factor(std::int32_t lh, float t) const;  // history(lh, t); throws when no history service is set
};

// A condition that ends the run; what() holds the message records, separated
// by '\n', as they go to the console and ERROR.TMP.
class MaterialFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// Write the message of f and end the run (MESSAGE.INP, GRUVMS.DAT 1, stop).
[[noreturn]] void end_run(const MaterialFailure& f);

// ----------------------------------------------------------------- entry
// The arguments of one material call as the table's drivers receive them.
struct PointCall {
  float* SIGIP;
  const float* DEPSIP;
  float* DMATIP;
  std::int32_t IUPD;
  std::int32_t IFORM;
  const float* PROPS;
  std::int32_t N;
  float* WRKIP;
  std::int32_t NSTRES;
  float PCFAC;
  float PCRAT;
};
// One entry of the class table: adapts a PointCall to the driver's own list.
using ModelDriver = void (*)(const PointCall& c, const MaterialStep& st);

// Highest material class the table holds.
inline constexpr int MAX_MODEL_CLASS = 21;
// The driver of a class, or nullptr when the class has no routine (yet).
ModelDriver model_driver(int cls);
// True when SKMODL has a routine for the class. The material reader refuses
// a set whose class is not built; classes 14 to 18 are built (their library
// is bound when a set of that class is read, see user_models.h).
bool material_class_built(int cls);
// MODEL_CLASS of a PROPS column: PROPS(2) truncated toward zero.
int material_class(const float* PROPS);
// Whether the model of a set writes words of the set's column when it
// initialises a point, words the points after it read (modified Cam-clay,
// class 4; the sand model, class 21): a pass that initialises points of
// such a set keeps element order.
bool writes_set_at_setup(const float* PROPS);
// Class 1 needs positive K and G (PROPS 32, 33): zero moduli give 0/0 in the
// Poisson ratio. The reader refuses a set for which this is false.
bool elastic_moduli_valid(const float* PROPS);

// Property-curve factor and ratio of one call (PCFAC, PCRAT).
struct CurveFactors {
  float PCFAC = 1.0f;
  float PCRAT = 1.0f;
};
CurveFactors curve_factors(int cls, const float* PROPS, const MaterialStep& st);

// The material entry: one integration point and sub-step. Updates SIGIP,
// forms DMATIP when the model is asked to, applies the K0 rule. A class
// without a routine (" Element number " / " Material model ... is not
// available") and a model's own failures throw MaterialFailure: SKMODL never
// stops the run itself, so it is safe on any thread; the caller ends the run
// with end_run (or the element passes' fatal stop) and the same lines.
void SKMODL(float* SIGIP, const float* DEPSIP, float* DMATIP, std::int32_t IUPD, std::int32_t IFORM,
            const float* PROPS, std::int32_t N, float* WRKIP, std::int32_t NSTRES, const MaterialStep& st);

// The two message records of a class without a routine.
std::string not_available_message(std::int32_t nel, int cls);

}  // namespace solver::material
