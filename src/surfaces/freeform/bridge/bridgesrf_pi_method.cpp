// The bridge surface's creation record: its initial values, its filling
// from a feature, the older construction type it calls for, and the side of
// a face's parameter box an edge lies on.

#include <cmath>

#include <vector>

#include "docshape/refit.h"
#include "docshape/varoff_sheets.h"
#include "document/es.h"
#include "document/part.h"
#include "featurebase/board.h"
#include "featurebase/boolean.h"
#include "featurebase/bref.h"
#include "foundry/error_kit.h"
#include "foundry/referenced.h"
#include "laws/modl_refit.h"
#include "ledger/undo.h"
#include "surfaces/freeform/bridge/bridge_internal.h"
#include "vorn/MODL_refit_data.h"
#include "document/exp.h"
#include "document/update.h"
#include "docutil/face_projection.h"
#include "featurebase/cmp.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "foundry/om.h"
#include "ledger/ki.h"
#include "ledger/ki_faces.h"
#include "numerics/between.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "surfaces/freeform/bridge/bridge.h"
#include "vorn/BRIDGESRF_feature_parms.h"
#include "vxengine/vx.h"

namespace bridge_surf {

// Moves bridge surface data between the creation record and a feature's parameter object, and
// works out facts about the faces and edges on the way. BRIDGESRF_set_data_from_frec fills the
// record from a feature, after which BRIDGESRF_set_type can choose the construction type from it.
// In the other direction BRIDGESRF_create_frec runs CreateSteps under an undo mark, which stores
// the record as parameters, builds the body and joins it to the part. In both directions slots 0
// and 1 are the primary faces and edges, and slots 2 and 3 the side ones.
int IntAt(const Vorn::BRIDGESRF_feature_parms* p, const Vorn::OM::AttributeId& a, int i) {
  return i < OM_vask_array_length(p, a) ? OM_ask_int_elem(p, a, i) : 0;
}

// An empty slot reads as 0.0, so a caller cannot tell a missing expression from one whose value is
// zero. Unlike IntAt, this does not check the index against the array length.
double ExpAt(const Vorn::BRIDGESRF_feature_parms* p, const Vorn::OM::AttributeId& a, int i) {
  auto* exp = Vorn::OM::AskPointerElemAs<EXP_expression_t>(p, a, i);
  return exp ? EXP_ask_value_of_exp(exp) : 0.0;
}

namespace {

using B = Vorn::BRIDGESRF_feature_parms;

// Parameter differences up to this size count as equal when BRIDGESRF_ask_edge_index decides which
// way an edge runs.
constexpr double kSame = 1e-10;

// The kernel edge of a reference: on its top target during an update, else
// its own resolution.
tag_t EdgeOf(Vorn::EDGE_REFERENCE* eref) {
  if (!eref) return 0;
  // While an update runs, the edge has to be found on the body as it stands at this point of the
  // update, so it is looked up on the reference's current top target.
  if (UPDATE_is_update_in_progress()) {
    int target = 0, edge = 0;
    EREF_ask_top_target_of_eref(eref, &target);
    EREF_ask_edge_of_eref_1(eref, 0, target, &edge);
    return static_cast<tag_t>(edge);
  }
  return static_cast<tag_t>(ASSO_ask_kv_tag_of_eref(eref));
}

// Face i and edge i of the parameters into the record's fields; false when
// the face does not resolve.
bool FaceAndEdge(const B* p, int i, Vorn::FACE_REFERENCE** fref, tag_t* face, Vorn::EDGE_REFERENCE** eref, tag_t* edge,
                 int* sense, int* continuity) {
  *fref = Vorn::OM::AskPointerElemAs<Vorn::FACE_REFERENCE>(p, B::frefAttId, i);
  int slot = 0, kernel_face = 0;
  // The reference must exist, the lookup must succeed and the face must be nonzero. Edge, sense
  // and continuity are filled in even when the face fails, so the record holds as much as could be
  // read.
  const bool resolved = *fref && ss_get_fref_part_face(*fref, &slot, &kernel_face) == 0 && kernel_face;
  *face = resolved ? static_cast<tag_t>(kernel_face) : 0;
  *eref = i < OM_vask_array_length(p, B::erefAttId)
              ? Vorn::OM::AskPointerElemAs<Vorn::EDGE_REFERENCE>(p, B::erefAttId, i)
              : nullptr;
  *edge = EdgeOf(*eref);
  *sense = IntAt(p, B::e_indexAttId, i);
  *continuity = IntAt(p, B::continuityAttId, i);
  return resolved;
}

// The kernel face of a record face: through its reference when it has one.
int ResolvedFace(Vorn::FACE_REFERENCE* fref, tag_t face) {
  // A reference takes precedence over the stored tag, and if it fails to resolve the result is 0
  // rather than a fallback to that tag.
  if (!fref) return static_cast<int>(face);
  int slot = 0, kernel_face = 0;
  return ss_get_fref_part_face(fref, &slot, &kernel_face) == 0 ? kernel_face : 0;
}

// Kernel-interface lists a query made, deleted at scope exit (also when a
// kernel failure passes).
struct HeldLists {
  // Zero means no list, so slots a query leaves unfilled are skipped on release. Copying is
  // disabled because two holders would delete the same list twice.
  int ids[3] = {0, 0, 0};
  HeldLists() = default;
  HeldLists(const HeldLists&) = delete;
  HeldLists& operator=(const HeldLists&) = delete;
  ~HeldLists() {
    for (int list : ids)
      if (list) KI_delist(list);
  }
};

bool PeriodicToken(int list) {
  if (!list) return false;
  int n = 0;
  KI_colist(list, &n);
  // Items in these lists are numbered from 1, so the loop runs through n itself.
  for (int i = 1; i <= n; ++i) {
    int token = 0;
    KI_gtinli(list, i, 1, &token);
    if (token == KI_PARAM_periodic_c || token == 13736) return true;
  }
  return false;
}

// (u, v) of the face's surface nearest to a point in part units, periodic
// parameters brought into the face's box.
void FaceParameters(int face, const double point[3], const double u_box[2], const double v_box[2], double uv[2]) {
  // If the nearest-point query gives no parameters, the result stays at (0, 0).
  uv[0] = uv[1] = 0.0;
  // The kernel query works in kernel units, so the part coordinates are scaled first.
  const double kernel_point[3] = {point[0] * pxsfac[0], point[1] * pxsfac[0], point[2] * pxsfac[0]};
  double foot[3], distance = 0;
  HeldLists lists;
  int& params = lists.ids[1];
  KI_clpten(face, kernel_point, 0, nullptr, nullptr, foot, &distance, &lists.ids[0], &params, &lists.ids[2]);
  if (params) KI_gtrlli(params, 1, 2, uv);
  int surface = 0, sense = 0;
  // Without the underlying surface its periods are unknown, and the parameters are left as the
  // query gave them.
  if (KI_idsoff(face, &surface, &sense) != 0 || !surface) return;
  double ranges[4];
  HeldLists tokens;
  int &u_tokens = tokens.ids[0], &v_tokens = tokens.ids[1];
  if (KI_ensupa(surface, ranges, &u_tokens, &v_tokens) != 0) return;
  const bool periodic[2] = {PeriodicToken(u_tokens), PeriodicToken(v_tokens)};
  const double lows[2] = {u_box[0], v_box[0]};
  for (int k = 0; k < 2; ++k) {
    double moved = 0;
    // The period is the length of the surface's own range: 0 to 6.28 gives 6.28. The low end of
    // the face's box is the reference, so a face that crosses the seam gets parameters comparable
    // with its box.
    if (periodic[k] && h0063(uv[k], lows[k], ranges[2 * k + 1] - ranges[2 * k], &moved)) uv[k] = moved;
  }
}

}  // namespace
}  // namespace bridge_surf

