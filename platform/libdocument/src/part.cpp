// Parts, their files and units, the work part and the identity assembly context.

#include "numerics/wcs.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "document/part.h"
#include "foundry/errors.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/journal.h"
#include "foundry/memory.h"
#include "internal.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "part_index.h"
#include "vxengine/vx.h"

namespace Vorn {

// The class ids are plain ints whose addresses go into the class table in registration.cpp.
// ThisClassId is a reference to the same int, so both names read one value, whenever it is set.
int PART_partClassId = 0;
int UNIT_typeClassId = 0;
int& PART_part::ThisClassId = PART_partClassId;
int& UNIT_type::ThisClassId = UNIT_typeClassId;
OM::AttributeId PART_part::unitsAttId, PART_part::nameAttId, PART_part::releaseAttId, PART_part::systemCounterAttId,
    PART_part::lengthUnitAttId, PART_part::angleUnitAttId;
OM::AttributeId UNIT_type::measureAttId, UNIT_type::nameAttId, UNIT_type::factorAttId;

// Builds the object in memory the caller supplies and allocates nothing itself; null memory gives
// null back.
OM::Object* PART_part::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) PART_part(type, context) : nullptr;
}
OM::Object* UNIT_type::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) UNIT_type(type, context) : nullptr;
}

namespace Doc {

namespace {

// Holds the part's tag and not its pointer, so that a part deleted since can be recognised through
// Live.
struct PartEntry {
  OM_file_t* file;
  tag_t part;
};

// Files live for the session; a part whose creation was rolled back leaves
// its entry with a dead tag, which every lookup skips.
std::vector<PartEntry>& Parts() {
  static std::vector<PartEntry> parts;
  return parts;
}

// May name a part that has since died, for nothing clears it on a roll-back. Readers go through
// Live before they use it.
tag_t g_workPart = 0;

}  // namespace

// The order of the tests matters: flags and class are read from the object itself, so the address
// must first be known as a valid object. Null, deleted objects and objects of another class all
// give null.
OM::Object* LivePointerOfClass(const void* object, int classId) {
  if (!object || !OM_valid_pointer(object)) return nullptr;
  OM::Object* o = static_cast<OM::Object*>(const_cast<void*>(object));
  if (o->GetOmFlags() & OM::ObjectFlagDeleted) return nullptr;
  if (!OM_is_subclass(o->GetClassId(), classId)) return nullptr;
  return o;
}

// An entry whose part is dead doesn't end the search, since a later entry may pair the same file
// with a live part.
PART_part* PartOfFile(OM_file_t* file) {
  if (!file) return nullptr;
  for (const PartEntry& e : Parts())
    if (e.file == file)
      if (PART_part* p = Live<PART_part>(e.part)) return p;
  return nullptr;
}

// Matches on the tag alone and leaves the question whether the part is alive to the caller.
OM_file_t* FileOfPart(const PART_part* part) {
  if (!part) return nullptr;
  tag_t t = part->GetTag();
  for (const PartEntry& e : Parts())
    if (e.part == t) return e.file;
  return nullptr;
}

std::vector<OM::Object*> ObjectsOfPart(const PART_part* part) {
  std::vector<OM::Object*> out;
  OM_file_t* file = FileOfPart(part);
  if (!file) return out;
  int n = 0;
  OM_object_t** objects = nullptr;
  // The object manager hands over an array that is copied into the vector and then released with
  // SM_free; the objects themselves are not owned here.
  OM_ask_file_objects(file, &n, &objects);
  out.assign(objects, objects + n);
  SM_free(objects);
  return out;
}

std::vector<OM::Object*> AllPartObjects() {
  std::vector<OM::Object*> out;
  for (const PartEntry& e : Parts())
    if (PART_part* p = Live<PART_part>(e.part)) {
      std::vector<OM::Object*> v = ObjectsOfPart(p);
      out.insert(out.end(), v.begin(), v.end());
    }
  return out;
}

tag_t TopTag(const OM::Object* object) {
  if (!object) return 0;
  OM::Object* top = OM_ask_top_object(const_cast<OM::Object*>(object));
  return top ? top->GetTag() : 0;
}

namespace {

// The object is created without naming a file, so the caller must make the right file current
// first. The factor is the unit's size in the base unit of its measure, which UNIT_convert_value
// relies on.
UNIT_type* MakeUnit(int measure, const char* name, double factor) {
  auto* u = static_cast<UNIT_type*>(OM_create_object(UNIT_typeClassId));
  OM_set_int(u, UNIT_type::measureAttId, measure);
  OM_set_string(u, UNIT_type::nameAttId, name);
  OM_set_real(u, UNIT_type::factorAttId, factor);
  return u;
}

// pxsfac follows the work part, from the same factors that part answers.
void ApplyUnits(const PART_part* part) {
  // The two factors change places on the way to pxsfac_set: an inch part answers 39.37 and 0.0254,
  // and 0.0254 is passed first. A null or dead part leaves the earlier factors standing.
  double first = 0.0, second = 0.0;
  if (part && PART_ask_kv_scale_factors(part->GetTag(), &first, &second) == 0) pxsfac_set(second, first);
}

// Zero and a failed kernel query both count as not alive.
bool KernelAlive(int entity) {
  logical alive = false;
  return entity != 0 && VX_ENTITY_is(entity, &alive) == 0 && alive;
}

// Free geometry and transforms: kernel entities of no body a part may hold.
bool FreeGeometryClass(int cls) {
  return (cls >= 3001 && cls <= 3999) || (cls >= 4001 && cls <= 4999) || cls == 5101 || cls == 5201;
}

// Kernel entities the part owns: the bodies of its entities, the curves its
// spline entities made, and the bodies and free geometry its objects name in
// kernel-tag attributes (feature bodies, stored curves and surfaces). A curve
// or surface that a body uses goes with the body.
int DeleteOwnedKernelEntities(const PART_part* part) {
  // Two passes only gather tags, and deletion starts once both are done, because the same body may
  // be named by an entity and by a kernel-tag attribute.
  std::vector<int> bodies, curves;
  for (OM::Object* o : ObjectsOfPart(part)) {
    if (!OM_is_subclass(o->GetClassId(), RM_entityClassId)) continue;
    const auto* e = static_cast<const RM_entity*>(o);
    const int kernel = static_cast<int>(e->kernelTag);
    if (!KernelAlive(kernel)) continue;
    int cls = 0;
    if (VX_ENTITY_ask_class(kernel, &cls) == 0 && cls == VX_CLASS_body) bodies.push_back(kernel);
    else if (e->type == RM_type_spline) curves.push_back(kernel);
  }
  int held = 0;
  Vorn::PoolArray<tag_t> tags;
  OM_ask_kernel_tags_of_file(FileOfPart(part), &held, tags.out());
  for (int i = 0; i < held; ++i) {
    const int kernel = static_cast<int>(tags.get()[i]);
    int cls = 0;
    if (kernel <= 0 || !KernelAlive(kernel) || VX_ENTITY_ask_class(kernel, &cls) != 0) continue;
    if (cls == VX_CLASS_body) bodies.push_back(kernel);
    else if (FreeGeometryClass(cls)) curves.push_back(kernel);
  }
  // A body found by both passes must appear once in the delete call: tags 7, 3, 7 become 3, 7.
  std::sort(bodies.begin(), bodies.end());
  bodies.erase(std::unique(bodies.begin(), bodies.end()), bodies.end());
  // Bodies go first and take the curves they use with them. A failure returns here, before free
  // curves or partitions are touched, and PART_close then keeps the part.
  if (!bodies.empty())
    if (int code = Error::KernelCode([&] { return VX_ENTITY_delete(static_cast<int>(bodies.size()), bodies.data()); }))
      return code;
  // The list may hold duplicates and curves that went with a body, so each is asked again just
  // before its deletion. The result is ignored on purpose: a refusal must not stop the close.
  for (int curve : curves)
    if (KernelAlive(curve)) Error::KernelCode([&] { return VX_ENTITY_delete(1, &curve); });  // attached: stays
  // The partitions of its body references (a read gives each one) end with
  // their bodies; the other objects have none.
  for (OM::Object* o : ObjectsOfPart(part))
    if (const tag_t t = o->GetTag()) UNDO_CM_delete_bref_partition(t);
  return 0;
}

}  // namespace

}  // namespace Doc

