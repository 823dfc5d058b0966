// The services of a datum on a path driven slot by slot as a placement
// dialog drives them: path, orientation, evaluator, location and limits of a
// preview; the orienting method's switches; the initial x axis that turns
// with the plane; and editing a feature's definition.

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "docshape/section.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/fmi.h"
#include "onpath_fixture.h"
#include "shapes/dplane.h"
#include "vorn/DOP_loc_by_point.h"
#include "vorn/DOP_services.h"
#include "vorn/DOP_ui_services.h"

using namespace onpath_tests;
using Vorn::PDATUM_csys_evaluator;
using Vorn::Math::Point3;
using Vorn::Math::Vector3;

namespace {

std::vector<double> Normal(tag_t plane) {
  double n[3] = {0, 0, 0};
  DPLANE_ask_direction(plane, n);
  return {n[0], n[1], n[2]};
}

// A feature on the block's top front edge oriented by the top face.
class OnTopEdge : public DatumOnPath {
 protected:
  void Make(double percent) {
    faces = TopFace();
    ASSERT_NE(faces, nullptr);
    path = Section({"top front"});
    record = AtPercent(path, percent, 1, faces);
    ASSERT_NE(record, nullptr);
    p = Parms(record);
  }
  Vorn::SC_collector* faces = nullptr;
  Vorn::SC_section* path = nullptr;
  FEATURE_RECORD* record = nullptr;
  DOP_parms* p = nullptr;
};

TEST_F(DatumOnPath, ADialogPreviewsAndMovesItsDatumsSlotBySlot) {
  Vorn::SC_section* path = Section({"top front"});
  Vorn::DOP_ui_services* ui = Vorn::DOP_ui_servicesFactory::Create(nullptr);
  ui->set_path(path);
  EXPECT_EQ(ui->ask_path(), path);
  // Without a feature there is no evaluator until the dialog makes one.
  EXPECT_EQ(ui->ask_evaluator(), nullptr);
  EXPECT_NO_THROW(ui->set_limits(-10, 110));

  Vorn::DOP_orientation* normal = ui->create_orientation(DOP_orient_normal_to_path, NULL_TAG);
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(ui->ask_orientation(), normal);
  EXPECT_EQ(ui->ask_orientation_type(), DOP_orient_normal_to_path);
  // An unknown kind keeps the orientation there is.
  EXPECT_EQ(ui->create_orientation(7, NULL_TAG), nullptr);
  EXPECT_EQ(ui->ask_orientation(), normal);

  PDATUM_csys_evaluator* e = ui->create_evaluator(DOP_orient_normal_to_path, path, nullptr, nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(ui->ask_evaluator(), e);
  Vorn::DOP_location* first = Vorn::DOP_locationFactory::arc_percent(Value(25), e);
  ui->set_location(first);
  EXPECT_EQ(ui->ask_location(), first);

  tag_t plane = NULL_TAG, point = NULL_TAG, axes[6];
  DOP_create_datums(e, 0.25, &plane, &point, axes, 0, false);
  ui->set_plane(plane);
  ui->set_pt_on_path(point);
  ui->set_axes(axes);
  ExpectNear(At(point), {25, 0, 40});
  EXPECT_NEAR(std::fabs(Normal(plane)[0]), 1.0, 1e-9);

  // Limits in percent widen the path beyond its ends.
  ui->set_limits(-10, 110);
  DOP_move_datums(plane, point, axes, ui->ask_evaluator(), -0.05, 0, false);
  ExpectNear(At(point), {-5, 0, 40});
  ui->reset_limits();

  // Normal to a vector: the plane turns to it, the point stays on the path.
  const double h = std::sqrt(0.5);
  Vector3 v{h, h, 0};
  ui->update_evaluator(DOP_orient_normal_to_vector, nullptr, &v);
  EXPECT_EQ(ui->ask_evaluator(), e);
  DOP_move_datums(plane, point, axes, e, 0.5, 0, false);
  ExpectNear(At(point), {50, 0, 40});
  const std::vector<double> n = Normal(plane);
  EXPECT_NEAR(std::fabs(n[0] * v.x + n[1] * v.y + n[2] * v.z), 1.0, 1e-9);

  // A new location replaces the old one and its expressions go.
  Vorn::EXP_expression* old_percent = first->ask_arc_percentage_expression();
  Vorn::EXP_expression* old_length = first->ask_arc_length_expression();
  ui->set_location(Vorn::DOP_locationFactory::arc_percent(Value(60), e));
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(old_percent));
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(old_length));

