// Parents and expressions of datums, read from their transform parameters.

#include <cstring>
#include <string>

#include "core_fixture.h"
#include "datums/datum_parents.h"
#include "document/exp.h"
#include "featurebase/cmcp.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "vorn/AXIS_NORMAL_DPLANE_PARMS.h"
#include "vorn/CYL_DATUM_PLANE_PARMS.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/TRANSFORM.h"
#include "test_constants.h"

using namespace datum_tests;
using Vorn::FEATURE_RECORD;
using Vorn::OM::ClassRegistrant;

namespace {

using test_constants::kIdentity;

// Checks which parents and expressions are reported for a datum, depending on the class of its
// transform parameters. Method builds a transform with parameters of a named class and hangs it on
// the record; the test then fills in references through SetPointer or SetTag and asks for the
// answer. References must be set before the question is asked, and a later change needs a new
// question. Answer holds one returned array and frees it.
class DatumParents : public DatumPart {
 protected:
  // Gives the record a transform whose parameters are of the method class.
  OM_object_t* Method(FEATURE_RECORD* record, const char* methodClass) {
    OM_object_t* transform = OM_create_object(Vorn::TRANSFORM::ThisClassId);
    // Looking the class up by name lets a test choose a method class without including its header.
    OM_object_t* method = OM_create_object(OM_ask_class_id_of_name(methodClass));
    Vorn::OM::SetReferencedSubObject(transform, Vorn::TRANSFORM::parmsAttId, method);
    OM_object_t* parms = FREC_ask_parms(record);
    // The attribute is searched in the object's actual class, so the same helper serves plane,
    // axis and cylinder parameters.
    OM_set_pointer(parms, ClassRegistrant::Name2AttributeId(OM_ask_object_class(parms), "transform_tag", true),
                   transform);
    return method;
  }
  // For attributes that hold an object pointer, such as face_ref and offset. Those that hold a
  // tag, such as direction_ref, gref and line_face, go through SetTag.
  static void SetPointer(OM_object_t* object, const char* name, OM_object_t* value) {
    OM_set_pointer(object, ClassRegistrant::Name2AttributeId(OM_ask_object_class(object), name, true), value);
  }
  static void SetTag(OM_object_t* object, const char* name, tag_t value) {
    OM_set_tag(object, ClassRegistrant::Name2AttributeId(OM_ask_object_class(object), name, true), value);
  }
  Vorn::FACE_REFERENCE* PlaneRef() { return FREF_create_dplane_fref(FixedPlane(kOrigin, kIdentity)); }
  // kIdentity + 6 addresses the last row of the matrix, which serves here as the end point of the
  // axis.
  Vorn::EDGE_REFERENCE* AxisRef() { return EREF_create_daxis_eref(FixedAxis(kOrigin, kIdentity + 6)); }

  struct Answer {
    int room = 3;  // entries allocated: 2 for an axis, 3 for the other datums
    // No valid answer is -1, so a count the call failed to write is noticed.
    int count = -1;
    CMCP_parent_select_c* parents = nullptr;
    // Frees by room, not by count: an offset plane fills 1 of 3 entries. As a destructor it also
    // runs when an ASSERT leaves the test early.
    ~Answer() {
      if (parents) CMCP_free_cmcp_parent_select_array(parents, room);
    }
  };
};

}  // namespace

