// Sketch entities: creation, the sketch feature, names, members, the
// active sketch and each sketch's constraint system.

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

#include "document/part.h"
#include "document/rm.h"
#include "document/sketch_answers.h"
#include "drafter/cs2.h"
#include "drafter/cs2_offset.h"
#include "drafter/cs2_trim.h"
#include "drafter/sketch.h"
#include "drafter/sketches.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/sketch_inputs.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/memory.h"
#include "numerics/vec3.h"
#include "sketch_internal.h"

namespace Vorn {

int SKETCH_new_sketchClassId = 0;
// A reference to the variable above, so both names see the id whichever one is assigned.
int& SKETCH_new_sketch::ThisClassId = SKETCH_new_sketchClassId;
// Writes to a sketch go through the OM_set calls with these ids, while single values are read
// straight from the fields.
OM::AttributeId SKETCH_new_sketch::nameAttId, SKETCH_new_sketch::matrixAttId, SKETCH_new_sketch::originAttId,
    SKETCH_new_sketch::refDirAttId, SKETCH_new_sketch::membersAttId, SKETCH_new_sketch::placementAttId,
    SKETCH_new_sketch::referenceAttId, SKETCH_new_sketch::slaveDopAttId, SKETCH_new_sketch::csAttId,
    SKETCH_new_sketch::horizontalAttId, SKETCH_new_sketch::flipAttId, SKETCH_new_sketch::associativeOriginAttId,
    SKETCH_new_sketch::datumsInternalAttId, SKETCH_new_sketch::onPathAttId, SKETCH_new_sketch::positionedAttId;

// Builds the object in memory the caller supplies and allocates nothing itself; null memory gives
// null.
OM::Object* SKETCH_new_sketch::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) SKETCH_new_sketch(type, context) : nullptr;
}

// The sketch owns its constraint system. Deleting the system without dropping its map entry would
// leave SketchOfSystem naming a sketch that is gone.
SKETCH_new_sketch::~SKETCH_new_sketch() {
  if (cs) {
    CS2_delete_cs(cs);
    Drafter::ForgetSystem(cs);
  }
}

void SKETCH_new_sketch::SetAssociativeOrigin(bool value) { OM_set_logical(this, associativeOriginAttId, value); }

namespace Drafter {

namespace {

// Systems of the sketches in this session (systems are never saved).
std::unordered_map<tag_t, tag_t>& SketchOfSystem() {
  // Maps a system to its sketch. It also tells whether the cs tag held by a sketch is usable: a
  // tag that is not in the map does not belong to a system made in this session and is replaced on
  // request.
  static std::unordered_map<tag_t, tag_t> map;
  return map;
}

tag_t& Active() {
  // Zero means no active sketch. The tag can outlive its sketch, so read it through
  // SKET_ask_active_sketch, which checks it.
  static tag_t active = 0;
  return active;
}

bool Orthonormal(const double m[9]) {
  // NaN must be caught here: a comparison with NaN is false, so the tolerance test below would let
  // it through.
  for (int i = 0; i < 9; ++i)
    if (!std::isfinite(m[i])) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // The dot product of two rows, which must be 1 for a row with itself and 0 for different
      // rows. Rows (1, 0, 0.00001) and (0, 0, 1) give 1e-5 and are refused.
      const double d = Math::dot(m + 3 * i, m + 3 * j);
      if (std::fabs(d - (i == j ? 1.0 : 0.0)) > 1e-9) return false;
    }
  return true;
}

void SetReals(SKETCH_new_sketch* s, OM::AttributeId id, const double* v, int n) {
  for (int i = 0; i < n; ++i) OM_set_real_elem(s, id, i, v[i]);
}

}  // namespace

SKETCH_new_sketch* Find(tag_t tag) {
  // The class check in the tag lookup is what makes the cast valid. The functions here take tags
  // from outside, so they pass them through Find before touching a field.
  return static_cast<SKETCH_new_sketch*>(TAG_ask_pointer_of_tag_of_class(tag, SKETCH_new_sketchClassId));
}

