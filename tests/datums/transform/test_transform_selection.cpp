// Selection of the create, edit and delete functions by parameter class, the
// driving expressions and the parent references of a transform, and the
// feature core's functions they select.

#include <cmath>
#include <string>
#include <vector>

#include "datums/datum_dimensions.h"
#include "document/exp.h"
#include "document/rm.h"
#include "featurebase/lists.h"
#include "featurebase/transforms.h"
#include "foundry/memory.h"
#include "datums/transform.h"
#include "transform_fixture.h"
#include "vorn/ANGL_EDGE_PARMS.h"
#include "vorn/AXIS_ROTA_PARMS.h"
#include "vorn/AXIS_TRAN_PARMS.h"
#include "vorn/AXI_ANG_DPLANE_XFORM_PARMS.h"
#include "vorn/AXI_POI_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_ANG_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_DPLANE_XFORM_PARMS.h"
#include "vorn/COORD_DAXIS_XFORM_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/DIM_CONSTRAINT_PARMS.h"
#include "vorn/EDGE_ANG_DPLANE_XFORM_PARMS.h"
#include "vorn/EE_DPLANE_XFORM_PARMS.h"
#include "vorn/FRENET_DAXIS_XFORM_PARMS.h"
#include "vorn/FRENET_DPLANE_XFORM_PARMS.h"
#include "vorn/HORZ_DIST_PARMS.h"
#include "vorn/LINK_FACE_PARMS.h"
#include "vorn/OFFSET_PLANE_XFORM_PARMS.h"
#include "vorn/PARA_DIST_PARMS.h"
#include "vorn/PARA_EDGE_PARMS.h"
#include "vorn/PERP_DIST_PARMS.h"
#include "vorn/TAN_PNT_DPLANE_XFORM_PARMS.h"
#include "vorn/THREE_POINTS_XFORM_PARMS.h"
#include "vorn/THRU_EDGE_XFORM_PARMS.h"
#include "vorn/TWO_POINTS_XFORM_PARMS.h"
#include "vorn/VERT_DIST_PARMS.h"

using namespace transform_tests;

namespace {



// Walks the reported list node by node, so the vector keeps the order in which the references were
// reported. The list's own count is checked against the nodes walked. The list is freed before
// returning, and the tests only compare the returned pointers. A transform that reports nothing
// leaves the list null, and the result is then an empty vector.
std::vector<OM_object_t*> Parents(Vorn::TRANSFORM* transform) {
  Vorn::CM_LIST* list = nullptr;
  ask_transform_reference(transform, &list);
  std::vector<OM_object_t*> out;
  for (Vorn::CM_NODE* node = CM_LIST_ask_list_head(list); node; node = CM_LIST_ask_next_node(node))
    out.push_back(CM_LIST_ask_cm_node_object(node));
  EXPECT_EQ(CM_LIST_ask_count(list), static_cast<int>(out.size()));
  CM_delete_node_list(list);
  return out;
}

}  // namespace

