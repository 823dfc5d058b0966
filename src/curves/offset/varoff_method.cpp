// The variable offset sheet feature: its parameters' operations, the
// creation from a creation record, the create-body callback that picks the
// sheet builder by algorithm version, the face and edge labels of the sheet,
// a corner point's face parameters and the method table.

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <utility>
#include <vector>

#include "curves/offset/varoff.h"
#include "docshape/varoff_sheets.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/boolean.h"
#include "featurebase/bref.h"
#include "featurebase/cmerr.h"
#include "featurebase/edge_labels.h"
#include "featurebase/face_labels.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "featurebase/pattern_support.h"
#include "foundry/check.h"
#include "foundry/file.h"
#include "foundry/services.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "shapes/point.h"
#include "vorn/VAROFF_feature_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Vorn::FEATURE_RECORD;
using Vorn::VAROFF_feature_parms;
using V = Vorn::VAROFF_feature_parms;

namespace {

// Builds a sheet offset from one face by four distances paired with four corner positions, and
// keeps it tied to a feature record. Creation fills the record's parameters inside an undo mark,
// then runs the same create-body callback that is registered in the method table. That callback
// reads the parameters, picks a builder by the stored algorithm version, labels the sheet's faces
// and boundary edges, and replaces the previous sheet. The stored version decides both how the
// parameters are laid out and how edges are labelled, so it has to be set before a body is built.
constexpr const char* kVaroffSource = "varoff_method";

// Null for a missing record, missing parameters or parameters of another class, so the cast is
// made only after the class check. Callers test the result.
VAROFF_feature_parms* VaroffParmsOf(FEATURE_RECORD* record) {
  Vorn::FEATURE_PARMS* p = record ? FREC_ask_parms(record) : nullptr;
  return p && OM_is_subclass(p->GetClassId(), V::ThisClassId) ? static_cast<VAROFF_feature_parms*>(p) : nullptr;
}

// A missing expression reads as 0. For the distance tolerance this leads to the tolerance error in
// CreateBodyOfVersion rather than to a build.
double VaroffValue(Vorn::OM::Object* exp) {
  return exp ? EXP_ask_value_of_exp(static_cast<Vorn::EXP_expression*>(exp)) : 0.0;
}

// The edge's midpoint and its parameters on the face's surface; false when
// the kernel cannot tell.
bool EdgeMidpointParameters(int edge, int face, double* p1, double* p2) {
  int curve = 0, cls = 0, surf = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s range{};
  logical sense = true;
  if (Vorn::Error::KernelCode([&] { return VX_EDGE_ask_geometry(edge, true, &curve, &cls, ends, &range, &sense); }) ||
      !curve)
    return false;
  VX_VECTOR_s middle{};
  // This is the middle of the parameter range, which need not be the middle by length.
  if (Vorn::Error::KernelCode([&] { return VX_CURVE_eval(curve, 0.5 * (range.low + range.high), 0, &middle); }))
    return false;
  if (Vorn::Error::KernelCode([&] { return VX_FACE_ask_surf(face, &surf); })) return false;
  VX_UV_s uv{};
  if (Vorn::Error::KernelCode([&] { return VX_SURF_parameterise_vector(surf, &middle, &uv); })) return false;
  *p1 = uv.u;
  *p2 = uv.v;
  return true;
}

// The edges of the face; only those of one face (the sheet's boundary) when
// asked.
std::vector<int> FaceEdges(int face, bool boundary_only) {
  // Stays empty when the kernel gives no edges. With boundary_only, an edge whose faces cannot be
  // asked is left out as well.
  std::vector<int> out;
  int n = 0;
  Vorn::KernelArray<int> edges;
  if (Vorn::Error::KernelCode([&] { return VX_FACE_ask_edges(face, &n, edges.out()); })) return out;
  for (int i = 0; i < n; ++i) {
    int m = 0;
    Vorn::KernelArray<int> faces;
    if (!boundary_only ||
        (Vorn::Error::KernelCode([&] { return VX_EDGE_ask_faces(edges.get()[i], &m, faces.out()); }) == 0 && m == 1))
      out.push_back(edges.get()[i]);
  }
  return out;
}

std::vector<int> BodyFaces(int body) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  // A failed query looks like a body without faces, so the labelling functions then have nothing
  // to label.
  if (Vorn::Error::KernelCode([&] { return VX_BODY_ask_faces(body, &n, faces.out()); })) return {};
  if (MACH__checking_level > 0 && n == 0) ERROR_assertion_failed(kVaroffSource, __LINE__, "numf != 0");
  return std::vector<int>(faces.get(), faces.get() + n);
}