void Place(SKETCH_new_sketch* s, const double matrix[9], const double origin[3]) {
  SetReals(s, SKETCH_new_sketch::matrixAttId, matrix, 9);
  SetReals(s, SKETCH_new_sketch::originAttId, origin, 3);
  // The system follows the placement: a new one is made when asked.
  if (s->cs) {
    // The map entry is erased while s->cs still holds the tag; clearing the attribute first would
    // lose the key. The member list is kept, and SKET_ask_cs_of_sketch uses it to fill the next
    // system.
    CS2_delete_cs(s->cs);
    SketchOfSystem().erase(s->cs);
    OM_set_tag(s, SKETCH_new_sketch::csAttId, 0);
  }
}

void Attach(SKETCH_new_sketch* s, tag_t placement, tag_t reference, bool horizontal, bool flip,
            const double ref_dir[3]) {
  OM_set_tag(s, SKETCH_new_sketch::placementAttId, placement);
  OM_set_tag(s, SKETCH_new_sketch::referenceAttId, reference);
  OM_set_logical(s, SKETCH_new_sketch::horizontalAttId, horizontal);
  OM_set_logical(s, SKETCH_new_sketch::flipAttId, flip);
  // A null ref_dir leaves the direction stored earlier as it is.
  if (ref_dir) SetReals(s, SKETCH_new_sketch::refDirAttId, ref_dir, 3);
}

void ForgetSystem(tag_t cs) {
  if (!cs) return;
  SketchOfSystem().erase(cs);
  // Called from the destructor as well, where the sketch may be the active one. If its tag no
  // longer resolves, the session goes back to having no active sketch.
  if (Active() && Find(Active()) == nullptr) Active() = 0;
}

std::vector<tag_t> SketchesOfPart(tag_t part) {
  std::vector<tag_t> out;
  if (!part) return out;
  for (tag_t t = RM_cycle_entities_by_type(part, SKETCH_entity_type); t;
       t = RM_next_entity_of_type(part, SKETCH_entity_type, t))
    if (Find(t)) out.push_back(t);
  return out;
}

}  // namespace Drafter

SKETCH_new_sketch* SKETCH_new_sketchFactory::Sketch(tag_t part, const UString& name, const double matrix[9]) {
  // Checked before anything is created, so a bad matrix leaves no entity behind.
  if (!matrix || !Drafter::Orthonormal(matrix)) return nullptr;
  const tag_t work = CONTEXT_ask_work_part();
  // No part is passed to the creation call, so the wanted part is made the work part for its
  // duration.
  if (part && part != work && CONTEXT_set_work_part(part) != 0) return nullptr;
  tag_t tag = 0;
  const int code = RM_create_entity_of_class(SKETCH_new_sketchClassId, SKETCH_entity_type, 0, &tag);
  // Restored before the result is looked at, so a failed creation does not leave the caller in
  // another work part. A part of 0 means the present work part and switches nothing.
  if (part && part != work && work) CONTEXT_set_work_part(work);
  if (code != 0) return nullptr;
  SKETCH_new_sketch* s = Drafter::Find(tag);
  if (!s) return nullptr;
  OM_set_string(s, SKETCH_new_sketch::nameAttId, name.c_str());
  // The sketch starts at the origin with no placement or reference; Place and Attach supply the
  // real ones later.
  const double zero[3] = {0, 0, 0};
  Drafter::SetReals(s, SKETCH_new_sketch::matrixAttId, matrix, 9);
  Drafter::SetReals(s, SKETCH_new_sketch::originAttId, zero, 3);
  // Three values copy the first row, the X axis, which agrees with the horizontal flag set next.
  Drafter::SetReals(s, SKETCH_new_sketch::refDirAttId, matrix, 3);
  OM_set_logical(s, SKETCH_new_sketch::horizontalAttId, true);
  return s;
}

namespace Sketch {

FeatureListener* FeatureListener::GetListener() {
  static FeatureListener listener;
  return &listener;
}
// Suspensions are counted, so nested Suspend calls need as many Resume calls before the listener
// is active again.
bool FeatureListener::IsActive() const { return suspended_ == 0 && SKET_ask_active_sketch() != 0; }
void FeatureListener::Suspend() { ++suspended_; }
void FeatureListener::Resume() {
  // A Resume without a matching Suspend is ignored; a negative count would keep IsActive false.
  if (suspended_ > 0) --suspended_;
}

}  // namespace Sketch