  // A new path drops the evaluator built on the old one.
  Vorn::SC_section* other = Section({"top back"});
  ui->set_path(other);
  EXPECT_FALSE(OM_valid_pointer(e));
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(path));

  // Destroying the dialog's services takes the preview with it, not the path.
  OM_delete_object(ui);
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(plane));
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(point));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(axes[i])) << i;
  EXPECT_TRUE(OM_valid_pointer(other));
}

TEST_F(DatumOnPath, TheOrientingMethodSwitchesTheEvaluatorOnlyWhenItChanges) {
  FEATURE_RECORD* record = AtPercent(Section({"top front"}), 50);
  Vorn::DOP_services* services = Vorn::DOP_servicesFactory::Create(record);
  PDATUM_csys_evaluator* e = services->ask_evaluator();
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->GetUseSlowSpin());
  services->SetOrientingMethod(2);
  EXPECT_TRUE(e->GetUseSlowSpin());
  e->set_use_slow_spin(false);
  services->SetOrientingMethod(2);
  EXPECT_FALSE(e->GetUseSlowSpin());

  Vorn::SC_collector* faces = TopFace();
  ASSERT_NE(faces, nullptr);
  services->SetOrientingFaces(faces);
  e->set_use_slow_spin(true);
  services->SetOrientingMethod(1);
  EXPECT_EQ(e->m_orientingFaces, faces);
  EXPECT_FALSE(e->GetUseSlowSpin());
  services->SetOrientingMethod(0);
  EXPECT_EQ(e->m_orientingFaces, nullptr);
  OM_delete_object(services);

  // A feature under curve parameters gets an evaluator with slow spin.
  Parms(record)->SetOrientingMethod(2);
  Vorn::DOP_services* again = Vorn::DOP_servicesFactory::Create(record);
  ASSERT_NE(again->ask_evaluator(), nullptr);
  EXPECT_TRUE(again->ask_evaluator()->GetUseSlowSpin());
  OM_delete_object(again);
}

