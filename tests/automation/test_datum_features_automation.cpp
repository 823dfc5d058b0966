// "Features.DatumPlaneFeature" and "Features.DatumAxisFeature": fixed datum
// features asked for their plane or axis through the entry points and the
// property owners; other tags give no datum. The declared base classes'
// owners pass every name on.

#include <memory>
#include <string>

#include "automation/Features_DatumAxisFeature_Interface.h"
#include "automation/Features_DatumPlaneFeature_Interface.h"
#include "automation_fixture.h"
#include "datums/datum_fixed.h"
#include "featurebase/feature_record.h"
#include "foundry/property.h"
#include "scribe/property_mapper.h"

namespace automation_tests {
namespace {

namespace P = Vorn::Property;
using DatumFeatures = AutomationPart;

TEST_F(DatumFeatures, EachFeatureAnswersItsDatum) {
  const double origin[3] = {0, 0, 0}, end[3] = {0, 0, 40}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  Vorn::FEATURE_RECORD* axis = nullptr;
  Vorn::FEATURE_RECORD* plane = nullptr;
  ASSERT_EQ(ABS_DAXIS_create_frec(origin, end, &axis), 0);
  ASSERT_EQ(ABS_DPLANE_create_frec(origin, frame, &plane), 0);
  const tag_t axis_tag = OM_ask_object_tag(axis), plane_tag = OM_ask_object_tag(plane);
  auto get_axis = Entry<int (*)(tag_t, tag_t*)>("XJA_DATUM_AXIS_get_datum_axis");
  auto get_plane = Entry<int (*)(tag_t, tag_t*)>("XJA_DATUM_PLANE_FEATURE_get_datum_plane");
  tag_t datum = 0;
  ASSERT_EQ(get_axis(axis_tag, &datum), 0);
  EXPECT_NE(datum, 0u);
  EXPECT_EQ(datum, FREC_ask_body_eid(axis_tag));
  EXPECT_EQ(Last().journal_name, "DatumAxis");
  EXPECT_EQ(Last().kind, 1);
  ASSERT_EQ(get_plane(plane_tag, &datum), 0);
  EXPECT_NE(datum, 0u);
  EXPECT_EQ(datum, FREC_ask_body_eid(plane_tag));
  // No feature record, no datum.
  for (tag_t other : {tag_t{0}, Face("top"), builder}) {
    datum = 7;
    EXPECT_EQ(get_axis(other, &datum), 0);
    EXPECT_EQ(datum, 0u);
    datum = 7;
    EXPECT_EQ(get_plane(other, &datum), 0);
    EXPECT_EQ(datum, 0u);
  }
  // The owners read the datum; a write of it is ignored.
  for (const char* cls : {"Features.DatumPlaneFeature", "Features.DatumAxisFeature"}) {
    SCOPED_TRACE(cls);
    const bool is_plane = std::string(cls) == "Features.DatumPlaneFeature";
    P::Owner* owner = Vorn::JAM::PropertyMapper::OwnerOf(cls);
    ASSERT_NE(owner, nullptr);
    Vorn::OM::Object* object = is_plane ? static_cast<Vorn::OM::Object*>(plane) : axis;
    std::unique_ptr<P::Value> v = owner->GetOneProperty(object, is_plane ? "DatumPlane" : "datum_axis");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetKind(), P::Kind::Tag);
    JAMX_journal_clear();
    owner->SetOneProperty(object, is_plane ? "DatumPlane" : "DatumAxis", *v);
    EXPECT_EQ(JAMX_journal_count(), 0);
    // Other names pass through the declared base's owner, which adds none.
    EXPECT_EQ(owner->GetOneProperty(object, "NoSuchProperty"), nullptr);
    P::List list;
    owner->GetAllProperties(object, list);
    EXPECT_EQ(list.Count(), 1);
  }
  for (const char* declared : {"Features.DatumFeature", "Features.AOCS"})
    EXPECT_TRUE(Vorn::JAM::PropertyMapper::HasOwner(declared)) << declared;
}

}  // namespace
}  // namespace automation_tests