UString JAUTL_SKETCH_ask_default_sketch_name(int) {
  const std::vector<tag_t> sketches = Drafter::SketchesOfPart(CONTEXT_ask_work_part());
  // Takes the lowest free number: with SKETCH_000 and SKETCH_002 in the work part the answer is
  // SKETCH_001. The loop ends because the list of sketches is finite. The width of 3 is a minimum,
  // so 1000 gives SKETCH_1000.
  for (int n = 0;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "SKETCH_%03d", n);
    bool used = false;
    for (tag_t t : sketches)
      if (const char* other = SKET_ask_name(t); other && std::strcmp(other, name) == 0) used = true;
    if (!used) return UString(name);
  }
}

}  // namespace Vorn

using Vorn::SKETCH_new_sketch;
using Vorn::Drafter::Find;

extern "C" {

void ui_create_sketch(tag_t sketch, const double matrix[9], const double origin[3], int* code) {
  int c = 0;
  SKETCH_new_sketch* s = Find(sketch);
  if (!s) {
    c = SKET_ERR_no_sketch;
  } else if (!matrix || !origin || !Vorn::Drafter::Orthonormal(matrix)) {
    c = SKET_ERR_bad_matrix;
  } else if (MODL_ask_feature_of_rm_entity(sketch)) {
    // The sketch already has a feature, and a second record must not be made for the same entity.
    c = SKET_ERR_no_feature;
  } else {
    Vorn::FEATURE_RECORD* record = nullptr;
    // The record belongs in the sketch's own part, which need not be the work part.
    c = FREC_create_frec(PART_ask_part_of_object(sketch), &record);
    if (c == 0) {
      FREC_set_type(record, "SKETCH");
      FREC_set_body_eid(record, sketch);
      c = CM_include_frec(record, true);
      // A record that could not be included is deleted, so a failure leaves no stray feature
      // pointing at the sketch.
      if (c != 0) OM_delete_object(record);
    }
    if (c == 0) {
      // The attachment is what the feature core holds for the sketch being made.
      Vorn::FeatureBase::ModuleRoot* root = Vorn::FeatureBase::AskModuleRoot();
      // A vertical reference takes precedence when one is held. With neither held, the sketch
      // counts as horizontal and its reference entity is 0, since EntityOfReference accepts null.
      const bool horizontal = root->AskVertReference() == nullptr;
      Vorn::CM_reference* ref = horizontal ? root->AskHorzReference() : root->AskVertReference();
      Vorn::Drafter::Place(s, matrix, origin);
      // The stored direction is the axis the reference controls: the first matrix row for X, or
      // the second, at matrix + 3, for Y.
      Vorn::Drafter::Attach(s, Vorn::Drafter::EntityOfReference(CM_misc_ask_first_link_fref()),
                            Vorn::Drafter::EntityOfReference(ref), horizontal, ask_users_z_reversed(),
                            horizontal ? matrix : matrix + 3);
    }
  }
  if (code) *code = c;
}

logical SKET_is_sketch(tag_t tag) { return Find(tag) != nullptr; }

tag_t SKET_ask_active_sketch(void) {
  tag_t& a = Vorn::Drafter::Active();
  // Clears the tag of a sketch that has since been deleted, so callers get a live sketch or 0.
  if (a && !Find(a)) a = 0;
  return a;
}

int SKET_activate_sketch(tag_t sketch) {
  // Zero is allowed and means no active sketch. A bad tag is refused before the active one
  // changes.
  if (sketch && !Find(sketch)) return SKET_ERR_no_sketch;
  Vorn::Drafter::Active() = sketch;
  // Asking for the system creates it if the sketch has none, so activation may rebuild the
  // geometry.
  if (sketch) CS2_activate_cs(SKET_ask_cs_of_sketch(sketch));
  else CS2_activate_cs(0);
  return 0;
}

tag_t SKET_ask_cs_of_sketch(tag_t sketch) {
  SKETCH_new_sketch* s = Find(sketch);
  if (!s) return 0;
  // The stored tag alone is not enough: it must also be in the map of systems made in this
  // session.
  if (s->cs && Vorn::Drafter::SketchOfSystem().count(s->cs)) return s->cs;
  CS2_prefs_t prefs;
  CS2_ask_cs_prefs(&prefs);
  tag_t cs = 0;
  // The system gets the sketch's X row, Y row and origin. On failure nothing is stored, so the
  // next request tries again.
  if (CS2_create_cs(&prefs, PART_ask_part_of_object(sketch), s->matrix, s->matrix + 3, s->origin, &cs) != 0) return 0;
  OM_set_tag(s, SKETCH_new_sketch::csAttId, cs);
  // Registered before the members are added, so a lookup by system or a second request finds this
  // one.
  Vorn::Drafter::SketchOfSystem()[cs] = sketch;
  // The members come back into the new system, fixed.
  for (int i = 0; i < OM_vask_array_length(s, SKETCH_new_sketch::membersAttId); ++i) {
    const tag_t m = OM_ask_tag_elem(s, SKETCH_new_sketch::membersAttId, i);
    // A member the system refuses is passed over but stays in the member list, so it is tried
    // again at the next rebuild.
    if (CS2_add_geom(cs, m) == 0) CS2_util_fully_fix(cs, m, true, nullptr, nullptr);
  }
  return cs;
}

tag_t SKET_ask_sketch_of_cs(tag_t cs) {
  const auto& map = Vorn::Drafter::SketchOfSystem();
  const auto it = map.find(cs);
  // The map may still name a sketch that has been deleted, so the entry counts only if Find
  // accepts it.
  return it != map.end() && Find(it->second) ? it->second : 0;
}

tag_t SKET_ask_sketch_of_member(tag_t entity) {
  if (!entity) return 0;
  // No link is kept from an entity to its sketch, so this scans the members of the sketches in the
  // entity's part. The cost grows with both, which matters inside loops.
  for (tag_t t : Vorn::Drafter::SketchesOfPart(PART_ask_part_of_object(entity))) {
    const SKETCH_new_sketch* s = Find(t);
    for (int i = 0; i < OM_vask_array_length(s, SKETCH_new_sketch::membersAttId); ++i)
      if (OM_ask_tag_elem(s, SKETCH_new_sketch::membersAttId, i) == entity) return t;
  }
  return 0;
}

int SKET_ask_members(tag_t sketch, int* count, tag_t** members) {
  *count = 0;
  *members = nullptr;
  // The outputs are cleared by now, so an unknown sketch and an empty one both give a null array;
  // the return code tells them apart. A non-empty array comes from SM_alloc and passes to the
  // caller.
  const SKETCH_new_sketch* s = Find(sketch);
  if (!s) return SKET_ERR_no_sketch;
  const int n = OM_vask_array_length(s, SKETCH_new_sketch::membersAttId);
  if (n == 0) return 0;
  *members = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * n));
  for (int i = 0; i < n; ++i) (*members)[i] = OM_ask_tag_elem(s, SKETCH_new_sketch::membersAttId, i);
  *count = n;
  return 0;
}

