// Mirror curves: the reflection of a plane, the mirrored copies of curves,
// the lookup entries and the feature's creation with its create path.

#include <cmath>
#include <cstring>

#include "curves/derived/mirror/mirror_crv_internal.h"
#include "curves/derived/mirror/mirror_crv.h"
#include "docshape/curve_copy.h"
#include "docshape/section.h"
#include "docutil/mirror_frame.h"
#include "docutil/px.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/face_placement.h"
#include "featurebase/feature_record.h"
#include "featurebase/ref_queries.h"
#include "featurebase/references.h"
#include "featurebase/transforms.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "ledger/undo.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"
#include "shapes/bcurve_general.h"
#include "shapes/plane.h"
#include "shapes/plane_mirror.h"
#include "visual/display.h"
#include "vorn/MIRROR_CRV_feature_parms.h"
#include "vorn/MIRROR_CRV_lookup_table.h"

using Vorn::FEATURE_RECORD;
using Vorn::MIRROR_CRV_feature_parms;
using Vorn::MIRROR_CRV_lookup_table;


namespace {

// Turns a section's members into mirrored curves and records which copy came from which member. A
// reflection matrix is taken from a face reference or a plane object and checked; each edge
// reference or mirrorable curve is then copied through it and entered in the lookup table with its
// output. MIRROR_CRV_create_feature only fills the parameters and applies the record, while the
// curves are made in MIRROR_CRV_create_mirror_crv_feature. Matrices travel as 4 x 4 by rows with
// the translation in the fourth column, and are repacked for the evaluator and for storage.
constexpr const char* kMirrorCreSource = "mirror_crv_cre_feature";

// A reflection: finite entries, an orthogonal 3 x 3 part of determinant -1
// and the last row (0, 0, 0, 1).
bool IsReflection(const double m[16]) {
  // This has to come first: a NaN compares false with everything, so it would slip through the
  // "greater than" tests on the last row.
  for (int i = 0; i < 16; ++i)
    if (!std::isfinite(m[i])) return false;
  if (std::fabs(m[12]) > 1e-12 || std::fabs(m[13]) > 1e-12 || std::fabs(m[14]) > 1e-12 ||
      std::fabs(m[15] - 1.0) > 1e-12)
    return false;
  Vorn::Math::Orientation linear;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) linear.row(i)[j] = m[4 * i + j];
  // The determinant is x . (y x z). For the mirror in the xy plane, with z = (0, 0, -1), the cross
  // product is (-1, 0, 0) and the dot product -1, so the sum with 1 is 0 and passes; the identity
  // gives 2 and fails.
  double yz[3];
  Vorn::Math::cross(linear.y(), linear.z(), yz);
  return linear.is_orthonormal(1e-9) && std::fabs(Vorn::Math::dot(linear.x(), yz) + 1.0) < 1e-9;
}

}  // namespace

