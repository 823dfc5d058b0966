// Labels on kernel faces, kept as kernel attributes of the faces.

#include "featurebase/face_labels.h"

#include "foundry/containers.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_owners.h"

namespace {

// The definition is found by this name, so changing it would cut off labels already stored under
// the old one.
constexpr const char* kFaceLabel = "CM_face_label";

// Finds the attribute definition, or creates it on request. Queries pass false, so asking for a
// label adds no definition; 0 means there is none.
int Definition(bool create) {
  int attdef = 0;
  if (VX_ATTDEF_find(kFaceLabel, &attdef) == 0 && attdef != 0) return attdef;
  if (!create) return 0;
  const int owner = VX_CLASS_face, field = VX_ATTRIB_field_int_c;
  // One owner class and one integer field: the definition applies to faces only, and all label
  // values share the single field.
  const VX_ATTDEF_sf_s sf{kFaceLabel, VX_ATTDEF_class_simple_c, 1, &owner, 1, &field};
  if (VX_ATTDEF_create(&sf, &attdef) != 0) return 0;
  return attdef;
}

bool IsFace(int face) {
  logical alive = false;
  int cls = 0;
  return face != 0 && VX_ENTITY_is(face, &alive) == 0 && alive && VX_ENTITY_ask_class(face, &cls) == 0 &&
         cls == VX_CLASS_face;
}

// The face's label attribute, 0 when it has none.
int AttributeOf(int face, int attdef) {
  int n = 0;
  Vorn::KernelArray<int> attribs;
  if (attdef == 0 || VX_ENTITY_ask_attribs(face, attdef, &n, attribs.out()) != 0 || n < 1) return 0;
  return attribs[0];
}

}  // namespace

extern "C" {

// An attribute already on the face is reused and its values replaced, so setting a label twice
// leaves one label.
int FREF_set_face_label_of_face(int face, const FREF_face_label_s_t* label) {
  if (!label || !IsFace(face)) return FEATBASE_ERR_no_face;
  const int attdef = Definition(true);
  if (attdef == 0) return FEATBASE_ERR_no_face;
  int attrib = AttributeOf(face, attdef);
  if (attrib == 0 && VX_ATTRIB_create_empty(face, attdef, &attrib) != 0) return FEATBASE_ERR_no_face;
  // The record goes in as its tag because the field holds integers: record tag 900, label 7, sub 2
  // are stored as 900, 7, 2. No record is stored as 0.
  const int values[3] = {label->frec ? static_cast<int>(label->frec->GetTag()) : 0, label->label, label->sub};
  return VX_ATTRIB_set_ints(attrib, 0, 3, values) == 0 ? 0 : FEATBASE_ERR_no_face;
}

// Label may be null when the caller only wants to know whether the face has one.
int FREF_ask_face_label_of_face(int face, FREF_face_label_s_t* label) {
  if (label) *label = FREF_face_label_s_t{};
  if (!IsFace(face)) return 1;
  const int attrib = AttributeOf(face, Definition(false));
  if (attrib == 0) return 1;
  int n = 0;
  Vorn::KernelArray<int> values;
  // Fewer than three values means no label, which is how an attribute emptied by
  // FREF_del_face_labels_of_face reads.
  if (VX_ATTRIB_ask_ints(attrib, 0, &n, values.out()) != 0 || n < 3) return 1;
  if (label) {
    OM_object_t* object = values[0] ? TAG_ask_pointer_of_tag(static_cast<tag_t>(values[0])) : nullptr;
    // If the tag no longer leads to a feature record, frec is null, but the label numbers are
    // still returned and the call succeeds.
    label->frec = object && OM_is_subclass(OM_ask_object_class(object), Vorn::FEATURE_RECORDClassId)
                      ? static_cast<Vorn::FEATURE_RECORD*>(object)
                      : nullptr;
    label->label = values[1];
    label->sub = values[2];
  }
  return 0;
}

// Gives one label or none. With none the array stays null; otherwise it comes from SM_alloc and
// passes to the caller.
void FREF_ask_flabels_of_face(int face, logical, int* count, FREF_face_label_s_t** labels) {
  *count = 0;
  *labels = nullptr;
  FREF_face_label_s_t label{};
  if (FREF_ask_face_label_of_face(face, &label) != 0) return;
  *labels = static_cast<FREF_face_label_s_t*>(SM_alloc(sizeof label));
  **labels = label;
  *count = 1;
}

void FREF_del_face_labels_of_face(int face) {
  if (!IsFace(face)) return;
  const int attrib = AttributeOf(face, Definition(false));
  // Empties the attribute but leaves it on the face, so a later set finds and refills it.
  if (attrib != 0) VX_ATTRIB_set_ints(attrib, 0, 0, nullptr);
}

// Renumbers, in kernel face order, this record's labels that are at least cap. With start 100 and
// cap 5, labels 3, 5, 9 become 3, 100, 101.
int FREF_reset_face_label_of_face(Vorn::FEATURE_RECORD* record, int start, int count, int cap) {
  if (!record || !OM_valid_pointer(record)) return FEATBASE_ERR_no_record;
  const int body = FREC_ask_tool_body(record);
  int n = 0;
  Vorn::KernelArray<int> faces;
  if (body == 0 || Vorn::Error::KernelCode([&] { return VX_BODY_ask_faces(body, &n, faces.out()); }) != 0) return 0;
  int next = start, done = 0;
  // A negative count means no limit. Only renumbered faces use up the count; skipped ones do not.
  for (int i = 0; i < n && (count < 0 || done < count); ++i) {
    FREF_face_label_s_t label{};
    if (FREF_ask_face_label_of_face(faces[i], &label) != 0 || label.frec != record || label.label < cap) continue;
    label.label = next++;
    FREF_set_face_label_of_face(faces[i], &label);
    ++done;
  }
  return 0;
}

}  // extern "C"