// Puts geometry in the constraint system first and in the member list last, so that a listed
// member is one the system accepted. The order must hold: a failure at any step returns with the
// list unchanged.
int SKET_add_and_fully_fix_geom(tag_t sketch, tag_t geom, logical fix) {
  SKETCH_new_sketch* s = Find(sketch);
  if (!s) return SKET_ERR_no_sketch;
  // Adding a member again succeeds without change, and fix is then ignored.
  if (SKET_ask_sketch_of_member(geom) == sketch) return 0;
  const tag_t cs = SKET_ask_cs_of_sketch(sketch);
  if (const int c = CS2_add_geom(cs, geom)) return c;
  if (fix) {
    if (const int c = CS2_util_fully_fix(cs, geom, true, nullptr, nullptr)) {
      // Takes the geometry out again, so a failed fix leaves no unlisted geometry in the system.
      CS2_remove_geom(cs, geom);
      return c;
    }
  }
  // Writing at the index equal to the length appends the element.
  OM_set_tag_elem(s, SKETCH_new_sketch::membersAttId, OM_vask_array_length(s, SKETCH_new_sketch::membersAttId),
                  geom);
  return 0;
}

int SKET_remove_member(tag_t sketch, tag_t geom) {
  SKETCH_new_sketch* s = Find(sketch);
  if (!s) return SKET_ERR_no_sketch;
  // Runs from the end, so removing an element does not shift those still to be visited. For
  // members 7, 9, 7 and geom 7, indexes 2 and 0 go and 9 remains. Geometry that is not a member
  // still returns 0.
  for (int i = OM_vask_array_length(s, SKETCH_new_sketch::membersAttId) - 1; i >= 0; --i)
    if (OM_ask_tag_elem(s, SKETCH_new_sketch::membersAttId, i) == geom) {
      OM_remove_elems(s, SKETCH_new_sketch::membersAttId, i, 1);
      // Uses the present system if there is one. Asking for it through SKET_ask_cs_of_sketch could
      // build a whole system just to remove from it.
      if (s->cs) CS2_remove_geom(s->cs, geom);
    }
  return 0;
}

