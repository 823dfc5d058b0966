// Points ranged and ray-fired onto sheets, and projections of curves.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "curve_samples/common/optcrv_internal.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sheet.h"
#include "reckon/entity.h"
#include "reckon/projection.h"
#include "toolbox/toolbox.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

constexpr int kFace = 5004, kEdge = 5002, kVertex = 5001;

// A kernel-interface list deleted at scope exit.
struct List {
  // Zero stands for no list, and the destructor then makes no kernel call, so a List can be
  // declared before a call that may fail to fill it.
  int id = 0;
  ~List() {
    if (id) Vorn::Error::KernelCode([&] { return KI_delist(id); });
  }
};

// The failing kernel code is dropped here; the callers replace it with a number of their own for
// the step that stopped.
template <class Call>
bool ok(Call&& call) {
  return Vorn::Error::KernelCode(std::forward<Call>(call)) == 0;
}

// Fills the record from the surface at (u, v) and measures the foot.
bool evaluate(int surf, double u, double v, const double* point, double angle, EVM_surf_eval_data_s* e,
              double* distance, int* along) {
  // The record is cleared after the evaluation has succeeded, so a failure leaves the caller's
  // record as it was.
  VX_VECTOR_s r[6], n{};
  if (!ok([&] { return VX_SURF_eval_with_normal(surf, VX_UV_s{u, v}, 2, 2, true, r, &n); })) return false;
  std::memset(e, 0, sizeof(*e));
  e->u = u;
  e->v = v;
  auto put = [](const VX_VECTOR_s& x, double* o) {
    o[0] = x.x;
    o[1] = x.y;
    o[2] = x.z;
  };
  // The array runs through the u derivatives before it goes on to v: index 1 is du, 2 duu, 3 dv, 4
  // duv and 5 dvv. That is why dv is read from index 3.
  put(r[0], e->point);
  put(r[1], e->du);
  put(r[3], e->dv);
  put(r[2], e->duu);
  put(r[5], e->dvv);
  put(r[4], e->duv);
  put(n, e->normal);
  // A foot that nearly coincides with the point gives no usable direction, so a short D counts as
  // along the normal without the angle test. The distance is the projection of D on the normal: it
  // is signed, and smaller than the gap when D leans away from the normal.
  double D[3];
  difference(e->point, point, D);
  *along = length(D) < 5.08e-5 || VEC3_is_parallel(D, e->normal, sin_deg(angle)) ? 1 : 0;
  *distance = dot(D, e->normal);
  return true;
}

// A class other than kEdge is handled as a vertex, so the caller must have ruled out the rest.
// Zero means a failed query or no adjacent face.
int first_face_of(int topol, int cls) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  const bool got = cls == kEdge ? ok([&] { return VX_EDGE_ask_faces(topol, &n, faces.out()); })
                                : ok([&] { return VX_VERTEX_ask_faces(topol, &n, faces.out()); });
  return got && n > 0 ? faces[0] : 0;
}

int class_of(int tag) {
  int c = 0;
  return tag != 0 && ok([&] { return VX_ENTITY_ask_class(tag, &c); }) ? c : 0;
}

// Ranges the point against the sheet in one call, then finds a face, its surface and the (u, v) to
// evaluate. Returns 0, or a number from 1 to 10 for the step that stopped it. The face and surface
// are written last, so a failure leaves them untouched.
int range_topol(const double* point, int sheet, double angle, EVM_surf_eval_data_s* e, int* face_out, int* surf_out,
                double* distance, int* along) {
  if (sheet == 0) return 1;
  VX_range_o_s options = VX_range_o_m;
  options.o_t_version = 2;
  options.guess_1 = VX_range_guess_none_c;
  options.end = VX_range_end_c;
  const VX_VECTOR_s p{point[0], point[1], point[2]};
  int result = 0;
  VX_range_1_r_s range{};
  if (!ok([&] { return VX_TOPOL_range_vector(sheet, &p, &options, &result, &range); })) return 2;
  if (result != VX_range_result_found_c) return 3;
  const int nearest = range.end.entity, second = range.end.entity_2;
  const int c_nearest = class_of(nearest), c_second = class_of(second);
  int face = 0;
  bool from_report = true;
  // A face in the report is preferred, the second entity before the nearest. If the report holds
  // an edge as nearest and a face as second, that face is used together with the reported
  // parameters.
  if (c_second == kFace) {
    face = second;
  } else if (c_nearest == kFace) {
    face = nearest;
  } else if (second != 0) {
    if (c_second != kEdge && c_second != kVertex) return 6;
    face = first_face_of(second, c_second);
    if (face == 0) return 6;
    from_report = false;
  } else {
    return 4;
  }
  int surf = 0;
  if (!ok([&] { return VX_FACE_ask_surf(face, &surf); })) return from_report ? 5 : 7;
  double uv[2] = {range.end.parameters[0], range.end.parameters[1]};
  // The reported parameters serve as (u, v) when the report named the face. A face reached through
  // an edge or vertex has no such pair, so the point is ranged again, this time on the face's
  // surface.
  if (!from_report) {
    options.guess_1 = VX_range_guess_surf_c;
    VX_range_1_r_s on_surf{};
    if (!ok([&] { return VX_GEOM_range_vector(surf, &p, &options, &result, &on_surf); })) return 8;
    if (result != VX_range_result_found_c) return 9;
    uv[0] = on_surf.end.parameters[0];
    uv[1] = on_surf.end.parameters[1];
  }
  if (!evaluate(surf, uv[0], uv[1], point, angle, e, distance, along)) return 10;
  *face_out = face;
  *surf_out = surf;
  return 0;
}