FREF_face_label_s_t FaceLabel(int face, FEATURE_RECORD* record, int set) {
  // With set, the record's own label is written first and then read back; without it, the label
  // already on the face is returned. Edge labels are built from this result, so faces have to be
  // labelled before their edges.
  if (set) {
    const FREF_face_label_s_t own{record, 1, 0};
    FREF_set_face_label_of_face(face, &own);
  }
  FREF_face_label_s_t label{};
  FREF_ask_face_label_of_face(face, &label);
  return label;
}

// --- create body -----------------------------------------------------------------

int CreateBodyOfVersion(FEATURE_RECORD* record, VAROFF_feature_parms* p, int mode, int* body) {
  // Gathers twelve values, four distances and then four pairs of corner parameters, and hands them
  // to the builder of the version. A nonzero return is the error code; 0 comes with a labelled
  // body.
  const int version = p->algorithm_version;
  double values[12] = {};
  Vorn::FACE_REFERENCE* fref = static_cast<Vorn::FACE_REFERENCE*>(p->fref);
  int slot = 0, face = 0;
  ss_get_fref_part_face(fref, &slot, &face);
  if (version < 5) {
    // Older versions store all twelve values as expressions, corner parameters included.
    for (int i = 0; i < 12; ++i) values[i] = VaroffValue(p->data[i]);
  } else {
    // Version 5 stores four distances and the corner points, as later
    // versions do: its corners come from the points (not from twelve
    // expressions it never stored).
    const double sign = version >= 6 && p->m_IsReverseDirection ? -1.0 : 1.0;
    for (int i = 0; i < 4; ++i) {
      if (!p->m_cornerPoints[i])
        ERROR_raise(kVaroffSource, __LINE__, VAROFF_ERR_no_point, "%s", "Point missing from Variable Offset Feature");
      // Corner i fills values 4 + 2i and 5 + 2i, so corner 2 goes to values[8] and values[9]. The
      // parameters are asked in the face's own range, not as fractions.
      VariableOffsetUVFromPoint(face, p->m_cornerPoints[i], false, values + 4 + 2 * i);
      // Only the distances change sign, and only from version 6 on; a reverse flag on a version 5
      // record has no effect here.
      values[i] = VaroffValue(p->data[i]) * sign;
    }
  }
  const double tolerances[2] = {VaroffValue(p->tols[0]), VaroffValue(p->tols[1])};
  if (tolerances[0] < 1e-10) return VAROFF_ERR_tolerance;
  int result = 0;
  // The version 0 builder returns a finished body, so neither the sheet data nor the fallback
  // below applies to it.
  if (version == 0) {
    k43varoff(&fref, &slot, values, tolerances, body, &result);
    if (result) return result;
    if (*body) return VAROFF_label_body(*body, record, mode, 1);
    return VAROFF_ERR_no_body;
  }
  int sheet_face = 0;
  k43_sheet_data_t sheet{};
  // Version 3 goes to the crown builder. The others share the trimmed one, which gets the
  // transition and parameterization options only above version 4, so older records build as if
  // both were off.
  if (version == 3)
    k43z_crown(&fref, &slot, values, tolerances, body, &sheet_face, &sheet, &result);
  else
    k43varoff_trmd(&fref, &slot, values, tolerances, version > 4 && p->transition_type == 1 ? 1 : 0,
                   version > 4 && p->keep_parameterization, body, &sheet_face, &sheet, &result);
  // The builders' surface is the data's: it goes when the body is made.
  const Vorn::ScratchEntity surface(sheet.surface);
  if (result) return result;
  // The labels are set on the builder's sheet, before resush receives the body. The source face is
  // passed because edges are named after its edges.
  if (const int code = VAROFF_label_trmd_body(*body, record, face, mode, 1, static_cast<unsigned char>(version)))
    return code;
  // Scaled by the same factor that is applied to point coordinates before a kernel query.
  const double tolerance = tolerances[0] * pxsfac[0];
  int spare = 0, unused = 0, failed = 0;
  resush(body, &sheet, &tolerance, &spare, &unused, &failed);
  if (spare) Vorn::Error::KernelCode([&] { return VX_ENTITY_delete(1, &spare); });
  // Version 1 ends here with the error when the step above fails; later versions go on to the
  // fallback.
  if ((*body && !failed) || version <= 1) return *body && !failed ? result : VAROFF_ERR_no_body;
  // The fallback: the sheet built again from its data.
  int mark = 0;
  CMERR_set_temp_undo_mark(&mark, "temp mark");
  // The failed body is removed inside the mark, before crbyge makes a new one from the same sheet
  // data.
  if (*body) Vorn::Error::KernelCode([&] { return VX_ENTITY_delete(1, body); });
  *body = 0;
  crbyge(&sheet, 0, 0, 0, body, &failed);
  if (*body && !failed) {
    // The rebuilt sheet gets its edge labels from surface parameters, as version 0 does, not from
    // the source edges. An edge that cannot be labelled does not fail the build.
    VAROFF_label_body(*body, record, mode, 1);
    return result;
  }
  CMERR_undo_and_delete_mark(&mark, "temp mark");
  *body = 0;
  return VAROFF_ERR_no_body;
}