const char* SKET_ask_name(tag_t sketch) {
  const SKETCH_new_sketch* s = Find(sketch);
  // The text is not copied here, so callers compare it at once and do not free it.
  return s ? OM_ask_string(s, SKETCH_new_sketch::nameAttId) : nullptr;
}

// Trims and upper-cases the name before judging it: "  arm_1 " becomes "ARM_1". What remains must
// be 1 to 30 letters, digits or underscores, not start with a digit, and differ from the sketch
// names of the work part.
int SKET__validate_name(const char* name, Vorn::UString* valid) {
  std::string text = name ? name : "";
  const size_t first = text.find_first_not_of(" \t");
  const size_t last = text.find_last_not_of(" \t");
  text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  // The cast to unsigned char is needed because toupper and isdigit are undefined for negative
  // values, which a plain char may hold.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Handed back before the checks, so the caller has the cleaned text even when the name is
  // refused.
  if (valid) *valid = Vorn::UString(text);
  if (text.empty() || text.size() > 30 || std::isdigit(static_cast<unsigned char>(text[0])))
    return SKET_ERR_bad_name;
  for (char c : text)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return SKET_ERR_bad_name;
  for (tag_t t : Vorn::Drafter::SketchesOfPart(CONTEXT_ask_work_part()))
    if (const char* other = SKET_ask_name(t); other && text == other) return SKET_ERR_name_in_use;
  return 0;
}

tag_t ES_read_sketch_csys(tag_t sketch) { return SKET_ask_cs_of_sketch(sketch); }

void estc24(tag_t cs, int mode) {
  // Modes other than 1 do nothing, and a zero system does not switch off the present one.
  if (mode == 1 && cs) CS2_activate_cs(cs);
}

void SKUTIL_init_sketch_preferences(tag_t sketch) {
  // The system's tolerances are the defaults in part units; a new system
  // takes them, so the sketch's present one is made afresh when it differs.
  const tag_t cs = SKET_ask_cs_of_sketch(sketch);
  CS2_prefs_t wanted;
  CS2_ask_cs_prefs(&wanted);
  CS2_csys_t frame;
  if (cs && CS2_ask_cs_csys_data(cs, &frame) != 0) {
    SKETCH_new_sketch* s = Find(sketch);
    if (s) Vorn::Drafter::Place(s, s->matrix, s->origin);
  }
}

logical SKET_is_sop(tag_t sketch) {
  const SKETCH_new_sketch* s = Find(sketch);
  return s && s->onPath;
}

void SKET_ask_slave_dop(tag_t sketch, Vorn::FEATURE_RECORD** dop, void*) {
  // The output is optional. When given, it is set to null for an unknown sketch or one that is not
  // on a path.
  if (!dop) return;
  const SKETCH_new_sketch* s = Find(sketch);
  *dop = s && s->onPath ? static_cast<Vorn::FEATURE_RECORD*>(TAG_ask_pointer_of_tag(s->slaveDop)) : nullptr;
}

int JAUTL_SKETCH_create_sketch_on_path(tag_t, tag_t* sketch) {
  if (sketch) *sketch = 0;
  return SKET_ERR_no_sketch;
}

