// Curves projected onto bodies, faces and planes: the dispatch by target and
// projection type, and the kernel imprints along the face normals and along
// a vector. Every projected edge is refitted into a new curve; the kernel
// work on a face runs on a sheet of it that is deleted (or rolled back)
// before the curves are made.

#include "curves/projected/cproj_imprint.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "curves/fit/curve_fitter_factories.h"
#include "curves/derived/on_surface/dcurve_tools.h"
#include "curves/derived/intersection/icurves_internal.h"
#include "curves/projected/cproj_project.h"
#include "curves/fit/vx_curve_fitter.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "docutil/curve_entity.h"
#include "featureapp/optimize_curve_data.h"
#include "featurebase/ref_queries.h"
#include "curves/projected/cproj_internal.h"
#include "featurebase/references.h"
#include "foundry/referenced.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/dplane.h"
#include "vxengine/vx.h"
#include "vxengine/vx_imprint_curves.h"
#include "vxengine/vx_owners.h"
#include "vxplus/algorithm_version.h"

namespace cproj_imprint {

constexpr int kKernelBase = 820000;
constexpr int kSortVersion = 8000;       // from this update version outputs follow the face label
constexpr int kVectorFaceVersion = 2;    // below: the oldest along-vector path
constexpr int kVectorFaceNewVersion = 75;

using Fitter = std::unique_ptr<Vorn::ModlCurve::VxCurveFitter>;
using FitterFactory = Vorn::ModlCurve::ProjectCurveFitterFactory;

// Raises a kernel failure as the host's handler does.
[[noreturn]] void RaiseKernel(int code, const char* where) {
  ERROR_raise(__FILE__, __LINE__, kKernelBase + code, "%s: kernel error %d", where, code);
}

template <class Call>
void Kernel(const char* where, Call&& call) {
  const int code = Vorn::Error::KernelCode(std::forward<Call>(call));
  if (code != 0) RaiseKernel(code, where);
}

// A kernel entity that a service answered none for: the kernel's failure
// behind it is raised, so the first code surfaces.
template <class Make>
auto Made(const char* where, Make&& make) {
  VX_ERROR_clear_last();
  const auto made = make();
  VX_ERROR_s last{};
  if (!made && VX_ERROR_ask_last(&last) == 0 && last.code != 0) RaiseKernel(last.code, where);
  return made;
}

// The curve's length is not above the modelling distance tolerance.
bool IsDegenerate(tag_t curve) {
  const Vorn::CurveRecord record(evcrvu(curve));
  double limits[2] = {0, 0}, length = 0.0;
  if (!record || evcrvp(record.get(), limits) != 0) return true;
  if (ev_crv_length(record.get(), limits, &length) != 0) return false;
  return !(length > srfc1[0]);
}

// A kernel imprint's failure: curves the kernel cannot imprint on this body
// give nothing (reported); a degenerate curve raises 1800001; the rest
// passes on.
void OnImprintFailure(int code, tag_t curve, const char* where) {
  if (code == VX_ERROR_general_failure && IsDegenerate(curve))
    ERROR_raise(__FILE__, __LINE__, CPROJ_ERR_degenerate_curve, "Curve is degenerate.");
  if (code == VX_ERROR_general_failure || code == 1018 || code == VX_ERROR_length_failed) {
    Vorn::Error::report_code(kKernelBase + code, __FILE__, __LINE__, 0);
    return;
  }
  RaiseKernel(code, where);
}

// A kernel curve (kernel units) of the curve; 0 when it has no curve.
int KernelCurveOf(tag_t curve) {
  const Vorn::BCurveData data(bc_jnt_1(curve));
  if (!data) return 0;
  return Made("CPROJ_kernel_curve", [&] { return static_cast<int>(BC_generate_eid(nullptr, data.get(), 0)); });
}

void Publish(std::vector<int>& edges, int** out, int* count) {
  *count = static_cast<int>(edges.size());
  *out = nullptr;
  if (edges.empty()) return;
  *out = static_cast<int*>(SM_alloc(edges.size() * sizeof(int)));
  for (size_t i = 0; i < edges.size(); ++i) (*out)[i] = edges[i];
}

// The edges of one imprint call on one curve, through the failure rule.
// The call answers a kernel code and fills the edges.
template <class Call>
void ImprintOne(tag_t curve, const char* where, int** edges, int* count, Call&& call) {
  *edges = nullptr;
  *count = 0;
  const Vorn::ScratchEntity kv(KernelCurveOf(curve));
  if (!kv) {
    // A curve of no length has no kernel curve to imprint.
    if (IsDegenerate(curve)) ERROR_raise(__FILE__, __LINE__, CPROJ_ERR_degenerate_curve, "Curve is degenerate.");
    return;
  }
  std::vector<int> list;
  const int code = Vorn::Error::KernelCode([&] { return call(kv.get(), list); });
  if (code != 0) return OnImprintFailure(code, curve, where);
  Publish(list, edges, count);
}

// The kernel's edge array as a list, freed.
int TakeEdges(int code, int n, int* made, std::vector<int>& list) {
  const Vorn::KernelArray<int> held(made);
  if (code == 0) list.assign(made, made + (n > 0 ? n : 0));
  return code;
}

bool IsLineAlong(tag_t curve, const double direction[3]) {
  if (ES_ask_entity_type(curve) != RM_type_line) return false;
  const Vorn::CurveRecord record(evcrvu(curve));
  double a[3], b[3], d[3], c[3];
  if (!record || EVC_ask_line_data(record.get(), a, b, d) != 0) return false;
  double u[3], v[3];
  if (!Vorn::Math::unit(d, 1e-10, u) || !Vorn::Math::unit(direction, 1e-10, v)) return false;
  Vorn::Math::cross(u, v, c);
  return Vorn::Math::length(c) <= 1e-10;
}

// Fitted curves of a face projection, held as data while the kernel work
// is undone, then made curve entities in the set.
struct Fitted {
  std::vector<Vorn::BCurveData> data;
  std::vector<int> statuses;
};

// Ends of a curve record at its limits.
bool EndsOf(const OZ_CURVE_struct_s* c, double a[3], double b[3]) {
  double lim[2];
  return c && evcrvp(c, lim) == 0 && evcrve(c, 0, lim[0], a) == 0 && evcrve(c, 0, lim[1], b) == 0;
}

// 1 when the record runs the way of the source curve (its ends nearer the
// source's start and end in that order), -1 when it runs against it.
int WayOf(const OZ_CURVE_struct_s* fitted, tag_t source) {
  const Vorn::CurveRecord s(evcrvu(source));
  double a[3], b[3], p[3], q[3];
  if (!s || !EndsOf(fitted, a, b) || !EndsOf(s.get(), p, q)) return 1;
  const double with = Vorn::Math::distance(a, p) + Vorn::Math::distance(b, q);
  const double against = Vorn::Math::distance(a, q) + Vorn::Math::distance(b, p);
  return against < with - 1e-9 ? -1 : 1;
}

// The edges fitted into curve data running the way of the source curve.
Fitted FitEdges(std::vector<int>& edges, int face, double tolerance, tag_t source) {
  Fitted out;
  if (edges.size() >= 2 && AlgorithmVersionGet() >= kSortVersion) {
    if (Vorn::FACE_REFERENCE* fref = FREF_find_fref_of_face(face)) {
      FREF_face_label_s_t label{};
      FREF_ask_face_label_of_fref(fref, &label);
      ASSO_sort_ref_tags(static_cast<int>(edges.size()), edges.data(), &label);
    }
  }
  const Fitter fitter(FitterFactory::GetFactory()->BuildCurveFitter());
  for (int edge : edges) {
    int status = 0;
    tag_t curve =
        Made("CPROJ_fit_edge", [&] { return static_cast<tag_t>(fitter->ApproximateEdge(edge, tolerance, status)); });
    if (!curve) continue;
    Vorn::BCurveData data;
    {
      const Vorn::CurveRecord record(evcrvu(curve));
      int error = 0;
      if (record) data.reset(em0960(record.get(), WayOf(record.get(), source), &error));
    }
    EVM_free_wb_curve(&curve);
    if (!data) continue;
    out.data.push_back(std::move(data));
    out.statuses.push_back(status);
  }
  return out;
}

// Spline entities made for a set, logged for deletion at scope exit unless
// kept (as when an error is raised before they are handed over).
struct MadeEntities {
  std::vector<tag_t> tags;
  bool kept = false;
  ~MadeEntities() {
    if (!kept)
      for (tag_t t : tags) UPDATE_log_entity_to_delete(t);
  }
};

// The fitted curves as spline entities of the work part in the set (each
// owning its kernel curve, so an update can hand the geometry to a filed
// output and the feature's outputs are saved); handed to the curve optimiser
// when one runs.
void Materialise(Fitted& fitted, Vorn::OM::Set* set, int* count) {
  MadeEntities made;
  for (const Vorn::BCurveData& d : fitted.data) {
    const tag_t c = Made("CPROJ_curve_of_fit", [&] { return k0990c(d.get()); });
    if (!c) ERROR_raise(__FILE__, __LINE__, CPROJ_ERR_bad_entity, "projected curve refused");
    made.tags.push_back(c);
  }
  if (made.tags.empty()) return;
  if (OptimizeCurveDataHolder* holder = OptimizeCurveDataHolder::GetInstance()) {
    holder->GetOptimizeCurveData()->InsertCurvesAndGenerateTopologicalConnectionInfo(
        static_cast<int>(made.tags.size()), made.tags.data(), nullptr, fitted.statuses.data());
  }
  for (tag_t c : made.tags) OM_insert_into_tag_set(set, c);
  made.kept = true;
  *count += static_cast<int>(made.tags.size());
}

// One imprint on a sheet of the face, its edges fitted.
template <class Imprint>
Fitted OnSheetOf(tag_t curve, int face, double tolerance, Imprint&& imprint) {
  Vorn::ScratchEntity sheet;
  Kernel("CPROJ_sheet_of_face", [&] { return KI_crshfa(face, sheet.out()); });
  if (!sheet) return {};
  int n = 0;
  Vorn::PoolArray<int> edges;
  imprint(sheet.get(), edges.out(), &n);
  std::vector<int> list(edges.get(), edges.get() + (n > 0 ? n : 0));
  return list.empty() ? Fitted{} : FitEdges(list, face, tolerance, curve);
}

// Kernel tag of a face or body entity (or a kernel tag as it is).
int KernelTagOf(tag_t entity) {
  const tag_t kv = ES_solid_ask_kernvex_tag(entity);
  return kv ? static_cast<int>(kv) : static_cast<int>(entity);
}

// Faces of a kernel body.
std::vector<int> FacesOf(int body) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  Kernel("CPROJ_faces_of_body", [&] { return VX_BODY_ask_faces(body, &n, faces.out()); });
  return std::vector<int>(faces.get(), faces.get() + (n > 0 ? n : 0));
}

