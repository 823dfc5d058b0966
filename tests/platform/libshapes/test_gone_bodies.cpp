// Smart lines and directions on faces and edges whose body is deleted: with
// the host's kernel error handler raising, the update keeps their geometry,
// marks them out of date with their code and goes on with the rest.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/es.h"
#include "document/es_curves.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "feature_fixtures.h"
#include "kernel_fixtures.h"
#include "ledger/ki.h"
#include "shapes/curve_entities.h"
#include "shapes/dirr.h"
#include "shapes/entity.h"
#include "shapes/line_face_axis.h"
#include "shapes/point.h"
#include "shapes/scalar.h"
#include "shapes/smart.h"
#include "shapes_checks.h"
#include "smart_fixture.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"

using namespace shapestest;

namespace {

class GoneBodies : public SmartPart {
 protected:
  // The base fixture comes first, and the count of kernel bodies is taken before a test makes its
  // own. TearDown goes through the same steps in reverse.
  void SetUp() override {
    SmartPart::SetUp();
    KI_install_error_handler();  // as the host does at start-up
    first_body = fixtures::kernel_bodies_made();
  }
  void TearDown() override {
    fixtures::delete_kernel_bodies(first_body);
    VXP_set_error_handler(nullptr);
    SmartPart::TearDown();
  }
  // Wraps a kernel face or edge in an entity of the part. It uses EXPECT because ASSERT can't be
  // used in a function that returns a value; a failure shows up as tag 0 if the call set none.
  tag_t Solid(int kernel, int subtype) const {
    tag_t entity = 0;
    EXPECT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(kernel), subtype, &entity), 0);
    return entity;
  }
  // The entity's numbers: line ends, direction point and vector, point.
  static std::vector<double> Numbers(tag_t entity) {
    // The call allocates the array, so it is copied into a vector and freed here. Callers can then
    // compare snapshots with ==.
    int n = 0;
    double* d = nullptr;
    EXPECT_EQ(ES_ask_entity_data(entity, &n, &d), 0);
    std::vector<double> out(d, d + n);
    SM_free(d);
    return out;
  }
  // A failed query counts as not alive, so the result is true only if the kernel answers and says
  // so.
  static bool Alive(int kernel) {
    logical alive = false;
    return VX_ENTITY_is(kernel, &alive) == 0 && alive;
  }
  // Number of kernel bodies made before the test began, from which TearDown deletes.
  size_t first_body = 0;
};

TEST_F(GoneBodies, TheUpdateKeepsWhatTheirKernelEntitiesGaveAndGoesOn) {
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(5, 20);
  // Reaches its face through a referenced body instead of Solid, so the axis line is tried on both
  // kinds of parent.
  const fixtures::ReferencedBody sleeve = fixtures::reference_body(fixtures::make_cylinder(3, 8));
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const tag_t side = Solid(cylinder.face("side"), RM_solid_face);
  const tag_t top = Solid(block.face("top"), RM_solid_face);
  const tag_t edge = Solid(block.edge("top front"), RM_solid_edge);
  const tag_t sleeve_side = OM_ask_object_tag(sleeve.face("side"));
  // object is what the update has to evaluate, parent the face or edge logged as changed, and code
  // the error expected on the object. The lines give a different code from the directions.
  struct Case {
    const char* what;
    tag_t object;
    tag_t parent;
    int code;
  } cases[] = {
      {"axis line of a face entity", LINE_create_face_axis(part, 1, side), side, SHAPES_ERR_no_surface},
      {"axis line of a face reference", LINE_create_face_axis(part, 1, sleeve_side), sleeve_side,
       SHAPES_ERR_no_surface},
      {"direction along a face's axis", DIRR_create_line(part, 1, side, false), side, SHAPES_ERR_degenerate},
      {"direction normal to a planar face", DIRR_create_plane(part, 1, top, false), top, SHAPES_ERR_degenerate},
      {"direction along an edge", DIRR_create_line(part, 1, edge, false), edge, SHAPES_ERR_degenerate},
  };
  // Another object, edited in the same update, that depends on no body.
  const tag_t x = Exp("x", "1");
  // Only the first coordinate follows the expression x; the other two are the constants 2 and 3.
  const tag_t xyz[3] = {SCALAR_create_exp(part, 1, x, SCALAR_option_length), SCALAR_create_double(part, 1, 2, 0),
                        SCALAR_create_double(part, 1, 3, 0)};
  const tag_t point = POINT_create_three_scalars(part, 1, xyz);
  ASSERT_NE(point, 0u);
  std::vector<std::vector<double>> before;
  for (const Case& c : cases) {
    ASSERT_NE(c.object, 0u) << c.what;
    // Filled in the order of cases, so before[i] belongs to cases[i] in both loops below.
    before.push_back(Numbers(c.object));
  }
  const std::vector<double> point_before = Numbers(point);
  const int bodies[3] = {cylinder.body, sleeve.kernel.body, block.body};
  {
    Mark mark;
    // The delete call takes a pointer to non-const ints, so it gets a copy; bodies is needed again
    // after the undo.
    std::vector<int> doomed(bodies, bodies + 3);
    ASSERT_EQ(VX_ENTITY_delete(3, doomed.data()), 0);
    // Names the parents to the update, so that their dependents are evaluated. The cylinder's side
    // is the parent of two cases and is logged twice.
    for (const Case& c : cases) UPDATE_log_entity_changed(c.parent);
    ASSERT_EQ(Edit(x, "7"), 0);
    // The update as a whole still returns 0; the failures are recorded on the objects, as the loop
    // checks.
    EXPECT_EQ(UPDATE_do_update(), 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(c.what);
      EXPECT_EQ(SO_ask_update_error_code(c.object), c.code);
      EXPECT_TRUE(RM_ask_out_of_date_state(c.object));
      // The numbers must equal the earlier ones exactly: a failed evaluation may not leave
      // half-written geometry.
      EXPECT_EQ(Numbers(c.object), before[i]);
    }
    // The edit of x from 1 to 7 gets through although five other objects failed in the same
    // update.
    EXPECT_EQ(Numbers(point), (std::vector<double>{7, 2, 3}));
    EXPECT_EQ(SO_ask_update_error_code(point), 0);
    // The failures leave the logs: the next update has nothing to do.
    EXPECT_EQ(UPDATE_do_update(), 0);
    // The mark was set before the deletion, so this brings back the kernel bodies along with the
    // error codes, the states and the value of x.
    ASSERT_EQ(mark.Undo(), 0);
  }
  for (int body : bodies) EXPECT_TRUE(Alive(body));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SO_ask_update_error_code(c.object), 0);
    EXPECT_FALSE(RM_ask_out_of_date_state(c.object));
    EXPECT_EQ(Numbers(c.object), before[i]);
    // Back on their kernel entities, they evaluate again.
    EXPECT_EQ(SO_evaluate(c.object), 0);
  }
  // The point is back at x = 1 without another update, since the edit lay inside the mark.
  EXPECT_EQ(Numbers(point), point_before);
}

}  // namespace