int SKET_set_slave_dop(tag_t sketch, Vorn::FEATURE_RECORD* dop) {
  SKETCH_new_sketch* s = Find(sketch);
  if (!s) return SKET_ERR_no_sketch;
  // The tag and the onPath flag are written together because SKET_ask_slave_dop trusts the flag
  // before it follows the tag. A null dop clears both.
  OM_set_tag(s, SKETCH_new_sketch::slaveDopAttId, dop ? OM_ask_object_tag(dop) : 0);
  OM_set_logical(s, SKETCH_new_sketch::onPathAttId, dop != nullptr);
  return 0;
}

int sket_is_rpoed(tag_t sketch) {
  const SKETCH_new_sketch* s = Find(sketch);
  return s && s->positioned ? 1 : 0;
}

logical SKET_ask_are_datums_internal(tag_t sketch) {
  const SKETCH_new_sketch* s = Find(sketch);
  return s && s->datumsInternal;
}

int SKET_make_datums_internal(tag_t sketch) {
  SKETCH_new_sketch* s = Find(sketch);
  if (!s) return SKET_ERR_no_sketch;
  OM_set_logical(s, SKETCH_new_sketch::datumsInternalAttId, true);
  return 0;
}

void SKET_get_placement_face_and_href(tag_t sketch, Vorn::FEATURE_RECORD** placement,
                                      Vorn::FEATURE_RECORD** href) {
  const SKETCH_new_sketch* s = Find(sketch);
  // Either output may be left null by the caller; an unknown sketch gives null for both.
  if (placement) *placement = s ? MODL_ask_feature_of_rm_entity(s->placement) : nullptr;
  if (href) *href = s ? MODL_ask_feature_of_rm_entity(s->reference) : nullptr;
}

}  // extern "C"

// The document's sketch queries answered from the store.
namespace {

logical IsSketchRecord(Vorn::FEATURE_RECORD* record) {
  return record && Find(FREC_ask_body_eid_p(record)) != nullptr;
}

int SketchMatrix(tag_t sketch, double m[16]) {
  const SKETCH_new_sketch* s = Find(sketch);
  if (!s) return 1;
  for (int r = 0; r < 3; ++r) {
    // Row r of the 3 x 3 matrix fills m[4r] to m[4r + 2], and the origin goes in the fourth
    // column: an origin of (5, 6, 7) sets m[3] = 5, m[7] = 6 and m[11] = 7.
    for (int c = 0; c < 3; ++c) m[4 * r + c] = s->matrix[3 * r + c];
    m[4 * r + 3] = s->origin[r];
  }
  m[12] = m[13] = m[14] = 0.0;
  m[15] = 1.0;
  return 0;
}

int AssocSystems(tag_t geometry, int* count, tag_t** systems) {
  *count = 0;
  *systems = nullptr;
  // An offset constraint answers the system of its sketch.
  const Vorn::CS2_offset_constraint* offset = Vorn::CS2_offset_constraint_of(geometry);
  const tag_t trim = CS2_ask_sketch_of_trim_con(geometry);
  // Constraints are tried before plain geometry, since an offset or trim constraint names its
  // sketch itself while the member lookup has to scan.
  const tag_t sketch = offset ? offset->sketch : trim ? trim : SKET_ask_sketch_of_member(geometry);
  const tag_t cs = sketch ? SKET_ask_cs_of_sketch(sketch) : 0;
  // Geometry outside any sketch is not an error: the count stays 0 and the array null.
  if (!cs) return 0;
  *systems = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
  (*systems)[0] = cs;
  *count = 1;
  return 0;
}

int Delink(tag_t cs, tag_t* geometry, int count, logical) {
  // Takes the geometry out of the system alone. The sketch's member list is not touched, so a
  // rebuilt system would include it again.
  for (int i = 0; i < count; ++i) CS2_remove_geom(cs, geometry[i]);
  return 0;
}

int CountMembers(tag_t sketch) {
  const SKETCH_new_sketch* s = Find(sketch);
  return s ? OM_vask_array_length(s, SKETCH_new_sketch::membersAttId) : 0;
}

tag_t ReadMember(tag_t sketch, int index) {
  const SKETCH_new_sketch* s = Find(sketch);
  // The index counts from 1 here, while the stored array counts from 0: index 1 reads element 0.
  // Anything outside the range gives 0.
  if (!s || index < 1 || index > OM_vask_array_length(s, SKETCH_new_sketch::membersAttId)) return 0;
  return OM_ask_tag_elem(s, SKETCH_new_sketch::membersAttId, index - 1);
}

// Filled by position, so the order must match the fields of SKET_document_answers_t.
const SKET_document_answers_t kAnswers = {IsSketchRecord, SKET_ask_sketch_of_member, SketchMatrix, AssocSystems,
                                          Delink,         CountMembers,              ReadMember};

struct AnswersRegistration {
  // Registration is tied to the life of the global below: the table is offered when this library's
  // statics are built and withdrawn when they are destroyed, so no pointer to it is left
  // registered.
  AnswersRegistration() { SKET_register_document_answers(&kAnswers); }
  ~AnswersRegistration() { SKET_register_document_answers(nullptr); }
};
AnswersRegistration g_answers;

}  // namespace