// Projection of one curve onto one kernel face by the record's type.
int CurvesOntoFace(tag_t curve, int face, const double* tolerance, CPROJ_data_s* data, Vorn::OM::Set* set,
                   int* count) {
  const double tol = tolerance ? *tolerance : data->distance_tolerance;
  const double kv_tol = tol * pxsfac[0];
  FitterFactory::GetFactory()->SetCPROJDataParms(data, curve);
  struct Forget {
    ~Forget() { FitterFactory::GetFactory()->SetCPROJDataParms(nullptr, 0); }
  } forget;
  int result = 0;
  switch (data->projection_type) {
    case CPROJ_toward_point:
      CPROJ_to_point_face(curve, face, data->proj_entity, tol, set, count);
      break;
    case CPROJ_along_vector: {
      if (data->algorithm_version < kVectorFaceVersion) {
        const double pair[2] = {tol, data->angular_tolerance};
        CPROJ_vector_face_old(&curve, &face, data->proj_vec, pair, set, count);
        if (*count == 0) {
          data->angle = 0.0;
          CPROJ_angle_face(curve, face, data->proj_vec, &data->angle, data->ref_point, tol, set, count);
        }
      } else if (data->algorithm_version < kVectorFaceNewVersion) {
        CPROJ_vector_face(curve, face, data->proj_vec, kv_tol, set, count);
        if (data->multiplicity == 2) {
          double reverse[3];
          Vorn::Math::scale(data->proj_vec, -1.0, reverse);
          int more = 0;
          CPROJ_vector_face(curve, face, reverse, kv_tol, set, &more);
          *count += more;
        }
      } else {
        CPROJ_vector_face_new(curve, face, data->proj_vec, kv_tol, set, count, data->multiplicity == 2);
      }
      break;
    }
    case CPROJ_angle_to_vector:
      CPROJ_angle_face(curve, face, data->proj_vec, &data->angle, data->ref_point, tol, set, count);
      break;
    case CPROJ_toward_line:
      CPROJ_to_line_face(curve, face, data->proj_entity, tol, set, count);
      break;
    case CPROJ_equal_arc_length:
      result = CPROJ_arclength(curve, static_cast<tag_t>(face), data, tolerance, set, count);
      break;
    default:
      CPROJ_normal_face(curve, face, kv_tol, set, count);
      break;
  }
  return result;
}