// A roll-back of the read leaves the entry with a dead tag, which lookups skip.
void PART_part::cascade_post_load() {
  TaggedObject::cascade_post_load();
  // This puts a part that was read, and not made by PART_create, into the list that the file and
  // part lookups search.
  if (OM_file_t* file = OM_ask_file_of_object(this)) Doc::Parts().push_back({file, GetTag()});
}

}  // namespace Vorn

using namespace Vorn;
using Vorn::Doc::Live;

extern "C" {

// Units are checked before the file is made, so a bad value leaves nothing behind except a zeroed
// output tag. The new part becomes the work part only when no live one exists.
int PART_create(const char* name, int units, tag_t* part) {
  if (part) *part = 0;
  if (units != PART_units_millimetres && units != PART_units_inches) return PART_ERR_bad_units;
  OM_file_t* file = OM_create_file(name ? name : "");
  // New objects land in the current file, so the new file is current while the part and its units
  // are made. The destructor puts the earlier file back on the way out.
  struct Restore {
    OM_file_t* file;
    ~Restore() { OM_set_current_file(file); }
  } restore{OM_ask_current_file()};
  OM_set_current_file(file);
  auto* p = static_cast<PART_part*>(OM_create_object(PART_partClassId));
  OM_set_int(p, PART_part::unitsAttId, units);
  OM_set_string(p, PART_part::nameAttId, name ? name : "");
  OM_set_int(p, PART_part::releaseAttId, 1);
  // Length factors are in millimetres per unit, hence 25.4 for an inch and 1.0 for a millimetre.
  UNIT_type* length = units == PART_units_inches ? Doc::MakeUnit(UNIT_MEASURE_length, "Inch", 25.4)
                                                 : Doc::MakeUnit(UNIT_MEASURE_length, "MilliMeter", 1.0);
  UNIT_type* angle = Doc::MakeUnit(UNIT_MEASURE_angle, "Degrees", 1.0);
  OM_set_tag(p, PART_part::lengthUnitAttId, length->GetTag());
  OM_set_tag(p, PART_part::angleUnitAttId, angle->GetTag());
  Doc::Parts().push_back({file, p->GetTag()});
  if (!Live<PART_part>(Doc::g_workPart)) {
    Doc::g_workPart = p->GetTag();
    Doc::ApplyUnits(p);
    // The new part is now the work part, so its file has to stay current; without this the
    // destructor would switch back to the earlier one.
    restore.file = file;
  }
  if (part) *part = p->GetTag();
  return 0;
}

// Refused while an undo mark is open, since the journal may hold addresses inside the part's
// indexes, which are freed here. The tag may name the work part, and another live part then takes
// over.
int PART_close(tag_t part) {
  PART_part* p = Live<PART_part>(part);
  if (!p) return PART_ERR_no_part;
  if (OM_journal_ask_mark_count() > 0) return PART_ERR_marks_open;
  OM_file_t* file = Doc::FileOfPart(p);
  // The kernel entities are found by walking the part's objects, so they must go before those
  // objects are freed. After the next step p is dangling, and only the tag and the file pointer
  // are used.
  if (int code = Doc::DeleteOwnedKernelEntities(p)) return code;
  if (int code = OM_free_file_objects(file)) return code == FOUNDRY_ERR_MARK_OPEN ? PART_ERR_marks_open : code;
  Doc::DropIndexesOf(part);
  auto& parts = Doc::Parts();
  // Removes by file and not by tag, so dead entries for the same file go too.
  parts.erase(std::remove_if(parts.begin(), parts.end(), [&](const Doc::PartEntry& e) { return e.file == file; }),
              parts.end());
  // The most recently listed live part takes over: with A, B and C listed and C closed, B becomes
  // the work part. Setting it also switches the current file and the scale factors. With none
  // left, the current file becomes null and the factors keep their last values.
  if (Doc::g_workPart == part) {
    Doc::g_workPart = 0;
    for (auto it = parts.rbegin(); it != parts.rend() && !Doc::g_workPart; ++it)
      if (Live<PART_part>(it->part)) CONTEXT_set_work_part(it->part);
    if (!Doc::g_workPart) OM_set_current_file(nullptr);
  } else if (OM_ask_current_file() == file) {
    // The closed part wasn't the work part but its file was current, so the current file goes back
    // to that of the work part.
    PART_part* work = CONTEXT_ask_work_part_p();
    OM_set_current_file(work ? Doc::FileOfPart(work) : nullptr);
  }
  return 0;
}

// Gives 0 for an unknown tag and for an object whose file has no live part.
tag_t PART_ask_part_of_object(tag_t object) {
  OM::Object* o = TAG_ask_pointer_of_tag_checked(object);
  if (!o) return 0;
  PART_part* p = Doc::PartOfFile(OM_ask_file_of_object(o));
  return p ? p->GetTag() : 0;
}

PART_part* PART_ask_part_of_object_p(tag_t object) { return Live<PART_part>(PART_ask_part_of_object(object)); }

int PART_ask_units(tag_t part) {
  PART_part* p = Live<PART_part>(part);
  return p ? p->units : -1;
}

// The kernel works in metres, and the two answers are reciprocals: first takes kernel lengths to
// part lengths, second the other way. For millimetres they are 1000 and 0.001. Either pointer may
// be null, and neither is written for a dead part.
int PART_ask_kv_scale_factors(tag_t part, double* first, double* second) {
  PART_part* p = Live<PART_part>(part);
  if (!p) return PART_ERR_no_part;
  const double partToKernel = p->units == PART_units_inches ? 0.0254 : 0.001;
  if (first) *first = 1.0 / partToKernel;
  if (second) *second = partToKernel;
  return 0;
}

int PART_ask_release_number(tag_t part) {
  PART_part* p = Live<PART_part>(part);
  return p ? p->release : 0;
}

tag_t PART_ask_cm_part_of_part(tag_t part) { return Live<PART_part>(part) ? part : 0; }
tag_t PART_ask_rm_part_of_part(tag_t part) { return Live<PART_part>(part) ? part : 0; }
PART_part* PART_ask_cm_part_of_part_p(PART_part* part) {
  return static_cast<PART_part*>(Doc::LivePointerOfClass(part, PART_partClassId));
}
logical PART_partially_loaded(tag_t) { return false; }
logical PART_is_ideal_part(tag_t) { return false; }

tag_t CONTEXT_ask_work_part(void) { return Live<PART_part>(Doc::g_workPart) ? Doc::g_workPart : 0; }
PART_part* CONTEXT_ask_work_part_p(void) { return Live<PART_part>(Doc::g_workPart); }

// Work part, current file and scale factors change together, so new objects and conversions follow
// the same part. A dead tag changes none of them.
int CONTEXT_set_work_part(tag_t part) {
  PART_part* p = Live<PART_part>(part);
  if (!p) return PART_ERR_no_part;
  Doc::g_workPart = part;
  OM_set_current_file(Doc::FileOfPart(p));
  Doc::ApplyUnits(p);
  return 0;
}

tag_t CONTEXT_ask_root_part(void) { return CONTEXT_ask_work_part(); }
tag_t CONTEXT_ask_work_occ(void) { return 0; }
logical CONTEXT_ask_in_context(void) { return false; }
logical CONTEXT_IsDesignInContext(tag_t) { return false; }
logical CONTEXT_IsDownHierarchy(tag_t) { return false; }

// The two contexts are ignored, as they share one space. memmove lets the arrays overlap.
void CONTEXT_adjust_point(int, const double in[3], int, double out[3]) {
  if (in != out) std::memmove(out, in, 3 * sizeof(double));
}
void CONTEXT_adjust_vector(int, const double in[3], int, double out[3]) {
  if (in != out) std::memmove(out, in, 3 * sizeof(double));
}
// Unlike the vector version, this one also normalises: (0, 3, 4) comes out as (0, 0.6, 0.8). The
// input is copied first, so in and out may be the same array.
void CONTEXT_adjust_direction(int, const double in[3], int, double out[3]) {
  double v[3] = {in[0], in[1], in[2]};
  double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (int i = 0; i < 3; ++i) out[i] = len > 0.0 ? v[i] / len : v[i];  // a zero vector stays zero
}
void CONTEXT_adjust_matrix(int, const double in[9], int, double out[9]) {
  if (in != out) std::memmove(out, in, 9 * sizeof(double));
}

void WCS_ask_origin(double origin[3]) { std::memcpy(origin, acom.wcs_origin, sizeof acom.wcs_origin); }
void WCS_ask_matrix(double matrix[9]) { std::memcpy(matrix, acom.wcs_rows, sizeof acom.wcs_rows); }
// The stored matrix holds one axis per row, so the z axis starts at element 6.
void WCS_ask_z_axis(double axis[3]) { std::memcpy(axis, acom.wcs_rows + 6, 3 * sizeof(double)); }
// Gives the axes transposed from the stored rows: element 6, the x component of the z axis, goes
// to columns[2].
void WCS_ask_coordinate_system(double origin[3], double columns[9]) {
  WCS_ask_origin(origin);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) columns[c * 3 + r] = acom.wcs_rows[r * 3 + c];
}

