// The combined curve projection computation: the checks of the two
// directions, the exact single-curve path, the general path that sweeps each
// string along its direction into a sheet and imprints the two sheets on
// each other, the outputs that replace the feature's previous ones in place,
// and the non-associative creation with what it does to its inputs.

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "curves/derived/remove_parms/remove_parms.h"
#include "curves/projected/cproj_cmb.h"
#include "curves/projected/cproj_cmb_internal.h"
#include "docshape/sweep_scribe.h"
#include "docshape/gen_vxtpad_order.h"
#include "docshape/mod_ui_maps.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/sketch.h"
#include "document/update.h"
#include "docutil/crvanl_record.h"
#include "docutil/curve_entity.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/track_label.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/owned.h"
#include "ledger/ki.h"
#include "ledger/ki_options.h"
#include "ledger/ki_sweep.h"
#include "numerics/layouts.h"
#include "numerics/line_nearest.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/exact_cproj.h"
#include "reckon/law_fit.h"
#include "reckon/rebuild.h"
#include "reckon/reint.h"
#include "shapes/curve_entities.h"
#include "vorn/CPROJ_CMB_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_imprint.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_wire.h"
#include "curves/projected/cproj_cmb_steps.h"

using Vorn::FEATURE_RECORD;
using Vorn::TRACK_label_table;
using Vorn::TRACK_target_entity;