// The stored x axis is carried from the plane it was taken on to the plane
// the evaluator now gives at its parameter; a change is stored back.
TEST_F(DatumOnPath, TheInitialXAxisTurnsWithThePlane) {
  Vorn::SC_section* path = Section({"top front"});
  FEATURE_RECORD* record = AtPercent(path, 50);
  DOP_parms* p = Parms(record);
  Point3 o;
  Vector3 n, fx, fy;
  Along(path)->evaluate(0.5, &o, &n, &fx, &fy);
  ASSERT_NEAR(std::fabs(n.x), 1.0, 1e-9);
  const Vector3 up{0, 0, 1};
  struct Row {
    const char* what;
    Vector3 old_normal, x;
    Vector3 expected;
    bool stored;
  };
  const Row rows[] = {
      // Off the plane: projected onto it, nothing to store.
      {"same normal", n, {n.x, 1, 0}, {0, 1, 0}, false},
      {"reversed normal", {-n.x, -n.y, -n.z}, {0, 1, 0}, {0, -1, 0}, true},
      // A quarter turn about y takes the old normal to the new one, and an x
      // along the new normal on to the reversed old normal.
      {"quarter turn", up, n, {-up.x, -up.y, -up.z}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Vector3 x = row.x, normal = row.old_normal;
    p->set_initial_x_axis(&x, 0.5);
    p->SetInitialPlaneNormal(&normal);
    Vorn::DOP_services* services = Vorn::DOP_servicesFactory::Create(record);
    PDATUM_csys_evaluator* e = services->ask_evaluator();
    ASSERT_NE(e, nullptr);
    const double* got = e->initial_x_axis_vector;
    ExpectNear({got[0], got[1], got[2]}, {row.expected.x, row.expected.y, row.expected.z});
    Vector3 kept;
    double t = 0;
    p->ask_initial_x_axis(&kept, &t);
    const Vector3& want = row.stored ? row.expected : row.x;
    ExpectNear({kept.x, kept.y, kept.z}, {want.x, want.y, want.z});
    Vector3 plane_normal;
    p->GetInitialPlaneNormal(&plane_normal);
    const Vector3& normal_want = row.stored ? n : row.old_normal;
    ExpectNear({plane_normal.x, plane_normal.y, plane_normal.z}, {normal_want.x, normal_want.y, normal_want.z});
    OM_delete_object(services);
  }
}

TEST_F(OnTopEdge, EditingGivesANewDefinitionAndDropsFacesItNoLongerUses) {
  ASSERT_NO_FATAL_FAILURE(Make(50));
  Vorn::SC_section* back = Section({"top back"});
  Vorn::DOP_location* location = Vorn::DOP_locationFactory::arc_percent(Value(75), Along(back));
  ASSERT_EQ(DOP_edit_feature(back, Vorn::DOP_normal_to_pathFactory::orientation(), location,
                             JA_SKETCH_ALONG_PATH_BUILDER_sketch_orientation_type_automatic, faces, false, record),
            0);
  EXPECT_EQ(p->m_orientingMethod, 0);
  EXPECT_EQ(p->GetOrientingFaces(), nullptr);
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(faces));
  EXPECT_TRUE(UPDATE_is_object_logged(record));
  EXPECT_EQ(p->ask_path(), back);
  int body = 0;
  ASSERT_EQ(FMI_invoke_create_body(record, 2, &body), 0);
  const std::vector<double> at = At(p->point_on_path);
  EXPECT_NEAR(at[1], 60.0, 1e-9);
  EXPECT_NEAR(at[2], 40.0, 1e-9);
  // The automatic method brings the ribbon axes back.
  const std::vector<tag_t> axes = AxesOf(record);
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(axes[i], 0u) << i;
    EXPECT_FALSE(RM_ask_sleep_state(axes[i])) << i;
  }
  // A record of another family is refused.
  PlaneAt(30);
  EXPECT_EQ(DOP_edit_feature(back, nullptr, nullptr, JA_SKETCH_ALONG_PATH_BUILDER_sketch_orientation_type_automatic,
                             nullptr, false, plane_record),
            DOP_ERR_no_record);
}