// Accepts only rows of unit length at right angles to each other, within 1e-9, and returns 1
// otherwise. All pairs are tested before anything is stored, so a refused matrix leaves the old
// system whole.
int WCS_set(const double origin[3], const double matrix[9]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double d = 0.0;
      for (int k = 0; k < 3; ++k) d += matrix[i * 3 + k] * matrix[j * 3 + k];
      // Written as a negated comparison so that a NaN, which fails every comparison, is refused
      // too.
      if (!(std::fabs(d - (i == j ? 1.0 : 0.0)) <= 1e-9)) return 1;
    }
  std::memcpy(acom.wcs_origin, origin, sizeof acom.wcs_origin);
  std::memcpy(acom.wcs_rows, matrix, sizeof acom.wcs_rows);
  return 0;
}

// The default units are those of the work part, so the answer changes with it. No work part, or a
// measure other than length and angle, gives null.
UNIT_type* UNIT_ask_default_unit_obj_for_measure(int measure) {
  PART_part* p = CONTEXT_ask_work_part_p();
  if (!p) return nullptr;
  if (measure == UNIT_MEASURE_length) return Live<UNIT_type>(p->lengthUnit);
  if (measure == UNIT_MEASURE_angle) return Live<UNIT_type>(p->angleUnit);
  return nullptr;
}