namespace mirror_crv {

// A null object or a class id of 0 answers false, so callers can pass the result of a tag lookup
// without testing it first.
bool IsA(OM_object_t* object, int cls) {
  return object && cls != 0 && OM_is_subclass(OM_ask_object_class(object), cls);
}

MIRROR_CRV_feature_parms* ParmsOf(FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms_of_frec(record) : nullptr;
  return mirror_crv::IsA(p, MIRROR_CRV_feature_parms::ThisClassId) ? static_cast<MIRROR_CRV_feature_parms*>(p) : nullptr;
}

int EntryCount(MIRROR_CRV_feature_parms* p) {
  return p ? OM_vask_array_length(p, MIRROR_CRV_feature_parms::lookup_tableAttId) : 0;
}

MIRROR_CRV_lookup_table* Entry(MIRROR_CRV_feature_parms* p, int i) {
  return Vorn::OM::AskPointerElemAs<MIRROR_CRV_lookup_table>(p, MIRROR_CRV_feature_parms::lookup_tableAttId, i);
}

// A missing section, or a tag that is not a section, is no error here: the count stays 0 and the
// code is 0. The create path then ends with MIRROR_CRV_ERR_nothing_mirrored because it made no
// curve.
int Members(tag_t section, int* count, tag_t** members) {
  *count = 0;
  *members = nullptr;
  OM_object_t* object = section ? TAG_ask_pointer_of_tag(section) : nullptr;
  if (!mirror_crv::IsA(object, Vorn::SC_section::ThisClassId)) return 0;
  return SC_section_ask_output_curves(static_cast<Vorn::SC_section*>(object), count, members, nullptr);
}

bool IsMirrorable(tag_t entity) {
  switch (RM_ask_entity_type(entity)) {
    case RM_type_line:
    case RM_type_arc:
    case RM_type_conic:
    case RM_type_spline:
      return true;
    default:
      return false;
  }
}

bool IsEdgeReference(tag_t object) { return mirror_crv::IsA(TAG_ask_pointer_of_tag(object), Vorn::EDGE_REFERENCE::ThisClassId); }

// The face reference wins over the plane object, and a plane tag of another class falls through to
// it. The edit path relies on MIRROR_CRV_ERR_no_plane meaning that neither exists, since only that
// code lets it fall back on the stored matrix.
int PlaneMatrix(MIRROR_CRV_feature_parms* p, double matrix[16]) {
  OM_object_t* plane = p->plane ? TAG_ask_pointer_of_tag(p->plane) : nullptr;
  if (mirror_crv::IsA(plane, Vorn::FACE_REFERENCE::ThisClassId))
    return MIRROR_CRV_ask_mirror_matrix(static_cast<Vorn::FACE_REFERENCE*>(plane), matrix);
  if (p->m_planeOnTheFly) {
    if (const int code = DM_ask_mirror_matrix_plane(p->m_planeOnTheFly, matrix)) return code;
    // The face reference branch has this check inside MIRROR_CRV_ask_mirror_matrix; the plane
    // object's matrix gets it here.
    return IsReflection(matrix) ? 0 : MIRROR_CRV_ERR_bad_matrix;
  }
  return MIRROR_CRV_ERR_no_plane;
}

bool StoredMatrix(MIRROR_CRV_feature_parms* p, double matrix[16]) {
  OM_object_t* object = p ? p->matrix : nullptr;
  if (!mirror_crv::IsA(object, Vorn::CM_matrix::ThisClassId)) return false;
  // The stored matrix holds the 3 x 3 part row by row, then the translation.
  double v[12];
  for (int i = 0; i < 12; ++i) v[i] = OM_ask_real_elem(object, Vorn::CM_matrix::valuesAttId, i);
  // For row 1, v[5] goes to matrix[6] as the third column and v[10] to matrix[7] as the
  // translation.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) matrix[4 * i + j] = v[3 * i + j];
    matrix[4 * i + 3] = v[9 + i];
  }
  matrix[12] = matrix[13] = matrix[14] = 0.0;
  matrix[15] = 1.0;
  return IsReflection(matrix);
}

tag_t MirrorMember(FEATURE_RECORD* record, tag_t member, const double matrix[16]) {
  tag_t mirrored = 0;
  if (IsEdgeReference(member)) {
    tag_t curve = 0;
    EREF_ask_good_cv_of_eref(Vorn::OM::TagAs<Vorn::EDGE_REFERENCE>(member), record, true, &curve);
    if (!curve) return 0;
    MIRROR_CRV_create_curves(curve, matrix, &mirrored);
    // The edge's curve serves only as the source of the copy, so it is logged for deletion and put
    // to sleep after the copy has been taken, not before.
    UPDATE_log_entity_to_delete(curve);
    RM_set_sleep_state(curve, true);
  } else if (IsMirrorable(member)) {
    MIRROR_CRV_create_curves(member, matrix, &mirrored);
  }
  return mirrored;
}

void ReleaseOutput(tag_t curve, bool remove) {
  // An entry may have no output, or one whose tag no longer resolves; neither has anything left to
  // release.
  if (!curve || !TAG_ask_pointer_of_tag(curve)) return;
  if (es_dcurve_ask_num_links(curve) > 0) es_dcurve_delete_link_rec(curve);
  // Without remove the curve stays in the part and merely stops belonging to the feature.
  if (!remove) return;
  RM_set_sleep_state(curve, false);
  UPDATE_log_entity_to_delete(curve);
}

