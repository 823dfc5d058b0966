// Conversion of relative datums into fixed datums of the same placement.

#include "datums/datum_entity_create.h"
#include "datums/datum_fixed.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "featurebase/transforms.h"
#include "fixed_fixture.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "vorn/ABS_DAXIS_PARMS.h"
#include "vorn/ABS_DPLANE_PARMS.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/OFFSET_PLANE_XFORM_PARMS.h"
#include "vorn/TWO_POINTS_XFORM_PARMS.h"

using namespace fixed_tests;
using Vorn::FEATURE_RECORD;

namespace {

// Asks through the tag, which can still be looked up after the object is deleted; a kept pointer
// could not be tested that way.
bool Alive(tag_t tag) { return TAG_ask_pointer_of_tag(tag) != nullptr; }

// Adds a transform to the fixture's records, which have a body but no calculation behind them.
// Conversion can then be seen to remove the transform.
class FixedConvert : public FixedPart {
 protected:
  // A transform of the method class on the parameters' transform_tag.
  tag_t Place(FEATURE_RECORD* record, int methodClass, Vorn::OM::AttributeId transformAtt) {
    OM_object_t* method = OM_create_object(methodClass);
    tag_t transform = 0;
    int error = 0;
    create_transform(17, method, nullptr, &transform, &error);
    EXPECT_EQ(error, 0);
    // The method object is only input to create_transform. The transform is used after this point,
    // so it must not depend on the method.
    OM_delete_object(method);
    // The attribute holds a pointer, hence the conversion from the tag. The tag itself is returned
    // so that the caller can check later with Alive.
    OM_set_pointer(FREC_ask_parms(record), transformAtt, TAG_ask_pointer_of_tag(transform));
    return transform;
  }
};

}  // namespace

TEST_F(FixedConvert, RelativePlaneBecomesFixedAtItsPlacement) {
  // Three different coordinates and a normal that is not z, so swapped elements or a default frame
  // would show up in the comparisons.
  const double origin[3] = {3, 4, 5};
  FEATURE_RECORD* record = RecordWithPlane(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", origin, kNormalX);
  // Not zero, so that the 0 expected after the conversion shows it was reset.
  FREC_set_subtype(record, 1);
  const tag_t transform =
      Place(record, Vorn::OFFSET_PLANE_XFORM_PARMS::ThisClassId, Vorn::DATUM_PLANE_PARMS::transform_tagAttId);
  // Remembered before the conversion to show that the record keeps its entity and does not get a
  // new one.
  const tag_t plane = FREC_ask_body_eid_p(record);

  ASSERT_EQ(DATUM_convert_to_fixed_datum(record), 0);
  EXPECT_STREQ(FREC_ask_type(record), "ABSOLUTE_DATUM_PLANE");
  EXPECT_EQ(FREC_ask_subtype(record), 0);
  // Fetched after the conversion, which replaces the parameters by ones of the fixed class. The
  // class check has to pass before the fields are read.
  auto* parms = static_cast<Vorn::ABS_DPLANE_PARMS*>(FREC_ask_parms(record));
  ASSERT_TRUE(OM_is_subclass(OM_ask_object_class(parms), Vorn::ABS_DPLANE_PARMS::ThisClassId));
  ExpectNear(parms->point, origin, 3, "point");
  ExpectNear(parms->matrix, kNormalX, 9, "matrix");
  EXPECT_FALSE(Alive(transform));
  EXPECT_EQ(FREC_ask_body_eid_p(record), plane);
  logical fixed = false;
  DPLANE_ask_fixed_flag(plane, &fixed);
  EXPECT_TRUE(fixed);

  // A new entity from the converted parameters lands where the old one is.
  tag_t rebuilt = 0;
  int error = 0;
  // Builds a second, separate plane from the new parameters alone, which proves that they hold the
  // full placement without the deleted transform.
  create_datum_plane_entity(record, &rebuilt, &error);
  ASSERT_EQ(error, 0);
  double p[3], m[9];
  DPLANE_ask_point(rebuilt, p);
  DPLANE_ask_matrix(rebuilt, m);
  ExpectNear(p, origin, 3, "rebuilt point");
  ExpectNear(m, kNormalX, 9, "rebuilt matrix");
}

TEST_F(FixedConvert, RelativeAxisBecomesFixedAtItsEndPoints) {
  const double start[3] = {0, 0, 0}, end[3] = {0, 30, 0};
  FEATURE_RECORD* record = RecordWithAxis(Vorn::DATUM_AXIS_PARMS::ThisClassId, "DATUM_AXIS", start, end);
  FREC_set_subtype(record, 2);
  const tag_t transform =
      Place(record, Vorn::TWO_POINTS_XFORM_PARMS::ThisClassId, Vorn::DATUM_AXIS_PARMS::transform_tagAttId);

  ASSERT_EQ(DATUM_convert_to_fixed_datum(record), 0);
  EXPECT_STREQ(FREC_ask_type(record), "ABSOLUTE_DATUM_AXIS");
  auto* parms = static_cast<Vorn::ABS_DAXIS_PARMS*>(FREC_ask_parms(record));
  ASSERT_TRUE(OM_is_subclass(OM_ask_object_class(parms), Vorn::ABS_DAXIS_PARMS::ThisClassId));
  // The start of the axis becomes the origin and its end becomes the point, so the length of 30
  // survives along with the direction.
  ExpectNear(parms->origin, start, 3, "origin");
  ExpectNear(parms->point, end, 3, "point");
  EXPECT_FALSE(Alive(transform));
  double s[3], e[3];
  DAXIS_ask_end_points(FREC_ask_body_eid_p(record), s, e);
  ExpectNear(e, end, 3, "entity kept");
}

TEST_F(FixedConvert, WhatCannotBeConvertedIsLeftAsItWas) {
  // A fixed datum stays as it is.
  const double o[3] = {1, 1, 1};
  FEATURE_RECORD* fixed = nullptr;
  ASSERT_EQ(ABS_DPLANE_create_frec_no_update(o, kIdentity, &fixed), 0);
  // The same pointer afterwards shows that the parameters were not replaced, even by an equal
  // copy.
  OM_object_t* fixedParms = FREC_ask_parms(fixed);
  EXPECT_EQ(DATUM_convert_to_fixed_datum(fixed), 0);
  EXPECT_EQ(FREC_ask_parms(fixed), fixedParms);

  // Not a datum, and a datum without an entity.
  FEATURE_RECORD* block = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::FEATURE_PARMS::ThisClassId, &block), 0);
  FREC_set_type(block, "BLOCK");
  // The record exists, but its type is no datum; that gives a different code from the datum
  // without an entity below.
  EXPECT_EQ(DATUM_convert_to_fixed_datum(block), FEATBASE_ERR_no_record);
  EXPECT_STREQ(FREC_ask_type(block), "BLOCK");

  FEATURE_RECORD* bare = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::DATUM_AXIS_PARMS::ThisClassId, &bare), 0);
  FREC_set_type(bare, "DATUM_AXIS");
  OM_object_t* bareParms = FREC_ask_parms(bare);
  EXPECT_EQ(DATUM_convert_to_fixed_datum(bare), FEATBASE_ERR_no_datum);
  // The failure must come before anything is changed: parameters and type are both still the
  // relative ones.
  EXPECT_EQ(FREC_ask_parms(bare), bareParms);
  EXPECT_STREQ(FREC_ask_type(bare), "DATUM_AXIS");
}