// The record's one body reference; none or several raise 670063.
Vorn::BREF* TargetOf(FEATURE_RECORD* record) {
  int n = 0;
  Vorn::PoolArray<Vorn::BREF*> brefs;
  FREC_ask_brefs(record, &n, brefs.out());
  if (n != 1) ERROR_raise(kVaroffSource, __LINE__, VAROFF_ERR_no_target, "%s", "Can not get the target body");
  return brefs.get()[0];
}

// Builds the sheet, attaches it to the record's body entity and body reference, and only then
// deletes the old one. A suppressed record may return 0 with no body, so callers look at the body
// as well as the code.
int CreateBody(FEATURE_RECORD* record, int mode, int* body) {
  *body = 0;
  if (SUP_is_feature_suppressed(record) && !SUP_is_edu_suppressed_frec(record)) return 0;
  VAROFF_feature_parms* p = VaroffParmsOf(record);
  if (!p) ERROR_raise(kVaroffSource, __LINE__, VAROFF_ERR_no_target, "%s", "Can not get the target body");
  Vorn::BREF* bref = TargetOf(record);
  // The partition current before the body's comes back at scope exit, also
  // when an error passes.
  const Vorn::CurrentPartitionScope kept;
  if (const int code = UNDO_CM_set_bref_partition(OM_ask_object_tag(bref))) return code;
  // The sheet built before: the one the body entity holds, else the tool body.
  const tag_t held = FREC_ask_body_eid_p(record);
  // Looked up before the build, because attaching the new sheet overwrites the tag in the body
  // entity.
  Vorn::RM_entity* held_entity = held ? RM_ask_entity_of_tag(held, 0) : nullptr;
  const int old = held_entity && held_entity->kernelTag ? static_cast<int>(held_entity->kernelTag)
                                                        : FREC_ask_tool_body(record);
  const int code = CreateBodyOfVersion(record, p, mode, body);
  // The sheet is the record's body entity, which the part saves, and the
  // body of its reference.
  if (code == 0 && *body) {
    tag_t entity = FREC_ask_body_eid_p(record);
    // An existing body entity is kept and pointed at the new sheet, so whatever refers to that
    // entity stays valid. A new entity is made only when the record has none.
    if (entity && RM_is_entity(entity))
      OM_set_tag(RM_ask_entity_of_tag(entity, 0), Vorn::RM_entity::kernelTagAttId, static_cast<tag_t>(*body));
    else if (ES_create_solid_entity(CONTEXT_ask_work_part(), static_cast<tag_t>(*body), RM_solid_body, &entity) == 0)
      FREC_set_body_eid(record, entity);
    BREF_set_kvtag_of_bref(bref, *body);
    BREF_set_wbeid_of_bref(bref, FREC_ask_body_eid_p(record));
  }
  // The old sheet goes only after the new one is in place. After an error, or when no body was
  // made, it is left alone, and a builder that returned the same body does not lose it.
  if (code == 0 && *body && old && old != *body) {
    int cls = 0;
    // The old sheet goes when it is still a body (a part read back holds none).
    if (Vorn::Error::KernelCode([&] { return VX_ENTITY_ask_class(old, &cls); }) == 0 && cls == VX_CLASS_body)
      Vorn::Error::KernelCode([&] { return VX_ENTITY_delete(1, &old); });
  }
  return code;
}

