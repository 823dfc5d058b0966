// The offset curve construction: the input chain, its plane and side, the
// distance or law, one of the machining module's three engines, then the
// draft lift, loop removal, reuse of the existing output entities and the
// view dependency of the outputs; and the chain's vectors, its linearity and
// the two-line utilities.

#include <cmath>
#include <cstring>
#include <vector>

#include "brenfold_config.h"
#include "curves/offset/bc_remove_loops.h"
#include "curves/derived/join/crv_join.h"
#include "curves/offset/offcrv.h"
#include "curves/offset/offcrv_internal.h"
#include "docshape/curve_copy.h"
#include "docshape/modl.h"
#include "docshape/sweep_curves.h"
#include "docutil/arc_plane.h"
#include "docutil/offset_utils.h"
#include "docutil/shortest_path_curves.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/module_roots.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/sketch.h"
#include "document/update.h"
#include "drafter/sketch.h"
#include "featurebase/cmp.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/profile_update.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "laws/modl_law_rd_ini.h"
#ifdef BRENFOLD_LEGACY
#include "legacy/offsets/offcrv_toolpath.h"
#endif
#include "ledger/ki.h"
#include "numerics/mtx3.h"
#include "numerics/numeric_mode.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"
#include "shapes/arcui.h"
#include "shapes/curve_entities.h"
#include "shapes/dirr.h"
#include "surfaces/freeform/skin.h"
#include "visual/display.h"
#include "vorn/MODL_law.h"
#include "vorn/OFFCRV_feature_parms.h"

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
using Vorn::OFFCRV_feature_parms;
using P = Vorn::OFFCRV_feature_parms;
namespace math = Vorn::Math;

namespace {

using namespace offcrv;

constexpr int kLatestVersion = 5000;

// The sense and the per-curve flows of the last profile applied; a
// parameter object without profile reuses them.
int g_last_profile_sense = 0;
// ApplyBody stores the flows here whenever it has a profile and copies them back when it has none,
// so this list and g_last_profile_sense must be written together or the two would describe
// different chains.
std::vector<int>& LastFlows() {
  static std::vector<int> flows;
  return flows;
}


// The curve-fitting version raised for one apply and put back at its end.
class FitVersionScope {
 public:
  // Bit 128 is tested before bit 32, so a mask with both asks for 70. The version is never
  // lowered: with bit 32 set and 12 already in force, 9 is wanted and nothing changes.
  explicit FitVersionScope(int mask) : m_kept(BSRF_crvfit_qur_vers()) {
    const int wanted = (mask & 128) ? 70 : (mask & 32) ? 9 : m_kept;
    if (wanted > m_kept) {
      BSRF_crvfit_version(wanted);
      m_raised = true;
    }
  }
  ~FitVersionScope() {
    // Nothing is put back when nothing was raised.
    if (m_raised) BSRF_crvfit_version(m_kept);
  }
  // A copy would put the old version back a second time, possibly while the first scope is still
  // in use.
  FitVersionScope(const FitVersionScope&) = delete;
  FitVersionScope& operator=(const FitVersionScope&) = delete;

 private:
  int m_kept;
  bool m_raised = false;
};

// The numeric library's curve mode set for a scope.
class CurveModeScope {
 public:
  // The initializer reads the mode in force before the body sets the new one; the other way round
  // the destructor would restore the new mode.
  explicit CurveModeScope(int mode) : m_kept(cu0007()) { cu0008(mode); }
  ~CurveModeScope() { cu0008(m_kept); }
  CurveModeScope(const CurveModeScope&) = delete;
  CurveModeScope& operator=(const CurveModeScope&) = delete;