// Compares function addresses without calling them. The create function is looked up from the
// parameter object, the edit and delete functions from the transform that holds it.
TEST_F(TransformPart, FunctionsAreChosenByExactParameterClass) {
  struct Row {
    const char* parms;  // null: no parameter object
    TRANSFORM_create_fn_t create;
    TRANSFORM_edit_fn_t edit;
    TRANSFORM_delete_fn_t del;
  };
  // The edit column separates two cases: a transform without a parameter object has no edit
  // function at all, while a class with nothing to edit gets edit_null_transform. A caller
  // therefore has to test the edit function for null before calling it.
  const Row rows[] = {
      {nullptr, create_null_transform, nullptr, delete_null_transform},
      {"Vorn::AXIS_TRAN_PARMS", create_axis_tran_transform, edit_axis_tran_transform, delete_null_transform},
      {"Vorn::AXIS_ROTA_PARMS", create_axis_rota_transform, edit_axis_rota_transform, delete_null_transform},
      {"Vorn::LINK_FACE_PARMS", create_link_face_transform, edit_null_transform, delete_null_transform},
      {"Vorn::PARA_EDGE_PARMS", create_dimension_transform, edit_null_transform, delete_simp_dist_transform},
      {"Vorn::ANGL_EDGE_PARMS", create_dimension_transform, edit_null_transform, delete_simp_dist_transform},
      {"Vorn::HORZ_DIST_PARMS", create_dimension_transform, edit_null_transform, delete_simp_dist_transform},
      {"Vorn::VERT_DIST_PARMS", create_dimension_transform, edit_null_transform, delete_simp_dist_transform},
      {"Vorn::PARA_DIST_PARMS", create_dimension_transform, edit_null_transform, delete_simp_dist_transform},
      {"Vorn::PERP_DIST_PARMS", create_dimension_transform, edit_null_transform, delete_simp_dist_transform},
      // The family's base and the datum methods take the null functions.
      {"Vorn::DIM_CONSTRAINT_PARMS", create_null_transform, edit_null_transform, delete_null_transform},
      {"Vorn::EE_DPLANE_XFORM_PARMS", create_null_transform, edit_null_transform, delete_null_transform},
      {"Vorn::FRENET_DAXIS_XFORM_PARMS", create_null_transform, edit_null_transform, delete_null_transform},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.parms ? row.parms : "no parameters");
    // Class 0 leaves parms null, so the first row also passes null to the create lookup.
    Vorn::TRANSFORM* transform = Transform(row.parms ? ClassId(row.parms) : 0);
    EXPECT_EQ(TRANSFORM_ask_create_fn(transform->parms), row.create);
    EXPECT_EQ(TRANSFORM_ask_edit_fn(transform), row.edit);
    EXPECT_EQ(TRANSFORM_ask_delete_fn(transform), row.del);
  }
  // Not a transform at all: the null functions of each kind.
  OM_object_t* other = OM_create_object(Vorn::EE_DPLANE_XFORM_PARMS::ThisClassId);
  // A bare parameter object answers like a transform without parameters: no edit function, but a
  // delete function that can be called.
  EXPECT_EQ(TRANSFORM_ask_edit_fn(other), nullptr);
  EXPECT_EQ(TRANSFORM_ask_delete_fn(other), delete_null_transform);
  EXPECT_EQ(TRANSFORM_ask_create_fn(nullptr), create_null_transform);
}