tag_t InputGeometry(tag_t input) {
  if (!IsEdgeReference(input)) return input;
  int edge = 0;
  EREF_ask_edge_of_eref_1(Vorn::OM::TagAs<Vorn::EDGE_REFERENCE>(input), 0, 0, &edge);
  // An edge reference that currently finds no edge gives 0, and the lookup entry then copies no
  // view dependence.
  return edge ? pxlook(edge) : 0;
}

}  // namespace mirror_crv

void MIRROR_CRV_create_lookup_entry(FEATURE_RECORD* record, MIRROR_CRV_feature_parms* p, tag_t input, tag_t output,
                                    MIRROR_CRV_lookup_table** made, int* error) {
  *error = 0;
  auto* entry = static_cast<MIRROR_CRV_lookup_table*>(CM_create_object(MIRROR_CRV_lookup_table::ThisClassId));
  // A failed allocation is raised and not returned through error, which stays 0.
  if (!entry) ERROR_raise(kMirrorCreSource, __LINE__, MIRROR_CRV_ERR_nothing_mirrored, "%s", "no lookup entry made");
  entry->SetInputCurve(input);
  // An output follows its input into every view the input depends on.
  if (output) {
    int n = 0;
    Vorn::PoolArray<tag_t> views;
    if (const tag_t geometry = mirror_crv::InputGeometry(input)) ES_VDG_ask_all_views(geometry, &n, views.out());
    // Views the output already depends on are skipped, so no dependence is made twice.
    for (int i = 0; i < n; ++i)
      if (!ES_VDG_is_dependent_in_view(output, views[i])) ES_VDG_make_dependent(output, views[i]);
    entry->SetOutputCurve(output);
    es_dcurve_create_link_rec(output, record->GetTag());
  }
  // The index equal to the present count appends: with three entries the new one takes index 3. An
  // entry without output is stored too, which lets a later edit find it by its input and give it a
  // curve.
  p->SetLookUpTable(mirror_crv::EntryCount(p), entry);
  if (made) *made = entry;
}

void MIRROR_CRV_create_mirror_crv_feature(MIRROR_CRV_feature_parms* p, FEATURE_RECORD* record, int* error) {
  *error = 0;
  int n = 0;
  Vorn::PoolArray<tag_t> members;
  if ((*error = mirror_crv::Members(p->input, &n, members.out())) != 0) return;
  double matrix[16];
  // The matrix is settled before the first curve is made, so a missing or bad plane leaves no
  // entries and no curves behind.
  if ((*error = mirror_crv::PlaneMatrix(p, matrix)) != 0) return;
  int made = 0;
  for (int i = 0; i < n; ++i) {
    const tag_t member = members[i];
    // Points and other unsupported members are passed over without an entry. An edge reference
    // that yields no curve does get an entry, with output 0.
    if (!mirror_crv::IsEdgeReference(member) && !mirror_crv::IsMirrorable(member)) continue;
    const tag_t mirrored = mirror_crv::MirrorMember(record, member, matrix);
    MIRROR_CRV_create_lookup_entry(record, p, member, mirrored, nullptr, error);
    if (mirrored) ++made;
  }
  // One mirrored curve is enough for success. A line, a point and an edge reference without a
  // curve give two entries and made = 1; without the line, made is 0 and the create fails.
  if (made == 0) {
    *error = MIRROR_CRV_ERR_nothing_mirrored;
    return;
  }
  for (int i = 0; i < mirror_crv::EntryCount(p); ++i)
    if (const tag_t out = mirror_crv::Entry(p, i)->output_curve) DSS_REGEN_regen_object(out);
}

