// Geometry classes of constraint geometry and the predicates the rule rows
// ask: planar, axial, revolved, linear; the preparation of a record for
// solving (classification, model entities replaced by feature references).

#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "curves/abc/abc_curves.h"
#include "datums/datum_constr.h"
#include "datums/datum_queries.h"
#include "datums/common/datum_class_test.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "datums/common/datum_units.h"
#include "datums/common/kernel_report.h"
#include "docshape/mod_ui_maps.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/so.h"
#include "docshape/section.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/journal.h"
#include "foundry/om.h"
#include "numerics/scale.h"
#include "reckon/box_curve.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/line_face_axis.h"
#include "datums/solver/solver_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"

namespace constr_solver {

namespace {

// The class test runs once per tag: the known bit records that it was made, so a negative answer
// is remembered too.
const TagFacts& collector_facts(tag_t tag) {
  TagFacts& f = facts_of(tag);
  if ((f.known & kKnownCollector) == 0) {
    f.collector = datum_class::is_kind_of(f.object, Vorn::SC_collector::ThisClassId);
    f.known |= kKnownCollector;
  }
  return f;
}

bool is_class_named(tag_t tag, const char* name) {
  OM_object_t* object = object_of(tag);
  if (object == nullptr) return false;
  const int id = OM_ask_class_id_of_name(name);
  // An id of 0 means that the name has no class, and nothing can then be of it.
  return id != 0 && OM_is_subclass(OM_ask_object_class(object), id);
}

// The surface class of a kernel face, kNoSurface without one; false when
// there is no face or a kernel query failed.
bool read_surface_class(int face, int* cls) {
  int surf = 0;
  *cls = 0;
  if (face == 0 || VX_FACE_ask_surf(face, &surf) != 0 || surf == 0 || VX_ENTITY_ask_class(surf, cls) != 0) {
    *cls = kNoSurface;
    return false;
  }
  return true;
}

int solver_surface_class(int face) {
  int cls = 0;
  read_surface_class(face, &cls);
  return cls;
}

bool solver_edge_is_line(int edge) {
  int curve = 0, cls = 0;
  return edge != 0 && VX_EDGE_ask_curve(edge, &curve) == 0 && curve != 0 && VX_ENTITY_ask_class(curve, &cls) == 0 &&
         cls == VX_CLASS_line;
}

// The kernel face behind a face reference or a solid face entity.
int kernel_face(tag_t tag) {
  if (is_face_reference(tag)) return ASSO_ask_kv_tag_of_fref(static_cast<Vorn::FACE_REFERENCE*>(object_of(tag)));
  if (is_solid_face(tag)) return static_cast<int>(ES_solid_ask_kernvex_tag(tag));
  return 0;
}

// Entity behind a reference, or the tag.
tag_t entity_of(tag_t tag) {
  // When a reference has no solid entity, the datum behind it is asked for. The result may still
  // be NULL_TAG, so callers test it before use.
  OM_object_t* object = object_of(tag);
  if (datum_class::is_kind_of(object, Vorn::FACE_REFERENCE::ThisClassId)) {
    tag_t e = FREF_ask_wb_eid_of_fref(static_cast<Vorn::FACE_REFERENCE*>(object));
    if (e == NULL_TAG) DATUM_is_a_datum_fref(static_cast<Vorn::FACE_REFERENCE*>(object), &e);
    return e;
  }
  if (datum_class::is_kind_of(object, Vorn::EDGE_REFERENCE::ThisClassId)) {
    tag_t e = EREF_ask_wb_eid_of_eref(static_cast<Vorn::EDGE_REFERENCE*>(object));
    if (e == NULL_TAG) DATUM_is_a_datum_eref(static_cast<Vorn::EDGE_REFERENCE*>(object), &e);
    return e;
  }
  return tag;
}

// Reference of a model entity in the class's role, 0 when there is none.
tag_t reference_for_class(tag_t tag, int cls) {
  if (!RM_is_entity(tag)) return NULL_TAG;
  OM_object_t* reference = nullptr;
  const int type = RM_ask_entity_type(tag);
  // Axes, lines and curves share the edge references and faces use the face references. A class
  // outside these, such as a point, gives NULL_TAG.
  if (cls == kLinear || cls == kAxis || cls == kCurve) {
    if (type == RM_type_datum_axis)
      reference = EREF_ask_eref_of_daxis(tag);
    else if (is_solid_edge(tag))
      reference = EREF_find_eref_of_edge(static_cast<int>(ES_solid_ask_kernvex_tag(tag)));
  } else if (cls == kFace) {
    if (type == RM_type_datum_plane)
      reference = FREF_ask_fref_of_dplane(tag);
    else if (is_solid_face(tag))
      reference = FREF_find_fref_of_face(static_cast<int>(ES_solid_ask_kernvex_tag(tag)));
  }
  return reference != nullptr ? OM_ask_object_tag(reference) : NULL_TAG;
}

// A curve entity whose box is a line: one extent above the length
// tolerance, or a box thinner than 1e-10 about a curve of some length.
bool is_straight_curve_entity(tag_t tag) {
  if (!RM_is_entity(tag)) return false;
  // Only these curve types go on to be evaluated and boxed; other entities are answered without
  // that cost.
  switch (RM_ask_entity_type(tag)) {
    case RM_type_line:
    case RM_type_arc:
    case RM_type_conic:
    case 7:
    case 8:
    case RM_type_spline:
      break;
    default:
      return false;
  }
  const Vorn::CurveRecord curve(evcrvu(tag));
  int count = 0;
  double box[12], extents[3];
  const bool boxed = BoxCurve(curve.get(), nullptr, &count, box, extents) == 0;
  // With a positive first extent, a second of 4e-11 gives 8e-11 and counts as a line, while 1e-10
  // gives 2e-10 and does not. A box that could not be made is no line.
  return boxed && (count == 1 || (extents[0] > 0 && 2 * extents[1] < 1e-10));
}

// A single-face collector stands for its face in the face tests.
tag_t single_face(tag_t tag) {
  tag_t face = NULL_TAG;
  if (CONSTR_MNGMT_isFaceCollector(tag) && CONSTR_MNGMT_isCollectorHasSingleFace(tag, &face)) return face;
  return tag;
}

}  // namespace

TagFacts& fresh_facts(TagFacts& f, tag_t tag, uint64_t epoch) {
  // The face reads are only read where their part is known.
  f.tag = tag;
  f.epoch = epoch;
  f.object = tag == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(tag);
  // Only the object is looked up now. Clearing the bits makes each group of facts be read again
  // when it is first asked for, so a tag never answers with facts from an earlier epoch.
  f.known = 0;
  f.face_reference = f.edge_reference = f.collector = false;
  f.entity_type = f.entity_subtype = -1;
  f.kernel = 0;
  f.reads.known = 0;
  return f;
}

void read_reference_facts(TagFacts& f) {
  f.face_reference = datum_class::is_kind_of(f.object, Vorn::FACE_REFERENCE::ThisClassId);
  // A tag is at most one of the two, so the second class test is skipped once the first succeeds.
  f.edge_reference = !f.face_reference && datum_class::is_kind_of(f.object, Vorn::EDGE_REFERENCE::ThisClassId);
  f.known |= kKnownReference;
}

void read_entity_facts(TagFacts& f) {
  int type = -1, subtype = -1;
  // A failed query may have written one of the two values, so both are reset to -1. The facts are
  // then marked as known, which keeps the failure from being asked for again.
  if (f.object == nullptr || RM_ask_entity_type_and_subtype(f.tag, &type, &subtype) != 0) type = subtype = -1;
  f.entity_type = type;
  f.entity_subtype = subtype;
  f.known |= kKnownEntity;
}

Vorn::SC_collector* collector_object(tag_t tag) {
  const TagFacts& f = collector_facts(tag);
  // The cast rests on the class test behind f.collector; anything else gives null.
  return f.collector ? static_cast<Vorn::SC_collector*>(f.object) : nullptr;
}

ReadEpochs read_epochs() {
  // Three counters taken together: changes to objects, changes in the kernel, and kernel failures
  // reported. Take them before reading and pass them to face_reads_to_keep afterwards.
  return {OM_ask_change_epoch(), VXP_ask_change_epoch(), kernel_report::reported_failures()};
}

FaceReads* face_reads_to_keep(tag_t tag, const ReadEpochs& before) {
  // If a counter moved, the values just read may mix two states or come from a failed query. Null
  // tells the caller to use them once and not hold them.
  if (OM_ask_change_epoch() != before.objects || VXP_ask_change_epoch() != before.kernel ||
      kernel_report::reported_failures() != before.failures)
    return nullptr;
  TagFacts& f = facts_of(tag);
  // Reads held from an earlier kernel state are dropped before the caller adds its own. Callers
  // set their bit with |=, so without this step old values would count as current next to the new
  // ones.
  if (f.kernel != before.kernel) {
    f.kernel = before.kernel;
    f.reads.known = 0;
  }
  return &f.reads;
}

int CONSTR_MNGMT__ask_geom_class(tag_t tag) {
  if (tag == NULL_TAG) return 0;
  // Collectors and sections are settled by their own class, before the tag is followed to a model
  // entity.
  if (CONSTR_MNGMT_isFaceCollector(tag)) return kFace;
  if (is_class_named(tag, "Vorn::SC_section")) return kSection;
  const tag_t e = entity_of(tag);
  if (!RM_is_entity(e)) return 0;
  switch (RM_ask_entity_type(e)) {
    case RM_type_point:
      return kPoint;
    case RM_type_line:
      return kLinear;
    case RM_type_arc:
    case RM_type_conic:
    case 7:
    case 8:
    case RM_type_spline:
      return kCurve;
    case RM_type_csys:
      return kCsys;
    case RM_type_plane:
      return kPlane;
    case RM_type_datum_axis:
      return kAxis;
    // A datum plane counts as a face and a plane object as kPlane.
    // CONSTR_MNGMT__is_planar_geometry takes both, but CONSTR_MNGMT__is_axial_geometry looks only
    // at kFace.
    case RM_type_datum_plane:
      return kFace;
    case RM_type_direction:
      return kDirection;
    case RM_type_section:
      return kSection;
    case RM_type_solid:
      if (ES_solid_is_a_face(e)) return kFace;
      if (ES_solid_is_an_edge(e)) {
        // A sleeping edge gets class 0, which CONSTR_MNGMT__has_undefined_geometry reports as
        // undefined.
        if (RM_ask_sleep_state(e)) return 0;
        return solver_edge_is_line(static_cast<int>(ES_solid_ask_kernvex_tag(e))) ? kLinear : kCurve;
      }
      return 0;
    default:
      return 0;
  }
}

void CONSTR_MNGMT__classify_geometry(Record* r) {
  for (int i = 0; i < r->num_geom && i < kSlots; ++i) {
    Slot& s = r->cst_data[i];
    // A class already set is kept unless the mode is 2. A slot marked kLinear is thus read again
    // in mode 2 and kept in mode 1, and a class of 0 is read in both.
    if (s.geom_type != 0 && r->mode != 2) continue;
    // These four say what role the geometry plays, which the entity's type alone may not give
    // back, so even mode 2 leaves them.
    if (s.geom_type == kPoint || s.geom_type == kCurve || s.geom_type == kPlanarCurve || s.geom_type == kNormalTarget)
      continue;
    s.geom_type = CONSTR_MNGMT__ask_geom_class(s.geom_tag);
  }
}

bool CONSTR_MNGMT__has_undefined_geometry(const Record& r) {
  for (int i = 0; i < r.num_geom && i < kSlots; ++i)
    if (r.cst_data[i].geom_tag == NULL_TAG || r.cst_data[i].geom_type == 0) return true;
  return false;
}

namespace {

// Bytes [Begin, End) of one record into another, in pieces of a fixed size
// that compile to plain moves (a block move instruction costs more to start
// than these spans take); the bounds are constants, so is every piece.
template <size_t Begin, size_t End>
void record_copy_bytes(const void* from, void* to) {
  // A span of 150 bytes goes as two pieces of 64 and a rest of 22. Both records are addressed with
  // the same offsets, so the span must lie inside the record.
  constexpr size_t kPiece = 64;
  const char* a = static_cast<const char*>(from);
  char* b = static_cast<char*>(to);
  size_t begin = Begin;
  for (; begin + kPiece <= End; begin += kPiece) std::memcpy(b + begin, a + begin, kPiece);
  constexpr size_t kRest = (End - Begin) % kPiece;
  std::memcpy(b + begin, a + begin, kRest);
}

// A text field up to its end (all of it when it has none). A short text, the
// usual, goes in one piece of a fixed size (what follows its end in the
// piece is copied too and means nothing).
template <size_t Size>
void record_copy_text(const char (&from)[Size], char (&to)[Size]) {
  // A text of 3 characters is done after this piece. One of 20 copies 16 bytes here, finds n = 20
  // and copies 5 more, the last being the terminator. Without a terminator n equals Size and the
  // whole field is copied.
  constexpr size_t kHead = 16;
  static_assert(Size > kHead, "record text size");
  std::memcpy(to, from, kHead);
  for (size_t i = 0; i < kHead; ++i)
    if (from[i] == '\0') return;
  const size_t n = kHead + strnlen(from + kHead, Size - kHead);
  std::memcpy(to + kHead, from + kHead, (n < Size ? n + 1 : Size) - kHead);
}

// Offsets of the record's texts and of the bytes that follow each.
constexpr size_t slot_text(int i) { return offsetof(Record, cst_data) + i * sizeof(Slot) + offsetof(Slot, cst_str); }
constexpr size_t slot_text_end(int i) { return offsetof(Record, cst_data) + i * sizeof(Slot) + offsetof(Slot, exp_tag); }
constexpr size_t kOffsetText = offsetof(Record, offset_data) + offsetof(CONSTR_MNGMT_offset_data_t, offset_str);
constexpr size_t kOffsetTextEnd =
    offsetof(Record, offset_data) + offsetof(CONSTR_MNGMT_offset_data_t, offset_reversed);
// copy_record writes its runs out for three slots, so a change of kSlots needs matching runs
// there. The offsets must also rise in this order for each run to have a positive length.
static_assert(kSlots == 3 && slot_text_end(2) < kOffsetText, "record copy layout");

}  // namespace

void copy_record(const Record& from, Record* to) {
  // The bytes between the texts in four runs, each text up to its end.
  record_copy_bytes<0, slot_text(0)>(&from, to);
  // Bytes after a text's end keep what the target held before, so two equal records can differ
  // there and must not be compared byte by byte.
  for (int i = 0; i < kSlots; ++i) {
    const Slot& a = from.cst_data[i];
    record_copy_text(a.cst_str, to->cst_data[i].cst_str);
  }
  record_copy_bytes<slot_text_end(0), slot_text(1)>(&from, to);
  record_copy_bytes<slot_text_end(1), slot_text(2)>(&from, to);
  record_copy_bytes<slot_text_end(2), kOffsetText>(&from, to);
  record_copy_text(from.offset_data.offset_str, to->offset_data.offset_str);
  record_copy_bytes<kOffsetTextEnd, sizeof(Record)>(&from, to);
}

void CONSTR_MNGMT__copy_with_references(const Record& r, Record* copy) {
  // Only the counts and the slots are copied. The rest of the target keeps its values, so the
  // caller sets what else it needs, as CONSTR_MNGMT__prepare_geometry does with within_modeling.
  copy->num_geom = r.num_geom;
  copy->num_csts = r.num_csts;
  std::memcpy(copy->cst_data, r.cst_data, sizeof r.cst_data);
  use_references(copy);
}

// A record with no geometry gives true.
bool references_only(const Record& r) {
  for (int i = 0; i < r.num_geom && i < kSlots; ++i) {
    const TagFacts& f = reference_facts(r.cst_data[i].geom_tag);
    if (!f.face_reference && !f.edge_reference) return false;
  }
  return true;
}

void use_references(Record* copy) {
  for (int i = 0; i < copy->num_geom && i < kSlots; ++i) {
    Slot& s = copy->cst_data[i];
    if (is_face_reference(s.geom_tag) || is_edge_reference(s.geom_tag)) continue;
    // Axes and curves are looked up in the linear role, where edge references are found. The
    // slot's own geom_type is not changed.
    const int cls = s.geom_type == kAxis || s.geom_type == kCurve ? kLinear : s.geom_type;
    const tag_t reference = reference_for_class(s.geom_tag, cls == kLinear ? kLinear : cls);
    // Geometry without a reference keeps its entity tag, so solvers must accept both kinds of tag.
    if (reference != NULL_TAG) s.geom_tag = reference;
  }
}

// Without assemblies no geometry belongs to another part occurrence.
void CONSTR_MNGMT__prepare_geometry(const Record& r, Record* copy) {
  copy->within_modeling = r.within_modeling;
  CONSTR_MNGMT__copy_with_references(r, copy);
}

tag_t CONSTR_MNGMT__adjustSelectionTagInDic(tag_t tag) { return tag; }

int read_face_class(tag_t tag) {
  const ReadEpochs before = read_epochs();
  const tag_t face = single_face(tag);
  int cls = kNoSurface;
  // A face whose class could not be read is returned at once and not held, so a later call tries
  // again. A tag that is no face at all is held as kNoSurface.
  if ((is_face_reference(face) || is_solid_face(face)) && !read_surface_class(kernel_face(face), &cls)) return cls;
  // Held under the tag that was asked for, which for a collector is the collector and not its
  // single face.
  if (FaceReads* keep = face_reads_to_keep(tag, before)) {
    keep->surface_class = cls;
    keep->known |= FaceReads::kClass;
  }
  return cls;
}

bool CONSTR_MNGMT__is_linear_geometry(tag_t tag, const Record& r) {
  if (r.method_type == 21 && is_class_named(tag, "Vorn::SC_section")) return CONSTR_MNGMT_is_linear_SC_section(tag);
  if (r.wb_version > 4095 && is_entity_type(tag, RM_type_line)) return true;
  if (r.within_modeling && RM_is_entity(tag)) {
    // A displayed entity that a reference or an associative curve stands for
    // is decided by it: a linear edge reference, the curve a line.
    if (Vorn::EDGE_REFERENCE* eref = MOD_UI_ask_eref_of_disp_entity(tag)) return EREF_is_linear(eref) != 0;
    if (MOD_UI_ask_fref_of_disp_entity(tag) != nullptr) return false;
    Vorn::FEATURE_RECORD* abc = ABC_ask_frec_of_eid(tag);
    // Counts only if the tag is the curve that the feature made. Otherwise the tests below decide.
    if (abc != nullptr && ABC_ask_curve(abc) == tag) return is_entity_type(tag, RM_type_line);
  }
  if (is_edge_reference(tag)) {
    auto* eref = static_cast<Vorn::EDGE_REFERENCE*>(object_of(tag));
    if (!EREF_is_solid_eref(eref)) return true;  // a datum axis
    return EREF_is_linear(eref) != 0;
  }
  if (is_solid_edge(tag)) return solver_edge_is_line(static_cast<int>(ES_solid_ask_kernvex_tag(tag)));
  if (is_entity_type(tag, RM_type_datum_axis)) return true;
  // The last resort, since it evaluates the curve; the tests above answer from types and
  // references alone.
  return is_straight_curve_entity(tag);
}

bool CONSTR_MNGMT__is_planar_geometry(const Slot& slot) {
  // A class of 0 is let through, so the test also works on a slot that has not been classified
  // yet.
  if (slot.geom_type != 0 && slot.geom_type != kFace && slot.geom_type != kPlane) return false;
  const tag_t tag = single_face(slot.geom_tag);
  if (is_entity_type(tag, RM_type_datum_plane) || is_entity_type(tag, RM_type_plane)) return true;
  if (is_face_reference(tag)) {
    auto* fref = static_cast<Vorn::FACE_REFERENCE*>(object_of(tag));
    if (!FREF_is_solid_fref(fref)) return true;
    const int face = kernel_face(tag);
    if (face != 0) return solver_surface_class(face) == kSurfPlane;
  } else if (is_solid_face(tag)) {
    const int face = kernel_face(tag);
    if (face != 0) return solver_surface_class(face) == kSurfPlane;
  }
  // Without a kernel face to ask, the constraint type decides: kDistance suggests a plane and
  // kTangent does not. CONSTR_MNGMT__is_axial_geometry does the reverse and accepts kTangent and
  // kCoincident.
  const int k = slot.cst_type;
  return k == kParallel || k == kPerpendicular || k == kCenter || k == kDistance || k == kAngle;
}

bool CONSTR_MNGMT__is_axial_geometry(const Slot& slot) {
  if (slot.geom_type != kFace) return false;
  const int cls = CONSTR_MNGMT__ask_face_class(slot.geom_tag);
  if (cls == kSurfCylinder || cls == kSurfCone || cls == kSurfTorus || cls == kSurfRevolved) return true;
  return cls == kNoSurface && (slot.cst_type == kTangent || slot.cst_type == kCoincident);
}

bool CONSTR_MNGMT__is_revolved_geometry(const Slot& slot) {
  return CONSTR_MNGMT__ask_face_class(slot.geom_tag) == kSurfRevolved;
}

bool CONSTR_MNGMT__is_cyl_or_cone_geometry(tag_t tag) {
  const int cls = CONSTR_MNGMT__ask_face_class(tag);
  return cls == kSurfCylinder || cls == kSurfCone;
}

bool CONSTR_MNGMT__is_cyl_geometry(tag_t tag) { return CONSTR_MNGMT__ask_face_class(tag) == kSurfCylinder; }
bool CONSTR_MNGMT__is_sphere_geometry(tag_t tag) { return CONSTR_MNGMT__ask_face_class(tag) == kSurfSphere; }

bool CONSTR_MNGMT__is_face_or_plane(tag_t tag, bool allow_plane) {
  if (CONSTR_MNGMT_isFaceCollector(tag)) return true;
  if (allow_plane && is_entity_type(tag, RM_type_plane)) return true;
  return is_face_reference(tag) || is_entity_type(tag, RM_type_datum_plane) || is_solid_face(tag);
}

bool CONSTR_MNGMT__is_point_on_face(tag_t point, tag_t face) {
  if (!is_entity_type(point, RM_type_point)) return false;
  const tag_t e = entity_of(face);
  if (!is_solid_face(e) && !is_face_reference(face)) return false;
  double p[3], q[3];
  if (ES_ask_coordinates_of_point(point, p) != 0) return false;
  if (!CONSTR_MNGMT__closest_point_on_face(face, p, q)) return false;
  double d[3];
  Vorn::Math::difference(p, q, d);
  // 1e-5 in kernel units, read per part.
  const datum_units::PartUnits units(face);
  // If one kernel unit is 1000 part units, the tolerance is 0.01 in the part, and the squared
  // distance is compared with 0.0001, which saves a square root.
  const double tol = 1e-5 * units.kernel_to_part();
  return dot(d, d) < tol * tol;
}

int CONSTR_MNGMT__ask_plane_class(tag_t tag) {
  if (is_entity_type(tag, RM_type_plane)) return kPlane;
  if (is_entity_type(tag, RM_type_datum_plane) || is_solid_face(tag) || is_face_reference(tag)) return kFace;
  return 0;
}

}  // namespace constr_solver

