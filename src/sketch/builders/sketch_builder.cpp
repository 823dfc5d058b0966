// The common base of the builders that make a new sketch: the placement
// plane, the orientation reference, matrix, origin and name a subclass
// answers become a sketch and its feature.

#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "drafter/sketches.h"
#include "featurebase/references.h"
#include "featurebase/sketch_inputs.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "ledger/ki.h"
#include "sketch/builders/sketch_builder_internal.h"
#include "vorn/SketchJA/SketchBuilder.h"

namespace Vorn {
namespace SketchJA {

namespace {

// The feature core's link face-reference list of the sketch being made:
// deleted and reset however the creation ends.
struct LinkList {
  // Holds the list from the moment KI_crlist makes it until CM_misc_set_link_fref_list publishes
  // it, so that a failure between the two still deletes it.
  int list = 0;
  ~LinkList() {
    // Once published, the global and the member name the same list. The two branches exclude each
    // other so that it is deleted once, and the global goes back to 0 so that no later reader
    // finds a deleted list.
    if (CM_misc_ask_link_fref_list() != 0) {
      KI_delent(CM_misc_ask_link_fref_list());
      CM_misc_set_link_fref_list(0);
    } else if (list != 0) {
      KI_delent(list);
    }
  }
};

// A solid is looked up as a face by its kernel tag, anything else as a datum plane by its own tag.
// The result may be null, which CreateSketch turns into kNoPlacement.
CM_reference* PlacementReference(tag_t plane) {
  if (RM_ask_entity_type(plane) == RM_type_solid)
    return FREF_find_fref_of_face(static_cast<int>(ES_solid_ask_kernvex_tag(plane)));
  return FREF_ask_fref_of_dplane(plane);
}

// The edge test has to come before the general solid test, or an edge would be looked up as a
// face. What is neither solid nor datum plane is treated as a datum axis. The kernel tag is used
// for solids alone.
CM_reference* DirectionReference(tag_t axis) {
  int type = 0, subtype = 0;
  RM_ask_entity_type_and_subtype(axis, &type, &subtype);
  const int kernel = static_cast<int>(ES_solid_ask_kernvex_tag(axis));
  if (type == RM_type_solid && subtype == RM_solid_edge) return EREF_ask_eref_of_edge(kernel);
  if (type == RM_type_solid) return FREF_find_fref_of_face(kernel);
  if (type == RM_type_datum_plane) return FREF_ask_fref_of_dplane(axis);
  return EREF_ask_eref_of_daxis(axis);
}

}  // namespace

// The global link list is zeroed before the guard exists, so the guard deletes this call's list
// and not one left from before. Plane and axis must be live entities with a reference of their
// own. The axis reference goes to the module root as vertical or horizontal, and the x and z
// directions are saved, all before ui_create_sketch makes the feature. A failure at any step
// raises, and the sketch is returned only after its preferences are set.
SKETCH_new_sketch* SketchBuilder::CreateSketch() {
  return VORN_WITH_SITE({
    CM_misc_set_link_fref_list(0);
    null_horz_vert_refs();
    LinkList guard;
    const tag_t plane = AskNewPlacementPlane();
    if (plane == NULL_TAG || !sketch_builder::is_live(plane))
      ERROR_raise(__FILE__, __LINE__, sketch_builder::kNoPlacement, "Cannot have NULL placement plane");
    CM_reference* fref = PlacementReference(plane);
    if (fref == nullptr)
      ERROR_raise(__FILE__, __LINE__, sketch_builder::kNoPlacement, "Cannot find fref for %u", plane);
    if (const int code = KI_crlist(KI_list_int_c, &guard.list))
      ERROR_raise(__FILE__, __LINE__, code, "Cannot find fref for %u", plane);
    CM_ptcmtgli(guard.list, fref);
    CM_misc_set_link_fref_list(guard.list);

    const tag_t axis = AskNewDirectionAxis();
    if (axis == NULL_TAG || !sketch_builder::is_live(axis))
      ERROR_raise(__FILE__, __LINE__, sketch_builder::kBadReference, "Cannot have NULL directional reference");
    CM_reference* ref = DirectionReference(axis);
    if (ref == nullptr)
      ERROR_raise(__FILE__, __LINE__, sketch_builder::kBadReference, "Cannot find direction ref for %u", axis);
    FeatureBase::ModuleRoot* root = FeatureBase::AskModuleRoot();
    if (IsNewAxisVertical())
      root->SetVertReference(ref);
    else
      root->SetHorzReference(ref);

    double matrix[9], origin[3];
    AskNewSketchMatrix(matrix);
    AskNewOrigin(origin);
    save_users_x_dir(matrix);
    save_users_z_dir(1, ReverseNewPlacementPlane());

    const UString name = AskNewSketchName();
    UString valid;
    if (const int code = SKET__validate_name(name.c_str(), &valid))
      ERROR_raise(__FILE__, __LINE__, code, "Sketch name (%s) is not valid", valid.c_str());
    SKETCH_new_sketch* sketch = SKETCH_new_sketchFactory::Sketch(CONTEXT_ask_work_part(), valid, matrix);
    if (sketch == nullptr) ERROR_raise(__FILE__, __LINE__, sketch_builder::kNoSketch, "Sketch creation failed");
    int code = 0;
    ui_create_sketch(OM_ask_object_tag(sketch), matrix, origin, &code);
    if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "Could not create the sketch feature");
    const tag_t cs = ES_read_sketch_csys(OM_ask_object_tag(sketch));
    estc24(cs, 1);
    SKUTIL_init_sketch_preferences(OM_ask_object_tag(sketch));
    return sketch;
  });
}

// A subclass has to answer this and the axis below: CreateSketch raises kNoPlacement for a null
// plane and kBadReference for a null axis.
tag_t SketchBuilder::AskNewPlacementPlane() { return NULL_TAG; }
tag_t SketchBuilder::AskNewDirectionAxis() { return NULL_TAG; }

void SketchBuilder::AskNewSketchMatrix(double matrix[9]) {
  // Indices 0, 4 and 8 are the multiples of 4 below 9, the diagonal of a 3 by 3 matrix, so the
  // default is the identity.
  for (int i = 0; i < 9; ++i) matrix[i] = i % 4 == 0 ? 1.0 : 0.0;
}

void SketchBuilder::AskNewOrigin(double origin[3]) { origin[0] = origin[1] = origin[2] = 0.0; }
// False makes CreateSketch set the axis as the horizontal reference.
bool SketchBuilder::IsNewAxisVertical() { return false; }
bool SketchBuilder::ReverseNewPlacementPlane() { return false; }
// CreateSketch still passes this name through SKET__validate_name and names the sketch with the
// text that call hands back.
UString SketchBuilder::AskNewSketchName() { return JAUTL_SKETCH_ask_default_sketch_name(0); }

}  // namespace SketchJA
}  // namespace Vorn
