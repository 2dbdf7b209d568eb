/* User material plug-in contract of the solvers (material classes 14 to 18).
 *
 * One shared library per model number n = 14 to 18 exports one entry point
 * with C linkage and no result; every argument is passed by address.
 * REAL is float, INTEGER int32_t, arrays are single precision.
 *
 *   library         entry        list   used by
 *   Usrmat1ni.so    USRMAT1nI    3D     64-bit 3D solver (23 arguments)
 *   Usrmat1ni.so    USRMAT1nI    2D     64-bit 2D solver (24 arguments)
 *   Usrmat1n.so     USRMAT1n_96  2D     32-bit 2D solvers (24 arguments)
 *
 * (libUsrmat1ni.so is accepted for Usrmat1ni.so.) A library serves one list:
 * the 64-bit 2D and 3D solvers bind the same entry name with different lists.
 * The 2D list is the 3D list with the 2D analysis-type code ISTYP inserted as
 * the third argument. The sample model 18 exports USRMAT18 (Usrmat18) and
 * USRMAT18I (Usrmat18i), both with the 3D list.
 *
 * A library may also export the INTEGER data symbol USRMAT_NARGS, the number
 * of arguments its entry takes (23 or 24): the 2D solvers refuse a library
 * that states 23, the 3D solver one that states 24; one without the symbol
 * is trusted. The sample states 23.
 *
 * The solver binds a library by absolute path only: $GRUV_ROOT/PLUGINS, then
 * the program's own folders; never the job folder or the system search path.
 *
 * What the solver relies on: SIGIP arrives with the state at the start of the
 * sub-step and leaves with the state at its end (words 1-6 total stresses,
 * word 8 the current bulk modulus, other words the model's own history, kept
 * per point); with IFORM 1 DMATIP holds the N x N material matrix by columns;
 * arguments other than SIGIP, DMATIP and WRKIP are left unchanged.
 */
#ifndef GRUV_PLUGIN_USRMAT_H
#define GRUV_PLUGIN_USRMAT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The 3D list (23 arguments). */
typedef void (*usrmat3d_entry)(
    const int32_t* elrec,  /*  1 element record, word 1 the element number NEL */
    const int32_t* matno,  /*  2 material set number */
    const int32_t* iupd,   /*  3 0: set up the point's initial state; 1: update */
    const int32_t* iform,  /*  4 1: form DMATIP in this call */
    const int32_t* ncl,    /*  5 cycle number */
    const int32_t* iter,   /*  6 iteration within the cycle, from 1 */
    const int32_t* nramp,  /*  7 number of initial ramp cycles */
    const float* told,     /*  8 time at the start of the cycle */
    const float* tnew,     /*  9 time at the end of the cycle */
    const float* wrkel,    /* 10 element point work area, word 1 DTSUB */
    const float* thstr2,   /* 11 mean thermal strain of the previous temperature increments */
    const float* thstr1,   /* 12 mean thermal strain of this cycle's temperature increments */
    const float* rko,      /* 13 K0 coefficient during the ramp cycles, else 0 */
    const float* pcfac,    /* 14 property-curve factor */
    const float* pcrat,    /* 15 property-curve ratio */
    const float* props,    /* 16 PROPS column; UPAR(1..60) are words 41 to 100 */
    const int32_t* nprop,  /* 17 words of the PROPS column (NPROPL) */
    const float* depsip,   /* 18 strain increment, N words (engineering shears) */
    const int32_t* n,      /* 19 number of strain and stress components */
    float* sigip,          /* 20 state vector, NSTRES words, in/out */
    const int32_t* nstres, /* 21 words of SIGIP */
    float* dmatip,         /* 22 N x N material matrix by columns, out */
    float* wrkip);         /* 23 the point's six-word work slice, in/out */

/* The 2D list (24 arguments): ISTYP third, the rest as in the 3D list. */
typedef void (*usrmat2d_entry)(const int32_t* elrec, const int32_t* matno, const int32_t* istyp,
                               const int32_t* iupd, const int32_t* iform, const int32_t* ncl,
                               const int32_t* iter, const int32_t* nramp, const float* told,
                               const float* tnew, const float* wrkel, const float* thstr2,
                               const float* thstr1, const float* rko, const float* pcfac,
                               const float* pcrat, const float* props, const int32_t* nprop,
                               const float* depsip, const int32_t* n, float* sigip,
                               const int32_t* nstres, float* dmatip, float* wrkip);

#ifdef __cplusplus
}
#endif

#endif