// The position of an expression in the array is its only link to an attribute, so the slot order
// has to be the same for writing and for reading back. Changing the order for a class would
// silently give callers the wrong values.
TEST_F(TransformPart, ExpressionsAreExposedAndWrittenInClassOrder) {
  struct Row {
    const char* parms;
    std::vector<std::pair<const char*, int>> slots;  // attribute, element (-1 scalar)
  };
  // For AXIS_TRAN_PARMS the expressions "1", "2" and "3" land in axis[0] to axis[2] and "4" in
  // distance. AXIS_ROTA_PARMS takes seven: the point at 0 to 2, the axis at 3 to 5 and the angle
  // at 6.
  const Row rows[] = {
      {"Vorn::AXIS_TRAN_PARMS", {{"axis", 0}, {"axis", 1}, {"axis", 2}, {"distance", -1}}},
      {"Vorn::AXIS_ROTA_PARMS",
       {{"point", 0}, {"point", 1}, {"point", 2}, {"axis", 0}, {"axis", 1}, {"axis", 2}, {"angle", -1}}},
      {"Vorn::HORZ_DIST_PARMS", {{"param", -1}}},
      {"Vorn::ANGL_EDGE_PARMS", {{"param", -1}}},
      {"Vorn::DIM_CONSTRAINT_PARMS", {{"param", -1}}},
      {"Vorn::FRENET_DAXIS_XFORM_PARMS", {{"curve_parameter", -1}}},
      {"Vorn::FRENET_DPLANE_XFORM_PARMS", {{"curve_parameter", -1}}},
      {"Vorn::OFFSET_PLANE_XFORM_PARMS", {{"offset", -1}}},
      {"Vorn::EDGE_ANG_DPLANE_XFORM_PARMS", {{"angle", -1}}},
      {"Vorn::AXI_ANG_DPLANE_XFORM_PARMS", {{"angle", -1}}},
      {"Vorn::CYL_ANG_DPLANE_XFORM_PARMS", {{"angle", -1}}},
      {"Vorn::LINK_FACE_PARMS", {}},
      {"Vorn::COORD_DAXIS_XFORM_PARMS", {}},  // flip and theta are not driving expressions here
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.parms);
    Vorn::TRANSFORM* transform = Transform(ClassId(row.parms));
    OM_object_t* parms = transform->parms;
    std::vector<Vorn::EXP_expression*> exps;
    // Every slot gets an expression with a different text, so two swapped slots show up as unequal
    // pointers.
    for (size_t i = 0; i < row.slots.size(); ++i) exps.push_back(Exp(std::to_string(i + 1).c_str()));

    // TRANSFORM_ask_parms is given no array length, so the array is sized for the largest class.
    Vorn::EXP_expression* out[TRANSFORM_max_parms] = {};
    // The count depends on the class and not on what is filled in: a new AXIS_TRAN_PARMS already
    // answers 4, with four null pointers.
    EXPECT_EQ(TRANSFORM_ask_parms(transform, out), static_cast<int>(row.slots.size()));
    for (size_t i = 0; i < row.slots.size(); ++i) EXPECT_EQ(out[i], nullptr);

    // No count is passed; the class decides how many entries are read. For the rows without slots
    // exps is empty, so nothing may be read through data().
    TRANSFORM_set_parms(transform, exps.data());
    for (size_t i = 0; i < row.slots.size(); ++i) {
      // Reads the attribute directly instead of through TRANSFORM_ask_parms, so that a matching
      // mistake in writing and reading cannot cancel out.
      Vorn::OM::AttributeId id = Att(parms, row.slots[i].first);
      OM_object_t* held = row.slots[i].second < 0 ? OM_ask_pointer(parms, id)
                                                  : OM_ask_pointer_elem(parms, id, row.slots[i].second);
      EXPECT_EQ(held, exps[i]) << row.slots[i].first << " " << row.slots[i].second;
    }
    ASSERT_EQ(TRANSFORM_ask_parms(transform, out), static_cast<int>(row.slots.size()));
    for (size_t i = 0; i < row.slots.size(); ++i) EXPECT_EQ(out[i], exps[i]);
  }
  Vorn::EXP_expression* out[TRANSFORM_max_parms] = {};
  // Without a parameter object there are no slots, which is an answer of 0 and not an error.
  EXPECT_EQ(TRANSFORM_ask_parms(Transform(0), out), 0);
}

