// Path datum objects: what their initialisers store and the navigator
// folders of a datum on a path.

#include <string>
#include <vector>

#include "browsetree/partnav.h"
#include "core_fixture.h"
#include "document/rm.h"
#include "featurebase/feature_record.h"
#include "foundry/om.h"
#include "numerics/types.h"
#include "shapes/dplane.h"
#include "vorn/AI_point_data.h"
#include "vorn/AI_point_parms.h"
#include "vorn/AI_services.h"
#include "vorn/DOP_from_vector.h"
#include "vorn/DOP_loc_by_point.h"
#include "vorn/DOP_location.h"
#include "vorn/DOP_normal_to_path.h"
#include "vorn/DOP_parms.h"
#include "vorn/DOP_services.h"
#include "vorn/DOP_thru_axis.h"
#include "vorn/PDATUM_parms.h"
#include "vorn/PDATUM_point_state.h"
#include "vorn/PDATUM_rail_plane_intersect.h"
#include "test_constants.h"

using namespace datum_tests;

namespace {

using test_constants::kIdentity;

// Folder names in creation order, a child after its parent as "parent/child".
std::vector<std::string> FolderPaths() {
  // Reads the list recorded by the last navigator call, so a test has to reset that list and run
  // the navigator first.
  std::vector<std::string> out;
  const auto& folders = PARTNAV_TEST_ask_folders();
  for (const auto& folder : folders) {
    std::string path = folder.name;
    // Parent id 0 marks a top-level folder, which keeps its bare name. One level of nesting is
    // resolved: "Arclength" with the id of "Location" as its parent becomes "Location/Arclength",
    // but the parent's own parent is not looked up.
    for (const auto& parent : folders)
      if (parent.id == folder.parent && folder.parent != 0) path = parent.name + "/" + path;
    out.push_back(path);
  }
  return out;
}

}  // namespace

TEST_F(DatumPart, PathDatumInitialisersStoreTheirArguments) {
  const double o[3] = {0, 0, 0};
  const tag_t face = OM_ask_object_tag(FixedPlane(o, kIdentity));
  Vorn::PDATUM_parms* parms = Vorn::PDATUM_parmsFactory::Create(face);
  EXPECT_EQ(parms->placement_face, face);

  Vorn::Math::Point3 at{1, 2, 3};
  // Each vector differs from the others in the position or sign of its one nonzero component, so
  // two swapped arguments would fail a check below: t1 and n2 are both read at index 0, but give 1
  // and -1.
  Vorn::Math::Vector3 t1{1, 0, 0}, n1{0, 1, 0}, t2{0, 0, 1}, n2{-1, 0, 0};
  Vorn::AI_point_data* data = Vorn::AI_point_dataFactory::Create(&at, &t1, &n1, &t2, &n2, 12.5);
  EXPECT_EQ(data->pt_loc[2], 3);
  EXPECT_EQ(data->tang_dir1[0], 1);
  EXPECT_EQ(data->norm_dir1[1], 1);
  EXPECT_EQ(data->tang_dir2[2], 1);
  EXPECT_EQ(data->norm_dir2[0], -1);
  EXPECT_EQ(data->arc_len, 12.5);

  // Only a direction or an axis orients the plane: a face reference is none.
  Vorn::DOP_thru_axis* through = Vorn::DOP_thru_axisFactory::thru_axis(face);
  // The factory still returns an object for such a tag and leaves direction at 0, so a caller has
  // to look at the field to learn whether the reference was accepted.
  EXPECT_EQ(through->direction, 0u);
  OM_delete_object(through);
  OM_delete_object(data);
  OM_delete_object(parms);
}