// The parents offered for reselection: the path, with the callback that takes
// a point as the plane's location, then the orienting faces, then the
// generic parents; the definition is whole again after the call.
TEST_F(OnTopEdge, ReselectableParentsAndThePlaneLocationCallback) {
  ASSERT_NO_FATAL_FAILURE(Make(30));
  CMCP_parent_select_c* parents = nullptr;
  int n = 0;
  ASSERT_EQ(FMI_invoke_ui_parents(record, &parents, &n), 0);
  ASSERT_GE(n, 2);
  EXPECT_EQ(parents[0].tag, OM_ask_object_tag(path));
  EXPECT_STREQ(parents[0].label, "##02Path");
  EXPECT_EQ(parents[0].selection[0], 4335);
  EXPECT_EQ(parents[1].tag, OM_ask_object_tag(faces));
  EXPECT_STREQ(parents[1].label, "Orienting Faces");
  EXPECT_EQ(parents[1].callback, nullptr);
  EXPECT_EQ(p->ask_path(), path);
  EXPECT_EQ(p->GetOrientingFaces(), faces);

  ASSERT_NE(parents[0].callback, nullptr);
  const double xyz[3] = {1, 2, 3};
  tag_t point = NULL_TAG;
  ASSERT_EQ(ES_create_point(xyz, &point), 0);
  const std::string name(300, 'n');
  char label[260];
  std::memset(label, 'x', sizeof label);
  logical flag = true;
  parents[0].callback(point, 0, name.c_str(), label, parents[0].callbackData, &flag);
  EXPECT_FALSE(flag);
  EXPECT_EQ(p->GetParentForPlaneLocation(), point);
  ExpectNear(At(point), {30, 0, 40});
  // The label is bounded, whatever the parent's name.
  EXPECT_EQ(std::strlen(label), static_cast<size_t>(CMCP_parent_label_max));
  EXPECT_EQ(std::string(label).rfind("Point on ", 0), 0u);
  CMCP_free_cmcp_parent_select_array(parents, n);

  // A location through a point offers no such callback.
  p->set_location(Vorn::DOP_loc_by_pointFactory::loc_by_point(point, 0.3, nullptr, nullptr, Along(path)));
  ASSERT_EQ(FMI_invoke_ui_parents(record, &parents, &n), 0);
  ASSERT_GE(n, 1);
  EXPECT_EQ(parents[0].callback, nullptr);
  CMCP_free_cmcp_parent_select_array(parents, n);
}

// A copy pasted with a copy of the point chosen as the plane's location
// moves to the point of its path nearest that copy.
TEST_F(DatumOnPath, ACopyFollowsTheCopiedPlaneLocationParent) {
  FEATURE_RECORD* source = AtPercent(Section({"top front"}), 30);
  ASSERT_NE(source, nullptr);
  CMCP_parent_select_c* parents = nullptr;
  int n = 0;
  ASSERT_EQ(FMI_invoke_ui_parents(source, &parents, &n), 0);
  ASSERT_GE(n, 1);
  const double xyz[3] = {1, 2, 3}, copied_at[3] = {70, 5, 40};
  tag_t chosen = NULL_TAG, copied = NULL_TAG;
  ASSERT_EQ(ES_create_point(xyz, &chosen), 0);
  ASSERT_EQ(ES_create_point(copied_at, &copied), 0);
  char label[260] = "";
  logical flag = true;
  parents[0].callback(chosen, 0, "Path", label, parents[0].callbackData, &flag);
  CMCP_free_cmcp_parent_select_array(parents, n);
  ASSERT_EQ(Parms(source)->GetParentForPlaneLocation(), chosen);

  Vorn::CMCP_closure closure;
  OM_insert_into_tag_map(closure.TagMap(), chosen, copied);
  FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(CMCP_copy_feature(source, &closure, &copy), 0);
  DOP_parms* cp = Parms(copy);
  Vorn::DOP_location* l = cp->ask_location();
  EXPECT_NEAR(EXP_ask_value_of_exp(l->ask_arc_length_expression()), 70.0, 1e-6);
  EXPECT_NEAR(EXP_ask_value_of_exp(l->ask_arc_percentage_expression()), 70.0, 1e-6);
  // A percentage location: the length is the driven one.
  EXPECT_TRUE(EXP_is_locked(l->ask_arc_length_expression()));
  EXPECT_FALSE(EXP_is_locked(l->ask_arc_percentage_expression()));
  ExpectNear(At(cp->point_on_path), {70, 0, 40});
  EXPECT_EQ(cp->GetParentForPlaneLocation(), 0u);
  EXPECT_EQ(Parms(source)->GetParentForPlaneLocation(), 0u);
  EXPECT_TRUE(UPDATE_is_entity_logged_to_delete(chosen));
  // The source stays where it was.
  ExpectNear(At(Parms(source)->point_on_path), {30, 0, 40});
}

}  // namespace
