// Strings of the skin features as the engines take them: the curves of a
// profile, the conversions with and without tolerances, the simple sweep,
// the kernel's local checks around engine calls and the conversion of old
// parts' skin features.

#include <algorithm>
#include <vector>

#include "docshape/section.h"
#include "document/rm.h"
#include "docutil/px.h"
#include "featurebase/bref.h"
#include "featurebase/cmp.h"
#include "featurebase/host_features.h"
#include "featurebase/profile_update.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "ledger/ki_options.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "surfaces/freeform/skin_internal.h"

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
using Vorn::SKIN_PARMS;

namespace {

// Turns the curves a profile refers to into PROFILE_CURVES strings: tags are gathered by
// ProfileCurves, replaced by curve snapshots or edges, then completed with a direction and
// alignment data. The plain conversions run behind an error firewall, while the tolerant one first
// updates the profile and tries twice, with halved and then full tolerances. The simple sweep
// builds an engine input from bare curve tags and runs it with two kernel options switched off,
// which must be restored afterwards through the same saved word. The remaining entry points work
// on records already in a part: they refresh sense flags, evaluate section profiles and pass
// profile edges on to the tolerant-edge check.
constexpr int kLocalCheckOptions[2] = {7, 10};

// The curve list of a profile: its stored references, merged with what its
// smart collectors evaluate to when it has collectors.
int ProfileCurves(FEATURE_RECORD* record, CM_profile* profile, std::vector<tag_t>& tags) {
  tags.clear();
  if (!profile || !OM_valid_pointer(profile) || !CMP_is_valid_cm_profile(profile)) return SKIN_ERR_bad_profile;
  std::vector<tag_t> stored;
  const int n = OM_vask_array_length(profile, CM_profile::grefAttId);
  for (int i = 0; i < n; ++i) stored.push_back(OM_ask_tag_elem(profile, CM_profile::grefAttId, i));
  // Without collectors the stored references are the whole answer and nothing is evaluated.
  if (OM_vask_array_length(profile, CM_profile::collectorsAttId) == 0) {
    tags = stored;
    return 0;
  }
  skin::List list;
  int error = 0;
  CMP_process_smart_collectors(profile, false, 0.0, record, list.get(), &error);
  if (error != 0) return error;
  // The kernel list yields ints while the merge takes tags, hence the copy into a second vector.
  std::vector<int> evaluated = list.values();
  std::vector<tag_t> b(evaluated.begin(), evaluated.end());
  Vorn::PoolArray<tag_t> merged;
  // The evaluated curves decide which tags stay, the stored ones decide their order, so a
  // re-evaluation does not reshuffle a string that is already in use.
  const int m = skin_merge_curve_tags(static_cast<int>(b.size()), b.data(), static_cast<int>(stored.size()),
                                      stored.data(), merged.out());
  tags.assign(merged.get(), merged.get() + m);
  return 0;
}

// Direction must be set after the free, because an empty string still counts as running forward
// (1) and not as 0.
void Clear(PROFILE_CURVES* curves) {
  PROFILE_CURVES_free(curves);
  curves->direction = 1;
}

// Copies index and parameter pairs, as many as the shorter of the two stored arrays holds. Five
// indices with four parameters give four pairs.
void Alignment(CM_profile* profile, PROFILE_CURVES* curves) {
  const int na = std::min(OM_vask_array_length(profile, CM_profile::align_indexAttId),
                          OM_vask_array_length(profile, CM_profile::align_parmsAttId));
  // Leaves the pointers and num_align as Clear left them, so no empty arrays are allocated.
  if (na <= 0) return;
  curves->align_index = static_cast<int*>(SM_alloc(sizeof(int) * na));
  curves->align_parms = static_cast<double*>(SM_alloc(sizeof(double) * na));
  for (int i = 0; i < na; ++i) {
    // Stored indices count from 1 and the engines' from 0: a stored 3 becomes 2.
    curves->align_index[i] = OM_ask_int_elem(profile, CM_profile::align_indexAttId, i) - 1;
    curves->align_parms[i] = OM_ask_real_elem(profile, CM_profile::align_parmsAttId, i);
  }
  curves->num_align = na;
}

bool IsEdgeReference(tag_t tag) {
  OM_object_t* o = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return o && OM_is_subclass(OM_ask_object_class(o), Vorn::EDGE_REFERENCE::ThisClassId);
}

// Floors of the tolerance block from algorithm version 75.
void Floors(double t[4], int version) {
  if (version < 75) return;
  for (int i : {0, 2, 3})
    if (t[i] < 1e-8) t[i] = 1e-8;
  if (t[1] < 1e-8) t[1] = 0.0;
}

// Converts by snapshot alone and carries on after a failing curve: its slot holds 0, num_curves
// still covers the whole list, and the failure is reported once at the end as
// SKIN_ERR_string_failed.
void AssignSkinProfile(FEATURE_RECORD* record, CM_profile* profile, PROFILE_CURVES* curves, int* error) {
  Clear(curves);
  *error = 0;
  std::vector<tag_t> tags;
  // An empty profile leaves here with error 0 and no curves. Convert in the body builders
  // therefore checks num_curves too.
  if ((*error = ProfileCurves(record, profile, tags)) != 0 || tags.empty()) return;
  curves->curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * tags.size()));
  bool failed = false;
  for (size_t i = 0; i < tags.size(); ++i) {
    int e = 0;
    const tag_t snapshot = CMP_ask_curve_snapshot(tags[i], record, false, -1.0, &e);
    if (e != 0 || snapshot == 0) failed = true;
    curves->curves[i] = snapshot;
  }
  curves->num_curves = static_cast<int>(tags.size());
  curves->direction = (profile->flags & CMP_PROFILE_reversed) ? -1 : 1;
  Alignment(profile, curves);
  if (failed) *error = SKIN_ERR_string_failed;
}

