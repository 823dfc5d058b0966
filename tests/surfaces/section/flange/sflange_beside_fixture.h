#pragma once
// A flange beside a parent on a sheet of a block's top face, shared by the
// base-curve tests.

#include <gtest/gtest.h>

#include <string>

#include "curve_sample_fixtures.h"
#include "foundry/memory.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "reckon/bcurve_ops.h"
#include "surfaces/section/flange/sflange_base_curves.h"
#include "surfaces/section/flange/sflange_data.h"
#include "teardown_check.h"
#include "vxengine/vx.h"
#include "vxengine/vx_testing.h"

namespace flangetest {

// On the top face at height top of the block: the parent's centre curve runs
// along x from x0 to x1 at y = 5 and 5 above the face (parent radius 5), its
// flange-side edge along y = 0; gap 2, radius 3.
struct Beside {
  SFLANGE_data_t* d = nullptr;
  explicit Beside(const fixtures::KernelBody& block, double top = 40, double x0 = -10, double x1 = 110) {
    SFLANGE_init_api_data(0, &d);
    d->flange_type = 1;
    d->distance_tol = 0.01;
    d->angle_tol = 0.5;
    d->gap = 2;
    d->radius = 3;
    d->parent_radius = 5;
    d->parent_flange_direction[2] = 1;
    d->ref_dir = 0;
    d->curves[0] = sampletest::line_curve({x0, 5, top + 5}, {x1, 5, top + 5});
    d->curves[1] = sampletest::line_curve({x0, 0, top + 5}, {x1, 0, top + 5});
    const int face = block.face("top");
    EXPECT_EQ(VX_FACE_make_sheet_body(1, &face, &d->base_sheet), 0);
    int n = 0, *faces = nullptr;
    EXPECT_EQ(VX_BODY_ask_faces(d->base_sheet, &n, &faces), 0);
    d->base_faces = static_cast<int*>(SM_alloc(sizeof(int)));
    d->base_faces[0] = n > 0 ? faces[0] : 0;
    d->base_face_count = 1;
    VX_MEMORY_free(faces);
    // The face's surface entity, made once when first asked, is there
    // before the states are compared.
    int surf = 0;
    EXPECT_EQ(VX_FACE_ask_surf(d->base_faces[0], &surf), 0);
  }
  ~Beside() { SFLANGE_init_api_data(1, &d); }
  Beside(const Beside&) = delete;
  Beside& operator=(const Beside&) = delete;
};

// The base curves of the record once, then again for each kernel call they
// made with that call failing: a code (the one put in *error) or the
// curves, never a raised error, the kernel and the objects as before and no
// list left; the curves are freed before each run and at the end, when the
// pools are back too. Answers the runs that failed.
inline int FailEachBaseCurveCall(SFLANGE_data_t* d) {
  auto drop_curves = [d] {
    ev0952(d->start_curve);
    ev0952(d->apex_curve);
    d->start_curve = d->apex_curve = nullptr;
  };
  const std::string before = fixtures::dump_all();
  const fixtures::Holdings start = fixtures::holdings();
  int error = -1;
  const long first = VXT_call_count();
  EXPECT_EQ(SFLANGE_compute_base_curves(d, &error), 0);
  const long calls = VXT_call_count() - first;
  EXPECT_NE(d->start_curve, nullptr);
  EXPECT_EQ(fixtures::dump_all(), before);
  int failed = 0;
  for (long k = 1; k <= calls; ++k) {
    SCOPED_TRACE(testing::Message() << "kernel call " << k << " of " << calls);
    drop_curves();
    VXT_fail_call(static_cast<int>(k), fixtures::kInjectedKernelFailure);
    int code = -1;
    EXPECT_NO_THROW(code = SFLANGE_compute_base_curves(d, &error));
    VXT_fail_call(0, 0);
    EXPECT_EQ(code, error);
    if (code) ++failed;
    EXPECT_EQ(fixtures::dump_all(), before);
    EXPECT_EQ(fixtures::holdings().lists, start.lists);
  }
  drop_curves();
  EXPECT_EQ(fixtures::holdings().pool_blocks, start.pool_blocks);
  return failed;
}

}  // namespace flangetest
