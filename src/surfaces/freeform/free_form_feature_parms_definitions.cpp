// The free-form and skin parameter classes: their own operations and the
// shared reads of a skin feature's arrays and strings.

#include <utility>

#include "docutil/px.h"
#include "docutil/px_sections.h"
#include "document/part.h"
#include "document/es.h"
#include "document/es_grid.h"
#include "document/rm.h"
#include "document/exp.h"
#include "featureapp/pem_ls.h"
#include "featurebase/feature_record.h"
#include "featurebase/pattern_support.h"
#include "featurebase/profile.h"
#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "scribe/jam.h"
#include "scribe/object_collections.h"
#include "surfaces/freeform/skin_internal.h"
#include "vorn/FREE_FORM_FEATURE_PARMS.h"
#include "vorn/MODL_law.h"
#include "vorn/SKIN_PARMS.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn {

// Reads and edits the skin feature's stored data through OM calls keyed by attribute id. The class
// methods at the top answer for one parameter object, and the two distance tolerance methods pass
// straight to helpers in the skin namespace that work on element 0 of an expression array. The
// skin helpers build on one another: a count tests its member before asking the array length, an
// element read takes a zero-based index, and the ForEach walks join the two. The last helpers turn
// to kernel lists and bodies, ending with default grid counts written to a body's faces.
bool FREE_FORM_FEATURE_PARMS::ask_distance_tolerance_if_exists(double* out) {
  return skin::AskFirstExpression(this, tolAttId, out);
}

bool FREE_FORM_FEATURE_PARMS::update_distance_tolerance(double value) {
  return skin::EditFirstExpression(this, tolAttId, value);
}

// The attribute id plays no part in the answer, and a null object is refused before ownership is
// asked.
logical SKIN_PARMS::can_replace_references(OM::Object* object, OM::AttributeId) {
  return object && OM_is_an_owner(this, object);
}

// The names are string literals, so the caller must not free them. Method 4 gives "ruled", and a
// method outside 2 to 5 falls to "swept".
void SKIN_PARMS::ask_icon(const char** icon) {
  if (!icon) return;
  switch (method) {
    case 2: *icon = "thrucurvemesh"; break;
    case 3: *icon = "thrucurves"; break;
    case 4: *icon = "ruled"; break;
    case 5: *icon = "boundplane"; break;
    default: *icon = "swept"; break;
  }
}

// The scheme must already exist: a null pointer, or a pointer to null, gives 0 and nothing is
// created here.
int SKIN_PARMS::ask_labeling_scheme(PEM_ls** scheme) {
  if (!scheme || !*scheme) return 0;
  return (*scheme)->PopulateGenericIndexBasedLS(this, true);
}

// The return type is a writable char*, so a copy is handed out and not the literal itself.
char* SKIN_PARMS::ask_name_prefix() { return SM_string_copy_persistent("Skin"); }

// The skin's own data is reset before the base class runs, and the result is that of the base
// class alone.
bool SKIN_PARMS::SetNoHistory() {
  OM_set_byte(this, marrow_flagAttId, 0);
  OM_set_array_length(this, marrow_brefsAttId, 0);
  return FREE_FORM_FEATURE_PARMS::SetNoHistory();
}

void SKIN_PARMS::CanFeatureBePatterned(ModlFeature::PatternSupportModes& modes) const { modes.mode = 1; }

// Returns 0 when everything passes, otherwise the code of the first failure in the order sections,
// guides, spine, orient, scale. With both spine and scale bad the answer is 670975, and the scale
// is not looked at.
int SKIN_PARMS::CopyChecker() {
  // Strings read from a file may be shorter than their stored length says.
  const int n_profiles = profile ? OM_vask_array_length(this, profileAttId) : 0;
  const int n_guides = trajectory ? OM_vask_array_length(this, trajectoryAttId) : 0;
  // The order of the tests matters: the pointer is proved valid before its class is asked, and the
  // class is proved before the cast that check() relies on.
  const auto bad = [](OM::Object* o) {
    return !o || !OM_valid_pointer(o) || !OM_is_subclass(OM_ask_object_class(o), CM_profileClassId) ||
           static_cast<CM_profile*>(o)->check() != 0;
  };
  for (int i = 0; i < n_profiles; ++i)
    if (bad(OM_ask_pointer_elem(this, profileAttId, i))) return SKIN_ERR_bad_profile;
  for (int i = 0; i < n_guides; ++i)
    if (bad(OM_ask_pointer_elem(this, trajectoryAttId, i))) return SKIN_ERR_bad_profile;
  // These three are optional, so null passes here, whereas a null element inside the section or
  // guide array counts as a bad profile.
  if (spine && bad(spine)) return 670975;
  if (orient && bad(orient)) return 670977;
  if (scale && bad(scale)) return 670976;
  return 0;
}

}  // namespace Vorn