 private:
  int m_kept;
};



void StoreTags(OFFCRV_feature_parms* p, Vorn::OM::AttributeId attribute, const std::vector<tag_t>& tags) {
  // The length is set first so that every element written below has its slot. An empty list leaves
  // an empty array.
  OM_vset_array_length(p, attribute, static_cast<int>(tags.size()), 0);
  for (size_t i = 0; i < tags.size(); ++i) OM_set_tag_elem(p, attribute, static_cast<int>(i), tags[i]);
}

std::vector<tag_t> RefsOf(CM_profile* profile) {
  std::vector<tag_t> out;
  // A null profile counts as one without references and gives an empty list.
  const int n = profile ? OM_vask_array_length(profile, CM_profile::grefAttId) : 0;
  for (int i = 0; i < n; ++i) out.push_back(OM_ask_tag_elem(profile, CM_profile::grefAttId, i));
  return out;
}

// The source of a profile curve: the object a section of the profile made
// it from, else the curve itself.
tag_t SourceOf(CM_profile* profile, tag_t curve) {
  const tag_t source = SectionSourceOf(profile, curve);
  return source ? source : curve;
}

// ReplaceInputs overwrites a curve's geometry in place, so a curve owned by a feature or a sketch
// must fail this test: its owner would otherwise lose the shape it defines.
bool IsPlainCurve(tag_t curve) {
  return !CMP_ask_cm_object(curve) && !frec_by_eid(curve) && !ES_find_sketch_of_member(curve);
}

// The update of the profile and what it decides: the old curves and plane
// normal when they are kept, and the profile's linear offset direction.
struct OldChain {
  // True only if the old profile had references, every curve gave a snapshot and a joined normal
  // was found. ApplyBody compares against the old normal just in that case.
  bool kept = false;
  std::vector<tag_t> refs;
  double normal[3] = {0, 0, 0};
};

// The old references, normal, sense and count are all read before UpdateFrecProfile, because
// afterwards the profile describes the new chain. A failing step returns its code before the
// offset direction is touched.
int UpdateProfile(FEATURE_RECORD* record, OFFCRV_feature_parms* p, CM_profile* profile, OldChain* old) {
  const int version = FREC_ask_frec_version(record);
  // With an offset direction, or with method 3, the normal does not come from the chain's own
  // plane, so there is no old normal worth keeping.
  if (!p->offset_direction && p->offset_method != 3) {
    old->refs = RefsOf(profile);
    std::vector<tag_t> snapshots;
    // Starts false for a profile without references, so an empty chain is never marked as kept.
    bool all = !old->refs.empty();
    for (tag_t c : CurveListOf(profile)) {
      const tag_t s = CMP_ask_curve_snapshot(c, record, false, -1.0, nullptr);
      all = all && s;
      if (s) snapshots.push_back(s);
    }
    old->kept = all && JoinedNormal(snapshots, old->normal) == 0;
  }
  const int old_sense = CMP_ask_profile_sense(profile, p->string_tol);
  const int old_count = OM_vask_array_length(profile, CM_profile::grefAttId);
  int error = UpdateFrecProfile(record, profile, p->string_tol, SKIN_edit_profile_assoc);
  if (!error && (version & 0x2000)) error = RebuildFromFirstSection(profile, p->string_tol);
  if (!error && (version & 0x4000)) error = SectionCheck(profile, p);
  if (error) return error;
  CMP_fix_up_links(CMP_link_relink, record, profile);
  // A linear chain fixes no plane of its own. The direction stored here is what ApplyBody later
  // takes as the normal, ahead of any normal computed from the curves.
  if (OFFCRV_is_linear_cm_profile(profile, record)) {
    if (!p->offset_direction || p->offset_method == 3) {
      double v[3];
      DirectionOf(p->offset_method == 3 ? p->axis_vector : p->reference_direction, v);
      OM_set_tag(p, P::offset_directionAttId, NewDirection(record, v));
    }
  } else if (p->offset_direction && (version & 0x2000)) {
    // The attribute is cleared before the entity is logged for deletion, so the parameters never
    // point at a direction that is about to go.
    const tag_t gone = p->offset_direction;
    OM_set_tag(p, P::offset_directionAttId, 0);
    UPDATE_log_entity_to_delete(gone);
  }
  const int sense = CMP_ask_profile_sense(profile, p->string_tol);
  // Applies when a chain of more than one reference went from closed to open and its reversed bit
  // changed. It leaves only a note; the side stays as it was.
  if ((sense & CMP_PROFILE_open) && !(old_sense & CMP_PROFILE_open) && old_count > 1 &&
      (sense & CMP_PROFILE_reversed) != (old_sense & CMP_PROFILE_reversed))
    ERROR_note("offcrv_method", __LINE__, "Closed to open profile case - no longer flip direction");
  return 0;
}

// Everything one apply holds and frees at its end.
struct ApplyRun {
  // Parallel lists: entry i of the snapshots and of the flows belongs to input i. ApplyBody fits
  // the flows to the number of inputs before an engine sees them.
  std::vector<tag_t> inputs, snapshots;
  std::vector<int> flows;
  int sense = 0;
  // Owned here and made for the methods with a fixed distance. A law of method 2 belongs to the
  // parameters, so only the reader data built from it is freed.
  Vorn::MODL_law* constant_law = nullptr;
  MODL_law_r_data* law = nullptr;
  tag_t law_curve = 0;
  std::vector<tag_t> temporary;  // made for the engines, logged for deletion at the end
  // Runs on every return of ApplyBody, failures included. The reader data goes before the constant
  // law it was made from.
  ~ApplyRun() {
    MODL_law_rd_free(law);
    if (constant_law) MODL_law_pm_free(constant_law);
    for (tag_t t : temporary)
      if (t) UPDATE_log_entity_to_delete(t);
  }
};

// The vector cut or filled with the value to n entries.
template <class T>
void FitLength(std::vector<T>* v, size_t n, T value) {
  while (v->size() > n) v->pop_back();
  while (v->size() < n) v->push_back(value);
}

// The open flag of the chain: the sense's open bit, 1 without profile.
int OpenFlag(const OFFCRV_feature_parms* p, int sense) {
  // Without a profile the chain counts as open whatever the remembered sense says.
  return p->input_curves ? ((sense & CMP_PROFILE_open) ? 1 : 0) : 1;
}

// The engine outputs: curves with their first and last input.
struct Outputs {
  // Parallel lists too. First and last hold input tags, not positions; a last of 0 marks an output
  // that comes from one input alone.
  std::vector<tag_t> curves, first, last;
};

// Method 3 takes the axial engine, a rough offset the rough one, and the rest the general one.
// Each branch fills the outputs only after its engine has succeeded, so a nonzero return leaves
// them empty.
int RunEngine(Vorn::Cam::ModuleRoot* root, FEATURE_RECORD* record, OFFCRV_feature_parms* p, ApplyRun* run,
              int copy_type, const double normal[3], double d, bool reverse, const double tols[3], Outputs* out) {
  const int mask = p->version_mask;
  const int n = static_cast<int>(run->snapshots.size());
  // Must come first, since the start point is read from snapshot 0.
  if (n == 0) return OFFCRV_ERR_no_output;
  double point[3], tangent[3];
  StartOf(run->snapshots[0], run->flows.empty() ? 1 : run->flows[0], point, tangent);
  int count = 0;
  Vorn::PoolArray<tag_t> made;
  if (p->offset_method == 3) {
    const int version = (mask & 16) ? 2000 : 1900;
    Vorn::PoolArray<tag_t> joined;
    int n_joined = 0;
    // The axial engine gets the chain in smooth pieces. One joined curve is split again at its
    // tangent breaks, several are used as they come, and if the join gives none the snapshots
    // themselves are used.
    CRV_JOIN_auto_join_curves(n, run->snapshots.data(), 2, tols, &n_joined, joined.out());
    std::vector<tag_t> pieces;
    // The joined curves serve the engine alone, so they are logged at once and go even if a later
    // step fails.
    for (int i = 0; i < n_joined; ++i) run->temporary.push_back(joined[i]);
    if (n_joined == 1) {
      const Vorn::CurveRecord c(evcrvu(joined[0]));
      int k = 0;
      Vorn::PoolArray<double> breaks;
      OZ_CURVE_struct_s** parts = nullptr;
      if (c && ev_bk_cv_at_c0(c.get(), &k, breaks.out(), &parts) == 0 && parts) {
        // The k breaks include both ends and bound k - 1 parts: 4 breaks give parts 0, 1 and 2.
        for (int i = 0; i + 1 < k; ++i) {
          tag_t piece = 0;
          int error = 0;
          kcrvev(parts[i], &piece, &error);
          if (piece) {
            pieces.push_back(piece);
            run->temporary.push_back(piece);
          }
          // The kernel part is freed whether or not an entity could be made from it; the array
          // that held the parts goes after the loop.
          evcrvf(parts[i]);
        }
        SM_free(parts);
      }
      // If the split gave nothing usable, the joined curve goes in whole.
      if (pieces.empty()) pieces.push_back(joined[0]);
    } else if (n_joined > 1) {
      pieces.assign(joined.get(), joined.get() + n_joined);
    } else {
      pieces = run->snapshots;
    }
#ifdef BRENFOLD_LEGACY
    // The older build's own axial offset; curves of a failed one go.
    double axis[3] = {normal[0], normal[1], normal[2]}, pair[2] = {tols[0], tols[1]};
    const int code = OFFCRV_toolpath_3d(version, static_cast<int>(pieces.size()), pieces.data(), point, tangent, axis,
                                        d, pair, &count, made.out());
    if (code) {
      for (int i = 0; i < count; ++i) run->temporary.push_back(made[i]);
      return code;
    }
    // Success without a curve is turned into an error here, so the caller does not go on with an
    // empty result.
    if (count == 0) return 1395038;
#else
    const int code = root->AxialOffset(p, version, static_cast<int>(pieces.size()), pieces.data(), point, tangent,
                                       normal, d, tols, &count, made.out());
    if (code) return code;
#endif
    for (int i = 0; i < count; ++i) {
      out->curves.push_back(made[i]);
      // Outputs are matched to inputs by position and the surplus goes to the last input: two
      // inputs and three outputs record inputs 0, 1 and 1.
      out->first.push_back(i == 0 ? run->inputs[0] : run->inputs[std::min(i, n - 1)]);
      out->last.push_back(0);
    }
    return 0;
  }
  if (p->rough_offset == 1) {
    const int open = OpenFlag(p, run->sense);
    // Bit 32 outranks bit 16, so a mask with both gives 3000.
    const int version = (mask & 32) ? 3000 : (mask & 16) ? 2000 : 1900;
    int s = 0;
    // For an open chain or several curves the sign of the distance alone decides whether the side
    // is turned. A single closed curve also brings in its flow, because its own running direction
    // decides which side is which.
    if (open || n > 1) {
      s = d > 0 ? p->side_direction : -p->side_direction;
    } else {
      const int flow = run->flows.empty() ? 1 : run->flows[0];
      // With side 1, a distance of -2 and flow -1 the two signs cancel and s is 1; the same
      // distance with flow 1 gives -1.
      s = (d > 0 && flow == 1) || (d < 0 && flow == -1) ? p->side_direction : -p->side_direction;
    }
    if (open && version == 1900) OM_set_int(p, P::offset_curve_directionAttId, 1);
    std::vector<tag_t> curves = run->snapshots;
    // This version drops the flow from the side rule and turns the first curve itself instead, so
    // that it runs along the chain.
    if (version == 3000) {
      s = d > 0 ? p->side_direction : -p->side_direction;
      if (!run->flows.empty() && run->flows[0] < 0) {
        // A copy is reversed, never the snapshot: where no snapshot was available that entry is
        // the user's own input curve.
        const tag_t copy = GEN_VXTPAD_curve_copy(curves[0]);
        if (copy) {
          CURVE_reverse(copy);
          run->temporary.push_back(copy);
          curves[0] = copy;
        }
        OM_set_int(p, P::offset_curve_directionAttId, 1);
      }
    }
#ifdef BRENFOLD_LEGACY
    double plane[3] = {normal[0], normal[1], normal[2]}, pair[2] = {tols[0], tols[1]};
    const int code = OFFCRV_toolpath_2d(n, curves.data(), point, tangent, plane, d, s, open, p->trim_method, pair,
                                        version, &count, made.out());
    if (code == 0 && count == 0) return 1395038;
#else
    const int code = root->RoughOffset(n, curves.data(), point, tangent, normal, d, s, open, p->trim_method, tols,
                                       version, &count, made.out());
#endif
    if (code) return code;
    for (int i = 0; i < count; ++i) {
      out->curves.push_back(made[i]);
      // Outputs beyond the inputs come from the last input.
      out->first.push_back(run->inputs[std::min(i, n - 1)]);
      out->last.push_back(0);
    }
    return 0;
  }
  const int version = (mask & 16) ? 2000 : 1900;
  // A law with a joined curve counts as a chain of one, since the law then runs along that single
  // curve rather than along each input.
  const int chain = p->offset_method == 2 && run->law_curve ? 1 : n;
  // Allows four outputs for each input: three inputs give 12 slots. The loops that read the
  // results stop at this bound even if the count is higher.
  const int room = 4 * std::max(chain, n);
  std::vector<tag_t> result(room, 0), first(room, 0), last(room, 0);
  const int sense_open = OpenFlag(p, run->sense);
  const bool closed = !sense_open;
  // Passed as 1 only for a closed chain of exactly two curves with a trim method set. Without a
  // profile the chain is open, so this is 0.
  const int trim = n == 2 && closed && p->trim_method != 0 ? 1 : 0;
#ifdef BRENFOLD_LEGACY
  // The older build's own planar offset; a law runs along the joined chain.
  std::vector<tag_t> chain_curves = chain == 1 && run->law_curve ? std::vector<tag_t>{run->law_curve} : run->snapshots;
  // Cut to the first flow when the joined law curve stands for the whole chain, and filled with 1
  // where flows are lacking. The test of senses[0] below relies on at least one entry.
  std::vector<int> senses = run->flows;
  FitLength(&senses, chain_curves.size(), 1);
  std::vector<tag_t> references = run->inputs;
  FitLength(&references, chain_curves.size(), tag_t{0});
  double plane[3] = {normal[0], normal[1], normal[2]}, pair[2] = {tols[0], tols[1]};
  // Without the per-curve sense bit the offset sides follow the first
  // curve's own direction: a first curve running against the chain turns
  // the distance, so the side follows the chain as in the standard build.
  const bool by_first = !(mask & 8) && p->offset_method != 2 && senses[0] < 0;
  const int code = OFFCRV_2d_old(p, version, static_cast<OFFCRV_copy_type_items_t>(copy_type),
                                 static_cast<int>(chain_curves.size()), chain_curves.data(), nullptr,
                                 sense_open ? 4 : 0, plane, by_first ? -d : d, -1.0, run->law, p->offset_method == 2, reverse,
                                 references.data(), senses.data(), first.data(), last.data(), trim, pair, &count,
                                 result.data());
  // Curves left by a failed call are logged as temporary, so they do not stay in the part.
  if (code) {
    for (int i = 0; i < count && i < room; ++i) run->temporary.push_back(result[i]);
    return code;
  }
  if (count == 0) return 1395038;
  (void)root;
#else
  // The remembered sense equals the run's own sense here, because ApplyBody sets one from the
  // other in both its branches.
  const int code = root->GeneralOffset(p, version, copy_type, n, run->snapshots.data(), run->law_curve,
                                       g_last_profile_sense, normal, d, -1.0, run->law, p->offset_method == 2,
                                       reverse, run->inputs.data(), run->flows.data(), first.data(), last.data(),
                                       trim, tols, &count, result.data());
#endif
  (void)record;
  if (code) return code;
  for (int i = 0; i < count && i < room; ++i) {
    out->curves.push_back(result[i]);
    out->first.push_back(first[i]);
    out->last.push_back(last[i]);
  }
  return 0;
}



// The pair has no order: an output between inputs A and B also matches one stored as B and A, as
// after the chain was turned round.
bool SamePair(tag_t f1, tag_t l1, tag_t f2, tag_t l2) { return (f1 == f2 && l1 == l2) || (f1 == l2 && l1 == f2); }

void Unlink(tag_t curve) {
  if (RM_is_entity(curve) && es_dcurve_ask_num_links(curve) > 0) es_dcurve_delete_link_rec(curve);
}

// A tag that is no longer an entity is ignored. The link record goes before the curve is put to
// sleep and logged for deletion.
void Retire(tag_t curve) {
  if (!RM_is_entity(curve)) return;
  Unlink(curve);
  gt316(curve);
  RM_set_sleep_state(curve, true);
  UPDATE_log_entity_to_delete(curve);
}

// The new outputs take over the stored ones with the same input pair (in
// either order), which keep their tags; the others are retired.
void ReuseOutputs(FEATURE_RECORD* record, OFFCRV_feature_parms* p, Outputs* out) {
  // Matching goes by input pair and not by position, so adding or removing an input does not shift
  // the remaining outputs onto other tags, and whatever refers to them keeps its meaning.
  const tag_t eid = CM_ask_eid_of_object(record);
  const std::vector<tag_t> old = TagsOf(p, P::offset_curvesAttId);
  std::vector<tag_t> first = TagsOf(p, P::first_indexAttId), last = TagsOf(p, P::last_indexAttId);
  // Index arrays shorter than the curve list are filled with 0, which marks a stored curve whose
  // inputs are unknown.
  FitLength<tag_t>(&first, old.size(), 0);
  FitLength<tag_t>(&last, old.size(), 0);
  // Stored curves with neither index can never match below, and the closing loop passes over them
  // too, so the ones to be dropped are handled here.
  for (size_t j = 0; j < old.size(); ++j)
    if (!first[j] && !last[j] && old[j] && RM_is_entity(old[j]) && RM_ask_sleep_state(old[j])) {
      Unlink(old[j]);
      RM_set_sleep_state(old[j], true);
      UPDATE_log_entity_to_delete(old[j]);
    }
  for (size_t i = 0; i < out->curves.size(); ++i) {
    bool reused = false;
    for (size_t j = 0; j < old.size() && !reused; ++j) {
      // A zero first index means either unknown inputs or a curve already taken by an earlier
      // output.
      if (!first[j] || !SamePair(first[j], last[j], out->first[i], out->last[i])) continue;
      if (!old[j] || !RM_is_entity(old[j])) continue;
      MoveDisplayLocation(old[j], out->curves[i]);
      RM_replace_object_data(old[j], out->curves[i]);
      RM_set_sleep_state(old[j], false);
      out->curves[i] = old[j];
      // Marks the stored curve as taken. When one input gives two outputs with the same pair, the
      // first takes the first stored curve and the second the next one, not the same one twice.
      first[j] = last[j] = 0;
      reused = true;
    }
    // A reused curve still has its link to the feature; a new one needs its own.
    if (!reused) es_dcurve_create_link_rec(out->curves[i], eid);
  }
  for (size_t j = 0; j < old.size(); ++j)
    if (first[j] && old[j]) Retire(old[j]);
  // The three arrays are written together with equal lengths, because the next update reads them
  // side by side.
  StoreTags(p, P::offset_curvesAttId, out->curves);
  StoreTags(p, P::first_indexAttId, out->first);
  StoreTags(p, P::last_indexAttId, out->last);
}

// Without index arrays: the outputs replace the stored ones, each linked.
void StorePlain(FEATURE_RECORD* record, OFFCRV_feature_parms* p, const Outputs& out) {
  const tag_t eid = CM_ask_eid_of_object(record);
  for (tag_t c : out.curves) es_dcurve_create_link_rec(c, eid);
  StoreTags(p, P::offset_curvesAttId, out.curves);
}

// Input curve option 3 of a creation: the plain inputs take the offsets'
// geometry and become the outputs; the profile goes.
void ReplaceInputs(FEATURE_RECORD* record, OFFCRV_feature_parms* p, CM_profile* profile, Outputs* out) {
  for (size_t i = 0; i < out->curves.size(); ++i) {
    // An output between two inputs has no single input to take its place, so it stays a new curve.
    if (out->last[i]) continue;
    const tag_t source = SourceOf(profile, out->first[i]);
    // An output whose source fails here simply stays a new curve beside the replaced ones.
    if (!source || !RM_is_entity(source) || !IsPlainCurve(source)) continue;
    MoveDisplayLocation(source, out->curves[i]);
    RM_replace_object_data(source, out->curves[i]);
    out->curves[i] = source;
  }
  StoreTags(p, P::offset_curvesAttId, out->curves);
  // Done after the loop, which still needs the profile to find each source. The links and the
  // parameters' reference go before the profile itself, so nothing is left pointing at a deleted
  // object.
  if (profile) {
    CMP_fix_up_links(CMP_link_detach, record, profile);
    Vorn::OM::SetReferencedSubObject(p, P::input_curvesAttId, nullptr);
    CMP_delete_profile(1, record, profile);
  }
}

// The sketch offset's one output: the outputs joined into the stored curve.
int JoinIntoStored(OFFCRV_feature_parms* p, Outputs* out) {
  // The first time there is no stored curve, so the first output becomes it. The caller has
  // already turned away an empty result, which makes this access valid.
  if (OM_vask_array_length(p, P::offset_curvesAttId) == 0) StoreTags(p, P::offset_curvesAttId, {out->curves[0]});
  const tag_t stored = OM_ask_tag_elem(p, P::offset_curvesAttId, 0);
  const double tols[2] = {TOLER_ask_distance_tol(), TOLER_ask_angular_tol()};
  const int n = static_cast<int>(out->curves.size());
  tag_t joined = 0;
  int not_smooth = 0;
  int code = CRV_JOIN_create_joined_curve(n, out->curves.data(), n == 1 ? 1 : 2, tols, &joined, &not_smooth);
  // The remaining pieces go whether or not the join worked. The first is held back because it may
  // itself be the stored or the joined curve.
  for (int i = 1; i < n; ++i) UPDATE_log_entity_to_delete(out->curves[i]);
  // A single spline the join refuses stands as it is: the join is good.
  if (n == 1 && code == 2 && RM_ask_entity_type(out->curves[0]) == RM_type_spline) {
    joined = out->curves[0];
    code = 0;
  }
  if (!joined) {
    out->curves.clear();
    return OFFCRV_ERR_join;
  }
  // Goes only when it is neither the curve that keeps the tag nor the one that supplies the
  // geometry.
  if (out->curves[0] != stored && out->curves[0] != joined) UPDATE_log_entity_to_delete(out->curves[0]);
  if (joined != stored && RM_is_entity(stored)) {
    MoveDisplayLocation(stored, joined);
    RM_replace_object_data(stored, joined);
    DSS_REGEN_regen_object(stored);
  }
  // The stored tag is now the only output and counts as coming from the first input, which is
  // where its view dependency is taken from.
  out->curves = {stored};
  out->first.resize(1);
  out->last.resize(1);
  // A nonzero join code with a curve still updates the stored curve, but the empty list keeps the
  // view step from running on it. ApplyBody passes the code on unchanged.
  if (code != 0) out->curves.clear();
  return code;
}

// Each output depends on the views its input curve depends on.
void CopyViewDependency(FEATURE_RECORD* record, const Outputs& out) {
  for (size_t i = 0; i < out.curves.size(); ++i) {
    // Only the first input is asked, also for an output that lies between two inputs.
    const tag_t geometry = out.first[i] ? CMP_ask_curve_snapshot(out.first[i], record, false, -1.0, nullptr) : 0;
    if (!geometry || !RM_is_entity(geometry)) continue;
    int n = 0;
    Vorn::PoolArray<tag_t> views;
    // If the views cannot be listed, this output is passed over and the others still get theirs.
    if (ES_VDG_ask_all_views(geometry, &n, views.out()) != 0) continue;
    bool any = false;
    for (int v = 0; v < n; ++v)
      if (ES_VDG_is_dependent_in_view(geometry, views[v])) {
        ES_VDG_make_dependent(out.curves[i], views[v]);
        any = true;
      }
    // Set once and only if at least one view was copied, so an output of an ordinary input is not
    // marked.
    if (any) ES_set_view_dependent(out.curves[i], true);
  }
}

// The output takes the geometry of its loop-free curve, which goes. Loop
// removal answers a curve entity, or a free kernel curve when it joined
// pieces: that one is first made a curve entity of the part.
void TakeCleanedCurve(tag_t output, tag_t cleaned) {
  const tag_t entity = bc_remove_loops_as_entity(cleaned);
  if (entity && RM_replace_object_data(output, entity) != 0) UPDATE_log_entity_to_delete(entity);
}

// Loop removal of the spline outputs, each keeping its tag.
void RemoveLoops(const OFFCRV_feature_parms* p, const Outputs& out) {
  const CurveModeScope mode(1);
  const int mask = p->version_mask;
  // One guarded call holds the whole loop, so an error raised by one curve also ends the cleaning
  // of those after it; they keep the geometry they had.
  Vorn::Error::report_and_continue(
      "offcrv_method", __LINE__,
      [&] {
        for (tag_t c : out.curves) {
          // Other curve types are left as the engine made them.
          if (RM_ask_entity_type(c) != RM_type_spline) continue;
          tag_t cleaned = 0;
          int status = 0;
          if (mask & 4)
            bc_remove_loops_2((mask & 64) ? 5 : 1, c, &cleaned, EQ_ask_length_squared_tolerance(), &status);
          else
            bc_remove_loops_old(c, &cleaned, &status);
          if (cleaned && cleaned != c) TakeCleanedCurve(c, cleaned);
        }
      },
      kOffcrvPolicy);
}

// The draft lift: every output moved by h N.
void LiftOutputs(double h, const double normal[3], Outputs* out) {
  // The first nine entries are the identity rotation and the next three the move: h = 5 along (0,
  // 0, 1) gives 0, 0, 5.
  double transform[16] = {1, 0, 0, 0, 1, 0, 0, 0, 1, h * normal[0], h * normal[1], h * normal[2], 1, 0, 0, 0};
  for (tag_t& c : out->curves) {
    // The call may answer a different tag, so it works on a copy. An output whose move fails keeps
    // its tag and stays unlifted.
    tag_t moved = c;
    if (em2000(&moved, transform) == 0) c = moved;
  }
}

int ApplyBody(FEATURE_RECORD* record, OFFCRV_feature_parms* p, bool update_profile, bool associative) {
  const int mask = p->version_mask;
  // Without bit 2 the older apply does the whole job and nothing below runs.
  if (!(mask & 2)) return OFFCRV_apply_v13(record);
  OFFCRV_instance_s* current = CurrentInstance();
  // With no current instance, as when the apply does not come from a running command, the outputs
  // are treated as copies.
  const int copy_type = current ? current->copy_type : OFFCRV_copy_type_copy;
  // Answers success and leaves the stored outputs as they are.
  if (record && SUP_is_feature_suppressed(record) && !SUP_is_edu_suppressed_frec(record)) return 0;
  const FitVersionScope fit(mask);
  MODL_law_register_evaluator_services();
  CM_profile* profile = ProfileOf(p);
  // Declared after the fitting version scope, so it is cleaned up first, while the raised version
  // is still in force.
  ApplyRun run;
  OldChain old;
  if (profile) {
    if (update_profile)
      if (const int code = UpdateProfile(record, p, profile, &old)) return code;
    // Read after the update, which may have changed which curves the profile holds.
    run.inputs = CurveListOf(profile);
    for (tag_t c : run.inputs) {
      int error = 0;
      const tag_t s = CMP_ask_curve_snapshot(c, record, false, -1.0, &error);
      if (error) return error;
      run.snapshots.push_back(s ? s : c);
    }
    run.sense = CMP_ask_profile_sense(profile, p->string_tol);
    g_last_profile_sense = run.sense;
    int n = 0;
    Vorn::PoolArray<int> flows;
    if (CMP_ask_gref_directions(profile, TOLER_ask_distance_tol(), &n, flows.out()) == 0)
      run.flows.assign(flows.get(), flows.get() + n);
    // If the directions could not be asked the list is empty here, and each curve is taken to run
    // along the chain.
    FitLength(&run.flows, run.inputs.size(), 1);
    LastFlows() = run.flows;
  } else {
    if (current && current->curves) run.inputs.assign(current->curves, current->curves + current->curve_count);
    run.snapshots = run.inputs;
    run.flows = LastFlows();
    FitLength(&run.flows, run.inputs.size(), 1);
    run.sense = g_last_profile_sense;
  }
  const double tols[3] = {p->offset_tolerance, TOLER_ask_angular_tol(), 10.0};
  // The plane normal.
  double normal[3] = {0, 0, 0};
  // A stored offset direction wins outright. Otherwise method 3 uses its axis, and the other
  // methods compute the plane of the snapshots and turn it to agree with the reference direction
  // when that has a length.
  if (p->offset_direction) {
    DirectionOf(p->offset_direction, normal);
  } else {
    double reference[3];
    DirectionOf(p->reference_direction, reference);
    if (p->offset_method == 3) {
      DirectionOf(p->axis_vector, normal);
    } else {
      PlanarNormal(run.snapshots, normal);
      const double lt = EQ_ask_length_tolerance();
      if (math::dot(reference, reference) > lt * lt)
        OrientToReference(reference, normal);
      else
        math::copy(normal, reference);
      // Written as a negated comparison so that a normal that is not a number is refused along
      // with one that is too short.
      if (!(math::dot(normal, normal) > lt * lt)) return OFFCRV_ERR_no_plane;
    }
    // Inputs all replaced by curves running the other way keep the side.
    if (old.kept) {
      const std::vector<tag_t> refs = RefsOf(profile);
      // One reference shared with the old chain is enough to keep the side as stored; so is a
      // different number of references.
      bool fresh = refs.size() == old.refs.size() && !refs.empty();
      for (tag_t t : refs)
        for (tag_t o : old.refs) fresh = fresh && t != o;
      double now[3];
      // Normals (0, 0, 1) and (0, 0, -1) have a dot product of -1, so the sum is 0 and side 1
      // becomes -1. This must precede the offset value below, which is multiplied by the side.
      if (fresh && JoinedNormal(run.snapshots, now) == 0 && std::fabs(math::dot(old.normal, now) + 1.0) <= kZeroTol)
        OM_set_int(p, P::side_directionAttId, -p->side_direction);
    }
  }
  // Written only when it changes: a write logs the direction changed, and a
  // direction logged by every update would have every later update rebuild
  // the feature again.
  if (p->reference_direction) {
    // The comparison is exact, so even a tiny real change is stored. A direction that cannot be
    // read is written as well.
    double held[3] = {0, 0, 0};
    if (DIRR_ask_direction(p->reference_direction, held) != 0 || held[0] != normal[0] || held[1] != normal[1] ||
        held[2] != normal[2])
      DIRR_set_direction(p->reference_direction, normal);
  }
  // The offset value, or the law.
  double d = 0.0, h = 0.0;
  bool reverse = false;
  // RunEngine puts the side into a rough offset by itself, so the side is left out of the
  // distance: 5 on side -1 stays 5 there but reaches the general engine as -5.
  const bool rough = p->rough_offset == 1;
  if (p->offset_method == 1) {
    h = ExpValue(p->draft_height);
    k7543(2, ExpValue(p->draft_angle), h, normal, &d);
    if (!((FREC_ask_frec_version(record) & 0x8000) && rough)) d *= p->side_direction;
  } else if (p->offset_method == 0) {
    d = ExpValue(p->distance);
    if (!rough) d *= p->side_direction;
  } else if (p->offset_method == 3) {
    // The axial engine has no side argument, so the sign of the value has to carry the side.
    d = ExpValue(p->offset_value) * p->side_direction;
  }
  int error = 0;
  if (p->offset_method != 2) {
    // The fixed distance is also wrapped as a constant law, through its text form, so the general
    // engine receives a law with every method.
    if (MODL_law_create_pm(1, EXP_format_value(d), "", nullptr, 0, nullptr, nullptr, 0, 0, &run.constant_law) != 0 ||
        !run.constant_law)
      return OFFCRV_ERR_no_output;
    run.law = MODL_law_pm_2_rd(run.constant_law, &error);
  } else {
    run.law = p->law ? MODL_law_pm_2_rd(static_cast<Vorn::MODL_law*>(p->law), &error) : nullptr;
    // A reader error is passed on as it is; a missing law without one gets its own code.
    if (!run.law) return error ? error : OFFCRV_ERR_no_law;
    // A single input carries the law along itself, so there is nothing to join.
    if (run.inputs.size() > 1 && profile) {
      double start[3], t0[3];
      StartOf(run.snapshots[0], run.flows[0], start, t0);
      if ((mask & 32) && run.flows[0] < 0) math::scale(t0, -1.0, t0);
      PROFILE_CURVES curves{};
      int skin_error = 0;
      SKIN_assign_skin_profile(record, profile, &curves, &skin_error);
      // If the profile could not be assigned or converted, there is no joined curve: the law curve
      // stays 0 and the law is not reversed.
      const Vorn::CurveRecord joined(skin_error ? nullptr : convert_profile_2_cv(&curves, p->offset_tolerance, &error));
      PROFILE_CURVES_free(&curves);
      if (joined) {
        tag_t made = 0;
        int make_error = 0;
        kcrvev(joined.get(), &made, &make_error);
        if (made) {
          run.law_curve = made;
          run.temporary.push_back(made);
        }
        double lim[2], pd[6], t1[3], length = 0.0;
        // The first three values are the start point and the last three the first derivative. If
        // any of these calls fails, the direction cannot be judged and the law is not reversed.
        if (evcrvp(joined.get(), lim) == 0 && evcrve(joined.get(), 1, 0.0, pd) == 0 &&
            VEC3_unitize(pd + 3, kZeroTol, &length, t1) == 0)
          // The law runs the other way only when the joined curve does.
          reverse = math::dot(t1, t0) < 0.0;
      }
    }
  }
  Vorn::Cam::ModuleRoot* root = PART_ask_cam_module_root(CONTEXT_ask_work_part());
  // Checked in either build, although the older build's engines do not use the module root.
  if (!root) ERROR_raise("offcrv_method", __LINE__, OFFCRV_ERR_no_module, "%s", "warning : expected module not found");
  Outputs out;
  // Nothing stored has been touched by the outputs yet, so a failed engine leaves the previous
  // offset curves in place.
  if (const int code = RunEngine(root, record, p, &run, copy_type, normal, d, reverse, tols, &out)) return code;
  // Comes before the outputs are stored because the move may replace their tags.
  if (p->offset_method == 1 && std::fabs(h) > 0.0) LiftOutputs(h, normal, &out);
  RemoveLoops(p, out);
  int result = 0;
  if (out.curves.empty()) return OFFCRV_ERR_no_output;
  // A sketch offset ends as one curve, copies keep their tags by input pair, and a replacing
  // creation takes over its inputs if the instance owns them. What is left is stored without index
  // arrays.
  if (!associative) {
    result = JoinIntoStored(p, &out);
  } else if (copy_type != OFFCRV_copy_type_replace) {
    ReuseOutputs(record, p, &out);
  } else if (current && current->input_curve_option == 3 && current->owns_inputs) {
    ReplaceInputs(record, p, profile, &out);
  } else {
    StorePlain(record, p, out);
  }
  // Must follow the storing step, since only then do the outputs carry the tags that stay in the
  // part.
  CopyViewDependency(record, out);
  // A join error is kept; an empty list gets its own code only when no other error explains it.
  if (result == 0 && out.curves.empty()) result = OFFCRV_ERR_no_output;
  return result;
}

}  // namespace