// Builds one datum per row, asks it for its navigator folders and compares their paths in creation
// order. The parent flag decides the folder under Location (1 for Arclength, 2 for Percentage),
// the class of the orientation object the one under Orientation.
TEST_F(DatumPart, DatumOnPathNavigatorShowsLocationAndOrientation) {
  const double o[3] = {0, 0, 0};
  const tag_t axis = OM_ask_object_tag(FixedPlane(o, kIdentity));
  struct Row {
    const char* what;
    OM_object_t* (*orientation)(tag_t);
    int parent_flag;
    std::vector<std::string> folders;
  };
  // DOP_thru_axis is a kind of DOP_from_vector, yet it gets a "Through Vector" child folder, while
  // a plain vector leaves Orientation without one.
  const Row rows[] = {
      {"through an axis by length", [](tag_t t) -> OM_object_t* { return Vorn::DOP_thru_axisFactory::thru_axis(t); },
       1, {"Location", "Location/Arclength", "Orientation", "Orientation/Through Vector"}},
      {"normal to path by percentage",
       [](tag_t) -> OM_object_t* { return OM_create_object(Vorn::DOP_normal_to_path::ThisClassId); }, 2,
       {"Location", "Location/Percentage", "Orientation", "Orientation/Normal to Path"}},
      {"plain vector", [](tag_t t) -> OM_object_t* { return Vorn::DOP_from_vectorFactory::from_vector(t); }, 1,
       {"Location", "Location/Arclength", "Orientation"}},
  };
  for (const Row& row : rows) {
    auto* parms = static_cast<Vorn::DOP_parms*>(OM_create_object(Vorn::DOP_parms::ThisClassId));
    auto* location = static_cast<Vorn::DOP_location*>(OM_create_object(Vorn::DOP_location::ThisClassId));
    OM_set_int(location, Vorn::DOP_location::parent_flagAttId, row.parent_flag);
    // axis is the tag of a plane's feature record, which thru_axis does not take as a direction.
    // The direction is therefore written by hand below, and the class check skips the
    // normal-to-path object.
    OM_object_t* orientation = row.orientation(axis);
    // The folders show whatever object the orientation holds.
    if (OM_is_subclass(OM_ask_object_class(orientation), Vorn::DOP_from_vector::ThisClassId))
      OM_set_tag(orientation, Vorn::DOP_from_vector::directionAttId, axis);
    // parms holds both objects from here on: the loop ends by deleting parms alone and does not
    // delete location or orientation itself.
    parms->init_datum_on_path(static_cast<Vorn::DOP_orientation*>(orientation), location, nullptr);
    EXPECT_EQ(parms->initial_x_axis[0], 0) << row.what;
    // Has to come before the navigator call, or folders recorded for an earlier row would still be
    // in the list that is compared.
    PARTNAV_TEST_reset();
    parms->get_navigator_substructure(parms);
    EXPECT_EQ(FolderPaths(), row.folders) << row.what;
    // A vector orientation shows its direction object.
    const auto& folders = PARTNAV_TEST_ask_folders();
    // In this table flag 1 coincides with a vector orientation, so it doubles as the test for one.
    // A row that pairs them differently needs another condition.
    if (row.parent_flag == 1) {
      ASSERT_FALSE(folders.empty());
      // The last folder is "Orientation/Through Vector" in the first row and "Orientation" itself
      // in the third; each must carry the direction's tag and nothing else.
      EXPECT_EQ(folders.back().tags, std::vector<tag_t>{axis}) << row.what;
    }
    OM_delete_object(parms);
  }
}

TEST_F(DatumPart, DatumOnPathServicesWorkOnCopiesOfTheParameters) {
  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::DOP_parms::ThisClassId, &record), 0);
  auto* parms = static_cast<Vorn::DOP_parms*>(FREC_ask_parms(record));
  const double o[3] = {0, 0, 0};
  const tag_t axis = OM_ask_object_tag(FixedPlane(o, kIdentity));
  auto* location = static_cast<Vorn::DOP_location*>(OM_create_object(Vorn::DOP_location::ThisClassId));
  OM_set_int(location, Vorn::DOP_location::parent_flagAttId, 2);
  Vorn::DOP_thru_axis* through = Vorn::DOP_thru_axisFactory::thru_axis(axis);
  OM_set_tag(through, Vorn::DOP_from_vector::directionAttId, axis);
  parms->init_datum_on_path(through, location, nullptr);
  OM_set_int(parms, Vorn::DOP_parms::m_orientingMethodAttId, 3);
  OM_set_logical(parms, Vorn::DOP_parms::m_createAllAttId, true);

  Vorn::DOP_services* services = Vorn::DOP_servicesFactory::Create(record);
  ASSERT_NE(services, nullptr);
  EXPECT_EQ(services->AskFeatureRecord(), record);
  ASSERT_NE(services->location, nullptr);
  EXPECT_NE(services->location, parms->location) << "a copy, not the parameters' own";
  EXPECT_EQ(static_cast<Vorn::DOP_location*>(services->location)->parent_flag, 2);
  ASSERT_NE(services->orientation, nullptr);
  // The copy must keep the concrete class of its source; the static_cast in the next check relies
  // on it.
  EXPECT_EQ(OM_ask_object_class(services->orientation), Vorn::DOP_thru_axis::ThisClassId);
  EXPECT_EQ(static_cast<Vorn::DOP_thru_axis*>(services->orientation)->direction, axis);
  EXPECT_EQ(services->m_orientingMethod, 3);
  EXPECT_TRUE(services->m_createAll);
  // Deleting the services first gives the last check its force: if the location were shared, it
  // would now be read from a deleted object.
  OM_delete_object(services);
  EXPECT_EQ(static_cast<Vorn::DOP_location*>(parms->location)->parent_flag, 2) << "the parameters keep theirs";
}