namespace skin {

// The result tells whether out was supplied, not whether an expression exists: with no expression
// it is still true and *out becomes 0.0.
bool AskFirstExpression(const Vorn::OM::Object* o, const Vorn::OM::AttributeId& a, double* out) {
  if (!out) return false;
  OM_object_t* exp = OM_ask_pointer_elem(o, a, 0);
  *out = exp ? EXP_ask_value_of_exp(static_cast<EXP_expression_t*>(exp)) : 0.0;
  return true;
}

// Returns true even when there was no expression to edit, so the result is no proof that a value
// changed.
bool EditFirstExpression(const Vorn::OM::Object* o, const Vorn::OM::AttributeId& a, double value) {
  OM_object_t* exp = OM_ask_pointer_elem(o, a, 0);
  // The cast gives null if the interface is not of the expected type, and the edit is then
  // skipped. The new value is passed on as formatted text, not as a double.
  auto* expression =
      dynamic_cast<Vorn::JAM::Expression_Interface*>(Vorn::JAM::ClassInitializer::GetUnjournalledInterface("Expression"));
  if (exp && expression) expression->Edit(OM_ask_object_tag(exp), EXP_format_value(value));
  return true;
}


using Vorn::CM_profile;
using Vorn::SKIN_PARMS;

// Validity is tested before the class is asked, since the class query needs a live object.
// Subclasses of the skin parameters pass too.
bool IsSkinParms(const OM_object_t* object) {
  return object && OM_valid_pointer(object) && OM_is_subclass(OM_ask_object_class(object), Vorn::SKIN_PARMSClassId);
}

// Gives null for a missing or invalid record and for a record whose parameters belong to another
// kind of feature, so callers can use it as a test. The const_cast only satisfies the signature of
// the query.
SKIN_PARMS* ParmsOf(const Vorn::FEATURE_RECORD* record) {
  if (!record || !OM_valid_pointer(record)) return nullptr;
  OM_object_t* parms = FREC_ask_parms_of_frec(const_cast<Vorn::FEATURE_RECORD*>(record));
  return IsSkinParms(parms) ? static_cast<SKIN_PARMS*>(parms) : nullptr;
}

// Accepts null and answers 0, unlike the neighbouring accessors that dereference p directly.
int Kind(const SKIN_PARMS* p) { return p ? p->method : 0; }
int Param(const SKIN_PARMS* p, int i) { return OM_ask_int_elem(p, SKIN_PARMS::paramsAttId, i); }
int ParamCount(const SKIN_PARMS* p) { return OM_vask_array_length(p, SKIN_PARMS::paramsAttId); }

// A missing expression reads as 0.0, which a caller cannot tell from an expression whose value is
// zero.
double ExpValue(const SKIN_PARMS* p, int i) {
  OM_object_t* e = OM_ask_pointer_elem(p, SKIN_PARMS::expsAttId, i);
  return e ? EXP_ask_value_of_exp(static_cast<EXP_expression_t*>(e)) : 0.0;
}

double Tol(const SKIN_PARMS* p, int i) {
  OM_object_t* e = OM_ask_pointer_elem(p, SKIN_PARMS::tolAttId, i);
  return e ? EXP_ask_value_of_exp(static_cast<EXP_expression_t*>(e)) : 0.0;
}

short Sense(const SKIN_PARMS* p) { return p->sense; }
// Setting the sense it already has leaves the object untouched, so no OM write takes place.
void SetSense(SKIN_PARMS* p, short sense) {
  if (p->sense != sense) OM_set_short(p, SKIN_PARMS::senseAttId, sense);
}
int Version(const SKIN_PARMS* p) { return p->algorithm_version; }

// An unset array counts as 0 without its length being asked, so loops over the sections need no
// test of their own.
int SectionCount(const SKIN_PARMS* p) { return p->profile ? OM_vask_array_length(p, SKIN_PARMS::profileAttId) : 0; }
int GuideCount(const SKIN_PARMS* p) {
  return p->trajectory ? OM_vask_array_length(p, SKIN_PARMS::trajectoryAttId) : 0;
}
CM_profile* Section(const SKIN_PARMS* p, int i) {
  return Vorn::OM::AskPointerElemAs<CM_profile>(p, SKIN_PARMS::profileAttId, i);
}
CM_profile* Guide(const SKIN_PARMS* p, int i) {
  return Vorn::OM::AskPointerElemAs<CM_profile>(p, SKIN_PARMS::trajectoryAttId, i);
}
// The spine, orient and scale casts check no class, and each result may be null. CopyChecker is
// where their class is verified.
CM_profile* Spine(const SKIN_PARMS* p) { return static_cast<CM_profile*>(p->spine); }
CM_profile* Orient(const SKIN_PARMS* p) { return static_cast<CM_profile*>(p->orient); }
CM_profile* Scale(const SKIN_PARMS* p) { return static_cast<CM_profile*>(p->scale); }
int LawCount(const SKIN_PARMS* p) { return p->surf_laws ? OM_vask_array_length(p, SKIN_PARMS::surf_lawsAttId) : 0; }
Vorn::MODL_law* Law(const SKIN_PARMS* p, int i) {
  return Vorn::OM::AskPointerElemAs<Vorn::MODL_law>(p, SKIN_PARMS::surf_lawsAttId, i);
}

// Visits guides, then sections, then spine, orient and scale, skipping nulls. Nothing removes
// duplicates, so a profile used in two roles is passed to f twice. The counts are asked again on
// each step, so a callback that changes the arrays also changes the walk.
void ForEachProfile(const SKIN_PARMS* p, const std::function<void(CM_profile*)>& f) {
  for (int i = 0; i < GuideCount(p); ++i)
    if (CM_profile* c = Guide(p, i)) f(c);
  for (int i = 0; i < SectionCount(p); ++i)
    if (CM_profile* c = Section(p, i)) f(c);
  for (CM_profile* c : {Spine(p), Orient(p), Scale(p)})
    if (c) f(c);
}

void ForEachLaw(const SKIN_PARMS* p, const std::function<void(Vorn::MODL_law*)>& f) {
  for (int i = 0; i < LawCount(p); ++i)
    if (Vorn::MODL_law* l = Law(p, i)) f(l);
}

// Asks the length first to size the buffer, then reads n values starting at position 1, as list
// positions count from 1.
std::vector<int> ListValues(int list) {
  int n = 0;
  std::vector<int> values;
  if (!list || KI_colist(list, &n) != 0 || n <= 0) return values;
  values.resize(static_cast<size_t>(n));
  // A failed read empties the vector, so the caller gets no values instead of n zeros.
  if (KI_gtinli(list, 1, n, values.data()) != 0) values.clear();
  return values;
}

std::vector<int> List::values() const { return ListValues(m_list); }

// A found value has a position of 1 or more. Position 0 means absent, and an empty handle contains
// nothing.
bool List::contains(int value) const {
  int position = 0;
  return m_list && KI_srchil(m_list, value, &position) == 0 && position > 0;
}

// A failed query counts as not known, and tag 0 is rejected without asking the kernel.
bool KernelKnows(int entity) {
  logical alive = false;
  return entity != 0 && VX_ENTITY_is(entity, &alive) == 0 && alive;
}

// 0 stands for no type: the body is unknown to the kernel or the query failed.
int BodyType(int body) {
  int type = 0;
  if (!KernelKnows(body) || VX_BODY_ask_type(body, &type) != 0) return 0;
  return type;
}

void WriteDefaultGridCounts(int body) {
  int defaults[2] = {0, 0};
  ES_ask_default_grid_counts(defaults);
  int n = 0;
  Vorn::KernelArray<int> faces;
  // One positive default is enough to go on: {0, 5} continues, {0, 0} returns at once.
  if ((defaults[0] <= 0 && defaults[1] <= 0) || !KernelKnows(body) ||
      Vorn::Error::KernelCode([&] { return VX_BODY_ask_faces(body, &n, faces.out()); }) != 0)
    return;
  for (int i = 0; i < n; ++i) {
    // A face that has no entity yet gets one to hold its counts.
    const int face = faces[static_cast<size_t>(i)];
    tag_t entity = PX_look_checking(face);
    // A nonzero status means no entity was made, and the loop moves on to the next face.
    if (!entity && ES_create_solid_entity(CONTEXT_ask_work_part(), static_cast<tag_t>(face), RM_solid_face, &entity))
      continue;
    int u = 0, v = 0;
    // Defaults go only to a face whose two counts both read as 0. A face holding u = 4, v = 0
    // keeps its counts.
    if (entity && PX_face_ask_type(entity) > 0 && ES_read_grid_counts(entity, &u, &v) == 0 && u == 0 && v == 0)
      ES_write_def_grid_counts(entity);
  }
}

}  // namespace skin