extern "C" {

// Clears the whole record before setting the values that are not zero, so anything stored in it
// earlier is lost.
void BRIDGESRF_init_data(BRIDGESRF_data_s* d) {
  if (!d) return;
  *d = BRIDGESRF_data_s{};
  d->mode = 1;
  d->continuity[0] = d->continuity[1] = 1;
  d->side_continuity[0] = d->side_continuity[1] = 1;
  d->dist_tol = srfc1[0];
  d->shape_factor[0] = d->shape_factor[1] = 1.0;
  d->end_to_end[0] = d->end_to_end[1] = true;
}

// Returns 1 when the feature cannot supply both primary faces and edges slots. The record may be
// partly filled in that case, so callers must check the code before using it.
int BRIDGESRF_set_data_from_frec(Vorn::FEATURE_RECORD* frec, BRIDGESRF_data_s* d) {
  using bridge_surf::B;
  if (!d) return 1;
  BRIDGESRF_init_data(d);
  d->mode = 0;
  d->frec = frec;
  Vorn::FEATURE_PARMS* parms = frec ? FREC_ask_parms_of_frec(frec) : nullptr;
  // The class is checked before the cast below, since a record may carry another feature's
  // parameters.
  if (!parms || !OM_is_subclass(OM_ask_object_class(parms), Vorn::BRIDGESRF_feature_parmsClassId)) return 1;
  const auto* p = static_cast<const B*>(static_cast<Vorn::OM::Object*>(parms));
  d->type = p->type;
  const int n_faces = OM_vask_array_length(p, B::frefAttId);
  if (n_faces < 2 || OM_vask_array_length(p, B::erefAttId) < 2) return 1;
  int result = 0;
  // A primary face that does not resolve sets the result to 1, but the loop and the rest of the
  // filling continue.
  for (int i = 0; i < 2; ++i)
    if (!bridge_surf::FaceAndEdge(p, i, &d->face_ref[i], &d->face[i], &d->edge_ref[i], &d->edge[i], &d->edge_sense[i],
                                  &d->continuity[i]))
      result = 1;
  d->side_string[0] = static_cast<Vorn::CM_profile*>(p->cmp1);
  d->side_string[1] = static_cast<Vorn::CM_profile*>(p->cmp2);
  // Slots 2 and 3 of the parameters become side entries 0 and 1. Their faces may fail to resolve
  // without changing the result.
  for (int i = 2; i < n_faces && i < 4; ++i)
    bridge_surf::FaceAndEdge(p, i, &d->side_face_ref[i - 2], &d->side_face[i - 2], &d->side_edge_ref[i - 2],
                             &d->side_edge[i - 2], &d->side_edge_sense[i - 2], &d->side_continuity[i - 2]);
  d->num_faces = p->nfref;
  d->num_strings = (p->cmp1 ? 1 : 0) + (p->cmp2 ? 1 : 0);
  d->dist_tol = bridge_surf::ExpAt(p, B::tolsAttId, 0);
  d->angle_tol = bridge_surf::ExpAt(p, B::tolsAttId, 1);
  int target = 0;
  FREC_ask_top_target_of_frec(frec, &target);
  d->body = static_cast<tag_t>(target);
  d->shape_factor[0] = p->shape_factors[0];
  d->shape_factor[1] = p->shape_factors[1];
  return result;
}

// Picks the type from three facts: whether all faces are rectangular in parameters, how many side
// inputs there are, and the first edge's continuity. An unresolved face or an unsupported
// combination returns 1 and leaves d->type unchanged.
int BRIDGESRF_set_type(BRIDGESRF_data_s* d) {
  if (!d) return 1;
  bool all_rectangular = true;
  const auto face_ok = [&all_rectangular](int face) {
    if (!face) return false;
    double u[2], v[2];
    int rectangular = 0;
    KI_enpben(face, u, v);
    KI_enfapr(face, &rectangular, u, v);
    // One face that is not rectangular is enough to clear the flag for good.
    all_rectangular = all_rectangular && rectangular != 0;
    return true;
  };
  for (int i = 0; i < 2; ++i)
    if (!face_ok(bridge_surf::ResolvedFace(d->face_ref[i], d->face[i]))) return 1;
  for (int i = 0; i < d->num_faces - 2 && i < 2; ++i)
    if (!face_ok(bridge_surf::ResolvedFace(d->side_face_ref[i], d->side_face[i]))) return 1;
  // Counts the side inputs, strings and side faces together: two faces and two strings give 2, and
  // so do four faces without strings.
  const int s = d->num_strings + d->num_faces - 2;
  int type = 0;
  // With rectangular faces and no side input, continuity 1 gives type 1 and another value type 2.
  // With side inputs and continuity 1, two faces give type 3 and more give type 4. Side inputs
  // with another continuity leave the type at 0 for the next block.
  if (all_rectangular) {
    if (s == 0)
      type = d->continuity[0] == 1 ? 1 : 2;
    else if (d->continuity[0] == 1)
      type = d->num_faces == 2 ? 3 : 4;
  }
  // Reached when a face is not rectangular or the side inputs lack continuity 1. Only zero or two
  // side inputs are possible here; a single one makes the call fail.
  if (type == 0) {
    if (s == 0)
      type = 5;
    else if (s == 2)
      type = 6;
    else
      return 1;
  }
  d->type = type;
  return 0;
}

// Finds the side of the face's parameter box an edge or curve lies on: 1 low u, 2 high u, 3 low v,
// 4 high v. The sense is sense_in when it runs toward higher parameters and -sense_in otherwise.
// The index stays 0 when no curve can be evaluated, although the call still returns 0.
int BRIDGESRF_ask_edge_index(tag_t face, tag_t edge, tag_t curve, double tol, int sense_in, int* sense_out,
                             int* index_out) {
  if (sense_out) *sense_out = sense_in;
  if (index_out) *index_out = 0;
  double u_box[2], v_box[2];
  int rectangular = 0;
  KI_enfapr(static_cast<int>(face), &rectangular, u_box, v_box);
  Vorn::CurveRecord record;
  double range[2] = {0, 1};
  int edge_sense = 1;
  // The edge wins when both are given; the curve is used only without an edge.
  if (edge) {
    const double tolerances[2] = {tol, tol};
    kfp_kv_edge_ev(static_cast<int>(edge), tolerances, record.out(), range, &edge_sense);
  } else if (curve) {
    record.reset(evcrvu(curve));
    if (record) evcrvp(record.get(), range);
  }
  if (!record) return 0;
  double at[3][3];
  // Start, end and middle: the first two give direction and side, and the middle is needed when
  // the ends cannot tell the direction.
  const double t[3] = {range[0], range[1], 0.5 * (range[0] + range[1])};
  double uv[3][2];
  for (int k = 0; k < 3; ++k) {
    evcrve(record.get(), 0, t[k], at[k]);
    bridge_surf::FaceParameters(static_cast<int>(face), at[k], u_box, v_box, uv[k]);
  }
  const double us = uv[0][0], vs = uv[0][1], ue = uv[1][0], ve = uv[1][1], um = uv[2][0];
  const double du = std::fabs(ue - us), dv = std::fabs(ve - vs);
  bool along_v;
  // The parameter that changes more gives the direction. On a closed edge both changes can be 0;
  // then a middle point with the same u as the start means the edge runs along v.
  if (std::fabs(du - dv) > bridge_surf::kSame)
    along_v = dv > du;
  else
    along_v = std::fabs(us - um) <= bridge_surf::kSame;
  int index, sense;
  if (along_v) {
    // For a u box of 0 to 1 and an edge from (1, 0) to (1, 1), du is 0 and dv is 1, so it runs
    // along v. Its start is nearer u = 1, giving index 2, and begins at low v, giving sense_in.
    // The same edge reversed gives index 2 and -sense_in.
    index = std::fabs(us - u_box[0]) < std::fabs(us - u_box[1]) ? 1 : 2;
    sense = std::fabs(vs - v_box[0]) < std::fabs(vs - v_box[1]) ? sense_in : -sense_in;
  } else {
    index = std::fabs(vs - v_box[0]) < std::fabs(vs - v_box[1]) ? 3 : 4;
    sense = std::fabs(us - u_box[0]) < std::fabs(us - u_box[1]) ? sense_in : -sense_in;
  }
  if (index_out) *index_out = index;
  if (sense_out) *sense_out = sense;
  return 0;
}

// Tells which end of the edge lies nearer to a picked point and reports that end with its tangent.
// If no curve is found the call returns 0 with sense 1, leaving mid and end untouched.
int BRIDGESRF_ask_edge_dir(Vorn::FEATURE_RECORD* frec, tag_t face, tag_t edge_eid, const double point[3], int* sense,
                           double mid[3], double end[6]) {
  if (sense) *sense = 1;
  // The edge's curve: the record's snapshot of its reference when it has one.
  Vorn::CurveRecord curve;
  if (Vorn::CM_reference* reference = ASSO_lookup_into_eid_ref_map(edge_eid)) {
    int error = 0;
    const tag_t snapshot = CMP_ask_curve_snapshot(OM_ask_object_tag(reference), frec, false, -1.0, &error);
    if (snapshot) curve.reset(EVC_initialize(snapshot));
  }
  if (!curve) curve.reset(evcrvu(edge_eid));
  if (!curve) return 0;
  double limits[2] = {0, 1};
  evcrvp(curve.get(), limits);
  double start[6], finish[6], middle[3];
  evcrve(curve.get(), 1, limits[0], start);
  evcrve(curve.get(), 1, limits[1], finish);
  evcrve(curve.get(), 0, 0.5 * (limits[0] + limits[1]), middle);
  if (mid)
    for (int i = 0; i < 3; ++i) mid[i] = middle[i];
  // near starts as the point itself and is handed to the projection, which supplies the position
  // on the face. The projection may also make a temporary entity, which is deleted straight away.
  double uv[2], near[3] = {point[0], point[1], point[2]};
  int temporary = 0;
  PX_get_near_pt_on_face_srf(face, point, uv, near, &temporary);
  if (temporary) VX_ENTITY_delete(1, &temporary);
  double to_start = 0, to_end = 0;
  for (int i = 0; i < 3; ++i) {
    to_start += std::fabs(near[i] - start[i]);
    to_end += std::fabs(near[i] - finish[i]);
  }
  // Distances are sums of absolute coordinate differences, enough for a comparison. For an edge
  // from (0, 0, 0) to (10, 0, 0) and a near point (9, 0, 0) they are 9 and 1, so the finish is
  // chosen and the sense is -1. A tie goes to the start.
  const bool at_start = to_start <= to_end;
  if (end)
    for (int i = 0; i < 3; ++i) {
      end[i] = at_start ? start[i] : finish[i];
      // The finish tangent is negated so that at either end the reported direction points along
      // the edge, away from that end.
      end[3 + i] = at_start ? start[3 + i] : -finish[3 + i];
    }
  if (sense) *sense = at_start ? 1 : -1;
  return 0;
}

}  // extern "C"