// The second way to range a point, over a list of the sheet's faces. Its codes run from 1 to 7 and
// mean other steps than those of range_topol.
int range_list(const double* point, int sheet, double angle, EVM_surf_eval_data_s* e, int* face_out, int* surf_out,
               double* distance, int* along, int* second_flag) {
  if (sheet == 0) return 1;
  int found = 0;
  {
    // The four lists are released when the inner block ends, on the early returns as well as on
    // success.
    List faces, result, params, tokens;
    if (!ok([&] { return KI_idcoen(sheet, kFace, &faces.id); }) || faces.id == 0) return 2;
    int n = 0;
    KI_colist(faces.id, &n);
    if (n == 0) return 2;
    double foot[3], d = 0.0;
    if (!ok([&] { return KI_clpten(faces.id, point, 0, nullptr, nullptr, foot, &d, &result.id, &params.id, &tokens.id); }))
      return 3;
    int position = -1;
    if (tokens.id && KI_srchil(tokens.id, KI_CLPTEN_on_boundary_c, &position) == 0 && position > 0) *second_flag = 1;
    if (result.id == 0) return 7;
    int face = 0;
    if (!ok([&] { return KI_gttgli(result.id, 1, 1, &face); })) return 4;
    int surf = 0, sense = 0;
    if (!ok([&] { return KI_idsoff(face, &surf, &sense); })) return 5;
    double uv[2] = {0, 0};
    if (params.id) KI_gtrlli(params.id, 1, 2, uv);
    if (!evaluate(surf, uv[0], uv[1], point, angle, e, distance, along)) return 6;
    *face_out = face;
    *surf_out = surf;
    found = 1;
  }
  return found ? 0 : 7;
}

// Positions and vectors go through different conversions, so the point is handled apart from the
// derivatives and the normal. The parameters u and v stay as they are, and the caller scales the
// distance.
void to_part(EVM_surf_eval_data_s* e) {
  Point3 p{e->point[0], e->point[1], e->point[2]};
  OPTCRV_kv_to_wb_point(0, &p);
  copy(xyz(p), e->point);
  for (double* v : {e->du, e->dv, e->duu, e->dvv, e->duv, e->normal}) {
    Vector3 w{v[0], v[1], v[2]};
    OPTCRV_kv_to_wb_vector(0, &w);
    copy(xyz(w), v);
  }
}

}  // namespace