// Prefers the edge behind an edge reference to a snapshot of it. Unlike AssignSkinProfile it stops
// at the first curve that cannot be had, and passes on that curve's own error code when there is
// one.
void AssignSkinProfileP(FEATURE_RECORD* record, CM_profile* profile, PROFILE_CURVES* curves, int* error) {
  Clear(curves);
  *error = 0;
  std::vector<tag_t> tags;
  if ((*error = ProfileCurves(record, profile, tags)) != 0 || tags.empty()) return;
  curves->curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * tags.size()));
  for (size_t i = 0; i < tags.size(); ++i) {
    tag_t curve = 0;
    if (IsEdgeReference(tags[i])) {
      const int edge = CMP_ask_edge_of_eref(Vorn::OM::TagAs<Vorn::EDGE_REFERENCE>(tags[i]));
      // A reference without an edge gives 0, which sends the curve down the snapshot path below.
      curve = edge ? pxlook(edge) : 0;
    }
    if (curve == 0) {
      int e = 0;
      curve = CMP_ask_curve_snapshot(tags[i], record, false, -1.0, &e);
      if (e != 0 || curve == 0) {
        *error = e != 0 ? e : SKIN_ERR_string_failed;
        // The count covers just the slots filled so far, so freeing or reading the string never
        // touches the unset rest of the array.
        curves->num_curves = static_cast<int>(i);
        return;
      }
    }
    curves->curves[i] = curve;
    curves->num_curves = static_cast<int>(i) + 1;
  }
  curves->direction = (profile->flags & CMP_PROFILE_reversed) ? -1 : 1;
  Alignment(profile, curves);
}

Vorn::SC_section* SectionOfTag(tag_t tag) {
  OM_object_t* o = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  if (!o || !OM_is_subclass(OM_ask_object_class(o), Vorn::SC_sectionClassId)) return nullptr;
  return reinterpret_cast<Vorn::SC_section*>(o);
}

// The evaluator records of a section's output curves, in loop order.
std::vector<OZ_CURVE_struct_s*> SectionCurves(FEATURE_RECORD* record, Vorn::SC_section* section) {
  std::vector<OZ_CURVE_struct_s*> out;
  int n = 0;
  Vorn::PoolArray<tag_t> inputs;
  Vorn::PoolArray<logical> reversed;
  if (SC_section_ask_output_curves(section, &n, inputs.out(), reversed.out()) != 0) return out;
  for (int i = 0; i < n; ++i) {
    int e = 0;
    const tag_t curve = CMP_ask_curve_snapshot(inputs[i], record, false, -1.0, &e);
    if (OZ_CURVE_struct_s* c = e == 0 && curve ? EVC_initialize(curve) : nullptr) out.push_back(c);
  }
  return out;
}

}  // namespace