namespace bridge_surf {
namespace {

constexpr const char* kCreateMark = "Create Bridge Surface";

int SystemExpression(double value, EXP_expression_t** exp) {
  return EXP_create_system_exp(CONTEXT_ask_work_part(), EXP_format_value(value), exp);
}

// Sizes the stored array to the vector first, so entries from an earlier, longer array do not
// remain.
void SetInts(B* p, const Vorn::OM::AttributeId& a, const std::vector<int>& values) {
  OM_set_array_length(p, a, static_cast<int>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) OM_set_int_elem(p, a, static_cast<int>(i), values[i]);
}

// The kernel tag of a face or edge given as a product entity or already as
// a kernel tag.
int KernelTag(tag_t tag) {
  // A zero answer means the tag is not a product entity, and it is then taken as a kernel tag
  // already.
  const tag_t kernel = ES_solid_ask_kernvex_tag(tag);
  return static_cast<int>(kernel ? kernel : tag);
}

// The creation's steps inside its mark: 0 or the first code.
int CreateSteps(BRIDGESRF_data_s* d) {
  auto* p = static_cast<B*>(CM_create_object(Vorn::BRIDGESRF_feature_parmsClassId));
  Vorn::FEATURE_RECORD* frec = nullptr;
  if (const int code = FREC_create_frec(CONTEXT_ask_work_part(), &frec)) return code;
  Vorn::BREF* bref = BREF_create_bref();
  BREF_add_frec_to_bref(bref, frec);
  OM_set_short(frec, Vorn::FEATURE_RECORD::creationAttId, 1);
  p->SetIDataCount(6);
  OM_set_pointer(frec, Vorn::FEATURE_RECORD::parmsAttId, p);
  // The feature gets its own partition, which is made current before any body is built.
  if (const int code = UNDO_CM_create_bref_partition(OM_ask_object_tag(bref))) return code;
  if (const int code = UNDO_CM_set_bref_partition(OM_ask_object_tag(bref))) return code;
  FREC_set_type(frec, "BRIDGESRF_SHEET");
  // CreateBody compares this value with 90 to choose between the two ways of construction, so it
  // has to be stored before the body is made.
  OM_set_byte(p, B::algorithm_versionAttId, d->old_version ? 75 : 90);
  EXP_expression_t* tols[2] = {nullptr, nullptr};
  if (const int code = SystemExpression(d->dist_tol, &tols[0])) return code;
  if (const int code = SystemExpression(d->angle_tol, &tols[1])) return code;
  for (int i = 0; i < 2; ++i) OM_set_pointer_elem(p, B::tolsAttId, i, tols[i]);
  OM_set_int(p, B::typeAttId, d->type);
  OM_set_int(p, B::nfrefAttId, d->num_faces);
  // The older constructions read their shape factors from the parameters.
  for (int i = 0; i < 2; ++i) OM_set_real_elem(p, B::shape_factorsAttId, i, d->shape_factor[i]);
  // The reference arrays are sized to the face count, and the loop below fills at most four slots.
  const int n = d->num_faces;
  OM_set_array_length(p, B::frefAttId, n);
  OM_set_array_length(p, B::erefAttId, n);
  std::vector<int> senses, continuities;
  for (int i = 0; i < n && i < 4; ++i) {
    const tag_t face = i < 2 ? d->face[i] : d->side_face[i - 2];
    const tag_t edge = i < 2 ? d->edge[i] : d->side_edge[i - 2];
    Vorn::FACE_REFERENCE* fref = face ? FREF_ask_fref_of_face(KernelTag(face)) : nullptr;
    // Unlike an update, a creation needs a face and an edge in each slot; a missing one ends it,
    // and the caller rolls back to the mark.
    if (!fref) return BRIDGESRF_ERR_bad_face;
    OM_set_pointer_elem(p, B::frefAttId, i, fref);
    Vorn::EDGE_REFERENCE* eref = edge ? EREF_ask_eref_of_edge(KernelTag(edge)) : nullptr;
    if (!eref) return BRIDGESRF_ERR_bad_edge;
    OM_set_pointer_elem(p, B::erefAttId, i, eref);
    senses.push_back(i < 2 ? d->edge_sense[i] : d->side_edge_sense[i - 2]);
    continuities.push_back(i < 2 ? d->continuity[i] : d->side_continuity[i - 2]);
  }
  SetInts(p, B::e_indexAttId, senses);
  CMP_fix_up_frec_snapshot(frec);
  OM_set_pointer(p, B::cmp1AttId, d->side_string[0]);
  OM_set_pointer(p, B::cmp2AttId, d->side_string[1]);
  SetInts(p, B::continuityAttId, continuities);
  // These settings belong to version 90 and are not stored for the older construction.
  if (!d->old_version) {
    for (int i = 0; i < 2; ++i) {
      OM_set_int_elem(p, B::end_to_endAttId, i, d->end_to_end[i] ? 1 : 0);
      OM_set_int_elem(p, B::offset_to_rightAttId, i, d->offset_to_right[i]);
      OM_set_pointer_elem(p, B::m_offsetValueExpAttId, i, d->offset_value_exp[i]);
      OM_set_pointer_elem(p, B::m_dragFactorExpAttId, i, d->drag_factor_exp[i]);
    }
    for (int i = 0; i < 4; ++i) OM_set_pointer_elem(p, B::m_rangeExpAttId, i, d->range_exp[i]);
    OM_set_int(p, B::flow_directionAttId, d->flow_direction);
    // A value other than 1 is stored as 0, so the parameters hold only 0 or 1. SetIDataCount above
    // made room for these six entries.
    for (int i = 0; i < 6; ++i) p->SetIData(i, d->idata[i] == 1 ? 1 : 0);
  }
  if (d->refit_data) {
    MODL_refit_validate_rb_data(d->refit_data);
    auto* refit = static_cast<Vorn::MODL_refit_data*>(p->do_refit);
    // The call may replace refit, which is why the parameter pointer is written only when it has
    // changed.
    MODL_refit_set_parm(d->refit_data, refit != nullptr, &refit);
    if (refit != p->do_refit) OM_set_pointer(p, B::do_refitAttId, refit);
  }
  int body = 0;
  // Reason 0 marks this as a first build, which lets CreateBody set the record version that later
  // labelling depends on. The parameters must be complete by now, because the build reads them
  // rather than d.
  if (const int code = bridgesrf_create_body(frec, 0, &body)) return code;
  if (!body) return kNoBody;
  // The boolean below takes its tool from the record, so the body is attached first.
  FREC_set_tool_body(frec, body);
  BREF_set_current_bref(bref);
  int error = 0;
  boolean_feature(1, frec, 1, 0, 1, nullptr, &error);
  if (error) return error;
  for (void* string : {p->cmp1, p->cmp2})
    if (string) CMP_fix_up_links(1, frec, static_cast<Vorn::CM_profile*>(string));
  tag_t solid = 0;
  // The body gets a product entity only if it has none, and that entity rather than the kernel
  // body is what the caller receives.
  if (!is_solid_logged(body, &solid)) log_wb_solid(&body, &solid);
  BREF_set_kvtag_of_bref(bref, body);
  BREF_set_wbeid_of_bref(bref, solid);
  // The results are written only after the steps that can return a code.
  d->body = solid;
  d->frec = frec;
  process_wb_board();
  return 0;
}

}  // namespace
}  // namespace bridge_surf

