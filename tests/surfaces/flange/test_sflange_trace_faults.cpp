// The traced centre curve of a varying radius beside a parent with every
// kernel call failing in turn, on the smallest sheet that traces: the top
// face of an 8 x 10 x 10 block.

#include <gtest/gtest.h>

#include <string>

#include "curve_sample_fixtures.h"
#include "datum_fixtures.h"
#include "foundry/memory.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "laws/modl_law_rd_ini.h"
#include "reckon/bcurve_ops.h"
#include "surfaces/sflange_base_curves.h"
#include "surfaces/sflange_queries.h"
#include "teardown_check.h"
#include "vxengine/vx.h"
#include "vxengine/vx_testing.h"

namespace {

class SflangeTraceFaults : public fixtures::MillimetrePart {};

// A flange beside a parent on a sheet of the top face (z = 10 over [0, 8]
// x [0, 10]): the parent's centre line along x at y = 2, 5 above the face,
// its flange-side edge at y = 0; gap 2, radius 1 to 2 along the line.
struct Traced {
  SFLANGE_data_t* d = nullptr;
  explicit Traced(const fixtures::KernelBody& block) {
    SFLANGE_init_api_data(0, &d);
    d->flange_type = 1;
    d->distance_tol = 0.01;
    d->angle_tol = 0.5;
    d->gap = 2;
    d->radius = 1;
    d->parent_radius = 5;
    d->parent_flange_direction[2] = 1;
    d->ref_dir = 0;
    d->curves[0] = sampletest::line_curve({-1, 2, 15}, {9, 2, 15});
    d->curves[1] = sampletest::line_curve({-1, 0, 15}, {9, 0, 15});
    const int top = block.face("top");
    EXPECT_EQ(VX_FACE_make_sheet_body(1, &top, &d->base_sheet), 0);
    int n = 0, *faces = nullptr;
    EXPECT_EQ(VX_BODY_ask_faces(d->base_sheet, &n, &faces), 0);
    d->base_faces = static_cast<int*>(SM_alloc(sizeof(int)));
    d->base_faces[0] = n > 0 ? faces[0] : 0;
    d->base_face_count = 1;
    VX_MEMORY_free(faces);
    // Made once when first asked: there before the states are compared.
    int surf = 0;
    EXPECT_EQ(VX_FACE_ask_surf(d->base_faces[0], &surf), 0);
    const double values[2] = {1, 2};
    int made = 0;
    d->radius_law_id = SFLANGE_register_constant_law(2, values, &made);
    EXPECT_NE(d->radius_law_id, 0);
  }
  ~Traced() {
    MODL_law_id_free(d->radius_law_id);
    SFLANGE_init_api_data(1, &d);
  }
};

// Each kernel call of the trace failing in turn (the start search's circle
// and offset, the tracer's surface evaluations, the fit and the
// projection): a code or the curves, never a raised error, the base sheet
// and the kernel as they were and nothing left in the pools.
TEST_F(SflangeTraceFaults, EachKernelCallOfTheTraceFailingInTurn) {
  const fixtures::KernelBody block = fixtures::make_block(8, 10, 10);
  Traced t(block);
  const std::string before = fixtures::dump_all();
  const fixtures::Holdings start = fixtures::holdings();
  int error = -1;
  const long first = VXT_call_count();
  ASSERT_EQ(SFLANGE_compute_base_curves(t.d, &error), 0);
  const long calls = VXT_call_count() - first;
  ASSERT_NE(t.d->start_curve, nullptr) << "traced";
  EXPECT_EQ(fixtures::dump_all(), before);
  int failed = 0;
  for (long k = 1; k <= calls; ++k) {
    SCOPED_TRACE(testing::Message() << "kernel call " << k << " of " << calls);
    ev0952(t.d->start_curve);
    ev0952(t.d->apex_curve);
    t.d->start_curve = t.d->apex_curve = nullptr;
    VXT_fail_call(static_cast<int>(k), fixtures::kInjectedKernelFailure);
    int code = -1;
    EXPECT_NO_THROW(code = SFLANGE_compute_base_curves(t.d, &error));
    VXT_fail_call(0, 0);
    EXPECT_EQ(code, error);
    if (code) ++failed;
    EXPECT_EQ(fixtures::dump_all(), before);
    EXPECT_EQ(fixtures::holdings().lists, start.lists);
  }
  EXPECT_GT(failed, 0);
  ev0952(t.d->start_curve);
  ev0952(t.d->apex_curve);
  t.d->start_curve = t.d->apex_curve = nullptr;
  EXPECT_EQ(fixtures::holdings().pool_blocks, start.pool_blocks);
}

}  // namespace