// --- method table ------------------------------------------------------------------

int AskParents(FEATURE_RECORD* record, int, Vorn::OM::Set* set) {
  if (MACH__checking_level > 0 && !set) ERROR_assertion_failed(kVaroffSource, __LINE__, "dependence != NULL");
  VAROFF_feature_parms* p = VaroffParmsOf(record);
  // Tested again because the assertion above runs only at a raised checking level.
  if (!p || !set || !p->fref) return 0;
  // The record depends on the face reference and also on the feature that owns the face, when
  // there is one.
  OM_insert_into_set(set, p->fref);
  if (FEATURE_RECORD* owner = FREF_ask_frec_of_fref(static_cast<Vorn::FACE_REFERENCE*>(p->fref)))
    OM_insert_into_set(set, owner);
  return 0;
}

int ProcessDeleteLinks(FEATURE_RECORD* record, bool flag, Vorn::OM::Set* deleted) {
  if (MACH__checking_level > 0 && !deleted) ERROR_assertion_failed(kVaroffSource, __LINE__, "delete_objects != NULL");
  VAROFF_feature_parms* p = VaroffParmsOf(record);
  // Nothing to do when the record is already in the set or its face is not being deleted;
  // otherwise the record joins the set.
  if (!p || !deleted || OM_is_member_of_set(deleted, record->GetTag()) || !p->fref ||
      !OM_is_member_of_set(deleted, OM_ask_object_tag(p->fref)))
    return 0;
  // A plain body feature is not kept here: the record goes with its face.
  (void)flag;
  OM_insert_into_set(deleted, record);
  return 0;
}

int Copy(FEATURE_RECORD* record, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  // The general parameter copy does the work. The copy is then accepted only if it has a face
  // reference, since the sheet cannot be built without one.
  if (const int code = FMI_invoke_copy_as_class(record, Vorn::FEATURE_PARMS::ThisClassId, closure, copy)) return code;
  VAROFF_feature_parms* p = VaroffParmsOf(copy);
  return p && p->fref ? 0 : VAROFF_ERR_copy;
}

int AskName(FEATURE_RECORD*, char** name) {
  // The caller receives its own copy of the text, which matches the type that CreateSteps gives
  // the record.
  if (name) *name = SM_string_copy("VAR_OFFSET_SHEET");
  return 0;
}

// Appends to the caller's arrays, so both arrays and the count must be initialised beforehand. The
// order is the corner points' expressions, the four distances, then the two tolerances.
int AskExps(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count) {
  VAROFF_feature_parms* p = VaroffParmsOf(record);
  if (!p) return 0;
  for (int i = 0; i < 4; ++i) {
    char prefix[8];
    // The prefix numbers the corners from 1, which keeps the names of the four points' expressions
    // apart.
    std::snprintf(prefix, sizeof prefix, "%d", i + 1);
    if (p->m_cornerPoints[i]) {
      Vorn::EXP_expression** e = nullptr;
      char** n = nullptr;
      int k = 0;
      if (POINT_ask_exps(p->m_cornerPoints[i], prefix, &e, &n, &k) == 0 && k > 0) {
        *exps = static_cast<Vorn::EXP_expression**>(SM_realloc(*exps, (*count + k) * sizeof(Vorn::EXP_expression*)));
        *names = static_cast<char**>(SM_realloc(*names, (*count + k) * sizeof(char*)));
        for (int j = 0; j < k; ++j) {
          (*exps)[*count] = e[j];
          (*names)[*count] = n[j];
          ++*count;
        }
      }
      // Only the temporary arrays are freed; the name strings have moved into the caller's list.
      SM_free(e);
      SM_free(n);
    }
  }
  *exps = static_cast<Vorn::EXP_expression**>(SM_realloc(*exps, (*count + 6) * sizeof(Vorn::EXP_expression*)));
  *names = static_cast<char**>(SM_realloc(*names, (*count + 6) * sizeof(char*)));
  // Missing expressions are skipped, so the six slots reserved above are an upper limit. Starting
  // from a count of 4 with one distance missing, the arrays have room for 10 and the count ends at
  // 9.
  auto add = [&](Vorn::OM::Object* exp, const char* name) {
    if (!exp) return;
    (*exps)[*count] = static_cast<Vorn::EXP_expression*>(exp);
    (*names)[*count] = SM_string_copy(name);
    ++*count;
  };
  const char* const distances[4] = {"Offset Distance 1", "Offset Distance 2", "Offset Distance 3", "Offset Distance 4"};
  for (int i = 0; i < 4; ++i) add(p->data[i], distances[i]);
  add(p->tols[0], "Distance Tolerance");
  add(p->tols[1], "Angle Tolerance");
  return 0;
}