extern "C" {

bool offcrv_is_model_error_code(int code) {
  // Both ends of each range belong to it: 690035 is accepted and 690036 is not. The 1395038 that
  // RunEngine returns for an empty result falls in the first range.
  return (code >= 1395000 && code <= 1399999) || (code >= 690000 && code <= 690035) ||
         (code >= 670001 && code <= 671757) || (code >= 1400000 && code <= 1400014) ||
         (code >= 1070000 && code <= 1070076) || (code >= 3190001 && code <= 3190190);
}

int OFFCRV_apply_parms(FEATURE_RECORD* record, OFFCRV_feature_parms* parms, bool update_profile, bool associative) {
  if (!parms) return OFFCRV_ERR_no_parms;
  return ApplyBody(record, parms, update_profile, associative);
}

int OFFCRV_latest_version(void) { return kLatestVersion; }

int OFFCRV_ask_quintic_type(FEATURE_RECORD* record) {
  // A record without offset parameters answers 0.
  OFFCRV_feature_parms* p = ParmsOf(record);
  return p ? p->out_quintic_type : 0;
}

}  // extern "C"

// The apply of the feature methods: the profile updated for types 999 and
// 2, the curve mode 1 for every type but 1, and the time stamp checked.
int offcrv_apply_update(FEATURE_RECORD* record, int update_type) {
  OFFCRV_feature_parms* p = ParmsOf(record);
  if (!p) return OFFCRV_ERR_no_parms;
  // Type 1 is handed the mode already in force, so the scope changes nothing for it.
  const CurveModeScope mode(update_type != 1 ? 1 : cu0007());
  return Vorn::Error::firewall(
      "offcrv_method", __LINE__,
      [&] {
        // Other update types use the profile as it stands. The outputs are always handled as
        // associative here, so they are never joined into one curve.
        int result = OFFCRV_apply_parms(record, p, update_type == 999 || update_type == 2, true);
        // Checked after the apply, when the outputs are already stored. A failed check replaces
        // any earlier result, an engine error included.
        if (update_type != 999 && !MODL_REDEF_check_frec_timestamp(record)) result = OFFCRV_ERR_timestamp;
        return result;
      },
      kOffcrvPolicy);
}