extern "C" {

// Keeps the tags of a that also occur in b, in a's order, then appends the tags of b not yet
// present. With a = {5, 7, 9} and b = {9, 4, 5} the result is {5, 9, 4}: 7 is dropped and 4 comes
// last. The array is the caller's to free; an empty result is a null pointer and 0.
int skin_merge_curve_tags(int m, const tag_t* b, int n, const tag_t* a, tag_t** merged) {
  std::vector<tag_t> out;
  // Identical lists are taken over as they are, so a tag that b holds twice survives here, whereas
  // the merge below adds each missing tag of b once.
  if (m == n && std::equal(b, b + m, a)) {
    out.assign(a, a + n);
  } else {
    for (int i = 0; i < n; ++i)
      if (std::find(b, b + m, a[i]) != b + m) out.push_back(a[i]);
    for (int i = 0; i < m; ++i)
      if (std::find(out.begin(), out.end(), b[i]) == out.end()) out.push_back(b[i]);
  }
  *merged = out.empty() ? nullptr : static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * out.size()));
  for (size_t i = 0; i < out.size(); ++i) (*merged)[i] = out[i];
  return static_cast<int>(out.size());
}

// A kernel failure raised while the strings are read ends here as the
// conversion's error: the callers answer codes, and some hold pool memory
// that a passing error would leave behind.
constexpr Vorn::Error::CatchPolicy kKernelEnds{Vorn::Error::passes_unless_kernel, Vorn::Error::reports_none};

void SKIN_assign_skin_profile(FEATURE_RECORD* record, CM_profile* profile, PROFILE_CURVES* curves, int* error) {
  int code = 0;
  const int raised = Vorn::Error::firewall(__FILE__, __LINE__, [&] {
    AssignSkinProfile(record, profile, curves, &code);
    return code;
  }, kKernelEnds);
  // The two codes differ when a failure was raised past the conversion and never reached code. The
  // string may then be half filled and is emptied. An error the conversion returned itself leaves
  // the string as the conversion left it.
  if (raised != code) PROFILE_CURVES_free(curves);
  *error = raised;
}

void SKIN_assign_skin_profile_p(FEATURE_RECORD* record, CM_profile* profile, PROFILE_CURVES* curves, int* error) {
  int code = 0;
  const int raised = Vorn::Error::firewall(__FILE__, __LINE__, [&] {
    AssignSkinProfileP(record, profile, curves, &code);
    return code;
  }, kKernelEnds);
  // Same rule as in SKIN_assign_skin_profile: just a raised failure empties the string here.
  if (raised != code) PROFILE_CURVES_free(curves);
  *error = raised;
}

// Updates the profile within the tolerances and then converts it, in at most two attempts. Codes
// of single attempts are dropped: after the second failure the string is emptied and the caller
// sees SKIN_ERR_string_failed.
void skin_assign_profile_with_tolerances(FEATURE_RECORD* record, CM_profile* profile, int mode,
                                         const double tolerances[3], PROFILE_CURVES* curves, int* error) {
  // With no record there is nothing to update, so the profile is converted directly with the
  // tolerances as given, unhalved and without floors. The previews come this way.
  if (!record) {
    CMP_assign_skin_profile(nullptr, profile, mode, tolerances, curves, error);
    return;
  }
  Clear(curves);
  *error = 0;
  skin::List added, removed;
  SKIN_PARMS* parms = skin::ParmsOf(record);
  const int version = parms ? skin::Version(parms) : 0;
  // The first attempt works with half the first tolerance: {0.02, 0.5, 0.03} gives {0.01, 0.5,
  // 0.03, 0.01}.
  double t[4] = {tolerances[0] / 2.0, tolerances[1], tolerances[2], tolerances[0] / 2.0};
  Floors(t, version);
  if (version >= 40) {
    // The section gets the full first tolerance, not the halved one, and this is written once for
    // both attempts. Of its three values just the first has a floor.
    double section[3] = {tolerances[0], tolerances[1], tolerances[2]};
    if (version >= 75 && section[0] < 1e-8) section[0] = 1e-8;
    CMP_set_section_tolerances(profile, section);
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    int e = 0;
    CMP_update_frec_profile(false, 0, record, profile, 0, t, 4, added.get(), removed.get(), &e);
    if (e == 0) {
      // The conversion gets 0 in the second place, although the update before it used the real
      // value.
      double u[4] = {t[0], 0.0, t[2], t[3]};
      CMP_assign_skin_profile(record, profile, mode, u, curves, &e);
      if (e == 0) return;
    }
    // Second attempt with full tolerances. The floors have to be applied again because the block
    // is overwritten from the caller's values.
    t[0] = tolerances[0], t[1] = tolerances[1], t[2] = tolerances[2], t[3] = tolerances[0];
    Floors(t, version);
  }
  Clear(curves);
  *error = SKIN_ERR_string_failed;
}