// Gives the length unit to distances and to the distance tolerance when they have no unit yet.
// Units already set are kept, and the corner parameters and the angle tolerance are left without
// one, as at creation.
int PartConvert(FEATURE_RECORD* record, int) {
  VAROFF_feature_parms* p = VaroffParmsOf(record);
  if (!p) return VAROFF_ERR_no_parms;
  Vorn::UNIT_type* length = UNIT_ask_default_unit_obj_for_measure(UNIT_MEASURE_length);
  for (int i = 0; i < 4; ++i)
    if (auto* e = static_cast<Vorn::EXP_expression*>(p->data[i]); e && !EXP_ask_unit_type(e))
      EXP_set_unit_type(e, length);
  if (auto* e = static_cast<Vorn::EXP_expression*>(p->tols[0]); e && !EXP_ask_unit_type(e))
    EXP_set_unit_type(e, length);
  return 0;
}

// The creation's steps inside its mark: 0 or the first code.
int CreateSteps(VAROFF_data_t* data, FEATURE_RECORD** record) {
  // The early returns below clean up nothing themselves: the caller goes back to its undo mark,
  // which takes away the record and expressions made so far.
  if (const int code = CM_create_frec(V::ThisClassId, record)) return code;
  // The body reference that holds the record, with its partition.
  Vorn::BREF* bref = BREF_create_bref();
  if (!bref) return VAROFF_ERR_no_target;
  BREF_add_frec_to_bref(bref, *record);
  // The partition has to exist before CreateBody, which switches to the partition of this body
  // reference.
  if (const int code = UNDO_CM_create_bref_partition(OM_ask_object_tag(bref))) return code;
  OM_set_short(*record, FEATURE_RECORD::creationAttId, 1);
  FREC_set_type(*record, "VAR_OFFSET_SHEET");
  VAROFF_feature_parms* p = VaroffParmsOf(*record);
  // Above version 4 the corners are points and four expressions are enough. Up to version 4 there
  // are twelve: four lengths, then eight plain numbers for the corner parameters.
  const bool corners = data->algorithm_version > 4;
  if (corners)
    for (int i = 0; i < 4; ++i) p->SetCornerPointAt(i, data->corner_points[i]);
  const tag_t part = CONTEXT_ask_work_part();
  Vorn::UNIT_type* length = UNIT_ask_default_unit_obj_for_measure(UNIT_MEASURE_length);
  for (int i = 0; i < (corners ? 4 : 12); ++i) {
    Vorn::EXP_expression* exp = nullptr;
    const int code = i < 4 ? EXP_create_sys_exp_with_units(part, data->data[i].c_str(), length, &exp)
                           : EXP_create_system_exp(part, data->data[i].c_str(), &exp);
    if (code) return code;
    p->SetDataExpressionAt(i, exp);
  }
  Vorn::EXP_expression* tol = nullptr;
  if (const int code = EXP_create_sys_exp_with_units(part, data->distance_tolerance.c_str(), length, &tol)) return code;
  p->SetTolExpressionAt(0, tol);
  if (const int code = EXP_create_const(part, data->angle_tolerance.c_str(), &tol)) return code;
  p->SetTolExpressionAt(1, tol);
  const tag_t face = data->face ? ES_solid_ask_kernvex_tag(*data->face) : 0;
  Vorn::FACE_REFERENCE* fref = face ? FREF_ask_fref_of_face(static_cast<int>(face)) : nullptr;
  // Covers both a missing input face and a face for which no reference could be had.
  if (!fref) return VAROFF_ERR_no_fref;
  p->SetFref(fref);
  // A crown sheet is stored as version 3. Without a crown, anything up to 4 is stored as 4 and
  // higher versions are kept: a request for 2 becomes 4, a request for 6 stays 6.
  unsigned char version = 3;
  if (!data->crown) {
    version = 4;
    if (corners) {
      version = data->algorithm_version;
      // Any other transition type leaves the attribute at its initial value.
      if (data->transition_type == 0 || data->transition_type == 1)
        OM_set_int(p, V::transition_typeAttId, data->transition_type);
      OM_set_logical(p, V::keep_parameterizationAttId, data->keep_parameterization != 0);
      OM_set_logical(p, V::m_ApplyOffsetToAllAttId, data->apply_offset_to_all != 0);
    }
  }
  OM_set_byte(p, V::algorithm_versionAttId, version);
  OM_set_logical(p, V::m_IsReverseDirectionAttId, data->reverse_direction != 0);
  int body = 0;
  // All parameters, the version and direction included, must be set by now, because CreateBody
  // reads them from the record and not from the creation data.
  if (const int code = CreateBody(*record, 0, &body)) return code;
  FREC_set_tool_body(*record, body);
  BREF_set_current_bref(bref);
  int error = 0;
  boolean_feature(1, *record, 1, 0, 1, nullptr, &error);
  // The result of the boolean step is the result of the creation, so a failure here also undoes
  // the sheet.
  return error;
}

}  // namespace