namespace cproj_cmb_steps {

// A kernel failure with no code of its own.
int cproj_cmb_kernel_code(int code) { return code >= kCmbKernelBase ? code : kCmbKernelBase + code; }

// The tags of a kernel tag list.
std::vector<int> cproj_cmb_list_to_array(int list) {
  int n = 0;
  if (!list || KI_colist(list, &n) != 0 || n <= 0) return {};
  std::vector<int> tags(static_cast<size_t>(n));
  if (KI_gttgli(list, 1, n, tags.data()) != 0) return {};
  return tags;
}

// Centre and diagonal of the box of a curve's poles (part units); false
// when the curve has no B-curve form.
bool cproj_cmb_curve_box(tag_t curve, double centre[3], double* diagonal) {
  const Vorn::CurveRecord record(evcrvu(curve));
  int failed = 1;
  const Vorn::BCurveData data(record ? em0960(record.get(), 1, &failed) : nullptr);
  if (!data || failed != 0 || data->num_poles < 1) return false;
  double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
  for (int i = 0; i < data->num_poles; ++i) {
    const double* h = data->poles + 4 * i;
    if (!(std::fabs(h[3]) > 0.0)) return false;
    for (int k = 0; k < 3; ++k) {
      low[k] = std::fmin(low[k], h[k] / h[3]);
      high[k] = std::fmax(high[k], h[k] / h[3]);
    }
  }
  double span[3];
  for (int k = 0; k < 3; ++k) {
    centre[k] = 0.5 * (low[k] + high[k]);
    span[k] = high[k] - low[k];
  }
  *diagonal = std::sqrt(Vorn::Math::dot(span, span));
  return true;
}

// Size of a pair of curves for the sweeps: M = 2 (larger diagonal) + the
// larger distance of the two centres from where their projection lines
// pass each other; d1 (d2) is reversed when that place lies behind curve a
// (b). Answers M, 0 when the curves have no box.
double cproj_cmb_pair_extent(tag_t a, double d1[3], tag_t b, double d2[3]) {
  double ca[3], cb[3], da = 0.0, db = 0.0;
  if (!cproj_cmb_curve_box(a, ca, &da) || !cproj_cmb_curve_box(b, cb, &db)) return 0.0;
  double p[3];
  const int meet = h632(ca, d1, cb, d2, p);
  double far = 0.0;
  if (meet == H632_crossing || meet == H632_skew) {
    double pa[3], pb[3];
    Vorn::Math::difference(p, ca, pa);
    Vorn::Math::difference(p, cb, pb);
    if (Vorn::Math::dot(pa, d1) < 0.0) Vorn::Math::scale(d1, -1.0, d1);
    if (Vorn::Math::dot(pb, d2) < 0.0) Vorn::Math::scale(d2, -1.0, d2);
    far = std::fmax(std::sqrt(Vorn::Math::dot(pa, pa)), std::sqrt(Vorn::Math::dot(pb, pb)));
  } else {
    double gap[3];
    Vorn::Math::difference(ca, cb, gap);
    far = std::sqrt(Vorn::Math::dot(gap, gap));
  }
  return 2.0 * std::fmax(da, db) + far;
}

// The exact projection of one curve of each string: a new curve entity,
// or 0 when it yields nothing.
tag_t cproj_cmb_exact(tag_t a, tag_t b, double tolerance, const double d1[3], const double d2[3]) {
  const Vorn::CurveRecord first(evcrvu(a)), second(evcrvu(b));
  if (!first || !second) return 0;
  Vorn::Math::Orientation rows;
  double across[3];
  Vorn::Math::cross(d2, d1, across);
  if (!Vorn::Math::unit(across, 0.0, rows.x()) || !Vorn::Math::unit(d2, 0.0, rows.y()) ||
      !Vorn::Math::unit(d1, 0.0, rows.z()))
    return 0;
  double raw[9];
  rows.store(raw);
  const Vorn::BCurveData data(bc_exact_cproj(first.get(), second.get(), raw, 1, tolerance, 1));
  return data ? k0990c(data.get()) : 0;
}

// First derivative at the middle of the curve's range; false when unread.
bool cproj_cmb_middle_derivative(tag_t curve, double out[3]) {
  const Vorn::CurveRecord record(evcrvu(curve));
  double limits[2], values[6];
  if (!record || evcrvp(record.get(), limits) != 0 ||
      evcrve(record.get(), 1, limits[0] + 0.5 * (limits[1] - limits[0]), values) != 0)
    return false;
  Vorn::Math::copy(values + 3, out);
  return true;
}

// Reverses the curve when its middle derivative points against the given one.
void cproj_cmb_keep_direction(tag_t curve, const double before[3]) {
  double now[3];
  if (cproj_cmb_middle_derivative(curve, now) && Vorn::Math::dot(now, before) < 0.0) CURVE_reverse(curve);
}

void cproj_cmb_remove_label(TRACK_label_table* table, tag_t curve) {
  for (int i = table ? table->Count() - 1 : -1; i >= 0; --i)
    if (table->Target(i)->OutputTag() == curve) table->RemoveTarget(i);
}

void cproj_cmb_add_label(TRACK_label_table* table, tag_t curve, tag_t input1, tag_t input2, int index) {
  cproj_cmb::AddLabel(table, curve, input1, input2, index);
}

void cproj_cmb_link(tag_t curve, tag_t eid) {
  if (curve && RM_is_entity(curve) && es_dcurve_ask_num_links(curve) == 0) es_dcurve_create_link_rec(curve, eid);
}

// Turns an intersection edge into a curve entity with the run's fit.
int cproj_cmb_edge_curve(int edge, const CPROJ_CMB_data_s* d, double tolerance, tag_t* out) {
  *out = 0;
  const double tolerances[2] = {tolerance, srfc1[1]};
  tag_t kernel = 0;
  if (kfp_kv_edge(edge, tolerances, &kernel) != 0 || !kernel) return CPROJ_CMB_ERR_refit;
  const Vorn::ScratchEntity free_curve(static_cast<int>(kernel));
  Vorn::BCurveData data(kfp_c09_px(static_cast<int>(kernel)));
  if (!data) return CPROJ_CMB_ERR_refit;
  if (d->out_quintic_type == 2 || d->out_quintic_type == 1) {
    const int degree = d->out_quintic_type == 2 ? d->rebuild_degree : 5;
    const int segments = d->out_quintic_type == 2 ? d->rebuild_segments : 999;
    BCURVE_DATA* copy = BCEV_copy(data.get());
    const Vorn::CurveRecord record(copy ? ev09p1(copy) : nullptr);
    if (!record) {
      ev0952(copy);
      return CPROJ_CMB_ERR_refit;
    }
    Vorn::BCurveData rebuilt(bc_rebuild_a_curve(record.get(), degree, segments, tolerance, srfc1[1], nullptr));
    if (!rebuilt) return CPROJ_CMB_ERR_refit;
    data = std::move(rebuilt);
  }
  *out = k0990c(data.get());
  return *out ? 0 : CPROJ_CMB_ERR_refit;
}

// Orders a string of more than one curve into a chain (in place).
int cproj_cmb_order(double tolerance, int n, tag_t* curves) {
  if (n <= 1) return 0;
  tag_t extra = 0;
  Vorn::PoolArray<int> reverse;
  if (GEN_VXTPAD_order_curves(tolerance, n, curves, 1, reverse.out(), &extra) != 0) return CPROJ_CMB_ERR_failed;
  if (extra) {
    UPDATE_log_entity_to_delete(curves[0]);
    curves[0] = extra;
  }
  return 0;
}

// Each wire edge of a string's wire body mapped to the input curve it was
// scribed from (the edge list and the curve list run in step).
void cproj_cmb_map_wire_edges(int edge_list, int curve_list, CmbOrigins& origins) {
  const std::vector<int> edges = cproj_cmb_list_to_array(edge_list), from = cproj_cmb_list_to_array(curve_list);
  for (size_t k = 0; k < edges.size() && k < from.size(); ++k)
    origins.wire_input.emplace(edges[k], static_cast<tag_t>(from[k]));
}

// Each swept face mapped to the wire edge it was swept from (one face per
// wire edge, the lists in step).
void cproj_cmb_map_swept_faces(const std::vector<int>& faces, int from_list, CmbOrigins& origins) {
  const std::vector<int> wires = cproj_cmb_list_to_array(from_list);
  for (size_t k = 0; k < faces.size() && k < wires.size(); ++k) origins.face_wire.emplace(faces[k], wires[k]);
}

// A string's wire body moved back by 2L along its direction and swept 4L
// forward into a sheet; the sheet's faces.
int cproj_cmb_sheet(CmbKernelWork& work, int s, int n, const tag_t* curves, const double dir[3], double length,
                    double kernel_tolerance, std::vector<int>* faces, CmbOrigins& origins) {
  const int wire_failed = s == 0 ? CPROJ_CMB_ERR_missing_1 : CPROJ_CMB_ERR_missing_2;
  const int sweep_failed = s == 0 ? CPROJ_CMB_ERR_sweep_1 : CPROJ_CMB_ERR_sweep_2;
  int body = 0, edge_list = 0, curve_list = 0, vertex_list = 0, error = 0;
  SWEEP_scribe_curves(origins.on, false, n, curves, &body, &edge_list, &curve_list, &vertex_list, &error);
  work.wires[s].reset(body);
  work.hold(edge_list);
  work.hold(curve_list);
  work.hold(vertex_list);
  if (error != 0 || !body) return wire_failed;
  if (origins.on) cproj_cmb_map_wire_edges(edge_list, curve_list, origins);
  double back[3];
  Vorn::Math::scale(dir, -2.0 * length * pxsfac[0], back);
  {
    Vorn::ScratchEntity transform;
    if (const int code = VX_TRANSF_create_translation(back, transform.out())) return cproj_cmb_kernel_code(code);
    if (const int code = VX_BODY_transform(body, transform.get(), kernel_tolerance))
      return cproj_cmb_kernel_code(code);
  }
  double sweep[3];
  Vorn::Math::scale(dir, 4.0 * length * pxsfac[0], sweep);
  int face_list = 0, from_list = 0, n_faces = 0, sheet_list = 0;
  int code = 0;
  {
    const CmbSweepOptionScope option;
    KI_error_vset_hit_list(141, 57, 0);
    code = KI_sweent(body, sweep, &face_list, &from_list, &n_faces, &sheet_list);
  }
  work.hold(face_list);
  work.hold(from_list);
  work.hold(sheet_list);
  const std::vector<int> sheets = cproj_cmb_list_to_array(sheet_list);
  if (!sheets.empty()) work.sheets[s].reset(sheets[0]);
  if (code != 0 || sheets.empty()) return sweep_failed;
  *faces = cproj_cmb_list_to_array(face_list);
  if (origins.on) cproj_cmb_map_swept_faces(*faces, from_list, origins);
  return faces->empty() ? sweep_failed : 0;
}

// The intersection edges of the two sheets on sheet 1.
int cproj_cmb_imprint(const CmbKernelWork& work, const std::vector<int>& faces1, const std::vector<int>& faces2,
                      bool tracked, CmbOrigins& origins, std::vector<int>* edges) {
  VX_imprint_r_s result{};
  int code = 0;
  if (tracked) {
    VX_FACE_imprint_faces_o_s options = VX_FACE_imprint_faces_o_m;
    options.imprint_faces_1 = true;
    options.imprint_faces_2 = false;
    options.keep_sliver_faces = false;
    options.reserved = nullptr;
    options.edge_option = 24831;
    VX_TOPOL_track_r_s tracking{};
    code = VX_FACE_imprint_faces_2(static_cast<int>(faces1.size()), faces1.data(), static_cast<int>(faces2.size()),
                                   faces2.data(), &options, &result, &tracking);
    // Each new edge is the product of a record whose originals are the
    // entity of sheet 1 and that of sheet 2 it lies on.
    for (int r = 0; code == 0 && origins.on && r < tracking.n_track_records; ++r) {
      const VX_TOPOL_track_s& record = tracking.track_records[r];
      if (record.n_original_topols < 2) continue;
      const std::pair<tag_t, tag_t> inputs{
          cproj_cmb_source_input(origins, record.original_topols[0], record.original_classes[0]),
          cproj_cmb_source_input(origins, record.original_topols[1], record.original_classes[1])};
      for (int k = 0; k < record.n_product_topols; ++k) origins.edge_inputs.emplace(record.product_topols[k], inputs);
    }
    VX_TOPOL_track_r_f(&tracking);
  } else {
    VX_BODY_imprint_body_o_s options = VX_BODY_imprint_body_o_m;
    options.imprint_tool = true;
    code = VX_BODY_imprint_body(work.sheets[0].get(), work.sheets[1].get(), &options, &result);
  }
  if (code == 0)
    for (int i = 0; i < result.n_target_edges; ++i) edges->push_back(result.target_edges[i]);
  VX_imprint_r_f(&result);
  if (code != 0) {
    Vorn::Error::report_code(cproj_cmb_kernel_code(code), __FILE__, __LINE__, 0);
    return CPROJ_CMB_ERR_failed;
  }
  return edges->empty() ? CPROJ_CMB_ERR_no_intersection : 0;
}

// The general path: sheets, imprint, fitted output curves.
int cproj_cmb_general(CPROJ_CMB_data_s* d, CmbStrings& strings, double tolerance, double d1[3], double d2[3],
                      CmbMadeCurves& made, CmbOrigins& origins) {
  double length = 0.0;
  for (int i = 0; i < strings.n1; ++i)
    for (int j = 0; j < strings.n2; ++j)
      length = std::fmax(length, cproj_cmb_pair_extent(strings.curves1[i], d1, strings.curves2[j], d2));
  if (!(length > 0.0)) return CPROJ_CMB_ERR_failed;
  if (cproj_cmb_order(tolerance, strings.n1, strings.curves1.get()) != 0) return CPROJ_CMB_ERR_failed;
  if (cproj_cmb_order(tolerance, strings.n2, strings.curves2.get()) != 0) return CPROJ_CMB_ERR_failed;
  const double kernel_tolerance = tolerance * pxsfac[0];
  CmbKernelWork work;
  std::vector<int> faces1, faces2;
  if (const int code = cproj_cmb_sheet(work, 0, strings.n1, strings.curves1.get(), d1, length, kernel_tolerance,
                                       &faces1, origins))
    return code;
  if (const int code = cproj_cmb_sheet(work, 1, strings.n2, strings.curves2.get(), d2, length, kernel_tolerance,
                                       &faces2, origins))
    return code;
  std::vector<int> edges;
  if (const int code = cproj_cmb_imprint(work, faces1, faces2, origins.on || !d->frec, origins, &edges)) return code;
  int ints[3] = {0, 0, 0};
  if (d->out_quintic_type == 2) {
    ints[0] = 4;
    ints[1] = d->rebuild_degree;
    ints[2] = d->rebuild_segments;
  } else if (d->out_quintic_type == 1) {
    ints[0] = 1;
    ints[1] = 1;
  }
  const CmbRefitScope refit(ints, tolerance);
  std::vector<MODL_vx_edge_pair_s> pairs;
  for (int e : edges) pairs.push_back({0, e});
  const bool sort = !d->frec || (FREC_ask_frec_version(d->frec) & CPROJ_CMB_sorted_edges) != 0;
  if (pairs.size() > 1 && sort) std::qsort(pairs.data(), pairs.size(), sizeof(MODL_vx_edge_pair_s), MODL_SortVXEdges);
  for (const MODL_vx_edge_pair_s& pair : pairs) {
    tag_t curve = 0;
    if (const int code = cproj_cmb_edge_curve(pair.edge, d, tolerance, &curve)) return code;
    made.curves.push_back(curve);
    if (origins.on) origins.curve_edge.emplace(curve, pair.edge);
  }
  if (made.curves.size() > 1) {
    tag_t extra = 0;
    Vorn::PoolArray<int> reverse;
    const int status = GEN_VXTPAD_order_curves(tolerance, static_cast<int>(made.curves.size()), made.curves.data(), 1,
                                               reverse.out(), &extra);
    if (extra) UPDATE_log_entity_to_delete(extra);
    if (status != 0 && status != 1) return status;
  }
  return 0;
}

// The inputs of a string: the display entities of the objects its section
// refers to when the record names both sections, else the run-time string's
// entities.
std::vector<tag_t> cproj_cmb_section_entities(const CPROJ_CMB_data_s* d, int string) {
  std::vector<tag_t> out;
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  const tag_t section_tag = string == 0 ? d->section1 : d->section2;
  OM_object_t* object = d->section1 && d->section2 ? TAG_ask_pointer_of_tag(section_tag) : nullptr;
  if (object && OM_is_subclass(OM_ask_object_class(object), Vorn::SC_section::ThisClassId)) {
    SC_section_ask_inputs(static_cast<Vorn::SC_section*>(object), &n, tags.out());
    // A face or edge reference shows as its display entity; a curve is its own.
    for (int i = 0; i < n; ++i)
      if (const tag_t shown = RM_is_entity(tags[i]) ? tags[i] : MOD_UI_disp_entity_of_ref(tags[i]))
        out.push_back(shown);
    return out;
  }
  CMP_RT_ask_rm_entities(&d->rt, string, false, &n, tags.out());
  for (int i = 0; i < n; ++i) out.push_back(tags[i]);
  return out;
}

bool cproj_cmb_is_body_edge(tag_t input) {
  int type = 0, subtype = 0;
  return RM_ask_entity_type_and_subtype(input, &type, &subtype) == 0 && type == kCmbEdgeType &&
         subtype == kCmbEdgeSubtype;
}

// Inputs that may be changed: no body edge, no sketch member.
bool cproj_cmb_qualifies(tag_t input) {
  return input && RM_is_entity(input) && !cproj_cmb_is_body_edge(input) && !ES_find_sketch_of_member(input);
}

}  // namespace cproj_cmb_steps

