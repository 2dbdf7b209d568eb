/*
 * Builds the damping matrices of an element's transmitting sides. The material moduli first give
 * the element's wave speeds; each listed side is then located by its packed nodes, given its
 * matrices by TBMATX in the side's frame, turned to global axes and added into the element
 * matrices. The caller sets nbase beforehand, since sides only add to it, while the five matrices
 * are zeroed here even when no side applies.
 */
#include "solver/plane/continuum/dashpots.h"

#include <cmath>
#include <cstring>

#include "runtime/fio/fio.h"
#include "solver/core/material/props.h"
#include "solver/plane/transforms/boundary.h"

namespace solver::plane::continuum {

using props::word;

namespace {

float wave_speed(float modulus, float rho) { return modulus > 0.0f && rho > 0.0f ? std::sqrt(modulus / rho) : 0.0f; }

}  // namespace

void ELTBS(float* CTB_B, float* CTB_UU, float* CTB_UW, float* CTB_WU, float* CTB_WW, const float* PROPS,
           const float* D, float rho, int& nbase, const PlaneElement& el, const PlaneStep& st) {
  for (float* a : {CTB_B, CTB_UU, CTB_UW, CTB_WU, CTB_WW}) std::memset(a, 0, sizeof(float) * 256);
  if (el.SIDES[0] <= 0 || (el.KS >= 1 && el.KS <= 6) || el.KS == -1) return;

  // Moduli of the element: D(1,1), or with pore fluid D(1,1) + alpha^2 M.
  float modulus = D[0], M = 0.0f, aM = 0.0f;
  if (el.KF == 0) {
    const float n = word(PROPS, props::POROSITY), Kf = word(PROPS, props::KW), Ks = word(PROPS, props::KGRAIN);
    float Kb = 0.0f;
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) Kb += D[4 * j + i];
    // The nine normal terms of an isotropic matrix, three of K + 4G/3 and six of K - 2G/3, sum to
    // 9K, so this division gives the bulk modulus.
    Kb /= 9.0f;
    // 1 / Q0 equals n / Kf + (1 - n) / Ks, the compliances of pore fluid and grains weighted by
    // their volumes.
    const float Q0 = Kf * Ks / (Kf + (Ks - Kf) * n);
    M = 1.0f / (1.0f / Q0 - Kb / (Ks * Ks));
    const float alpha = 1.0f - Kb / Ks;
    aM = alpha * M;
    modulus = D[0] + alpha * alpha * M;
  }
  const float Vs = wave_speed(D[15], rho), Vp = wave_speed(modulus, rho);
  const bool fluid = el.KF == 0 && Vp > 0.0f && std::isfinite(M) && std::isfinite(aM);

  for (const int side : el.SIDES) {
    if (side <= 0) continue;
    int pos[3];
    const int nedge = side_nodes(side, el.MIDF, pos);
    if (nedge == 0) continue;  // a side the shape does not have
    float X[3], Y[3], ysum = 0.0f;
    for (int i = 0; i < nedge; ++i) {
      X[i] = el.XL[pos[i] - 1];
      Y[i] = el.YL[pos[i] - 1];
      ysum += Y[i];
    }
    const bool base = st.TBMODE != 0 && std::fabs(ysum / static_cast<float>(nedge) - st.TBYB) <= 0.0001f;
    if (base) ++nbase;
    float R[5], E[3];
    if (!solver::plane::SCTRANS(X, Y, R, E))
      throw ElementError(el.NEL, fio::iwrite("(' TRANSMITTING SIDE OF ZERO LENGTH IN ELEMENT = ',I5)", el.NEL));
    const float r = base ? st.TBRHO : rho, vs = base ? st.TBVS : Vs, vp = base ? st.TBVP : Vp;
    float CB[36], MN1[36], MN2[36];
    solver::plane::TBMATX(E, X, r, vs, vp, CB, MN1, MN2, nedge, st.ISTYP);
    solver::plane::SDTRANS(CB, R, nedge);
    std::int32_t IX[6];
    for (int i = 0; i < nedge; ++i) {
      // Positions count from 1 and the y freedoms follow all x freedoms: position 3 of a four-node
      // element gives 3 and 7.
      IX[2 * i] = pos[i];
      IX[2 * i + 1] = el.NNODE + pos[i];
    }
    solver::plane::TBSASMBL(CB, IX, CTB_UU, 2 * nedge);
    if (base && std::abs(st.TBMODE) == 2) solver::plane::TBSASMBL(CB, IX, CTB_B, 2 * nedge);
    if (fluid) {
      // The fluid terms are scaled by the element's own moduli and Vp, on a base side too; the
      // fluid flag has already ruled out a zero Vp.
      for (int i = 0; i < 36; ++i) {
        MN1[i] *= aM / Vp;
        MN2[i] *= M / Vp;
      }
      solver::plane::SDTRANS(MN1, R, nedge);
      solver::plane::SDTRANS(MN2, R, nedge);
      solver::plane::TBSASMBL(MN1, IX, CTB_UW, 2 * nedge);
      solver::plane::TBSASMBL(MN1, IX, CTB_WU, 2 * nedge);
      solver::plane::TBSASMBL(MN2, IX, CTB_WW, 2 * nedge);
    }
  }
}

}  // namespace solver::plane::continuum