namespace Vorn {

char* VAROFF_feature_parms::ask_journal_class_name() { return SM_string_copy("Features.VariableOffset"); }
char* VAROFF_feature_parms::ask_name_prefix() { return SM_string_copy_persistent("Variable Offset Sheet"); }
void VAROFF_feature_parms::CanFeatureBePatterned(ModlFeature::PatternSupportModes& modes) const { modes.mode = 10; }

}  // namespace Vorn

extern "C" {

// The record output is optional and stays null unless the whole creation succeeds. Missing
// creation data gives code 1.
void VAROFF_create_frec(VAROFF_data_t* data, FEATURE_RECORD** record, int* error) {
  *error = 0;
  if (record) *record = nullptr;
  // A failed creation leaves no record: the part goes back to the mark.
  int mark_error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(1, "Create Variable Offset", &mark_error);
  // Without a mark the steps could not be taken back, so nothing is attempted.
  if (mark_error) {
    *error = mark_error;
    return;
  }
  FEATURE_RECORD* made = nullptr;
  *error = Vorn::Error::firewall(kVaroffSource, __LINE__, [&] { return data ? CreateSteps(data, &made) : 1; });
  if (*error) {
    UNDO_WB_undo_to_mark(mark, "Create Variable Offset");
    UNDO_WB_delete_mark(mark, "Create Variable Offset");
    return;
  }
  UNDO_WB_delete_mark(mark, "Create Variable Offset");
  if (record) *record = made;
  // Runs only after a successful creation, once the mark is gone. Its outcome is not part of the
  // error returned here.
  UPDATE_do_update_no_message();
}

// Faces are labelled in every case. Boundary edges follow only when the part's release number is
// above 29 and either mode is at most 1 or the record already has version bit 2.
int VAROFF_label_body(int body, FEATURE_RECORD* record, int mode, int set) {
  const std::vector<int> faces = BodyFaces(body);
  std::vector<FREF_face_label_s_t> labels;
  for (int f : faces) labels.push_back(FaceLabel(f, record, set));
  const tag_t part = CONTEXT_ask_work_part();
  if (PART_ask_release_number(part) <= 29) return 0;
  const int version = record ? FREC_ask_frec_version(record) : 0;
  if (!((version & 2) || mode <= 1)) return 0;
  // Marks the record, so that later calls with a higher mode label the edges too.
  if (record && mode <= 1) FREC_set_frec_version(record, 2);
  int result = 0;
  for (size_t i = 0; i < faces.size(); ++i)
    for (int edge : FaceEdges(faces[i], true)) {
      double p1 = 0.0, p2 = 0.0;
      int code = 0;
      // Names a side by which end of the 0 to 1 parameter range the edge's midpoint lies on. A
      // midpoint at (0.5, 0.0004) fails both tests on p1 and gets -1 from p2. The first parameter
      // is tested first and wins when both are near an end.
      if (EdgeMidpointParameters(edge, faces[i], &p1, &p2)) {
        if (std::fabs(p1) < 0.001) code = -3;
        else if (std::fabs(1 - p1) < 0.001) code = -4;
        else if (std::fabs(p2) < 0.001) code = -1;
        else if (std::fabs(1 - p2) < 0.001) code = -2;
      }
      if (!code) {
        // The error is remembered but does not stop the loop, so the remaining edges still get
        // their labels.
        result = VAROFF_ERR_unlabelled;
        continue;
      }
      const EREF_edge_label_s_t label{labels[i].frec, labels[i].frec, labels[i].label, code, 0};
      EREF_set_edge_label_of_edge(edge, &label);
    }
  return result;
}

int VAROFF_label_trmd_body(int body, FEATURE_RECORD* record, int face, int mode, int set, unsigned char version) {
  // All edges of the source face are wanted, also those it shares with neighbouring faces, so the
  // boundary filter is off.
  const std::vector<int> source = FaceEdges(face, false);
  const std::vector<int> faces = BodyFaces(body);
  std::vector<FREF_face_label_s_t> labels;
  for (int f : faces) labels.push_back(FaceLabel(f, record, set));
  if (record && mode <= 1) FREC_set_frec_version(record, 2);
  for (size_t i = 0; i < faces.size(); ++i) {
    // Each sheet edge is named after the source edge nearest its midpoint.
    std::vector<std::pair<Vorn::EDGE_REFERENCE*, int>> pairs;
    for (int edge : FaceEdges(faces[i], true)) {
      int curve = 0, cls = 0;
      VX_VECTOR_s ends[2];
      VX_INTERVAL_s range{};
      logical sense = true;
      VX_VECTOR_s middle{};
      if (Vorn::Error::KernelCode(
              [&] { return VX_EDGE_ask_geometry(edge, true, &curve, &cls, ends, &range, &sense); }) ||
          Vorn::Error::KernelCode([&] { return VX_CURVE_eval(curve, 0.5 * (range.low + range.high), 0, &middle); }))
        continue;
      int nearest = 0;
      double gap = HUGE_VAL;
      for (int s : source) {
        VX_range_o_s options = VX_range_o_m;
        int found = 0;
        VX_range_1_r_s r{};
        // Strictly smaller, so the first of two equally near source edges is kept. A failed or
        // empty range query leaves the best candidate so far.
        if (Vorn::Error::KernelCode([&] { return VX_TOPOL_range_vector(s, &middle, &options, &found, &r); }) == 0 &&
            found == VX_range_result_found_c && r.distance < gap) {
          gap = r.distance;
          nearest = s;
        }
      }
      if (!nearest) continue;
      Vorn::EDGE_REFERENCE* eref = EREF_find_eref_of_edge(nearest);
      if (!eref) eref = EREF_ask_eref_of_edge(nearest);
      // Up to version 1 the label is the negative sub-file id of the source edge's reference and
      // is set at once. Later versions number the edges after sorting, so they are collected
      // first.
      if (version <= 1) {
        const EREF_edge_label_s_t label{labels[i].frec, labels[i].frec, labels[i].label,
                                        -static_cast<int>(TAG_ask_sub_file_id_of_tag(OM_ask_object_tag(eref))), 0};
        EREF_set_edge_label_of_edge(edge, &label);
      } else {
        pairs.emplace_back(eref, edge);
      }
    }
    // Sorting by reference tag frees the numbering from the order in which the kernel lists the
    // edges. References with tags 40, 12 and 30 get -3, -1 and -2. Sheet edges with the same
    // source edge compare equal and keep their listed order.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
      return OM_ask_object_tag(a.first) < OM_ask_object_tag(b.first);
    });
    for (size_t k = 0; k < pairs.size(); ++k) {
      const EREF_edge_label_s_t label{labels[i].frec, labels[i].frec, labels[i].label, -static_cast<int>(k + 1), 0};
      EREF_set_edge_label_of_edge(pairs[k].second, &label);
    }
  }
  return 0;
}