extern "C" {

int OPTCRV_kv_range_point_sheet(const double point[3], int sheet, double angle, EVM_surf_eval_data_s* e, int* face,
                                int* surface, double* distance, int* along_normal, int* second_flag, int* failure) {
  *face = *surface = 0;
  *distance = 0.0;
  *along_normal = 1;
  *second_flag = 0;
  std::memset(e, 0, sizeof(*e));
  *failure = range_topol(point, sheet, angle, e, face, surface, distance, along_normal);
  // A failure of the first method is not reported: its code is reset and the face list is tried,
  // so the code returned is that of range_list. The second flag stays 0 whenever the first method
  // succeeds.
  if (*failure != 0) {
    *failure = 0;
    *along_normal = 1;
    *failure = range_list(point, sheet, angle, e, face, surface, distance, along_normal, second_flag);
  }
  return *failure;
}

int OPTCRV_wb_range_point_sheet(const Point3* point, int sheet, double angle, EVM_surf_eval_data_s* e, int* face,
                                int* surface, double* distance, bool* along_normal, bool* second_flag, int* failure) {
  // A zero sheet raises here, before an output is written, while the kv function returns code 1
  // for it.
  if (sheet == 0) OPTCRV_RAISE("The input sheet is missing.");
  Point3 p = *point;
  OPTCRV_wb_to_kv_point(0, &p);
  int along = 1, second = 0;
  OPTCRV_kv_range_point_sheet(xyz(p), sheet, angle, e, face, surface, distance, &along, &second, failure);
  *along_normal = along == 1;
  *second_flag = second == 1;
  // After a failure the record and distance are still the zeros set by the kv function, so there
  // is nothing to convert.
  if (*failure != 0) return *failure;
  to_part(e);
  *distance *= pxsfac[1];
  return 0;
}

// Fires a ray at the sheet and evaluates the surface at the first listed hit. Codes 1 to 4 stand
// for no hit, no face, no surface and a failed evaluation; face, surface and distance are filled
// in on success.
int OPTCRV_kv_rayfire_point_sheet(const double point[3], const double direction[3], int sheet, int extend,
                                  EVM_surf_eval_data_s* e, int* face, int* surface, double* distance, int* failure) {
  *face = *surface = 0;
  *distance = 0.0;
  std::memset(e, 0, sizeof(*e));
  double u[3];
  VEC3_unitize(direction, 1e-10, nullptr, u);
  double start[3];
  copy(point, start);
  auto fail = [&](int code) { return *failure = code; };
  // With extend set, the start is moved back along the ray until the enlarged box of the sheet
  // lies ahead of it, so hits behind the point are found too. For a point at the origin, u along x
  // and a box from x = -2 to 3, w becomes -2 minus the margin. A box wholly ahead leaves w at 0.
  if (extend) {
    const double margin = 5.0 * small_distance() * pxsfac[0];
    double box[6];
    if (ok([&] { return KI_enbxen(sheet, box); })) {
      double w = 0.0;
      // The three bits of k choose the low or high side in x, y and z; k = 5 takes high x, low y
      // and high z.
      for (int k = 0; k < 8; ++k) {
        const double c[3] = {box[(k & 1) ? 3 : 0] + ((k & 1) ? margin : -margin),
                             box[(k & 2) ? 4 : 1] + ((k & 2) ? margin : -margin),
                             box[(k & 4) ? 5 : 2] + ((k & 4) ? margin : -margin)};
        double d[3];
        difference(c, point, d);
        w = std::min(w, dot(d, u));
      }
      if (w < 0.0)
        for (int i = 0; i < 3; ++i) start[i] = point[i] + w * u[i];
    }
  }
  List points, faces, topols;
  int hits = 0;
  if (!ok([&] { return KI_rayfir(sheet, 0, 1, start, u, &hits, &points.id, &faces.id, &topols.id); }) || hits < 1)
    return fail(1);
  double hit[3];
  if (!ok([&] { return KI_gtrlli(points.id, 1, 3, hit); })) return fail(1);
  int f = 0;
  if (faces.id == 0 || !ok([&] { return KI_gttgli(faces.id, 1, 1, &f); })) return fail(2);
  int surf = 0;
  if (!ok([&] { return VX_FACE_ask_surf(f, &surf); })) return fail(3);
  double uu = 0, vv = 0;
  int along = 0;
  double ignored = 0;
  const int tolerated[1] = {915};
  KI_error_set_hit_list(1, tolerated);
  // The distance and flag from evaluate are measured against the surface normal, which has no
  // bearing on a ray, so both are discarded.
  if (!ok([&] { return KI_enpaps(surf, hit, &uu, &vv); }) || !evaluate(surf, uu, vv, point, 0.0, e, &ignored, &along))
    return fail(4);
  // The distance runs from the caller's point and not from the shifted start, so a hit behind the
  // point comes out negative.
  double d[3];
  difference(hit, point, d);
  *distance = dot(d, direction);
  *face = f;
  *surface = surf;
  return fail(0);
}

int OPTCRV_wb_rayfire_point_sheet(const double point[3], const double direction[3], int sheet, int extend,
                                  EVM_surf_eval_data_s* e, int* face, int* surface, double* distance, int* failure) {
  Point3 p{point[0], point[1], point[2]};
  Vector3 d{direction[0], direction[1], direction[2]};
  OPTCRV_wb_to_kv_point(0, &p);
  OPTCRV_wb_to_kv_vector(0, &d);
  if (OPTCRV_kv_rayfire_point_sheet(xyz(p), xyz(d), sheet, extend, e, face, surface, distance, failure) != 0)
    return *failure;
  to_part(e);
  *distance *= pxsfac[1];
  return 0;
}

OPTCRV_proj_curve_s* OPTCRV_fillin_proj_curve(int type, int on_curve, int sheet, tag_t curve, const double point[3],
                                              double parameter, const double direction[3], void* field,
                                              const double* tols) {
  // The record is allocated zeroed and handed to the caller. Inputs that do not apply to the type
  // or are null leave their fields at zero; the field pointer is stored as it is, without a copy
  // of what it points to.
  auto* r = static_cast<OPTCRV_proj_curve_s*>(SM_calloc(1, sizeof(OPTCRV_proj_curve_s)));
  r->type = type;
  r->on_curve = on_curve;
  r->sheet = sheet;
  r->curve = curve;
  if (on_curve)
    r->parameter = parameter;
  else if (point)
    copy(point, r->point);
  if ((type == 2 || type == 3) && direction) copy(direction, r->direction);
  if (type == 4) r->field = field;
  if (tols) {
    r->tolerances[0] = tols[0];
    r->tolerances[1] = tols[1];
  }
  return r;
}

void OPTCRV_wb_proj_point_sheet(OPTCRV_proj_curve_s* record, int derivatives, EVM_curv_eval_data_s* ce,
                                EVM_surf_eval_data_s* se, double pd1[3], double pd2[3], int* face, int* surface,
                                double* distance, bool* along_normal, bool* second_flag, int* failure, int* stop) {
  *face = *surface = 0;
  *distance = 0.0;
  *along_normal = true;
  *second_flag = false;
  *failure = 0;
  *stop = 0;
  std::fill_n(pd1, 3, 0.0);
  std::fill_n(pd2, 3, 0.0);
  std::memset(ce, 0, sizeof(*ce));
  std::memset(se, 0, sizeof(*se));
  // A pending abort is consumed here and reported as stop 1 with failure 0, which sets it apart
  // from a failed projection, where both hold the same code.
  if (ABORT_ask_flag_status()) {
    ABORT_clear_abort();
    *stop = 1;
    return;
  }
  if (record->type != 1 && record->type != 2) OPTCRV_RAISE("This projection type is not currently handled.");
  // Normal projection goes to first derivatives at most and ray projection to second: a request
  // for 3 becomes 1 for type 1 and 2 for type 2.
  int h = std::min(derivatives, 2);
  if (record->type == 1) h = std::min(h, 1);
  if (record->on_curve) {
    Curve c(evcrvu(record->curve));
    double e[9];
    if (!c || evcrve(c.get(), std::max(h, 0), record->parameter, e) != 0) OPTCRV_RAISE("The curve evaluation failed.");
    ce->t = record->parameter;
    copy(e, ce->point);
    if (h >= 1) copy(e + 3, ce->d1);
    if (h >= 2) copy(e + 6, ce->d2);
    // The evaluated point is stored back into the record, so the projection below reads
    // record->point whether the input was a curve parameter or a fixed point.
    copy(e, record->point);
  } else {
    copy(record->point, ce->point);
  }
  const Point3 p{record->point[0], record->point[1], record->point[2]};
  int code = 0;
  if (record->type == 1) {
    code = OPTCRV_wb_range_point_sheet(&p, record->sheet, record->tolerances[1], se, face, surface, distance,
                                       along_normal, second_flag, failure);
  } else {
    code = OPTCRV_wb_rayfire_point_sheet(record->point, record->direction, record->sheet, 1, se, face, surface,
                                         distance, failure);
  }
  if (code != 0) {
    *failure = *stop = code;
    return;
  }
  EVM_eval_surf_complementary(1, 1, 1, 12, se);
  if (!record->on_curve || h < 1) return;
  const int rc = record->type == 1 ? EVM_impl_nrml_proj_drvs(h, ce, se, *distance, pd1, pd2)
                                   : EVM_impl_rayfire_drvs(2, h, record->direction, ce, se, *distance, pd1, pd2);
  // A derivative failure sets failure but leaves stop at 0, because the projected point and its
  // surface data are already filled in.
  if (rc != 0) *failure = rc;
}

}  // extern "C"