namespace Vorn {
namespace Sketch {

int GetChildFeatureTagOfDatum(FEATURE_RECORD* csys, int, int, OM::Set* children) {
  if (!csys) return 0;
  int count = 0;
  for (tag_t t : Drafter::SketchesOfPart(PART_ask_part_of_object(OM_ask_object_tag(csys)))) {
    const SKETCH_new_sketch* s = Drafter::Find(t);
    // One test covers both roles, so a sketch that has its placement and its reference on the same
    // datum feature is counted once.
    if (MODL_ask_feature_of_rm_entity(s->placement) != csys && MODL_ask_feature_of_rm_entity(s->reference) != csys)
      continue;
    FEATURE_RECORD* feature = MODL_ask_feature_of_rm_entity(t);
    if (!feature) continue;
    // children may be null when the number alone is wanted.
    if (children) children->Insert(OM_ask_object_tag(feature));
    ++count;
  }
  return count;
}

int DeleteAutoDimsOnDatums(FEATURE_RECORD*, FEATURE_RECORD*, FEATURE_RECORD*) { return 0; }

}  // namespace Sketch
}  // namespace Vorn

namespace {
bool& SketchChanged() {
  static bool changed = false;
  return changed;
}
}  // namespace

extern "C" {

tag_t RPO_ask_link_face_of_frec(Vorn::FEATURE_RECORD* sketch_feature, int) {
  const SKETCH_new_sketch* s = Find(FREC_ask_body_eid_p(sketch_feature));
  // Worked out from the placement entity at each call, not stored. It is 0 when the feature has no
  // sketch or the placement has no face or edge reference.
  Vorn::CM_reference* ref = s ? Vorn::Drafter::ReferenceObject(s->placement) : nullptr;
  return ref ? OM_ask_object_tag(ref) : 0;
}

tag_t RPO_ask_orientation_ref_of_frec(Vorn::FEATURE_RECORD* sketch_feature) {
  const SKETCH_new_sketch* s = Find(FREC_ask_body_eid_p(sketch_feature));
  Vorn::CM_reference* ref = s ? Vorn::Drafter::ReferenceObject(s->reference) : nullptr;
  return ref ? OM_ask_object_tag(ref) : 0;
}

void SKUTIL_refresh_partnav_for_sketch(tag_t sketch, int, tag_t member) {
  if (Find(sketch) && member) PN_notify_object_created(member);
}

int SKUTIL_update_sketch(tag_t sketch, int) {
  if (!Find(sketch)) return SKET_ERR_no_sketch;
  const tag_t cs = SKET_ask_cs_of_sketch(sketch);
  // The system is synchronised with mode 0 before evaluation and mode 1 after it. The second call
  // is made even if evaluation fails, and the evaluation's code is what the caller gets.
  CS2_synchronize_cs(cs, 0, nullptr, nullptr);
  const int code = CS2_evaluate_cs(cs);
  CS2_synchronize_cs(cs, 1, nullptr, nullptr);
  return code;
}

void SKSTATE_set_sketch_changed(void) { SketchChanged() = true; }
// Reading the flag resets it: after one change the first call gives true and the next false, so a
// second reader would miss the change.
logical SKSTATE_ask_sketch_changed(void) {
  const bool changed = SketchChanged();
  SketchChanged() = false;
  return changed;
}

}  // extern "C"