// Fills in the references of each class by attribute name and compares the reported list with the
// parents column, order included. The others column holds attributes that are set as well but must
// stay out of the list, such as driving expressions.
TEST_F(TransformPart, ParentsFollowEachMethodClassInOrder) {
  struct Row {
    const char* parms;
    std::vector<const char*> parents;  // attributes in reported order
    std::vector<const char*> others;   // references set but not reported
  };
  const Row rows[] = {
      {"Vorn::THRU_EDGE_XFORM_PARMS", {"edge_ref"}, {}},
      {"Vorn::TWO_POINTS_XFORM_PARMS", {"edge_ref1", "edge_ref2"}, {}},
      {"Vorn::THRU_CYL_XFORM_PARMS", {"face_ref"}, {}},
      {"Vorn::TWO_PLA_DAXIS_XFORM_PARMS", {"face_ref1", "face_ref2"}, {}},
      {"Vorn::COORD_DAXIS_XFORM_PARMS", {}, {"XY_dplane", "Origin_ref"}},
      {"Vorn::OFFSET_PLANE_XFORM_PARMS", {"face_ref"}, {"offset"}},
      {"Vorn::THREE_POINTS_XFORM_PARMS", {"edge_ref1", "edge_ref2", "edge_ref3"}, {}},
      {"Vorn::CENTER_PLANE_XFORM_PARMS", {"face_ref1", "face_ref2"}, {}},
      {"Vorn::EE_DPLANE_XFORM_PARMS", {"edge1", "edge2"}, {}},
      {"Vorn::PRL_PNT_DPLANE_XFORM_PARMS", {"edge", "parallel_plane"}, {}},
      {"Vorn::CYL_DPLANE_XFORM_PARMS", {"face_ref"}, {"direction_ref"}},
      {"Vorn::EDGE_ANG_DPLANE_XFORM_PARMS", {"edge_ref", "face_ref"}, {"angle"}},
      {"Vorn::AXI_ANG_DPLANE_XFORM_PARMS", {"edge_ref", "face_ref"}, {"angle"}},
      {"Vorn::CYL_ANG_DPLANE_XFORM_PARMS", {"cyl_fref", "ang_fref"}, {"angle"}},
      {"Vorn::TAN_TAN_DPLANE_XFORM_PARMS", {"face_ref1", "face_ref2"}, {}},
      {"Vorn::TAN_PNT_DPLANE_XFORM_PARMS", {"edge_ref", "face_ref"}, {}},  // the point before the face
      {"Vorn::TAN_PAR_DPLANE_XFORM_PARMS", {"tan_fref", "para_fref"}, {}},
      {"Vorn::TAN_NOR_DPLANE_XFORM_PARMS", {"tan_fref", "nor_fref"}, {}},
      {"Vorn::AXI_AXI_DPLANE_XFORM_PARMS", {"axis1", "axis2"}, {}},
      {"Vorn::EDG_AXI_DPLANE_XFORM_PARMS", {"edge", "axis"}, {}},
      {"Vorn::AXI_CYL_DPLANE_XFORM_PARMS", {"axis", "cyl"}, {}},
      {"Vorn::AXI_POI_DPLANE_XFORM_PARMS", {"axis", "edge"}, {}},
      {"Vorn::AXI_NOR_DPLANE_XFORM_PARMS", {"axis", "normal_plane"}, {}},
      {"Vorn::AXI_PAR_DPLANE_XFORM_PARMS", {"axis", "parallel_plane"}, {}},
      {"Vorn::CYL_CYL_DPLANE_XFORM_PARMS", {"cyl_fref1", "cyl_fref2"}, {}},
      {"Vorn::CYL_POI_DPLANE_XFORM_PARMS", {"cyl_fref", "edge_ref"}, {}},
      {"Vorn::CYL_NOR_DPLANE_XFORM_PARMS", {"cyl_fref", "normal_fref"}, {}},
      {"Vorn::CYL_PAR_DPLANE_XFORM_PARMS", {"cyl_fref", "para_fref"}, {}},
      {"Vorn::EDG_CYL_DPLANE_XFORM_PARMS", {"cyl_fref", "edge_ref"}, {}},
      {"Vorn::EDG_POI_DPLANE_XFORM_PARMS", {"edge_ref1", "edge_ref2"}, {}},
      {"Vorn::EDG_NOR_DPLANE_XFORM_PARMS", {"edge_ref", "face_ref"}, {}},
      {"Vorn::EDG_PAR_DPLANE_XFORM_PARMS", {"edge_ref", "face_ref"}, {}},
      {"Vorn::FRENET_DAXIS_XFORM_PARMS", {"gref"}, {"line_face", "direction_ref"}},
      {"Vorn::FRENET_DPLANE_XFORM_PARMS", {"gref"}, {"direction_ref"}},
      {"Vorn::AXIS_TRAN_PARMS", {}, {"distance"}},
      {"Vorn::LINK_FACE_PARMS", {}, {"face_ref1", "face_ref2"}},
      {"Vorn::HORZ_DIST_PARMS", {}, {"param"}},
  };
  // End point for the axis references, which run from the origin to 10 above it.
  const double up[3] = {0, 0, 10};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.parms);
    Vorn::TRANSFORM* transform = Transform(ClassId(row.parms));
    OM_object_t* parms = transform->parms;
    // Nothing set: nothing reported.
    Vorn::CM_LIST* list = nullptr;
    // The list is created only when there is something to report; it stays null here instead of
    // becoming an empty list.
    ask_transform_reference(transform, &list);
    EXPECT_EQ(list, nullptr);

    // Picks the kind of object from the attribute's name: an expression for the four exact names,
    // a face reference when the name contains "face", "fref" or "plane" or is "cyl", and an edge
    // reference otherwise. For example "para_fref" gets a face reference and "edge_ref1" an edge
    // reference. A new row whose attribute name does not fit this scheme would get the wrong kind.
    // A datum plane also stands in for cylinders, since only the identity of the reference is
    // compared.
    auto set = [&](const char* name) -> OM_object_t* {
      const std::string a(name);
      OM_object_t* value = nullptr;
      if (a == "offset" || a == "angle" || a == "distance" || a == "param") value = Exp("5");
      else if (a.find("face") != std::string::npos || a.find("fref") != std::string::npos || a == "cyl" ||
               a.find("plane") != std::string::npos)
        value = PlaneRef(kOrigin, kFrame);
      else value = AxisRef(kOrigin, up);
      Vorn::OM::AttributeId id = Att(parms, name);
      // These three attributes hold a tag and not a pointer, so the object's tag is stored.
      if (a == "gref" || a == "direction_ref" || a == "line_face") OM_set_tag(parms, id, OM_ask_object_tag(value));
      else OM_set_pointer(parms, id, value);
      return value;
    };
    // Set in reverse, so that the report order is the class's and not the order of setting.
    std::vector<OM_object_t*> expected(row.parents.size());
    // The test and decrement happen together: with two parents the body runs for i = 1 and then i
    // = 0, and with none it does not run, so the unsigned index never goes below zero inside the
    // body.
    for (size_t i = row.parents.size(); i-- > 0;) expected[i] = set(row.parents[i]);
    for (const char* other : row.others) set(other);
    EXPECT_EQ(Parents(transform), expected);

    // An empty first reference is skipped, the rest keep their order.
    if (row.parents.size() > 1) {
      // Clearing through a pointer is enough here, because the tag attribute gref occurs only in
      // rows with a single parent, which do not enter this branch.
      OM_set_pointer(parms, Att(parms, row.parents[0]), nullptr);
      EXPECT_EQ(Parents(transform), std::vector<OM_object_t*>(expected.begin() + 1, expected.end()));
    }
  }
  EXPECT_TRUE(Parents(Transform(0)).empty());
}

