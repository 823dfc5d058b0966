// The section surface family in the feature core: its registration and the
// methods the core calls to update, list, copy, convert, check and delete
// section surfaces.

#include <algorithm>
#include <cstring>
#include <vector>

#include "docshape/mod_ui_face_dir.h"
#include "docshape/mod_ui_maps.h"
#include "docshape/section.h"
#include "document/exp.h"
#include "document/part.h"
#include "foundry/holders.h"
#include "document/so.h"
#include "featurebase/datum_services.h"
#include "featurebase/help_direction.h"
#include "featurebase/cmcp.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/profile.h"
#include "featurebase/references.h"
#include "featurebase/so_parents.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "laws/modl_law_fix_up_links.h"
#include "laws/modl_law_rd_ini.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"
#include "surfaces/section/secsrf.h"
#include "surfaces/section/secsrf_create.h"
#include "surfaces/section/secsrf_internal.h"
#include "surfaces/section/flange/sflange_convert.h"
#include "vorn/MODL_law.h"
#include "vorn/SECSRF_feature_parms.h"

using Vorn::CM_profile;
using Vorn::FEATURE_RECORD;
using Vorn::MODL_law;
using P = Vorn::SECSRF_feature_parms;

namespace {

// Gathers the kinds whose first face set is in use. SECSRF_ask_parents, SECSRF_delete and
// SECSRF_fix_corruption go by this answer, so a new kind with tangent faces must be covered here
// or its first set is emptied as stray data.
bool FaceKind(int kind) {
  return secsrf::IsFilletKind(kind) || secsrf::IsFlangeKind(kind) || secsrf::IsTangentKind(kind);
}

// Each slot is set to null while the array still has its length, and the length goes to zero last.
// A set other than 1 is taken as the second.
void EmptyFaces(P* p, int set) {
  const Vorn::OM::AttributeId& a = set == 1 ? P::tangent_faces_1AttId : P::tangent_faces_2AttId;
  for (int i = 0; i < secsrf::FaceCount(p, set); ++i) OM_set_pointer_elem(p, a, i, nullptr);
  OM_vset_array_length(p, a, 0, 0);
}

// The order matters: the law's links to the record go first, then the attribute lets go of the
// law, and only then is it freed, so the attribute does not point at freed memory. An empty
// attribute is left alone.
void FreeLaw(FEATURE_RECORD* record, P* p, const Vorn::OM::AttributeId& attribute) {
  auto* law = Vorn::OM::AskPointerAs<MODL_law>(p, attribute);
  if (!law) return;
  MODL_law_fix_up_links(2, record, law);
  Vorn::OM::SetReferencedSubObject(p, attribute, nullptr);
  MODL_law_pm_free(law);
}

// The law's expressions with names "<prefix>: <name>" appended.
void AppendLawExps(MODL_law* law, const char* prefix, std::vector<Vorn::EXP_expression*>* exps,
                   std::vector<char*>* names) {
  // A null law adds nothing, so callers need not test for one. The law's own name strings are
  // freed once copied with the prefix, while the expressions stay alive and only the array that
  // held them is freed. Both lists grow by one per turn, which keeps expression i paired with name
  // i.
  if (!law) return;
  Vorn::EXP_expression** e = nullptr;
  char** n = nullptr;
  int count = 0;
  MODL_law_ask_pm_exp(law, &e, &n, &count);
  for (int i = 0; i < count; ++i) {
    exps->push_back(e[i]);
    names->push_back(SM_sprintf("%s: %s", nat110(prefix), n[i] ? n[i] : ""));
    SM_free(n[i]);
  }
  SM_free(e);
  SM_free(n);
}

// The first help direction of a law extension as it stood.
struct HelpDirection {
  // Face 0 means that there was no help direction; the sense then defaults to 1.
  tag_t face = 0;
  int sense = 1;
};

HelpDirection NoteHelpDirection(const P* p) {
  HelpDirection out;
  if (const Vorn::HELPDIR* h = p ? p->ask_direction_reference(0) : nullptr) {
    out.face = h->GetReferenceEntity();
    // Anything but -1 is read as 1, so callers can turn the sense round by negating it.
    out.sense = h->ask_sense() == -1 ? -1 : 1;
  }
  return out;
}

// Whether the replacing object was picked on the other side.
bool Flipped(tag_t old_object, tag_t new_object) {
  // A missing object or a failed pick point query counts as not flipped, so callers change sense
  // or direction only on a positive answer.
  double point[3] = {0, 0, 0};
  int side = 0, flag = 0;
  return old_object && new_object && CMCP_ask_object_pick_point(old_object, new_object, point, &side, &flag) &&
         side == 1;
}

// The face a collector stands for: the given face when collected, else a
// collected face of its body, else the collector's implied entity (its
// first face when it keeps none).
Vorn::FACE_REFERENCE* CollectorFace(tag_t collector, tag_t face) {
  auto* c = dynamic_cast<Vorn::SC_collector*>(TAG_ask_pointer_of_tag(collector));
  if (!c) return nullptr;
  int n = 0;
  Vorn::PoolArray<Vorn::FACE_REFERENCE*> refs;
  // A failed query or a null array sets the count to zero, which keeps the loops and the last
  // fallback away from refs.
  if (SC_collector_ask_face_refs(c, &n, refs.out()) != 0 || !refs) n = 0;
  auto* wanted = face ? dynamic_cast<Vorn::FACE_REFERENCE*>(TAG_ask_pointer_of_tag_checked(face)) : nullptr;
  // The exact face wins over a neighbour on its body. If the wanted face F lies on body B and the
  // collector holds only G and H, with H on B, then H is returned.
  if (wanted) {
    for (int i = 0; i < n; ++i)
      if (refs[i] == wanted) return wanted;
    if (Vorn::BREF* body = FREF_ask_bref_of_fref(wanted))
      for (int i = 0; i < n; ++i)
        if (refs[i] && FREF_ask_bref_of_fref(refs[i]) == body) return refs[i];
  }
  tag_t implied = 0;
  SC_collector_get_imp_entity(c, nullptr, &implied);
  if (implied)
    if (Vorn::FACE_REFERENCE* ref = MOD_UI_ask_fref_of_disp_entity(implied)) return ref;
  return n > 0 ? refs[0] : nullptr;
}

// The law extension's first help direction put on the face at its middle
// (its own point and direction kept when the middle cannot be found) with
// the sense; a new help direction when there is none.
void Reorient(FEATURE_RECORD* record, P* p, tag_t face, int sense) {
  // The old point, direction and flag are read first so that they can serve as fallback. With no
  // help direction and no middle found, the origin and the z axis remain.
  Vorn::HELPDIR* h = p->ask_direction_reference(0);
  double point[3] = {0, 0, 0}, direction[3] = {0, 0, 1};
  int flag = 1;
  if (h) h->ask_help_direction(nullptr, point, direction, &flag, nullptr);
  double mid[3], along[3];
  // Point and direction are replaced together, and only on success, so they are not a mixture of
  // the old placement and the new one.
  if (MOD_UI_get_face_dir_at_mid_point(face, mid, along) == 0)
    for (int i = 0; i < 3; ++i) point[i] = mid[i], direction[i] = along[i];
  if (h) {
    h->set_help_direction(face, point, direction, flag, sense);
    return;
  }
  // A new help direction is made in the record's own part. It gets its flag and sense before it is
  // hung on the parameters; if it cannot be made, the parameters stay without one.
  Vorn::HELPDIR* made =
      Vorn::HELPDIRFactory::from_axis_in_part(point, direction, face, PART_ask_part_of_object(record->GetTag()));
  if (!made) return;
  made->set_flag(1);
  made->set_sense(sense);
  p->set_direction_reference(0, made);
}

// The first section builder of a profile, when it is a section.
Vorn::SC_section* BuilderOf(const CM_profile* profile) {
  // Only the first collector is looked at. An empty profile, or a first builder of another class,
  // gives null, and FollowSection then leaves the profile as it is.
  if (!profile || OM_vask_array_length(profile, CM_profile::collectorsAttId) < 1) return nullptr;
  OM_object_t* o = TAG_ask_pointer_of_tag(OM_ask_tag_elem(profile, CM_profile::collectorsAttId, 0));
  return o && OM_is_subclass(OM_ask_object_class(o), Vorn::SC_sectionClassId) ? static_cast<Vorn::SC_section*>(o)
                                                                              : nullptr;
}

// Whether the profile runs against its section: its first curve taken the
// way the profile runs, against the way the section's output runs it.
bool OpposesSection(const CM_profile* profile, Vorn::SC_section* section) {
  // False also stands for "cannot be told": no section, no curves, a failed query, or a first
  // curve that the section does not put out.
  if (!profile || !section || OM_vask_array_length(profile, CM_profile::grefAttId) < 1) return false;
  const tag_t first = OM_ask_tag_elem(profile, CM_profile::grefAttId, 0);
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  Vorn::PoolArray<logical> reversed;
  if (SC_section_ask_output_curves(section, &n, curves.out(), reversed.out()) != 0) return false;
  int at = -1;
  for (int i = 0; i < n && at < 0; ++i)
    if (curves[i] == first) at = i;
  if (at < 0) return false;
  int count = 0;
  Vorn::PoolArray<int> directions;
  if (CMP_ask_gref_directions(profile, profile->tolerance, &count, directions.out()) != 0 || count < 1) return false;
  // The profile's reversed flag turns the direction of its first curve. With directions[0] = 1 and
  // the flag set, runs is -1; if the section puts that curve out unreversed the result is true,
  // and if it puts it out reversed the two agree and the result is false.
  const int runs = directions[0] * ((profile->flags & CMP_PROFILE_reversed) ? -1 : 1);
  return (runs < 0) != (reversed[at] != 0);
}

// A law extension's profile (first control curve or spine) and what it
// stood on before a copy or a replacement of its parents.
struct NotedSection {
  // Must be filled before the parents change, since FollowSection compares it with the state
  // afterwards.
  Vorn::SC_section* section = nullptr;
  bool opposes = false;
};

NotedSection NoteSection(const CM_profile* profile) {
  NotedSection out;
  out.section = BuilderOf(profile);
  out.opposes = OpposesSection(profile, out.section);
  return out;
}

// The profile rebuilt from the section that now defines it, which is turned
// round first when it was picked on the other side of the one it replaces;
// the profile keeps running with or against its section as before.
int FollowSection(CM_profile* profile, const NotedSection& noted) {
  // Without a section both before and now there is nothing to compare, so the profile is left
  // alone and the call succeeds.
  Vorn::SC_section* now = BuilderOf(profile);
  if (!now || !noted.section) return 0;
  // An unchanged section is not turned, whatever the pick point says; only a replacement can have
  // been picked on the other side.
  const bool turn = now != noted.section && Flipped(noted.section->GetTag(), now->GetTag());
  if (turn)
    if (const int code = SC_section_reverse(now)) return code;
  double distance = 0.0, chaining = 0.0, angle = 0.0;
  SC_section_ask_tolerances(now, &distance, &chaining, &angle);
  const double tolerances[2] = {distance, angle};
  // The existing profile is passed in as the slot, and the code below goes on working with that
  // same object.
  CM_profile* slot = profile;
  if (const int code = CMP_build_cm_profile_from_section_builder(now->GetTag(), false, false, tolerances, false, 2,
                                                                 &slot)) {
    if (turn) SC_section_reverse(now);  // the section as it was picked
    return code;
  }
  // Toggling the flag changes the sign that OpposesSection computes. If the profile opposed its
  // section before and agrees with it after the rebuild, the toggle makes it oppose again; if both
  // answers match, the flag stays.
  if (OpposesSection(profile, now) != noted.opposes)
    OM_set_int(profile, CM_profile::flagsAttId, profile->flags ^ CMP_PROFILE_reversed);
  return 0;
}

}  // namespace