TEST_F(DatumPart, IntersectionPointServicesCopyTheParametersAndCleanUpTheirPreview) {
  Vorn::FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::AI_point_parms::ThisClassId, &record), 0);
  const double o[3] = {0, 0, 0};
  Vorn::FEATURE_RECORD* face = FixedPlane(o, kIdentity);
  auto* parms = static_cast<Vorn::AI_point_parms*>(FREC_ask_parms(record));
  parms->InitCreate(OM_ask_object_tag(face), nullptr,
                    static_cast<Vorn::PDATUM_point_state*>(OM_create_object(Vorn::PDATUM_point_state::ThisClassId)));
  EXPECT_EQ(parms->placement_face, OM_ask_object_tag(face));
  ASSERT_NE(parms->point_state, nullptr);

  Vorn::AI_services* services = Vorn::AI_servicesFactory::Create(record, nullptr);
  EXPECT_EQ(services->placement_face, OM_ask_object_tag(face));
  ASSERT_NE(services->point_state, nullptr);
  EXPECT_NE(services->point_state, parms->point_state);
  EXPECT_EQ(services->pt_index, -1);
  // Indices 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix stored flat, so the matrix has to
  // start as the identity.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(services->motion_matrix[i], i % 5 == 0 ? 1.0 : 0.0) << i;

  // A preview: one crossing and a point entity on the rail.
  Vorn::Math::Point3 at{1, 2, 3};
  Vorn::Math::Vector3 x{1, 0, 0};
  OM_set_array_length(services, Vorn::AI_services::ai_dataAttId, 1);
  OM_set_pointer_elem(services, Vorn::AI_services::ai_dataAttId, 0,
                      Vorn::AI_point_dataFactory::Create(&at, &x, &x, &x, &x, 0.0));
  const tag_t preview = FREC_ask_body_eid_p(FixedPlane(o, kIdentity));
  OM_set_tag(services, Vorn::AI_services::pt_on_railAttId, preview);
  // The tag was kept in a local variable because services is gone after this. The entity outlives
  // it, so its sleep state can still be asked.
  OM_delete_object(services);
  EXPECT_TRUE(RM_ask_sleep_state(preview) != 0) << "the preview point is put to sleep";
}

TEST_F(DatumPart, RailPointStatesAndPlanesKeepWhatTheyAreMadeFrom) {
  Vorn::Math::Point3 at{4, 5, 6};
  // Point first, then normal. Both end up in a flat array of six values, so index 2 is the point's
  // z of 10 and index 5 the normal's z of 1.
  PLN3_s sketch = {{0, 0, 10}, {0, 0, 1}};
  Vorn::PDATUM_point_state* simple =
      Vorn::PDATUM_point_stateFactory::defined_by_simple_plane(3, true, 0.5, &at, 0.25, &sketch);
  EXPECT_EQ(simple->number_of_curves_in_loop, 3);
  EXPECT_TRUE(simple->loop_closure);
  EXPECT_EQ(simple->point[1], 5);
  EXPECT_EQ(simple->arc_length_fraction, 0.25);
  EXPECT_EQ(simple->sketch_plane[2], 10);
  EXPECT_EQ(simple->sketch_plane[5], 1);
  EXPECT_FALSE(simple->driven_by_plane_evaluator);
  Vorn::PDATUM_point_state* driven =
      Vorn::PDATUM_point_stateFactory::defined_by_plane_evaluator(1, false, 0.0, &at, 0.5, 7.0, 0.75);
  EXPECT_TRUE(driven->driven_by_plane_evaluator);
  EXPECT_EQ(driven->zip_plane_evaluator_key, 7.0);
  EXPECT_EQ(driven->plane_evaluator_parameter, 0.75);

  // Updates start from a copy of the previous state.
  Vorn::PDATUM_rail_plane_intersect* rail =
      Vorn::PDATUM_rail_plane_intersectFactory::for_update_general(nullptr, &sketch, simple);
  EXPECT_EQ(rail->plane[2], 10);
  EXPECT_EQ(rail->plane[5], 1);
  EXPECT_EQ(rail->datum_plane, nullptr);
  ASSERT_NE(rail->previous_point_state, nullptr);
  // The rail holds its own state object, which is why simple and rail are each deleted at the end.
  EXPECT_NE(rail->previous_point_state, static_cast<OM_object_t*>(simple));
  EXPECT_EQ(static_cast<Vorn::PDATUM_point_state*>(rail->previous_point_state)->arc_length_fraction, 0.25);

  // From a datum plane: its point and normal.
  const double o[3] = {1, 2, 3}, tilted[9] = {1, 0, 0, 0, 0.6, 0.8, 0, -0.8, 0.6};
  auto* plane = static_cast<Vorn::DPLANE*>(TAG_ask_pointer_of_tag(FREC_ask_body_eid_p(FixedPlane(o, tilted))));
  Vorn::PDATUM_rail_plane_intersect* fromDatum =
      Vorn::PDATUM_rail_plane_intersectFactory::for_initial_creation(nullptr, plane);
  // Unlike the previous point state, the datum plane is kept as the same object and not copied.
  EXPECT_EQ(fromDatum->datum_plane, static_cast<OM_object_t*>(plane));
  EXPECT_NEAR(fromDatum->plane[0], 1, 1e-12);
  // The normal is the third row of the matrix, (0, -0.8, 0.6), and fills indices 3 to 5 after the
  // point.
  EXPECT_NEAR(fromDatum->plane[4], -0.8, 1e-12);
  EXPECT_NEAR(fromDatum->plane[5], 0.6, 1e-12);
  OM_delete_object(fromDatum);
  OM_delete_object(rail);
  OM_delete_object(driven);
  OM_delete_object(simple);
}