// Blanks the inputs: through the sections, those of the work part that are
// no body edge; else the run-time strings.
void cproj_cmb_blank_inputs(const CPROJ_CMB_data_s* d) {
  if (!d->section1 || !d->section2) {
    CMP_RT_blank(&d->rt, 0);
    CMP_RT_blank(&d->rt, 1);
    return;
  }
  const tag_t work = CONTEXT_ask_work_part();
  for (int s = 0; s < 2; ++s)
    for (tag_t input : cproj_cmb_steps::cproj_cmb_section_entities(d, s))
      if (RM_is_entity(input) && !cproj_cmb_steps::cproj_cmb_is_body_edge(input) && PART_ask_part_of_object(input) == work)
        ES_write_blank_status(input, true);
}

namespace {

// Inputs made by a feature lose that feature's parameters.
void cproj_cmb_unparameterise_inputs(const CPROJ_CMB_data_s* d) {
  for (int s = 0; s < 2; ++s)
    for (tag_t input : cproj_cmb_steps::cproj_cmb_section_entities(d, s)) {
      if (!cproj_cmb_steps::cproj_cmb_qualifies(input)) continue;
      FEATURE_RECORD* owner = frec_by_eid(input);
      if (owner) ECP_remove_parms(1, &owner);
    }
}

// The qualifying inputs, in order, take over the new curves' data; inputs
// left over go.
void cproj_cmb_replace_inputs(const CPROJ_CMB_data_s* d, int n, tag_t* curves) {
  int next = 0;
  for (int s = 0; s < 2; ++s)
    for (tag_t input : cproj_cmb_steps::cproj_cmb_section_entities(d, s)) {
      if (!cproj_cmb_steps::cproj_cmb_qualifies(input)) continue;
      if (next < n && RM_replace_object_data(input, curves[next]) == 0) {
        curves[next++] = input;
        UPDATE_log_entity_to_update(input);
      } else {
        UPDATE_log_entity_to_delete(input);
      }
    }
  UPDATE_do_update();
}

void cproj_cmb_delete_inputs(const CPROJ_CMB_data_s* d) {
  for (int s = 0; s < 2; ++s) {
    for (tag_t input : cproj_cmb_steps::cproj_cmb_section_entities(d, s))
      if (cproj_cmb_steps::cproj_cmb_qualifies(input)) UPDATE_log_entity_to_delete(input);
    UPDATE_do_update();
  }
}

}  // namespace