TEST_F(DatumParents, PlaneParentsFollowTheMethod) {
  FEATURE_RECORD* offset = Plane(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", kOrigin, kIdentity);
  Vorn::FACE_REFERENCE* face = PlaneRef();
  SetPointer(Method(offset, "Vorn::OFFSET_PLANE_XFORM_PARMS"), "face_ref", face);
  Answer a;
  EXPECT_EQ(DATUM_ui_parents(offset, &a.parents, &a.count), 0);
  ASSERT_EQ(a.count, 1);
  // The parent is named by the tag of the reference object, not by that of the plane it refers to.
  EXPECT_EQ(a.parents[0].tag, OM_ask_object_tag(face));
  EXPECT_STREQ(a.parents[0].label, "Offset plane");

  // Another method of the plain datum plane: no parents, but an array.
  FEATURE_RECORD* other = Plane(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", kOrigin, kIdentity);
  Method(other, "Vorn::THRU_EDGE_XFORM_PARMS");
  Answer b;
  EXPECT_EQ(DATUM_ui_parents(other, &b.parents, &b.count), 0);
  EXPECT_EQ(b.count, 0);
  EXPECT_NE(b.parents, nullptr);

  // The normal edge of a cylinder plane shows only when it is set.
  FEATURE_RECORD* cylinder = Plane(Vorn::CYL_DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", kOrigin, kIdentity);
  OM_object_t* method = Method(cylinder, "Vorn::CYL_DPLANE_XFORM_PARMS");
  SetPointer(method, "face_ref", face);
  Answer c;
  DATUM_ui_parents(cylinder, &c.parents, &c.count);
  ASSERT_EQ(c.count, 1);
  EXPECT_STREQ(c.parents[0].label, "Through face axis");
  Vorn::EDGE_REFERENCE* edge = AxisRef();
  // The same record is asked again after the edge is set, so the second parent can come only from
  // direction_ref.
  SetTag(method, "direction_ref", OM_ask_object_tag(edge));
  Answer d;
  DATUM_ui_parents(cylinder, &d.parents, &d.count);
  ASSERT_EQ(d.count, 2);
  EXPECT_STREQ(d.parents[1].label, "Normal to edge");
  EXPECT_EQ(d.parents[1].tag, OM_ask_object_tag(edge));
}

TEST_F(DatumParents, FrenetAxisNamesItsSecondReferenceByKind) {
  FEATURE_RECORD* axis = Axis(Vorn::DATUM_AXIS_PARMS::ThisClassId, "DATUM_AXIS", kOrigin, kIdentity + 6);
  OM_object_t* method = Method(axis, "Vorn::FRENET_DAXIS_XFORM_PARMS");
  Vorn::EDGE_REFERENCE* curve = AxisRef();
  SetTag(method, "gref", OM_ask_object_tag(curve));
  Answer one;
  // Has to be set before the answer goes out of scope, because the default of 3 does not match the
  // array allocated for an axis.
  one.room = 2;
  EXPECT_EQ(DATUM_axis_ui_parents(axis, &one.parents, &one.count), 0);
  ASSERT_EQ(one.count, 1);
  EXPECT_STREQ(one.parents[0].label, "Through curve");

  // The reference leads to a datum plane, and that kind decides the wording of the second label.
  SetTag(method, "line_face", OM_ask_object_tag(PlaneRef()));
  Answer two;
  two.room = 2;
  DATUM_axis_ui_parents(axis, &two.parents, &two.count);
  ASSERT_EQ(two.count, 2);
  EXPECT_STREQ(two.parents[1].label, "Perpendicular to datum plane");
}

TEST_F(DatumParents, ExpressionsOfOffsetAndAngleMethodsOnly) {
  FEATURE_RECORD* offset = Plane(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", kOrigin, kIdentity);
  OM_object_t* method = Method(offset, "Vorn::OFFSET_PLANE_XFORM_PARMS");
  EXP_expression_t* distance = nullptr;
  ASSERT_EQ(EXP_create_system_exp(part, "25", &distance), 0);
  SetPointer(method, "offset", distance);
  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int count = -1;
  EXPECT_EQ(DATUM_ask_exps(offset, &exps, &names, &count), 0);
  ASSERT_EQ(count, 1);
  // The two pointer types differ, so both are cast to the common base before their addresses are
  // compared.
  EXPECT_EQ(static_cast<OM_object_t*>(exps[0]), static_cast<OM_object_t*>(distance));
  EXPECT_STREQ(names[0], "offset");
  // The caller owns each name and both arrays. The expression itself belongs to the part and is
  // not freed here.
  SM_free(names[0]);
  SM_free(names);
  SM_free(exps);

  FEATURE_RECORD* normal = Plane(Vorn::AXIS_NORMAL_DPLANE_PARMS::ThisClassId, "DATUM_PLANE", kOrigin, kIdentity);
  Method(normal, "Vorn::AXI_NOR_DPLANE_XFORM_PARMS");
  EXPECT_EQ(DATUM_ask_exps(normal, &exps, &names, &count), 0);
  EXPECT_EQ(count, 0);
  // exps still holds the address freed above, so null here shows that the call itself reset it.
  EXPECT_EQ(exps, nullptr);
}