// Mode 0 saves both options and switches them on, mode 1 saves them and switches them off, and any
// other mode restores them from saved. Calls must come in pairs around the engine with the same
// saved word, or the session keeps the changed options.
void SKIN_set_local_checking(int mode, int* saved) {
  if (mode == 0 || mode == 1) {
    *saved = 0;
    for (int k = 0; k < 2; ++k) {
      int value = 0;
      KI_ouintp(kLocalCheckOptions[k], &value);
      // One bit per option: if the first is off and the second on, saved becomes 2.
      if (value) *saved |= (1 << k);
      KI_seintp(kLocalCheckOptions[k], mode == 0 ? 1 : 0, 0.0);
    }
    return;
  }
  for (int k = 0; k < 2; ++k) KI_seintp(kLocalCheckOptions[k], (*saved & (1 << k)) ? 1 : 0, 0.0);
}

// Sweeps one section string along one guide string given as bare curve tags, without a feature
// record. The new objects come back through out1 to out4, and the engine's status is mapped to an
// error code by skin_map_sweep_error.
void SKIN_create_simple_swept_body(const double tolerances[4], int section_count,
                                                const unsigned* section_curves, int section_flags, int guide_count,
                                                const unsigned* guide_curves, int guide_flags, bool closed_check,
                                                bool option1, bool option2, int version, int* out1, int* out2,
                                                int*** out3, int** out4, int* error) {
  *out1 = *out2 = 0;
  *error = 0;
  double radius = 0.0;
  if (option2 && version >= 40) {
    // From version 40, option2 accepts exactly one section curve, of entity type 5. The count is
    // tested first, so an empty section never has its first entry read.
    if (section_count != 1 || RM_ask_entity_type(section_curves[0]) != 5) {
      *error = SKIN_ERR_not_single_arc;
      return;
    }
  }
  PROFILE_CURVES strings[2]{};
  const auto fill = [](PROFILE_CURVES& s, int n, const unsigned* curves, int flags) {
    s.num_curves = n;
    // At least one slot is allocated, so an empty string has a valid pointer too.
    s.curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * (n > 0 ? n : 1)));
    for (int i = 0; i < n; ++i) s.curves[i] = curves[i];
    s.direction = (flags & 0x02) ? -1 : 1;
  };
  fill(strings[0], guide_count, guide_curves, guide_flags);
  fill(strings[1], section_count, section_curves, section_flags);
  auto* input = static_cast<SKIN_IN*>(SM_calloc(1, sizeof(SKIN_IN)));
  input->num_guides = 1;
  input->guides = static_cast<PROFILE_CURVES*>(SM_calloc(1, sizeof(PROFILE_CURVES)));
  // This is a shallow copy: the curve array now belongs to input and is freed with it, so the
  // local strings must not be freed as well.
  input->guides[0] = strings[0];
  input->num_sections = 1;
  input->sections = static_cast<PROFILE_CURVES*>(SM_calloc(1, sizeof(PROFILE_CURVES)));
  input->sections[0] = strings[1];
  input->alignment = 1;
  input->fit = 1;
  input->blend = 1;
  input->orientation = 4;
  input->scaling = 1;
  input->scale_option = 1;
  input->scale_values[0] = input->scale_values[1] = input->scale_values[2] = 1.0;
  for (int i = 0; i < 3; ++i) input->tolerances[i] = tolerances[i];
  input->engine_setting = tolerances[3];
  input->new_labelling = 1;
  if (closed_check) {
    const bool section_closed = (section_flags & 0x08) && !(section_flags & 0x04);
    const bool guide_closed = (guide_flags & 0x08) && !(guide_flags & 0x04);
    // The result is 1 for a closed section (0x08 without 0x04), and 2 for a section marked 0x04
    // along a closed guide. Section flags 0x04 with guide flags 0x08 give 2; with an open guide
    // the result is 0. Without closed_check the field keeps the 0 from the zeroed record.
    input->closed = section_closed ? 1 : ((section_flags & 0x04) && guide_closed) ? 2 : 0;
  }
  int saved = 0, status = 0;
  SKIN_set_local_checking(1, &saved);
  k43smp_swp(input, option1, option2, version, radius, tolerances, out1, out2, out3, out4, &status);
  // Restored before the status is looked at, so a failed sweep also gives the session its options
  // back.
  SKIN_set_local_checking(2, &saved);
  skin_free_skin_in(input);
  *error = skin_map_sweep_error(status);
}