extern "C" {

bool CPROJ_CMB_ask_exact_result(void) { return cproj_cmb_steps::g_cproj_cmb_exact_result; }

int cproj_cmb_compute(CPROJ_CMB_data_s* d, double tolerance, int* count, tag_t** curves) {
  if (count) *count = 0;
  if (curves) *curves = nullptr;
  if (!d) return CPROJ_CMB_ERR_failed;
  // The tolerance is in part units already, in an inch part too: it is not
  // divided by 25.4; the kernel gets it times pxsfac[0].
  const double order_tolerance = tolerance;
  double d1[3], d2[3];
  Vorn::Math::copy(d->vector1, d1);
  Vorn::Math::copy(d->vector2, d2);
  if (Vorn::Math::dot(d1, d1) <= cproj_cmb_steps::kCmbTinySquared || Vorn::Math::dot(d2, d2) <= cproj_cmb_steps::kCmbTinySquared)
    return CPROJ_CMB_ERR_zero_direction;
  double across[3];
  Vorn::Math::cross(d1, d2, across);
  if (Vorn::Math::dot(across, across) <= cproj_cmb_steps::kCmbTinySquared) return CPROJ_CMB_ERR_parallel;
  // Unit directions: each sheet then spans 2L either side of its string.
  Vorn::Math::unit(d->vector1, 0.0, d1);
  Vorn::Math::unit(d->vector2, 0.0, d2);
  cproj_cmb_steps::g_cproj_cmb_exact_result = false;
  cproj_cmb_steps::CmbStrings strings(&d->rt);
  if (strings.n1 <= 0) return CPROJ_CMB_ERR_missing_1;
  if (strings.n2 <= 0) return CPROJ_CMB_ERR_missing_2;
  cproj_cmb_steps::CmbOrigins origins;
  origins.on = d->frec && (FREC_ask_algorithm_version(d->frec) & cproj_cmb_steps::kCmbLabelling) != 0;
  cproj_cmb_steps::CmbTableHolder table(origins.on ? OM_create_object(Vorn::TRACK_label_tableClassId) : nullptr);
  cproj_cmb_steps::CmbMadeCurves made;
  int code = 0;
  const bool exact_allowed = (d->algorithm_version != 0 || !d->frec) && strings.n1 == 1 && strings.n2 == 1;
  const tag_t exact = exact_allowed ? cproj_cmb_steps::cproj_cmb_exact(strings.curves1[0], strings.curves2[0], order_tolerance, d1, d2)
                                    : tag_t{0};
  if (exact) {
    cproj_cmb_steps::g_cproj_cmb_exact_result = true;
    made.curves.push_back(exact);
  } else {
    code = cproj_cmb_steps::cproj_cmb_general(d, strings, order_tolerance, d1, d2, made, origins);
  }
  if (code != 0) return code;
  if (origins.on) {
    auto* fresh = static_cast<TRACK_label_table*>(table.get());
    if (exact)
      cproj_cmb_steps::cproj_cmb_add_label(fresh, exact, strings.curves1[0], strings.curves2[0], 0);
    else
      cproj_cmb_steps::cproj_cmb_label_outputs(origins, made.curves, fresh);
    std::vector<tag_t> outputs;
    cproj_cmb_steps::cproj_cmb_apply_labels(d, table, &outputs);
    made.curves = outputs;
  } else if (d->frec) {
    code = cproj_cmb_steps::cproj_cmb_replace_outputs(d, static_cast<int>(made.curves.size()), made.curves.data());
  }
  const int n = static_cast<int>(made.curves.size());
  made.kept = true;
  if (count) *count = n;
  if (curves && n > 0) {
    *curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * n));
    for (int i = 0; i < n; ++i) (*curves)[i] = made.curves[i];
  }
  return code;
}