extern "C" {

int MIRROR_CRV_ask_mirror_matrix(Vorn::FACE_REFERENCE* plane, double matrix[16]) {
  double csys[12];
  int error = 0;
  get_face_csys(plane, csys, &error);
  if (error) return error;
  // Only the origin in entries 9 to 11 is a length and takes the unit factor. The nine direction
  // entries must keep their size, or the orthonormal test below would fail.
  for (int i = 9; i < 12; ++i) csys[i] *= pxsfac[1];
  double result[12];
  if (s842(DOCUTIL_mirror_xy_plane, csys) != 0 || s864(1, DOCUTIL_mirror_xy_plane, csys, result) != 0)
    return MIRROR_CRV_ERR_bad_matrix;
  double m[16];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m[4 * i + j] = result[3 * i + j];
    m[4 * i + 3] = result[9 + i];
  }
  m[12] = m[13] = m[14] = 0.0;
  m[15] = 1.0;
  if (!IsReflection(m)) return MIRROR_CRV_ERR_bad_matrix;
  // The result is built in a local array and copied only after the check, so the caller's matrix
  // is unchanged on every error return.
  std::memcpy(matrix, m, sizeof m);
  return 0;
}

namespace mirror_crv_cre_feature {

// The evaluator's record of a 4 x 4 matrix: the 3 x 3 part, the translation, the scale.
void Pack(const double matrix[16], double packed[16]) {
  // Entries 13 to 15 have no source in the matrix and must not be left unset. The first three
  // values of the last row are dropped.
  for (int i = 0; i < 16; ++i) packed[i] = 0.0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) packed[3 * i + j] = matrix[4 * i + j];
    // The translation of row 1, matrix[7], lands in packed[10].
    packed[9 + i] = matrix[4 * i + 3];
  }
  packed[12] = matrix[15];
}

}  // namespace mirror_crv_cre_feature

void MIRROR_CRV_transform_wireframe_curve(tag_t curve, const double matrix[16]) {
  if (!curve) return;
  double packed[16];
  mirror_crv_cre_feature::Pack(matrix, packed);
  // The evaluator gets a copy of the tag because it may write another one into it; comparing the
  // two afterwards shows whether the curve was replaced.
  tag_t moved = curve;
  if (em2000(&moved, packed) != 0 || moved == curve || !moved) return;
  // A curve the evaluator replaced: the curve keeps its tag with the new data.
  if (RM_replace_object_data(curve, moved) != 0) UPDATE_log_entity_to_delete(moved);
}

void MIRROR_CRV_create_curves(tag_t curve, const double matrix[16], tag_t* mirrored) {
  // A spline is read once and made with its poles mirrored.
  double packed[16];
  mirror_crv_cre_feature::Pack(matrix, packed);
  *mirrored = CURVE__create_transformed_copy(curve, packed);
  // A 0 means the one-step copy did not apply to this curve, so a plain copy is made and
  // transformed in place. If that copy is 0 too, the transform returns at once and *mirrored stays
  // 0.
  if (*mirrored) return;
  *mirrored = GEN_VXTPAD_curve_copy(curve);
  MIRROR_CRV_transform_wireframe_curve(*mirrored, matrix);
}

// Entities of other types answer with their own tag. Bodies, faces, edges and datum planes answer
// with the tag of their reference object, or with 0 when none is found.
void MIRROR_CRV_entity_ask_om_tag(tag_t entity, tag_t* reference) {
  *reference = entity;
  int type = 0, subtype = 0;
  RM_ask_entity_type_and_subtype(entity, &type, &subtype);
  if (type == RM_type_solid) {
    if (subtype == 0) {
      OM_object_t* bref = BREF_ask_bref_of_eidbody(entity);
      *reference = bref ? OM_ask_object_tag(bref) : 0;
    } else if (subtype == 2 || subtype == 3) {
      // Faces and edges are looked up by their kernel tag, so an entity without one has no
      // reference.
      const Vorn::RM_entity* e = RM_ask_entity_of_tag(entity, 0);
      const int kernel = e ? static_cast<int>(e->kernelTag) : 0;
      OM_object_t* ref = nullptr;
      if (kernel) ref = subtype == 2 ? static_cast<OM_object_t*>(FREF_find_fref_of_face(kernel))
                                     : static_cast<OM_object_t*>(EREF_find_eref_of_edge(kernel));
      *reference = ref ? OM_ask_object_tag(ref) : 0;
    }
  } else if (type == RM_type_datum_plane) {
    Vorn::FACE_REFERENCE* fref = FREF_ask_fref_of_dplane(entity);
    // A datum plane nothing referenced yet gets its reference now.
    if (!fref)
      if (FEATURE_RECORD* owner = MODL_ask_feature_of_rm_entity(entity)) fref = FREF_create_dplane_fref(owner);
    *reference = fref ? fref->GetTag() : 0;
  }
}