// Answers 1 when an entity of type 199 refers to one of the record's face or edge references
// collected here. Pass a null found to get just the answer; a set combined with stop_at_first
// receives one entity at most.
int SKIN_ask_section_frefs(int stop_at_first, FEATURE_RECORD* record, Vorn::OM::Set* found) {
  if (!record) return 0;
  Vorn::TagSetHolder frefs;
  FREC_traverse_frefs_of_frec(record, frefs.get());
  int answer = 0;
  int n_members = 0;
  Vorn::PoolArray<tag_t> members;
  OM_flatten_tag_set(frefs.get(), &n_members, members.out());
  for (int m = 0; m < n_members; ++m) {
    const tag_t tag = members[m];
    OM_object_t* fref = TAG_ask_pointer_of_tag(tag);
    if (!fref) continue;
    int n = 0;
    OM_object_t** referencing = nullptr;
    OM_ask_referencing_top_objects(fref, 0, &n, &referencing);
    for (int i = 0; i < n; ++i) {
      const tag_t t = OM_ask_object_tag(referencing[i]);
      if (RM_is_entity(t) && RM_ask_entity_type(t) == 199) {
        if (found) found->Insert(t);
        answer = 1;
        if (stop_at_first) break;
      }
    }
    // The referencing array has to be freed for each reference, which is why the inner loop breaks
    // instead of returning.
    SM_free(referencing);
    if (answer && stop_at_first) break;
  }
  return answer;
}

// Brings each skin record of a part up to date in two steps: cap parameters that have no use on a
// sheet are zeroed, then the lateral-reference flag is settled. Records without skin parameters
// are passed over.
void SKIN_convert_v104(tag_t part) {
  int n = 0;
  Vorn::PoolArray<FEATURE_RECORD*> records;
  FREC_ask_frecs_of_part(part, &n, records.out());
  for (int i = 0; i < n; ++i) {
    FEATURE_RECORD* record = records[i];
    SKIN_PARMS* p = skin::ParmsOf(record);
    if (!p) continue;
    const int kind = skin::Kind(p);
    int caps[2] = {-1, -1};
    // Every flag and cap write goes through the object manager, logged.
    if (!(skin::Sense(p) & SKIN_SENSE_solid) && kind != 5 && SKIN_ask_cap_label_index(kind, caps) &&
        caps[1] < skin::ParamCount(p)) {
      OM_set_int_elem(p, SKIN_PARMS::paramsAttId, caps[0], 0);
      OM_set_int_elem(p, SKIN_PARMS::paramsAttId, caps[1], 0);
    }
    short sense = skin::Sense(p);
    // With new labels the flag is cleared without a search. Otherwise it is set when either query
    // finds a reference, and the second query runs only if the first finds none.
    if (sense & SKIN_SENSE_new_labels) {
      sense = static_cast<short>(sense & ~SKIN_SENSE_lateral_refs);
    } else {
      Vorn::TagSetHolder dependents;
      int single = 0, error = 0;
      if (SKIN__ask_lateral_refs(1, 1, record, dependents.get(), &single, &error) == 1 ||
          SKIN_ask_section_frefs(1, record, nullptr) == 1)
        sense = static_cast<short>(sense | SKIN_SENSE_lateral_refs);
    }
    skin::SetSense(p, sense);
  }
}