bool IsCurveType(int type) {
  return type == RM_type_line || type == RM_type_arc || type == RM_type_conic || type == RM_type_spline;
}

// Entity type of an input; a free curve (no entity) counts as a spline.
int InputType(tag_t tag) {
  const int type = RM_ask_entity_type(tag);
  if (type >= 0) return type;
  const Vorn::CurveRecord record(evcrvu(tag));
  return record ? RM_type_spline : -1;
}

}  // namespace cproj_imprint

extern "C" {

void CPROJ_get_frefs_of_bref(OM_object_t* bref, int* count, tag_t** frefs) {
  using namespace cproj_imprint;
  *count = 0;
  *frefs = nullptr;
  const int body = BREF_ask_kvtag_of_bref(bref);
  if (!body) return;
  std::vector<tag_t> found;
  for (int face : FacesOf(body)) {
    if (Vorn::FACE_REFERENCE* fref = FREF_find_fref_of_face(face)) found.push_back(OM_ask_object_tag(fref));
  }
  if (found.empty()) return;
  *frefs = static_cast<tag_t*>(SM_alloc(found.size() * sizeof(tag_t)));
  for (size_t i = 0; i < found.size(); ++i) (*frefs)[i] = found[i];
  *count = static_cast<int>(found.size());
}

void CPROJ_expand_all_curves(const tag_t* inputs, int n_inputs, int* count, tag_t** curves) {
  using namespace cproj_imprint;
  *count = 0;
  *curves = nullptr;
  auto wanted = [](tag_t t) {
    const int type = InputType(t);
    return type == RM_type_point || IsCurveType(type) || type == RM_type_sketch;
  };
  std::vector<tag_t> out;
  for (int i = 0; i < n_inputs; ++i) {
    if (!inputs[i] || !wanted(inputs[i])) continue;
    int n = 0;
    Vorn::PoolArray<tag_t> expanded;
    if (DCRV_expand_curve_ref(inputs[i], true, &n, expanded.out()) != 0) continue;
    for (int k = 0; k < n; ++k) out.push_back(expanded.get()[k]);
  }
  if (out.empty()) return;
  *curves = static_cast<tag_t*>(SM_alloc(out.size() * sizeof(tag_t)));
  for (size_t i = 0; i < out.size(); ++i) (*curves)[i] = out[i];
  *count = static_cast<int>(out.size());
}

void CPROJ_normal_body(tag_t curve, int body, double tolerance, int** edges, int* count) {
  using namespace cproj_imprint;
  Vorn::Error::with_site(__FILE__, __LINE__, [&] {
    ImprintOne(curve, "CPROJ_normal_body", edges, count, [&](int kv, std::vector<int>& list) {
      int n = 0;
      int* made = nullptr;
      const int code = VX_BODY_imprint_curves_normal(body, 1, &kv, tolerance, &n, &made);
      return TakeEdges(code, n, made, list);
    });
  });
}

void CPROJ_vector_body(tag_t curve, int body, const double direction[3], int** edges, int* count) {
  using namespace cproj_imprint;
  Vorn::Error::with_site(__FILE__, __LINE__, [&] {
    const VX_VECTOR_s d{direction[0], direction[1], direction[2]};
    ImprintOne(curve, "CPROJ_vector_body", edges, count, [&](int kv, std::vector<int>& list) {
      int n = 0;
      int* made = nullptr;
      const int code = VX_BODY_imprint_curves_vector(body, 1, &kv, 0.0, &d, &n, &made);
      return TakeEdges(code, n, made, list);
    });
  });
}

void CPROJ_vector_body_new(tag_t curve, int body, double tolerance, const double direction[3], int** edges,
                           int* count, bool both_ways) {
  using namespace cproj_imprint;
  Vorn::Error::with_site(__FILE__, __LINE__, [&] {
    const std::vector<int> faces = FacesOf(body);
    const VX_VECTOR_s d{direction[0], direction[1], direction[2]};
    ImprintOne(curve, "CPROJ_vector_body_new", edges, count, [&](int kv, std::vector<int>& products) -> int {
      if (faces.empty()) return 0;
      VX_INTERVAL_s interval{};
      int basis = kv, cls = 0;
      if (const int c = VX_ENTITY_ask_class(kv, &cls)) return c;
      const int asked = cls == VX_CLASS_trcurve ? VX_TRCURVE_ask(kv, &basis, &interval)
                                                     : VX_CURVE_ask_interval(kv, &interval);
      if (asked) return asked;
      VX_FACE_imprint_cus_vec_o_s options = VX_FACE_imprint_cus_vec_o_m;
      options.both_ways = both_ways;
      VX_TOPOL_track_r_s tracking{};
      const int code = VX_FACE_imprint_cus_vec(static_cast<int>(faces.size()), faces.data(), 1, &basis, &interval,
                                               tolerance, &d, &options, &tracking);
      for (int i = 0; code == 0 && i < tracking.n_track_records; ++i) {
        const VX_TOPOL_track_s& t = tracking.track_records[i];
        for (int k = 0; k < t.n_product_topols; ++k) products.push_back(t.product_topols[k]);
      }
      VX_TOPOL_track_r_f(&tracking);
      return code;
    });
  });
}

void CPROJ_normal_face(tag_t curve, int face, double tolerance, Vorn::OM::Set* set, int* count) {
  using namespace cproj_imprint;
  *count = 0;
  Vorn::Error::with_site(__FILE__, __LINE__, [&] {
    Fitted fitted = OnSheetOf(curve, face, tolerance, [&](int sheet, int** edges, int* n) {
      CPROJ_normal_body(curve, sheet, tolerance, edges, n);
    });
    Materialise(fitted, set, count);
  });
}

void CPROJ_vector_face(tag_t curve, int face, const double direction[3], double tolerance, Vorn::OM::Set* set,
                       int* count) {
  using namespace cproj_imprint;
  *count = 0;
  if (IsLineAlong(curve, direction)) return;
  Vorn::Error::with_site(__FILE__, __LINE__, [&] {
    Fitted fitted = OnSheetOf(curve, face, tolerance, [&](int sheet, int** edges, int* n) {
      CPROJ_vector_body(curve, sheet, direction, edges, n);
    });
    Materialise(fitted, set, count);
  });
}

void CPROJ_vector_face_new(tag_t curve, int face, const double direction[3], double tolerance, Vorn::OM::Set* set,
                           int* count, bool both_ways) {
  using namespace cproj_imprint;
  *count = 0;
  if (IsLineAlong(curve, direction)) return;
  Vorn::Error::with_site(__FILE__, __LINE__, [&] {
    Fitted fitted;
    {
      // The kernel goes back to the mark at the end of this block.
      const icurves::KernelWorkMark mark("CPROJ_vector_face_new");
      if (!mark.is_set()) RaiseKernel(mark.error() ? mark.error() : VX_ERROR_bad_mark, "CPROJ_vector_face_new");
      fitted = OnSheetOf(curve, face, tolerance, [&](int sheet, int** edges, int* n) {
        CPROJ_vector_body_new(curve, sheet, tolerance, direction, edges, n, both_ways);
      });
    }
    Materialise(fitted, set, count);
  });
}

void CPROJ_vector_face_old(const tag_t* curve, const int* face, const double direction[3],
                           const double tolerance[2], Vorn::OM::Set* set, int* count) {
  using namespace cproj_imprint;
  *count = 0;
  // The distance tolerance of the pair (part units); the angle is the
  // caller's second value and bounds nothing here.
  CPROJ_vector_face(*curve, *face, direction, tolerance[0] * pxsfac[0], set, count);
}

int CPROJ_create_curves_face(const tag_t* curve, const tag_t* face, const double* tolerance, CPROJ_data_s* data,
                             Vorn::OM::Set* set, int* count) {
  using namespace cproj_imprint;
  *count = 0;
  int result = 0;
  Vorn::Error::with_site(__FILE__, __LINE__, [&] {
    result = CurvesOntoFace(*curve, KernelTagOf(*face), tolerance, data, set, count);
  });
  return result;
}

}  // extern "C"