extern "C" {

// A suppressed record gives body 0 and status 0, which is not an error, unless
// SUP_is_edu_suppressed_frec holds for it. The twelve result values that SECSRF_make_body fills
// are dropped here.
int SECSRF_create_body(FEATURE_RECORD* record, int mode, int* body) {
  *body = 0;
  if (SUP_is_feature_suppressed(record) && !SUP_is_edu_suppressed_frec(record)) return 0;
  double result[12] = {};
  return SECSRF_make_body(record, mode, body, result);
}

// Adds to the given set and does not clear it. Faces, control curves, spine, laws and smart
// direction each contribute, and a part that is absent is skipped.
static int SECSRF_ask_parents(FEATURE_RECORD* record, int mode, Vorn::OM::Set* dependence) {
  P* p = secsrf::ParmsOf(record);
  if (!p || !dependence) return 0;
  const int kind = p->create_method;
  // The second face set is visited for fillet kinds only, and kinds without tangent faces leave
  // the loop at once.
  for (int set = 1; set <= (secsrf::IsFilletKind(kind) ? 2 : 1); ++set) {
    if (!FaceKind(kind)) break;
    for (int i = 0; i < secsrf::FaceCount(p, set); ++i)
      if (auto* ref = dynamic_cast<Vorn::FACE_REFERENCE*>(secsrf::Face(p, set, i))) {
        // Both the reference and the entity behind it are entered, the entity only when its tag is
        // not zero, so the feature depends on the reference even when nothing stands behind it.
        dependence->Insert(ref);
        if (const tag_t target = FREF_ask_wb_eid_of_fref(ref)) dependence->Insert(target);
      }
  }
  for (int i = 0; i < secsrf::ControlCount(p); ++i)
    if (CM_profile* c = secsrf::Control(p, i)) MODL_law_cmp_dependency(c, mode, dependence);
  if (CM_profile* spine = secsrf::Spine(p)) MODL_law_cmp_dependency(spine, mode, dependence);
  if (SECSRF_has_rho_law(p)) MODL_law_dependency(secsrf::RhoLaw(p), mode, dependence);
  // The kind may call for a radius or angle law while the parameter is still empty, hence the
  // second test before the law is followed.
  if (SECSRF_has_a_radius_law(p) && p->radius_law_parm) MODL_law_dependency(secsrf::RadiusLaw(p), mode, dependence);
  if (SECSRF_has_an_angle_law(p) && p->angle_law_parm) MODL_law_dependency(secsrf::AngleLaw(p), mode, dependence);
  // The smart direction counts as a parent itself, and the features it was built from are added
  // after it.
  if (p->smart_dir && SO_is_so(p->smart_dir)) {
    dependence->Insert(p->smart_dir);
    SO_ask_parent_frecs_1(p->smart_dir, true, record, dependence);
  }
  return 0;
}

// Collects into two parallel lists and copies them out at the end. The arrays and the name strings
// are allocated here and left to the caller; the expressions are not copied. Without parameters or
// expressions both arrays stay null and the count is 0.
static int SECSRF_ask_exps(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  *exps = nullptr;
  *names = nullptr;
  *count = 0;
  P* p = secsrf::ParmsOf(record);
  if (!p) return 0;
  std::vector<Vorn::EXP_expression*> e;
  std::vector<char*> n;
  if (p->tolerance_exp) {
    e.push_back(static_cast<Vorn::EXP_expression*>(p->tolerance_exp));
    n.push_back(SM_string_copy("Tolerance"));
  }
  if (SECSRF_has_constant_rho(p)) {
    e.push_back(static_cast<Vorn::EXP_expression*>(p->const_rho_exp));
    n.push_back(SM_string_copy("Constant rho"));
  }
  const bool extension = p->create_method == SECSRF_KIND_law_extension;
  // A law extension keeps its opposite length in the rho law and its length in the radius law, so
  // the labels depend on the kind while the slots do not.
  if (SECSRF_has_rho_law(p)) AppendLawExps(secsrf::RhoLaw(p), extension ? "Opposite Length Law" : "Rho Law", &e, &n);
  if (SECSRF_has_a_radius_law(p)) AppendLawExps(secsrf::RadiusLaw(p), extension ? "Length Law" : "Radius Law", &e, &n);
  if (SECSRF_has_an_angle_law(p)) AppendLawExps(secsrf::AngleLaw(p), "Angle Law", &e, &n);
  if (e.empty()) return 0;
  *exps = static_cast<Vorn::EXP_expression**>(SM_alloc(sizeof(Vorn::EXP_expression*) * e.size()));
  *names = static_cast<char**>(SM_alloc(sizeof(char*) * n.size()));
  for (size_t i = 0; i < e.size(); ++i) (*exps)[i] = e[i], (*names)[i] = n[i];
  *count = static_cast<int>(e.size());
  return 0;
}

// Takes the record's parts down one at a time: faces, control curves, spine, laws, then the
// references to expressions. Each profile or law is unhooked from the record before it is deleted.
int SECSRF_delete(FEATURE_RECORD* record) {
  P* p = secsrf::ParmsOf(record);
  if (!p) return 0;
  const int kind = p->create_method;
  if (FaceKind(kind)) EmptyFaces(p, 1);
  if (secsrf::IsFilletKind(kind)) EmptyFaces(p, 2);
  for (int i = secsrf::ControlCount(p) - 1; i >= 0; --i)
    if (CM_profile* c = secsrf::Control(p, i)) {
      // The slot is set to null between unlinking and deleting, so the array does not hold a
      // deleted profile. Its length goes to zero after the loop, because the loop still indexes
      // into it.
      CMP_fix_up_links(2, record, c);
      OM_set_pointer_elem(p, P::control_curvesAttId, i, nullptr);
      CMP_delete_profile(0, record, c);
    }
  OM_vset_array_length(p, P::control_curvesAttId, 0, 0);
  if (CM_profile* spine = secsrf::Spine(p)) {
    CMP_fix_up_links(2, record, spine);
    Vorn::OM::SetReferencedSubObject(p, P::spine_curveAttId, nullptr);
    CMP_delete_profile(0, record, spine);
  }
  if (p->rho_law_parm) {
    // The method leaves 5 before the law is freed. SECSRF_check expects a law under method 5 and
    // none under 4, so the record does not claim a law that is gone.
    OM_set_int(p, P::rho_defn_methodAttId, 4);
    FreeLaw(record, p, P::rho_law_parmAttId);
  }
  if (SECSRF_has_a_radius_law(p)) FreeLaw(record, p, P::radius_law_parmAttId);
  if (SECSRF_has_an_angle_law(p)) FreeLaw(record, p, P::angle_law_parmAttId);
  Vorn::OM::SetReferencedObject(p, P::tolerance_expAttId, nullptr);
  Vorn::OM::SetReferencedObject(p, P::const_rho_expAttId, nullptr);
  return 0;
}

// Decides whether the deletions in the set take this feature with them. The answer is given by
// inserting the record into the set, not by the return value, which is 0 either way. A record that
// is already a member is passed over.
static int SECSRF_process_delete_links(FEATURE_RECORD* record, bool keep, Vorn::OM::Set* deleted) {
  P* p = secsrf::ParmsOf(record);
  if (!p || !deleted || deleted->IsMember(record)) return 0;
  const int kind = p->create_method;
  bool affected = false;
  auto any_deleted = [&](int set) {
    for (int i = 0; i < secsrf::FaceCount(p, set); ++i)
      if (Vorn::OM::Object* f = secsrf::Face(p, set, i); f && deleted->IsMember(f)) return true;
    return false;
  };
  const tag_t collector = secsrf::Collector(p, 1, 0);
  if (FaceKind(kind)) {
    // A law extension with a collector falls only with the collector itself; losing single faces
    // does not delete it. Without a collector, or for the other face kinds, one deleted face is
    // enough.
    if (kind == SECSRF_KIND_law_extension && collector)
      affected = deleted->IsMember(collector);
    else
      affected = any_deleted(1);
    if (!affected && secsrf::IsFilletKind(kind)) affected = any_deleted(2);
  }
  // A swoop is not tested for deleted curves or spine.
  if (!affected && kind != SECSRF_KIND_swoop) {
    for (int i = 0; i < secsrf::ControlCount(p) && !affected; ++i)
      affected = secsrf::Control(p, i) && MODL_law_is_cmp_dep_del(secsrf::Control(p, i), 1, deleted);
    if (!affected && secsrf::Spine(p)) affected = MODL_law_is_cmp_dep_del(secsrf::Spine(p), 1, deleted);
  }
  if (!affected && SECSRF_has_rho_law(p)) affected = MODL_law_is_dep_del(secsrf::RhoLaw(p), 1, deleted);
  if (!affected) {
    // The feature survives, so deleted faces are taken out of its first set, but only when the
    // caller asks for it and the collector survives too.
    if (keep && collector && !deleted->IsMember(collector)) {
      // Runs from the end because removal moves later faces down. With B and C deleted from A, B,
      // C, it removes index 2 and then 1; going forwards, removing B would move C to index 1 and
      // the loop would step past it.
      for (int i = secsrf::FaceCount(p, 1) - 1; i >= 0; --i)
        if (Vorn::OM::Object* f = secsrf::Face(p, 1, i); f && deleted->IsMember(f))
          OM_remove_elems(p, P::tangent_faces_1AttId, i, 1);
    }
    return 0;
  }
  deleted->Insert(record);
  return 0;
}

static int SECSRF_post_load(FEATURE_RECORD* record, int) {
  P* p = secsrf::ParmsOf(record);
  if (!p) return 0;
  for (int i = 0; i < secsrf::ControlCount(p); ++i) CMP_fix_up_links(4, record, secsrf::Control(p, i));
  CMP_fix_up_links(4, record, secsrf::Spine(p));
  if (SECSRF_has_rho_law(p)) MODL_law_fix_up_links(3, record, secsrf::RhoLaw(p));
  if (SECSRF_has_a_radius_law(p)) MODL_law_fix_up_links(3, record, secsrf::RadiusLaw(p));
  if (SECSRF_has_an_angle_law(p)) MODL_law_fix_up_links(3, record, secsrf::AngleLaw(p));
  return 0;
}

// The collector's objects are exactly the face references of the attribute.
static bool SECSRF_collector_matches_faces(tag_t collector, P* p, const Vorn::OM::AttributeId& attribute) {
  // A tag that does not lead to a collector gives null here and counts as a mismatch.
  auto* c = dynamic_cast<Vorn::SC_collector*>(TAG_ask_pointer_of_tag(collector));
  int n = 0;
  Vorn::PoolArray<Vorn::FACE_REFERENCE*> refs;
  if (!c || SC_collector_ask_face_refs(c, &n, refs.out()) != 0) return false;
  // Sorted through raw pointers: no iterator comparison is instantiated.
  std::vector<Vorn::OM::Object*> collected(refs.get(), refs.get() + (refs ? n : 0));
  Vorn::OM::Object** first = collected.data();
  Vorn::OM::Object** last = first + collected.size();
  std::sort(first, last);
  // Sorting serves both unique and the binary search below. A face collected twice counts once, so
  // a collection A, B, A has to match a face array of length 2.
  last = std::unique(first, last);
  const int length = OM_vask_array_length(p, attribute);
  if (static_cast<int>(last - first) != length) return false;
  for (int i = 0; i < length; ++i) {
    Vorn::OM::Object* f = OM_ask_pointer_elem(p, attribute, i);
    // The class must be exactly FACE_REFERENCE; an object of a derived class is a mismatch.
    if (!f || OM_ask_object_class(f) != Vorn::FACE_REFERENCE::ThisClassId || !std::binary_search(first, last, f))
      return false;
  }
  return true;
}

// Reports through messages. Only the collector tests at the top stop the check and return 5; the
// later findings are reported one after another and the result is still 0.
static int SECSRF_check(FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control) {
  P* p = secsrf::ParmsOf(record);
  if (!p) return 0;
  const int kind = p->create_method;
  const void* r = record;
  if (kind == SECSRF_KIND_law_extension && !p->smart_dir && (FREC_ask_algorithm_version(record) & 0x200)) {
    if (!p->tangent_collectors_1) {
      OM_check_message(control, "Feature record &%p Tangent Collector 1 is NULL", r);
      return 5;
    }
    const tag_t collector = secsrf::Collector(p, 1, 0);
    if (!collector) {
      OM_check_message(control, "Feature record &%p Tangent Collection is NULL_TAG", r);
      return 5;
    }
    // The comparison is skipped while the feature is suppressed, so a difference between collector
    // and array is not reported then.
    if (!SUP_is_feature_suppressed(record) && !SECSRF_collector_matches_faces(collector, p, P::tangent_faces_1AttId)) {
      OM_check_message(control, "Feature record &%p Tangent Collection 1 is out of sync with array", r);
      return 5;
    }
  }
  if (FaceKind(kind) && secsrf::FaceCount(p, 1) == 0 && !(kind == SECSRF_KIND_law_extension && p->smart_dir))
    OM_check_message(control, "Feature record &%p Tangent Faces 1 is NULL", r);
  if (secsrf::IsFilletKind(kind) && secsrf::FaceCount(p, 2) == 0)
    OM_check_message(control, "Feature record &%p Tangent Faces 2 is NULL", r);
  if (secsrf::HasRhoKind(kind)) {
    // Both ends are allowed. A rho of 0.8 passes normally but is out of range once
    // polynomial_cubic_status is set, since the bound drops to 0.75.
    const double bound = p->polynomial_cubic_status != 0 ? 0.75 : 0.9999;
    auto in_range = [&](double v) { return v >= 1e-4 && v <= bound; };
    switch (p->rho_defn_method) {
      case 1:
        if (!p->const_rho_exp)
          OM_check_message(control, "CONSTANT RHO SECSRF record &%p does NOT have a CONSTANT RHO", r);
        else if (!in_range(secsrf::ExpValue(p->const_rho_exp)))
          OM_check_message(control, "CONSTANT RHO SECSRF record &%p CONSTANT RHO is out of range", r);
        if (p->rho_law_parm) OM_check_message(control, "CONSTANT RHO SECSRF record &%p has a LAW RHO", r);
        break;
      // Method 4 needs neither a constant nor a law, so a leftover of either kind is reported.
      case 4:
        if (p->const_rho_exp) OM_check_message(control, "TENSION RHO SECSRF record &%p has a CONSTANT RHO", r);
        if (p->rho_law_parm) OM_check_message(control, "TENSION RHO SECSRF record &%p has a LAW RHO", r);
        break;
      case 5: {
        if (!p->rho_law_parm) {
          OM_check_message(control, "LAW RHO SECSRF record &%p does NOT have a LAW RHO", r);
        } else {
          const secsrf::LawValues law = secsrf::ReadLaw(secsrf::RhoLaw(p));
          // The pair of values is tested only for law types below 4; other types pass without a
          // range test.
          if (law.type < 4) {
            // From version 60 on, a type 1 law is judged by its first value alone. A pair of 0.5
            // and 0 passes there, while below version 60 the 0 is reported as out of range.
            if (p->algorithm_version >= 60 && law.type == 1) {
              if (!in_range(law.pair[0]))
                OM_check_message(control, "CONSTANT RHO SECSRF record &%p CONSTANT RHO is out of range", r);
            } else if (!in_range(law.pair[0]) || !in_range(law.pair[1])) {
              OM_check_message(control, "LAW RHO SECSRF record &%p LAW RHO values are out of range", r);
            }
          }
        }
        if (p->const_rho_exp) OM_check_message(control, "LAW RHO SECSRF record &%p has a CONSTANT RHO", r);
        break;
      }
      default:
        break;
    }
  }
  if (SECSRF_has_a_radius_law(p)) {
    const secsrf::LawValues law = secsrf::ReadLaw(secsrf::RadiusLaw(p));
    if (!p->radius_law_parm)
      OM_check_message(control, "RADIUS LAW SECSRF record &%p does NOT have a RADIUS law", r);
    else if (law.type < 4 && !SECSRF_is_valid_radius(law.pair))
      OM_check_message(control, "RADIUS LAW SECSRF record &%p RADIUS values are out of range", r);
  }
  if (SECSRF_has_an_angle_law(p)) {
    const secsrf::LawValues law = secsrf::ReadLaw(secsrf::AngleLaw(p));
    if (!p->angle_law_parm)
      OM_check_message(control, "ANGLE LAW SECSRF record &%p does NOT have an ANGLE law", r);
    else if (law.type < 4 && !SECSRF_is_valid_angle(law.pair))
      OM_check_message(control, "ANGLE LAW SECSRF record &%p ANGLE values are out of range", r);
  }
  const int n = secsrf::ControlCount(p), want = SECSRF_get_curves_count(kind);
  // Kinds 20 and 22 may lack one curve: if 3 are wanted, 2 pass as well, but 1 does not.
  if (n != want && !((kind == 20 || kind == 22) && n == want - 1))
    OM_check_message(control, "SECSRF record &%p control count does NOT match its create method %d", r, kind);
  for (int i = 0; i < n; ++i)
    if (!secsrf::Control(p, i)) OM_check_message(control, "SECSRF record &%p control curve %d is NULL", r, i);
  // Kinds 16, 21, 23 and 25 may go without a spine.
  if (!p->spine_curve && !(kind == 16 || kind == 21 || kind == 23 || kind == 25))
    OM_check_message(control, "SECSRF record &%p spine curve is NULL", r);
  return 0;
}

// Moves the single tangent faces of records below version 32 into the face arrays. The test for an
// empty first array keeps a second run from overwriting faces already there.
int SECSRF_part_convert(FEATURE_RECORD* record, int version) {
  P* p = secsrf::ParmsOf(record);
  if (!p) return 0;
  const int kind = p->create_method;
  if (version < 32 && secsrf::FaceCount(p, 1) == 0) {
    if (secsrf::IsFilletKind(kind)) {
      // The arrays must have their length before an element can be set, and the single fields are
      // cleared only after the arrays hold the faces.
      OM_vset_array_length(p, P::tangent_faces_1AttId, 1, 0);
      OM_vset_array_length(p, P::tangent_faces_2AttId, 1, 0);
      OM_set_pointer_elem(p, P::tangent_faces_1AttId, 0, p->tangent_face_1);
      OM_set_pointer_elem(p, P::tangent_faces_2AttId, 0, p->tangent_face_2);
      Vorn::OM::SetReferencedObject(p, P::tangent_face_1AttId, nullptr);
      Vorn::OM::SetReferencedObject(p, P::tangent_face_2AttId, nullptr);
    } else if (secsrf::IsFlangeKind(kind)) {
      OM_vset_array_length(p, P::tangent_faces_1AttId, 1, 0);
      OM_set_pointer_elem(p, P::tangent_faces_1AttId, 0, p->tangent_face_1);
      Vorn::OM::SetReferencedObject(p, P::tangent_face_1AttId, nullptr);
    }
  }
  // Silhouette flanges are converted further at every version, after their face has moved.
  if (kind == SECSRF_KIND_silhouette_flange) SFLANGE_convert_parms(record);
  return 0;
}

// Drops the references to objects in the set, from the single fields as well as both arrays and
// whatever the kind. The arrays are walked from the end so that a removal does not move faces
// still to be visited.
static int SECSRF_rm_unused_refs(FEATURE_RECORD* record, Vorn::OM::Set* set) {
  P* p = secsrf::ParmsOf(record);
  if (!p || !set) return 0;
  if (p->tangent_face_1 && set->IsMember(p->tangent_face_1)) Vorn::OM::SetReferencedObject(p, P::tangent_face_1AttId, nullptr);
  if (p->tangent_face_2 && set->IsMember(p->tangent_face_2)) Vorn::OM::SetReferencedObject(p, P::tangent_face_2AttId, nullptr);
  for (int s = 1; s <= 2; ++s)
    for (int i = secsrf::FaceCount(p, s) - 1; i >= 0; --i)
      if (Vorn::OM::Object* f = secsrf::Face(p, s, i); f && set->IsMember(f))
        OM_remove_elems(p, s == 1 ? P::tangent_faces_1AttId : P::tangent_faces_2AttId, i, 1);
  return 0;
}

// Restores the rule that the first face set belongs to face kinds and the second to fillet kinds.
// A kind with one set keeps its first and loses only the second.
static int SECSRF_fix_corruption(FEATURE_RECORD* record) {
  P* p = secsrf::ParmsOf(record);
  if (!p) return 0;
  const int kind = p->create_method;
  if (!FaceKind(kind) && secsrf::FaceCount(p, 1) > 0) EmptyFaces(p, 1);
  if (!secsrf::IsFilletKind(kind) && secsrf::FaceCount(p, 2) > 0) EmptyFaces(p, 2);
  return 0;
}

// Only a swoop with at least 12 reals is moved; other records return 0 unchanged. Reals 0 to 2 are
// a point, and 3 to 5, 6 to 8 and 9 to 11 are three directions.
int SECSRF_transform_geometry(bool, FEATURE_RECORD* record, double matrix[16]) {
  P* p = secsrf::ParmsOf(record);
  if (!p || !matrix || p->create_method != SECSRF_KIND_swoop || secsrf::RealCount(p) < 12) return 0;
  const Vorn::Math::Placement m = Vorn::Math::Placement::of(matrix);
  double v[12];
  for (int i = 0; i < 12; ++i) v[i] = secsrf::RealValue(p, i);
  m.apply_point(v, v);
  // Directions are turned as vectors and brought back to unit length, so a scale in the matrix
  // does not stretch them: under a scale of 2, (1, 0, 0) becomes (2, 0, 0) and then (1, 0, 0)
  // again.
  for (int k = 1; k < 4; ++k) {
    double d[3];
    m.apply_vector(v + 3 * k, d);
    Vorn::Math::unit(d, 1e-10, v + 3 * k);
  }
  // Written back only once all twelve are ready; reals beyond the twelfth keep their values.
  for (int i = 0; i < 12; ++i) OM_set_real_elem(p, P::r_valuesAttId, i, v[i]);
  return 0;
}

// The general derive has to succeed first, as the transform works on the parameters of the derived
// record. The motion is applied only to the pattern features tested for.
static int SECSRF_derive(FEATURE_RECORD* source, FEATURE_RECORD* derived, Vorn::CMCP_closure* closure) {
  if (const int code = FMI_invoke_derive_as_class(source, Vorn::FEATURE_PARMS::ThisClassId, derived, closure))
    return code;
  if (closure && Vorn::ModlFeature::IsDerivedOrOutputFeatureOfTQ75Pattern(derived))
    SECSRF_transform_geometry(true, derived, const_cast<double*>(closure->Motion()));
  return 0;
}

// Copies a collector's objects into the matching face array, the agreement that SECSRF_check later
// tests for the first set. Other attributes are ignored, and an empty tag list leaves the faces as
// they were.
static int SECSRF_populate_parms_from_sc(FEATURE_RECORD* record, Vorn::SC_collector*, Vorn::OM::AttributeId attribute,
                                         Vorn::OM::Object*, int count, unsigned int* tags, int, unsigned int*) {
  P* p = secsrf::ParmsOf(record);
  if (!p || count <= 0 || !tags) return 0;
  const bool first = attribute == P::tangent_collectors_1AttId;
  if (!first && !(attribute == P::tangent_collectors_2AttId)) return 0;
  std::vector<Vorn::OM::Object*> objects;
  for (int i = 0; i < count; ++i)
    if (Vorn::OM::Object* o = TAG_ask_pointer_of_tag(tags[i])) objects.push_back(o);
  const Vorn::OM::AttributeId& faces = first ? P::tangent_faces_1AttId : P::tangent_faces_2AttId;
  // The old faces go first, so when none of the tags leads to an object the array ends up empty.
  OM_vset_array_length(p, faces, 0, 0);
  if (!objects.empty()) OM_set_pointers(p, faces, 0, static_cast<int>(objects.size()), objects.data());
  return 0;
}

// Without parameters the kind counts as 0 and the answer is true.
bool SECSRF_should_rollback_to_previous_state(FEATURE_RECORD* record) {
  P* p = secsrf::ParmsOf(record);
  const int kind = p ? p->create_method : 0;
  return !(kind == 16 || kind == 21 || kind == 23);
}

// The general copy comes first; a law extension then has its profiles and help direction adjusted.
// The source is unchanged by the copy, so its sections can still be noted afterwards, unlike in
// SECSRF_replace_parents.
static int SECSRF_copy(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  if (const int code = FMI_invoke_copy_as_class(source, Vorn::FEATURE_PARMS::ThisClassId, closure, copy)) return code;
  P* p = secsrf::ParmsOf(copy);
  P* from = secsrf::ParmsOf(source);
  if (p && from && p->create_method == SECSRF_KIND_law_extension) {
    if (const int code = FollowSection(secsrf::Control(p, 0), NoteSection(secsrf::Control(from, 0)))) return code;
    if (const int code = FollowSection(secsrf::Spine(p), NoteSection(secsrf::Spine(from)))) return code;
    const HelpDirection noted = NoteHelpDirection(from);
    const tag_t old_collector = secsrf::Collector(from, 1, 0), new_collector = secsrf::Collector(p, 1, 0);
    // The sense comes from the copy's own help direction, read before Reorient overwrites it.
    const HelpDirection mine = NoteHelpDirection(p);
    if (old_collector && new_collector) {
      // No face is asked for, so the new collector's implied entity is used, or its first face
      // when that gives none.
      if (Vorn::FACE_REFERENCE* face = CollectorFace(new_collector, 0))
        Reorient(copy, p, face->GetTag(), Flipped(old_collector, new_collector) ? -mine.sense : mine.sense);
    } else if (secsrf::FaceCount(from, 1) > 0 && secsrf::FaceCount(p, 1) > 0 && noted.face && closure) {
      // Without a pair of collectors, the source's help direction face is followed through the tag
      // map. A face that is not mapped leaves the help direction as copied.
      if (const tag_t face = OM_lookup_in_tag_map(closure->TagMap(), noted.face))
        Reorient(copy, p, face, Flipped(noted.face, face) ? -mine.sense : mine.sense);
    }
  }
  return p ? p->CopyChecker() : 0;
}

// Notes how the law extension stood, lets the general method swap the parents, then fits profiles
// and help direction to the new ones. Other kinds get only the general replacement.
static int SECSRF_replace_parents(FEATURE_RECORD* record, Vorn::OM_tag_map* map) {
  P* p = secsrf::ParmsOf(record);
  const bool law_extension = p && p->create_method == SECSRF_KIND_law_extension;
  // All four notes must be taken before the general call below, which may put new sections and
  // collectors in their place.
  const HelpDirection noted = law_extension ? NoteHelpDirection(p) : HelpDirection{};
  const tag_t old_collector = law_extension ? secsrf::Collector(p, 1, 0) : 0;
  const NotedSection control = law_extension ? NoteSection(secsrf::Control(p, 0)) : NotedSection{};
  const NotedSection spine = law_extension ? NoteSection(secsrf::Spine(p)) : NotedSection{};
  if (const int code = FMI_invoke_replace_parents_as_class(record, Vorn::FEATURE_PARMS::ThisClassId, map))
    return code;
  if (!law_extension || !map) return 0;
  if (const int code = FollowSection(secsrf::Control(p, 0), control)) return code;
  if (const int code = FollowSection(secsrf::Spine(p), spine)) return code;
  const tag_t new_collector = old_collector ? OM_lookup_in_tag_map(map, old_collector) : 0;
  if (new_collector) {
    // The noted face is passed along, so the help direction stays on it if the new collector holds
    // it, or else moves to a face of the same body where there is one.
    if (Vorn::FACE_REFERENCE* face = CollectorFace(new_collector, noted.face))
      Reorient(record, p, face->GetTag(), Flipped(old_collector, new_collector) ? -noted.sense : noted.sense);
  } else if (noted.face && secsrf::FaceCount(p, 1) > 0) {
    if (const tag_t face = OM_lookup_in_tag_map(map, noted.face))
      Reorient(record, p, face, Flipped(noted.face, face) ? -noted.sense : noted.sense);
  }
  return 0;
}

static int SECSRF_ui_parents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  return FMI_invoke_ui_parents_as_class(record, Vorn::FEATURE_PARMS::ThisClassId, parents, count);
}