// Evaluates a profile's sections and returns the evaluator record of the first usable curve, which
// the caller must release. With want_tags it also returns the section inputs as an allocated array
// for the caller to free. A profile without collectors gives null with error 0, so null alone does
// not mean failure.
OZ_CURVE_struct_s* SKIN_cnvt_sec_profile_p(FEATURE_RECORD* record, CM_profile* profile, const double tolerances[2],
                                           int version, int want_tags, int* tag_count, unsigned** tags, int* error) {
  *error = 0;
  if (tag_count) *tag_count = 0;
  if (tags) *tags = nullptr;
  if (!profile || OM_vask_array_length(profile, CM_profile::collectorsAttId) == 0) return nullptr;
  double t[4] = {tolerances[0], tolerances[1], tolerances[0], tolerances[0]};
  if (version >= 75) {
    for (int i : {0, 2, 3})
      if (t[i] < 1e-8) t[i] = 1e-8;
    if (t[1] < 1e-8) t[1] = 0.0;
  }
  // Versions 40 to 61 write the tolerances to the profile even without a record; from 62 a record
  // is required, so a preview of version 62 leaves the profile unchanged. Below 40 nothing is
  // written.
  if ((version >= 40 && version <= 61) || (version >= 62 && record)) CMP_set_section_tolerances(profile, t);
  if (record) {
    skin::List added, removed;
    int e = 0;
    CMP_update_frec_profile(false, 0, record, profile, 0, t, 4, added.get(), removed.get(), &e);
    if (e != 0) {
      *error = SKIN_ERR_string_failed;
      return nullptr;
    }
  }
  OZ_CURVE_struct_s* result = nullptr;
  std::vector<unsigned> items;
  const int n = OM_vask_array_length(profile, CM_profile::collectorsAttId);
  for (int k = 0; k < n; ++k) {
    Vorn::SC_section* section = SectionOfTag(OM_ask_tag_elem(profile, CM_profile::collectorsAttId, k));
    if (!section) continue;
    // Once a curve is found, later sections are no longer evaluated and are visited just for their
    // input tags.
    if (!result) {
      std::vector<OZ_CURVE_struct_s*> curves = SectionCurves(record, section);
      for (size_t i = 0; i < curves.size(); ++i) {
        if (i == 0)
          result = curves[0];
        else
          EVC_free(curves[i]);
      }
    }
    if (!want_tags) {
      if (result) break;
      continue;
    }
    int m = 0;
    Vorn::PoolArray<tag_t> inputs;
    if (SC_section_ask_inputs(section, &m, inputs.out()) != 0) continue;
    for (int i = 0; i < m; ++i) {
      tag_t item = inputs[i];
      // An edge reference is no modeller object: its edge's entity stands.
      OM_object_t* o = item ? TAG_ask_pointer_of_tag(item) : nullptr;
      if (o && OM_is_subclass(OM_ask_object_class(o), Vorn::EDGE_REFERENCEClassId))
        item = EREF_ask_wb_eid_of_eref(static_cast<Vorn::EDGE_REFERENCE*>(o));
      items.push_back(item);
    }
  }
  if (want_tags && tags && tag_count && !items.empty()) {
    *tags = static_cast<unsigned*>(SM_alloc(sizeof(unsigned) * items.size()));
    for (size_t i = 0; i < items.size(); ++i) (*tags)[i] = items[i];
    *tag_count = static_cast<int>(items.size());
  }
  return result;
}

// Finds the skin record behind a body and sends the edges of its profiles to
// skin_setlen_for_edges. Targets whose body type is not 5601 are ignored.
void SKIN_setlen_for_target(int target) {
  if (skin::BodyType(target) != 5601) return;
  Vorn::BREF* bref = BREF_ask_bref_of_target(target);
  FEATURE_RECORD* root = bref ? BREF_ask_root_frec_of_bref(bref) : nullptr;
  // A member of an instance set carries no skin parameters of its own, so the search goes on at
  // its master.
  if (root && ISET_is_an_iset_frec(root)) root = get_initial_master(root);
  SKIN_PARMS* p = skin::ParmsOf(root);
  if (!p) return;
  const double tolerance = SKIN_ask_dist_tolerance(0, root);
  skin::ForEachProfile(p, [&](CM_profile* profile) {
    int n = 0;
    Vorn::PoolArray<int> edges;
    if (CMP_ask_profile_edges(profile, &n, edges.out()) == 0 && n > 0) skin_setlen_for_edges(n, edges.get(), tolerance);
  });
}

}  // extern "C"