std::vector<int> cproj_kit::ReferencedBodyFaces(tag_t body) {
  std::vector<int> faces;
  OM_object_t* bref = RM_is_entity(body) ? BREF_ask_bref_of_eidbody(body) : nullptr;
  if (!bref) return faces;
  int n = 0;
  Vorn::PoolArray<tag_t> frefs;
  CPROJ_get_frefs_of_bref(bref, &n, frefs.out());
  for (int i = 0; i < n; ++i) {
    auto* fref = Vorn::OM::TagAs<Vorn::FACE_REFERENCE>(frefs[i]);
    if (!fref) continue;
    int target = 0, face = 0;
    FREF_ask_top_target_of_fref(fref, &target);
    FREF_ask_face_of_fref_1(fref, 1, target, &face);
    if (!face) continue;
    const tag_t model = FREF_ask_wb_eid_of_fref(fref);
    const tag_t of_model = model ? ES_solid_ask_kernvex_tag(model) : 0;
    faces.push_back(of_model ? static_cast<int>(of_model) : face);
  }
  return faces;
}

extern "C" {

int CPROJ_create_curves_body(const tag_t* curve, const tag_t* body, const double* tolerance, CPROJ_data_s* data,
                             Vorn::OM::Set* set, int* count) {
  using namespace cproj_imprint;
  *count = 0;
  int result = 0;
  Vorn::Error::with_site(__FILE__, __LINE__, [&] {
    // A body with a reference is read through it; one no reference stands
    // for by the faces of its kernel body.
    std::vector<int> faces = cproj_kit::ReferencedBodyFaces(*body);
    if (faces.empty()) faces = FacesOf(KernelTagOf(*body));
    for (int face : faces) {
      int n = 0;
      const int code = CurvesOntoFace(*curve, face, tolerance, data, set, &n);
      if (code != 0 && result == 0) result = code;
      *count += n;
    }
  });
  return result;
}

int CPROJ_create_curves(int curve_count, const tag_t* curves, int target_count, const tag_t* targets,
                        int plane_count, const double* planes, const double* tolerance, int, CPROJ_data_s* data,
                        Vorn::OM::Set* set) {
  using namespace cproj_imprint;
  int result = 0;
  Vorn::Error::with_site(__FILE__, __LINE__, [&] {
    int n_curves = 0;
    Vorn::PoolArray<tag_t> expanded;
    CPROJ_expand_all_curves(curves, curve_count, &n_curves, expanded.out());
    struct Forget {
      ~Forget() { FitterFactory::GetFactory()->SetCPROJDataParms(nullptr, 0); }
    } forget;
    const int used = data->projection_type == CPROJ_equal_arc_length && target_count > 1 ? 1 : target_count;
    auto keep_first_failure = [&](int code) {
      if (code != 0 && result == 0) result = code;
    };
    for (int t = 0; t < used; ++t) {
      const tag_t target = targets[t];
      int type = -1, subtype = 0;
      if (RM_ask_entity_type_and_subtype(target, &type, &subtype) != 0) {
        // A kernel face or body given by its tag.
        int cls = 0;
        if (Vorn::Error::KernelCode([&] { return VX_ENTITY_ask_class(static_cast<int>(target), &cls); }) != 0)
          continue;
        type = RM_type_solid;
        subtype = cls == VX_CLASS_face ? 2 : 0;
      }
      double plane[6];
      bool is_plane = false;
      if (type == RM_type_plane) {
        is_plane = ES_ask_plane_data(target, plane, plane + 3) == 0;
      } else if (type == RM_type_datum_plane) {
        is_plane = DPLANE_ask_point(target, plane) == 0 && DPLANE_ask_direction(target, plane + 3) == 0;
      } else if (type != RM_type_solid || (subtype != 0 && subtype != 2)) {
        continue;
      }
      for (int i = 0; i < n_curves; ++i) {
        tag_t curve = expanded.get()[i];
        const int ctype = InputType(curve);
        FitterFactory::GetFactory()->SetCPROJDataParms(data, curve);
        int n = 0;
        if (ctype == RM_type_point) {
          if (is_plane)
            CPROJ_create_points_plane(curve, plane, data, set, &n);
          else if (subtype == 0)
            CPROJ_create_points_body(curve, target, data, set, &n);
          else
            CPROJ_create_points_face(curve, KernelTagOf(target), data, set, &n);
        } else if (IsCurveType(ctype)) {
          if (is_plane)
            CPROJ_create_curves_plane(&curve, plane, tolerance, data, set, &n);
          else if (subtype == 2)
            keep_first_failure(CPROJ_create_curves_face(&curve, &target, tolerance, data, set, &n));
          else
            keep_first_failure(CPROJ_create_curves_body(&curve, &target, tolerance, data, set, &n));
        }
      }
    }
    for (int k = 0; planes && k < plane_count; ++k) {
      double plane[6];
      for (int j = 0; j < 6; ++j) plane[j] = planes[6 * k + j];
      for (int i = 0; i < n_curves; ++i) {
        tag_t curve = expanded.get()[i];
        const int ctype = InputType(curve);
        FitterFactory::GetFactory()->SetCPROJDataParms(data, curve);
        int n = 0;
        if (ctype == RM_type_point)
          CPROJ_create_points_plane(curve, plane, data, set, &n);
        else if (IsCurveType(ctype))
          CPROJ_create_curves_plane(&curve, plane, tolerance, data, set, &n);
      }
    }
  });
  return result;
}

}  // extern "C"