// The entity a law extension's first collector stands for (the collected
// face of its help direction first), with the point and direction at its
// middle.
static int SECSRF_ask_imp_collector_entity(FEATURE_RECORD* record, tag_t collector, tag_t* entity, double point[3],
                                           double direction[3]) {
  *entity = 0;
  // The entity stays 0 unless the record is a law extension, the collector is its first one, and a
  // middle is found on the face; callers must test it before using point and direction.
  P* p = secsrf::ParmsOf(record);
  if (!p || p->create_method != SECSRF_KIND_law_extension || !collector || secsrf::Collector(p, 1, 0) != collector)
    return 0;
  Vorn::FACE_REFERENCE* ref = CollectorFace(collector, NoteHelpDirection(p).face);
  if (ref && MOD_UI_get_face_dir_at_mid_point(ref->GetTag(), point, direction) == 0)
    *entity = FREF_ask_wb_eid_of_fref(ref);
  return 0;
}

// Ties the methods to the class of the parameters. The core reaches the static functions above
// only through these entries, so a new method has no effect until it is registered here.
void SECSRF_init_method(void) {
  const int c = P::ThisClassId;
  FMI_set_ask_parents(c, SECSRF_ask_parents);
  FMI_set_ask_exps(c, SECSRF_ask_exps);
  FMI_set_ask_name(c, SECSRF_ask_name);
  FMI_set_delete(c, SECSRF_delete);
  FMI_set_process_delete_links(c, SECSRF_process_delete_links);
  FMI_set_create_body(c, SECSRF_create_body);
  FMI_set_post_load(c, SECSRF_post_load);
  FMI_set_check(c, SECSRF_check);
  FMI_set_part_convert(c, SECSRF_part_convert);
  FMI_set_rm_unused_refs(c, SECSRF_rm_unused_refs);
  FMI_set_fix_corruption(c, SECSRF_fix_corruption);
  FMI_set_transform_geometry(c, SECSRF_transform_geometry);
  FMI_set_derive(c, SECSRF_derive);
  FMI_set_populate_parms_from_sc(c, SECSRF_populate_parms_from_sc);
  FMA_set_can_be_converted(c, true);
  FMA_set_can_be_moved(c, false);
  FMA_set_use_new_recreate(c, false);
  FMA_set_can_be_instanced(c, false);
  FMI_set_ui_parents(c, SECSRF_ui_parents);
  FMI_set_copy(c, SECSRF_copy);
  FMI_set_replace_parents(c, SECSRF_replace_parents);
  FMI_set_ask_imp_collector_entity(c, SECSRF_ask_imp_collector_entity);
  FMI_set_should_rollback_to_previous_state(c, SECSRF_should_rollback_to_previous_state);
}

}  // extern "C"