int CPROJ_CMB_create_non_assoc(CPROJ_CMB_data_s* d, double tolerance, int* count, tag_t** curves) {
  if (count) *count = 0;
  if (curves) *curves = nullptr;
  int n = 0;
  Vorn::PoolArray<tag_t> made;
  if (!d) return CPROJ_CMB_ERR_failed;
  const int code = Vorn::Error::firewall(cproj_cmb_steps::kCmbSource, __LINE__, [&]() -> int {
    if (cproj_cmb_compute(d, tolerance, &n, made.out()) != 0) return static_cast<int>(CPROJ_CMB_ERR_failed);
    if (d->input_mode == CPROJ_CMB_delete_inputs || d->input_mode == CPROJ_CMB_replace_inputs)
      cproj_cmb_unparameterise_inputs(d);
    if (d->input_mode == CPROJ_CMB_replace_inputs)
      cproj_cmb_replace_inputs(d, n, made.get());
    else if (d->input_mode == CPROJ_CMB_blank_inputs)
      cproj_cmb_blank_inputs(d);
    else if (d->input_mode == CPROJ_CMB_delete_inputs)
      cproj_cmb_delete_inputs(d);
    return 0;
  });
  if (code != 0) return CPROJ_CMB_ERR_failed;
  if (count && curves) {
    *count = n;
    *curves = made.release();
  }
  return 0;
}

}  // extern "C"