using namespace constr_solver;

extern "C" {

bool CONSTR_MNGMT__is_solid_face(tag_t tag) { return is_solid_face(tag); }

int CONSTR_MNGMT_ask_face_vx_class(tag_t tag) {
  // Answers for entities only: a face reference or a collector is not followed to its face here,
  // unlike in CONSTR_MNGMT__ask_face_class.
  if (is_entity_type(tag, RM_type_plane) || is_entity_type(tag, RM_type_datum_plane)) return kSurfPlane;
  if (is_solid_face(tag)) return solver_surface_class(kernel_face(tag));
  return kNoSurface;
}

bool CONSTR_MNGMT_is_non_planar_analytical_surface(tag_t tag) {
  const int cls = CONSTR_MNGMT__ask_face_class(tag);
  return cls >= kSurfCylinder && cls <= 4011;
}

bool CONSTR_MNGMT_is_cyl_face(tag_t tag) { return CONSTR_MNGMT__ask_face_class(tag) == kSurfCylinder; }
bool CONSTR_MNGMT_is_cone_face(tag_t tag) { return CONSTR_MNGMT__ask_face_class(tag) == kSurfCone; }
bool CONSTR_MNGMT_is_sph_face(tag_t tag) { return CONSTR_MNGMT__ask_face_class(tag) == kSurfSphere; }

bool CONSTR_MNGMT_is_cyl_con_tor_rev_face(tag_t tag) {
  if (!is_solid_face(tag)) return false;
  const int cls = solver_surface_class(kernel_face(tag));
  return cls == kSurfCylinder || cls == kSurfCone || cls == kSurfTorus || cls == kSurfRevolved;
}

bool CONSTR_MNGMT_is_curve_or_edge(tag_t tag) {
  if (is_solid_edge(tag)) return true;
  if (!RM_is_entity(tag)) return false;
  const int type = RM_ask_entity_type(tag);
  // A line that serves as an axis is not offered as a curve; CONSTR_MNGMT_is_valid_linear_curve
  // gives it a code of its own.
  if (type == RM_type_line && LINE_is_axis_line(tag)) return false;
  return type == RM_type_line || type == RM_type_arc || type == RM_type_conic || type == 7 || type == 8 ||
         type == RM_type_spline;
}

bool CONSTR_MNGMT_is_parallel_two_planar_faces(tag_t a, tag_t b) {
  double n[2][3];
  const tag_t tags[2] = {a, b};
  for (int i = 0; i < 2; ++i) {
    int kind = 0, err = 0;
    double origin[3];
    CONSTR_MNGMT__ask_planar_data(tags[i], &kind, origin, n[i], &err);
    if (err != 0) return false;
  }
  return VEC3_is_parallel(n[0], n[1], 1e-10);
}

bool CONSTR_MNGMT_is_face_eid(tag_t tag, int /*option*/) {
  if (is_entity_type(tag, RM_type_plane) || is_entity_type(tag, RM_type_datum_plane)) return true;
  if (is_solid_face(tag)) return solver_surface_class(kernel_face(tag)) == kSurfPlane;
  return false;
}

bool CONSTR_MNGMT_is_axis_eid(tag_t tag, int /*option*/) {
  if (is_entity_type(tag, RM_type_datum_axis) || is_entity_type(tag, RM_type_line)) return true;
  if (is_solid_edge(tag)) return solver_edge_is_line(static_cast<int>(ES_solid_ask_kernvex_tag(tag)));
  return false;
}

// Gives 1 for a datum axis, 2 for an axis line, 3 for another line or linear geometry, and 0 for
// the rest. data may be null: axes and lines are still recognised, but an edge then gives 0.
int CONSTR_MNGMT_is_valid_linear_curve(tag_t tag, const CONSTR_MNGMT_data_t* data) {
  if (is_entity_type(tag, RM_type_datum_axis)) return 1;
  if (is_entity_type(tag, RM_type_line)) return LINE_is_axis_line(tag) ? 2 : 3;
  return data != nullptr && CONSTR_MNGMT__is_linear_geometry(tag, *data) ? 3 : 0;
}

}  // extern "C"