// Uses the parameters stored with the point when it lies on this very face, and otherwise those of
// the face point nearest to it. With normalised the result is a fraction of the face's parameter
// box, without it the surface's own parameters. On false, uv is not written.
bool VariableOffsetUVFromPoint(int face, unsigned point, bool normalised, double uv[2]) {
  if (!face || !point || !SO_is_so(point) || !uv) return false;
  VX_UVBOX_s box{};
  // A failed box query is not an error yet; only the branches that convert between fractions and
  // surface parameters need the box.
  const bool boxed = Vorn::Error::KernelCode([&] { return VX_FACE_find_uvbox(face, &box); }) == 0;
  if (POINT_is_on_surface(point)) {
    const tag_t on = POINT_ask_surface_parms(point);
    double u = 0.0, v = 0.0;
    // A point that belongs to another face, or whose values cannot be read, falls through to the
    // nearest-point search.
    if (on && ES_solid_ask_kernvex_tag(on) == static_cast<tag_t>(face) && POINT_ask_surface_uv_values(point, &u, &v) == 0) {
      if (normalised) {
        uv[0] = u;
        uv[1] = v;
      } else {
        if (!boxed) return false;
        // The stored values are fractions of the box, whose low corner is in entries 0 and 1 and
        // high corner in 2 and 3. With u from 2 to 6, a stored 0.25 becomes 2 + 0.25 * 4 = 3.
        uv[0] = box.param[0] + u * (box.param[2] - box.param[0]);
        uv[1] = box.param[1] + v * (box.param[3] - box.param[1]);
      }
      return true;
    }
  }
  double c[3];
  if (ES_ask_coordinates_of_point(point, c) != 0) return false;
  const VX_VECTOR_s at{c[0] * pxsfac[0], c[1] * pxsfac[0], c[2] * pxsfac[0]};
  VX_range_o_s options = VX_range_o_m;
  int found = 0;
  VX_range_1_r_s r{};
  // The distance found is not limited: a point well off the face still yields the parameters of
  // its nearest face point.
  if (Vorn::Error::KernelCode([&] { return VX_TOPOL_range_vector(face, &at, &options, &found, &r); }) ||
      found != VX_range_result_found_c)
    return false;
  if (!normalised) {
    uv[0] = r.end.parameters[0];
    uv[1] = r.end.parameters[1];
    return true;
  }
  // A box with almost no extent would make the divisions below meaningless. Written as a negated
  // comparison, the test also rejects extents that are not numbers.
  if (!boxed || !(box.param[2] - box.param[0] >= 1e-10) || !(box.param[3] - box.param[1] >= 1e-10)) return false;
  // The reverse of the conversion above: 3 in a range from 2 to 6 gives 0.25.
  uv[0] = (r.end.parameters[0] - box.param[0]) / (box.param[2] - box.param[0]);
  uv[1] = (r.end.parameters[1] - box.param[1]) / (box.param[3] - box.param[1]);
  return true;
}

// Connects the callbacks to the parameter class, so it has to run before the framework dispatches
// on a record of this class. CreateSteps calls CreateBody directly and does not depend on that
// entry.
void VAROFF_init_method(void) {
  const int c = V::ThisClassId;
  FMI_set_ask_parents(c, AskParents);
  FMI_set_process_delete_links(c, ProcessDeleteLinks);
  FMI_set_copy(c, Copy);
  FMI_set_create_body(c, CreateBody);
  FMI_set_ask_name(c, AskName);
  FMI_set_ask_exps(c, AskExps);
  FMI_set_part_convert(c, PartConvert);
  FMA_set_can_be_converted(c, true);
  FMA_set_can_be_instanced(c, true);
  FMA_set_use_new_recreate(c, false);
  FMA_set_can_be_moved(c, false);
}

}  // extern "C"
