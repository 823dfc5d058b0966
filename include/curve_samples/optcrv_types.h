#pragma once
// Records of the discrete curve samples toolkit.
//
// A sample (curvsamp_s) is a curve given as an ordered run of slots from
// `first` to `last`: each slot holds a point, its curve parameter, optional
// curve derivatives, optional data of a surface the curve lies on (its side),
// a break code and optional side vectors. Per-slot arrays hold `capacity`
// entries; an optional array is null rather than empty. A closed sample
// repeats its start point in its last slot. Nearly every producer keeps
// `first` at 0.
//
// Break codes: -3 not set, 0 corner, 1 soft break (a tangent-continuous slot
// where a fit must still break), 2 regular. Queries select them by kind: 0
// corners, 1 soft breaks, 10 every code below 2.

#include "foundry/types.h"
#include "reckon/curve.h"

extern "C" {

enum OPTCRV_break_code_e {
  OPTCRV_BREAK_UNSET = -3,
  OPTCRV_BREAK_CORNER = 0,
  OPTCRV_BREAK_SOFT = 1,
  OPTCRV_BREAK_REGULAR = 2,
};
enum OPTCRV_break_kind_e { OPTCRV_KIND_CORNERS = 0, OPTCRV_KIND_SOFT = 1, OPTCRV_KIND_BREAKS = 10 };

// Named entries of the toolkit's tolerance records. Entry 2 differs from
// record to record; every function names the record it takes.
// The tolerance vector (OPTCRV_ask_tols).
enum OPTCRV_tol_entry_e {
  OPTCRV_TOL_DIST = 0,
  OPTCRV_TOL_ANGLE = 1,
  OPTCRV_TOL_CHORD = 2,
  OPTCRV_TOL_JOIN = 3,
  OPTCRV_TOL_DEVIATION = 4,
};
// Curve criteria of the sided evaluation, span flatness and flat stretches.
enum OPTCRV_crit_entry_e {
  OPTCRV_CRIT_DIST = 0,
  OPTCRV_CRIT_ANGLE = 1,
  OPTCRV_CRIT_CURVATURE = 2,  // below it a curve counts as straight
  OPTCRV_CRIT_STEP = 3,       // 3D step of sided circles and tangents
  OPTCRV_CRIT_SAGITTA = 4,
  OPTCRV_CRIT_CORNER = 5,     // degrees
};
// Corner tests: {distance, angle, turn in degrees beyond which a slot is a
// corner}.
enum OPTCRV_corner_entry_e { OPTCRV_CORNER_DIST = 0, OPTCRV_CORNER_ANGLE = 1, OPTCRV_CORNER_TURN = 2 };
// Data reduction criteria.
enum OPTCRV_reduce_entry_e {
  OPTCRV_REDUCE_DIST = 0,
  OPTCRV_REDUCE_ANGLE = 1,
  OPTCRV_REDUCE_CHORD = 2,
  OPTCRV_REDUCE_RADIUS = 3,
  OPTCRV_REDUCE_DEVIATION = 4,
  OPTCRV_REDUCE_ANGLE_LIMIT = 5,
};
// Fit tolerances of the piecewise fit: {reduction chord, unused, distance}.
enum OPTCRV_fit_entry_e { OPTCRV_FIT_CHORD = 0, OPTCRV_FIT_DIST = 2 };

// The code every failure of the toolkit is raised with.
enum { OPTCRV_ERR = 670156, OPTCRV_ERR_too_many_points = 674028 };

// Companion record of a sample: what it was sampled from. The sample owns
// the flag arrays, never the curve record.
typedef struct curvgeom_t {
  int kind;            // 0 not set; 12, 13, 14 traced trajectories
  tag_t curve_tag;     // sampled curve entity, 0 none
  OZ_CURVE_struct_s* curve;
  int aux_1;           // carried by copies, read by nobody here
  int aux_2;
  int* flags_1;        // side levels above 10
  int* flags_2;        // side level 12
} curvgeom_t;

typedef struct curvsamp_s {
  int capacity;
  int first;
  int last;
  curvgeom_t* geom;
  int side_level;      // 0 none; > 0 side arrays; > 10 flags_1; 12 also flags_2
  int deriv_order;     // number of curve derivative arrays, 0 to 3
  Vorn::Math::Point3* points;
  double* parms;
  Vorn::Math::Vector3* d1;
  Vorn::Math::Vector3* d2;
  Vorn::Math::Vector3* d3;
  double (*uv)[2];     // side surface parameters
  Vorn::Math::Vector3* su;
  Vorn::Math::Vector3* sv;
  Vorn::Math::Vector3* suu;
  Vorn::Math::Vector3* suv;
  Vorn::Math::Vector3* svv;
  int* side_status;    // -2 not set
  int* breaks;
  int sampling_status;
  Vorn::Math::Vector3* side_info_1;
  Vorn::Math::Vector3* side_info_2;
} curvsamp_s;

// One curve point: parameter, point, three derivatives; 13 reserved doubles.
typedef struct evalcurv_s {
  double t;
  double point[3];
  double d1[3];
  double d2[3];
  double d3[3];
  double reserved[13];
} evalcurv_s;

// One surface point, laid out as the evaluator's EVM_surf_eval_data_s: u, v,
// point, first derivatives, second derivatives (uu, vv, uv), then the
// evaluator's local analysis.
typedef struct evalsurf_s {
  double u, v;
  double point[3];
  double su[3];
  double sv[3];
  double suu[3];
  double svv[3];
  double suv[3];
  double rest[30];  // the unit normal first
} evalsurf_s;

// The bare form of a sample exchanged with outside callers.
typedef struct OPTCRV_simple_curvsamp_s {
  int capacity;
  int first;
  int last;
  Vorn::Math::Point3* points;
  double* parms;
  int* breaks;
} OPTCRV_simple_curvsamp_s;

// Corner evaluation record handed to outside callers: 49 eight-byte words.
typedef struct OPTCRV_corner_eval_s {
  union {
    double d;
    int i[2];
  } words[49];
} OPTCRV_corner_eval_s;

// Sampling limits: degrees, part units, part units.
typedef struct samplmts_s {
  double angle_limit;
  double deviation_limit;
  double chord_limit;
} samplmts_s;

}  // extern "C"
