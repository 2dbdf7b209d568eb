// Material entry of the 2D solver: SKMODL with the 2D analysis-type code,
// its class table, the step context of a call and the checks the material
// reader applies to a set.
//
// Namespace solver::plane::material. The 2D layout: SIGIP words 1 to 4 are
// sigma_xx, sigma_yy, sigma_zz (out of plane), tau_xy, words 5 and 6 the two
// out-of-plane shears (ISTYP 5), word 8 the current bulk modulus; DEPSIP has
// the strains in the same order with engineering shears; DMATIP is N x N by
// columns (every 2D element pass passes N = 4). Word n of the descriptions
// is index n - 1.
//
// Classes 1, 3, 7, 14 to 18 and 21 have drivers of their own here; 2, 4, 5,
// 6 and 12 are the 3D solver's drivers, called at N = 4; 11 is the joint law
// of the joint elements, reached through the step context (the joint and
// thin-layer routines set it; any other call of the class fails). A driver that
// meets a condition that must end the run throws MaterialFailure; SKMODL
// passes it on, and the element pass's caller ends the run with its lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "solver/core/material/hoek_brown.h"
#include "solver/core/material/material.h"

namespace solver::plane::material {

using solver::material::MaterialFailure;
using solver::material::MaterialStep;
using solver::material::PointCall;

struct PlaneMaterialStep;
struct PlaneUserModelTable;
// The program's 2D user model entries, filled by bind_plane_user_model
// (plane_user_models.h).
const PlaneUserModelTable& bound_plane_user_models();

// MTPK11 of the joint elements, with the 11 arguments of the class table and
// the step context (whose JNTBLK it reads).
using JointLawFn = void (*)(float* SIGIP, const float* DEPSIP, float* DMATIP, std::int32_t IUPD,
                            std::int32_t IFORM, std::int32_t ISTYP, const float* PROPS, std::int32_t N, float PCFAC,
                            float PCRAT, std::int32_t NSTRES, const PlaneMaterialStep& st);
// A record for the solver's debug listing; `data` is the caller's own pointer.
using TraceSink = void (*)(const void* data, std::string_view record);

// What a 2D material call reads besides its arguments: the 3D solver's step,
// element and service words (of which the 2D drivers read TNEW, not TIME,
// and the 2D step's IPSDIR is 3 whatever PStressDirection.dat says: the
// engineering model's cut-off takes its directions from the cofactor rows),
// the joint pass's work block, and the detail trace of the tension cut-off.
struct PlaneMaterialStep : MaterialStep {
  PlaneMaterialStep() { IPSDIR = 3; }
  void* JNTBLK = nullptr;           // joint work block of the current joint element (class 11)
  JointLawFn joint_law = nullptr;   // the joint law; set by the joint and thin-layer routines
  TraceSink detail_trace = nullptr; // the trace is on with its detail flag: cut-off lines go here
  const void* trace_data = nullptr;
  const PlaneUserModelTable* plane_user_models = &bound_plane_user_models();
};

// A sink for the debug listing: the record goes to unit 878 when it is open.
void trace_to_listing(const void* data, std::string_view record);

// ----------------------------------------------------------------- entry
// The material entry: one integration point and sub-step. Takes the class
// from PROPS(2), the property-curve factors of the 3D rule, calls the
// class's driver and applies the K0 rule of the ramp cycles (RKO > 0 with
// IKOFLG 0: sigma_xx = sigma_zz = RKO sigma_yy, tau_xy = 0; words 5 and 6 as
// the driver left them). A class without a driver throws MaterialFailure
// (" Element number " / " Material model ... is not available").
void SKMODL(float* SIGIP, const float* DEPSIP, float* DMATIP, std::int32_t IUPD, std::int32_t IFORM,
            std::int32_t ISTYP, const float* PROPS, std::int32_t N, float* WRKIP, std::int32_t NSTRES,
            const PlaneMaterialStep& st);

// One entry of the 2D class table.
using PlaneDriver = void (*)(const PointCall& c, std::int32_t ISTYP, const PlaneMaterialStep& st);
// The driver of a class, or nullptr when the 2D solver has none.
PlaneDriver plane_model_driver(int cls);
// True when the 2D material entry has a routine for the class (the reader's
// "is this class built"). Classes 14 to 18 are built (their library is
// bound when the reader meets a set of the class).
bool plane_class_built(int cls);

// The reader's "refuse this set": the lines that say why the words of a
// set cannot be used, or an empty string when the set is usable. The reader
// puts the file and the set before them and a blank before the first line
// (the others start with one). Class 21 is checked on the record
// SAND_SAVEMATERIAL made. NSTRES is the state length of a point.
std::string plane_set_refusal(const float* PROPS, std::int32_t MATNO, std::int32_t NSTRES);

// ----------------------------------------------------------------- models
// Elastic model, class 1: K = PROPS(32), G = PROPS(33); with ISTYP 1
// sigma_zz stays 0; with ISTYP 5 and N >= 6 the out-of-plane shears follow
// G'. DMATIP at every call; the tension cut-off (PROPS(34) on) at every call.
void MTPK1(float* SIGIP, const float* DEPSIP, float* DMATIP, std::int32_t IUPD, std::int32_t IFORM,
           std::int32_t ISTYP, const float* PROPS, std::int32_t N, float PCFAC, float PCRAT, std::int32_t NSTRES,
           const PlaneMaterialStep& st);

// Tension cut-off of the elastic and Hoek-Brown models on the in-plane
// principal stresses and sigma_zz, tension positive; DMATIP is 4 x 4 in the
// order xx, yy, zz, xy. Sets FLAG to 1 when it acts.
void CUTEN(float* DMATIP, float* SIGIP, std::int32_t ISTYP, float STIFAC, float SHEFAC, float PMN, float& FLAG,
           const PlaneMaterialStep& st);

// Plane generalised Hoek-Brown, class 3: the 3D model's stress update on
// (sigma_x, sigma_y, sigma_z, tau_xy, 0, 0), DMATIP 4 x 4 at every call.
// Throws MaterialFailure (" K IS GREATER THAN NBP IN BMDLUS ") for a table
// key above the table's last pressure.
void MTPK3(float* SIGIP, const float* DEPSIP, float* DMATIP, std::int32_t IUPD, std::int32_t IFORM,
           std::int32_t ISTYP, const float* PROPS, float PCFAC, float PCRAT, std::int32_t NSTRES,
           const PlaneMaterialStep& st);

// The stress update of the plane Hoek-Brown model on four components
// (sigma_xx, sigma_yy, sigma_zz, tau_xy; tension positive, engineering shear
// strain): IYIELD 1 elastic, 2 plastic; D the 4 x 4 matrix in that order.
// Sets D11, D12 and G of hb.
void GHB2D(std::int32_t& IYIELD, const float* DEPS, float* SIG, float* D, solver::material::HBPAR& hb);

// JWL explosive, class 7, on the element's volume (ELVOL service of the
// step): the stiff-fluid law before the burn time, the JWL equation of state
// from it on, or the pressure history of PROPS(49) at TNEW when PROPS(47) and
// (48) are 0. Throws MaterialFailure naming the element when the volume words
// 12 to 14 are unset or the burn length is 0.
void MTPK7(float* SIGIP, const float* DEPSIP, float* DMATIP, std::int32_t IUPD, std::int32_t IFORM,
           std::int32_t ISTYP, const float* PROPS, std::int32_t N, float PCFAC, float PCRAT, std::int32_t NSTRES,
           const PlaneMaterialStep& st);

// Plane sand model, class 21, through the sand library's plane-strain
// routines (state in SIGIP words 1 to 107). DMATIP is PCFAC times the
// model's tangent in the 4 x 4 pattern; a stress, state word or matrix entry
// that is not finite throws MaterialFailure naming the element.
void MTPK21_2D(float* SIGIP, const float* DEPSIP, float* DMATIP, std::int32_t IUPD, std::int32_t IFORM,
               float* PROPS, std::int32_t N, float PCFAC, float PCRAT, std::int32_t NSTRES,
               const PlaneMaterialStep& st);

// The state words of a class-21 point in the 2D solver.
inline constexpr std::int32_t PLANE_SAND_NSTRES = 107;

}  // namespace solver::plane::material