extern "C" {

void BRIDGESRF_create_frec(BRIDGESRF_data_s* d, int* rc) {
  *rc = 0;
  if (!d) {
    *rc = BRIDGESRF_ERR_bad_face;
    return;
  }
  // A failed creation leaves no record: the part goes back to the mark.
  int mark_error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(1, bridge_surf::kCreateMark, &mark_error);
  if (mark_error) {
    *rc = mark_error;
    return;
  }
  // CreateSteps makes the new feature's partition current, so the present one is remembered for
  // the failure path.
  const int partition = UNDO_KV_ask_current_partition();
  *rc = Vorn::Error::firewall(__FILE__, __LINE__, [&] { return bridge_surf::CreateSteps(d); });
  if (*rc) {
    // Both outputs are cleared because the rollback removes what they might refer to. The mark is
    // deleted only after the undo that uses it.
    d->frec = nullptr;
    d->body = 0;
    UNDO_WB_undo_to_mark(mark, bridge_surf::kCreateMark);
    UNDO_WB_delete_mark(mark, bridge_surf::kCreateMark);
    UNDO_KV_set_current_partition(partition);
    return;
  }
  UNDO_WB_delete_mark(mark, bridge_surf::kCreateMark);
  // Runs only after a successful creation, once the mark is gone, so a failed one triggers no
  // update.
  UPDATE_do_update_no_message();
}

// Creates the feature with the older construction by setting old_version, which makes CreateSteps
// store version 75. A null record is passed on and comes back as bad_face.
void BRIDGESRF_pi_method(BRIDGESRF_data_s* d, int* rc) {
  *rc = 0;
  if (d) d->old_version = true;
  // Every raised error ends as this entry's code.
  const Vorn::Error::CatchPolicy policy{Vorn::Error::passes_nothing};
  const int code = Vorn::Error::firewall(__FILE__, __LINE__, [&] {
    BRIDGESRF_create_frec(d, rc);
    return 0;
  }, policy);
  // The callback returns 0 itself, so a nonzero code here means an error was raised. Otherwise *rc
  // keeps what BRIDGESRF_create_frec reported.
  if (code) *rc = bridge_surf::kNoType;
}

}  // extern "C"