void MIRROR_CRV_create_feature(tag_t section, tag_t plane_entity, tag_t plane_object, FEATURE_RECORD** record,
                               int* error) {
  *record = nullptr;
  *error = 0;
  // Either plane argument will do; when both are given the entity is used and the object ignored.
  if (!plane_entity && !plane_object) {
    *error = MIRROR_CRV_ERR_no_plane;
    return;
  }
  *error = Vorn::Error::firewall(kMirrorCreSource, __LINE__, [&]() -> int {
    Vorn::UndoMark<UNDO_WB_visible> mark("MIRROR_CRV_create_feature");
    if (!mark.is_set()) return mark.error();
    FEATURE_RECORD* made = nullptr;
    if (const int code = CM_create_frec(MIRROR_CRV_feature_parms::ThisClassId, &made)) return code;
    MIRROR_CRV_feature_parms* p = mirror_crv::ParmsOf(made);
    if (!p) return MIRROR_CRV_ERR_nothing_mirrored;
    FREC_set_type(made, "MIRROR_CURVE");
    p->SetSection(section);
    double matrix[16] = {};
    int code = 0;
    if (plane_entity) {
      tag_t reference = 0;
      MIRROR_CRV_entity_ask_om_tag(plane_entity, &reference);
      OM_object_t* object = reference ? TAG_ask_pointer_of_tag(reference) : nullptr;
      // Only a face reference can supply the frame for the matrix, so any other object, or no
      // reference at all, is refused.
      if (!mirror_crv::IsA(object, Vorn::FACE_REFERENCE::ThisClassId)) return MIRROR_CRV_ERR_no_plane;
      p->SetPlane(reference);
      code = MIRROR_CRV_ask_mirror_matrix(static_cast<Vorn::FACE_REFERENCE*>(object), matrix);
      int type = 0, subtype = 0;
      RM_ask_entity_type_and_subtype(plane_entity, &type, &subtype);
      if (code == 0 && type == RM_type_solid && subtype == 0) BREF_add_usedby_frec_to_bref(object, made);
    } else {
      if (!PLANE_is_plane(plane_object)) return MIRROR_CRV_ERR_no_plane;
      p->SetPlaneOnTheFly(plane_object);
      code = DM_ask_mirror_matrix_plane(plane_object, matrix);
      if (code == 0 && !IsReflection(matrix)) code = MIRROR_CRV_ERR_bad_matrix;
    }
    if (code) return code;
    // The matrix is kept so that an edit can still mirror when the feature has no plane any more.
    auto* stored = static_cast<Vorn::CM_matrix*>(CM_create_object(Vorn::CM_matrix::ThisClassId));
    if (!stored) return MIRROR_CRV_ERR_nothing_mirrored;
    for (int i = 0; i < 3; ++i) {
      // This is the layout StoredMatrix reads back. The last row is not stored, because that
      // function writes it as (0, 0, 0, 1).
      for (int j = 0; j < 3; ++j) OM_set_real_elem(stored, Vorn::CM_matrix::valuesAttId, 3 * i + j, matrix[4 * i + j]);
      OM_set_real_elem(stored, Vorn::CM_matrix::valuesAttId, 9 + i, matrix[4 * i + 3]);
    }
    p->SetCmMatrix(stored);
    // Section, plane and matrix must be set by now, since applying the record runs the create
    // path, which reads them.
    if ((code = CM_include_frec(made, true)) != 0) return code;
    if ((code = CM_apply_frec(made, true)) != 0) return code;
    if ((code = UPDATE_do_update_no_message()) != 0) return code;
    // The mark is kept and the record handed out only after the update succeeded; every earlier
    // return leaves the mark unkept and *record null.
    mark.keep();
    *record = made;
    return 0;
  });
}

}  // extern "C"