tag_t UNIT_ask_default_unit_type_for_measure(int measure) {
  UNIT_type* u = UNIT_ask_default_unit_obj_for_measure(measure);
  return u ? u->GetTag() : 0;
}

int UNIT_ask_measure_of_unit(tag_t unit) {
  UNIT_type* u = Live<UNIT_type>(unit);
  return u ? u->measure : -1;
}

const char* UNIT_ask_unit_type_name(tag_t unit) {
  UNIT_type* u = Live<UNIT_type>(unit);
  return u ? OM_ask_string(u, UNIT_type::nameAttId) : nullptr;
}

// Goes through the base unit: 2 inches to millimetres is 2 * 25.4 / 1.0 = 50.8. Dead units or
// unlike measures return 1 and leave out unwritten.
int UNIT_convert_value(tag_t from, tag_t to, double value, double* out) {
  UNIT_type* a = Live<UNIT_type>(from);
  UNIT_type* b = Live<UNIT_type>(to);
  if (!a || !b || a->measure != b->measure) return 1;
  if (out) *out = value * a->factor / b->factor;
  return 0;
}

int DUC_should_be_delayed(tag_t) { return 0; }
logical DUC_are_geometry_and_expressions_delayed(logical, tag_t) { return false; }
void DUC_undelay_object(tag_t) {}

}  // extern "C"