// The same gref attribute is reported in the previous test, where it holds an edge reference. Here
// it holds the tag of a face reference and nothing is reported, so the kind of object behind the
// tag decides.
TEST_F(TransformPart, OnCurveParentCountsOnlyAsEdgeReference) {
  for (int classId : {Vorn::FRENET_DAXIS_XFORM_PARMS::ThisClassId, Vorn::FRENET_DPLANE_XFORM_PARMS::ThisClassId}) {
    Vorn::TRANSFORM* transform = Transform(classId);
    OM_set_tag(transform->parms, Att(transform->parms, "gref"), OM_ask_object_tag(PlaneRef(kOrigin, kFrame)));
    EXPECT_TRUE(Parents(transform).empty());
  }
}

TEST_F(TransformPart, CoreFunctionsSetTheMatrixFromTheParameters) {
  // Elements 0 to 8 are the rotation part and 9 to 11 the translation. A transform without a
  // matrix gives an empty vector, which is why the size is asserted before elements are indexed.
  auto values = [](Vorn::TRANSFORM* t) {
    std::vector<double> v;
    for (int i = 0; t->matrix && i < 12; ++i) v.push_back(OM_ask_real_elem(t->matrix, Vorn::CM_matrix::valuesAttId, i));
    return v;
  };
  // Translation: unit axis times the distance.
  Vorn::TRANSFORM* tran = Transform(Vorn::AXIS_TRAN_PARMS::ThisClassId);
  // The axis (0, 3, 4) has length 5, so its unit vector is (0, 0.6, 0.8); times the distance 10
  // the translation is (0, 6, 8).
  Vorn::EXP_expression* tranExps[4] = {Exp("0"), Exp("3"), Exp("4"), Exp("10")};
  TRANSFORM_set_parms(tran, tranExps);
  // Starts at a value that is not success, so the 0 expected below must have been written by the
  // function.
  int error = -1;
  TRANSFORM_ask_create_fn(tran->parms)(tran, &error);
  ASSERT_EQ(error, 0);
  std::vector<double> m = values(tran);
  ASSERT_EQ(m.size(), 12u);
  EXPECT_NEAR(m[9], 0, 1e-12);
  EXPECT_NEAR(m[10], 6, 1e-12);
  EXPECT_NEAR(m[11], 8, 1e-12);
  EXPECT_DOUBLE_EQ(m[0], 1);

  // Rotation by 90 degrees about z through (1, 0, 0): the origin goes to (1, -1, 0).
  Vorn::TRANSFORM* rota = Transform(Vorn::AXIS_ROTA_PARMS::ThisClassId);
  // Slots in class order: point (1, 0, 0), axis (0, 0, 1), angle 90. Seen from the point the
  // origin is at (-1, 0, 0); the turn takes it to (0, -1, 0), and adding the point gives (1, -1,
  // 0).
  Vorn::EXP_expression* rotaExps[7] = {Exp("1"), Exp("0"), Exp("0"), Exp("0"), Exp("0"), Exp("1"), Exp("90")};
  TRANSFORM_set_parms(rota, rotaExps);
  // The edit function runs on a transform that create was never called for, so it has to supply
  // the matrix itself.
  TRANSFORM_ask_edit_fn(rota)(rota, &error);
  ASSERT_EQ(error, 0);
  m = values(rota);
  ASSERT_EQ(m.size(), 12u);
  EXPECT_NEAR(m[9], 1, 1e-12);
  EXPECT_NEAR(m[10], -1, 1e-12);
  // The first three elements keep unit length, so the rotation does not scale.
  EXPECT_NEAR(m[0] * m[0] + m[1] * m[1] + m[2] * m[2], 1, 1e-12);

  // A zero axis or a missing expression is refused and leaves the matrix alone.
  Vorn::EXP_expression* zero[4] = {Exp("0"), Exp("0"), Exp("0"), Exp("1")};
  // The distance is 1, so the zero axis alone is the reason for the refusal. Writing the
  // expressions does not touch the matrix, which still holds the 6 of the first translation.
  TRANSFORM_set_parms(tran, zero);
  edit_axis_tran_transform(tran, &error);
  EXPECT_EQ(error, FEATBASE_ERR_bad_argument);
  EXPECT_NEAR(values(tran)[10], 6, 1e-12);
  // The parameter object exists here but its expressions are unset. Create must refuse before it
  // makes a matrix.
  Vorn::TRANSFORM* empty = Transform(Vorn::AXIS_ROTA_PARMS::ThisClassId);
  create_axis_rota_transform(empty, &error);
  EXPECT_EQ(error, FEATBASE_ERR_bad_argument);
  EXPECT_EQ(empty->matrix, nullptr);

  // Null: the identity; anything but a transform is refused.
  Vorn::TRANSFORM* plain = Transform(0);
  create_null_transform(plain, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(values(plain), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
  // The matrix is a valid object of another class, so the class is checked at run time and not
  // only the pointer.
  create_null_transform(plain->matrix, &error);
  EXPECT_EQ(error, FEATBASE_ERR_not_transform);
}

TEST_F(TransformPart, NullDeleteRemovesTheTransformAndClearsTheSlot) {
  Vorn::TRANSFORM* transform = Transform(Vorn::EE_DPLANE_XFORM_PARMS::ThisClassId);
  // The tag is taken beforehand because the pointer may not be used after the delete; looking the
  // tag up afterwards shows whether the object is gone.
  tag_t tag = OM_ask_object_tag(transform);
  void* slot = transform;
  int error = -1;
  // The delete function takes the address of the caller's pointer, so that it can null it and
  // leave no dangling reference behind.
  TRANSFORM_ask_delete_fn(transform)(&slot, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(TAG_ask_pointer_of_tag(tag), nullptr);
  delete_null_transform(&slot, &error);  // an empty slot is no error
  EXPECT_EQ(error, 0);
}

// Creating a dimension transform has two effects on the feature: the transform is appended to its
// rpo_transforms array, and the entity named by dim_eid is recorded against it.
TEST_F(TransformPart, DimensionTransformIsRecordedAgainstTheFeature) {
  Vorn::FEATURE_RECORD* feature = Plane(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", kOrigin, kFrame);
  tag_t annotation = 0;
  // A plain line serves as the dimension entity, since the recording needs an existing entity.
  ASSERT_EQ(RM_create_entity(RM_type_line, 0, &annotation), 0);
  Vorn::TRANSFORM* first = Transform(Vorn::PERP_DIST_PARMS::ThisClassId);
  Vorn::TRANSFORM* second = Transform(Vorn::ANGL_EDGE_PARMS::ThisClassId);
  OM_set_tag(first->parms, Vorn::DIM_CONSTRAINT_PARMS::dim_eidAttId, annotation);
  // The create function has no feature argument and takes the feature from this global record, so
  // it must be set before the calls below.
  FREC_set_global_feature_record(feature);
  int error = -1;
  TRANSFORM_ask_create_fn(first->parms)(first, &error);
  EXPECT_EQ(error, 0);
  // The append comes first and is not taken back when the recording fails. The array therefore
  // holds two transforms, while only one entity is recorded.
  create_dimension_transform(second, &error);  // no dimension entity: appended, the recording fails
  EXPECT_EQ(error, RM_ERR_not_entity);
  ASSERT_EQ(OM_vask_array_length(feature, Vorn::FEATURE_RECORD::rpo_transformsAttId), 2);
  EXPECT_EQ(OM_ask_pointer_elem(feature, Vorn::FEATURE_RECORD::rpo_transformsAttId, 0), first);
  EXPECT_EQ(OM_ask_pointer_elem(feature, Vorn::FEATURE_RECORD::rpo_transformsAttId, 1), second);
  int count = 0;
  tag_t* dims = nullptr;
  RM_ask_recorded_entities(OM_ask_object_tag(feature), RM__record_type_codes[RM_record_kind_feature_dimension],
                           &count, &dims);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(dims[0], annotation);
  // The query allocates the array and the caller has to free it.
  SM_free(dims);

  // Without a feature being created there is nothing to record against.
  FREC_set_global_feature_record(nullptr);
  create_dimension_transform(first, &error);
  // The missing record is noticed before anything is appended, so the array length stays 2.
  EXPECT_EQ(error, FEATBASE_ERR_no_record);
  EXPECT_EQ(OM_vask_array_length(feature, Vorn::FEATURE_RECORD::rpo_transformsAttId), 2);
}

TEST_F(TransformPart, KindCodesBeyondTheRegisteredRangeAreStored) {
  // One parameter object serves all four calls, which works because each transform gets a copy of
  // it.
  OM_object_t* parms = OM_create_object(Vorn::CYL_DPLANE_XFORM_PARMS::ThisClassId);
  for (int kind : {14, 17, 31, 40}) {
    tag_t tag = 0;
    int error = -1;
    // The new transform comes back as a tag, which is resolved to a pointer below.
    create_transform(kind, parms, nullptr, &tag, &error);
    ASSERT_EQ(error, 0) << kind;
    auto* transform = static_cast<Vorn::TRANSFORM*>(TAG_ask_pointer_of_tag(tag));
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->type, kind);
    EXPECT_NE(transform->parms, parms);  // its own copy
    EXPECT_EQ(OM_ask_object_class(transform->parms), Vorn::CYL_DPLANE_XFORM_PARMS::ThisClassId);
  }
}
