// Each kernel call of the sheet operations failing in turn: the operation
// reports the failure its way and leaves no kernel entity behind.

#include <functional>
#include <vector>

#include "foundry/memory.h"
#include "fixtures/kernel_fixtures.h"
#include "curve_samples/optcrv_utils_adjacent.h"
#include "curve_samples/optcrv_utils_plane_cut.h"
#include "curve_samples/optcrv_utils_sheet_cuts.h"
#include "curve_samples/optcrv_utils_sheets.h"
#include "reckon/entity.h"
#include "curve_samples/geometry_utils/utils_fixture.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

using namespace sampletest;
using UtilsKernelFaults = fixtures::MillimetrePart;

namespace {

// Runs the operation (after prepare, which makes what it consumes) with the
// k-th kernel call failing, k = 1, 2, ..., until it succeeds (answer 0). A failed run must leave the kernel's entity
// count where it was; the successful run's results are released by clean.
// Answers the number of failed runs.
int faults_each_call(const char* name, const std::function<int()>& operation, const std::function<void()>& clean,
                     const std::function<void()>& prepare = [] {}) {
  SCOPED_TRACE(name);
  int failed = 0;
  // With k past the last kernel call the operation makes, nothing fails and the loop ends. An
  // operation of five calls that reports each failure gives failed runs for k = 1 to 5, succeeds
  // at k = 6 and the answer is 5. The cap of 300 keeps an operation that cannot succeed from
  // looping on.
  for (int k = 1; k <= 300; ++k) {
    SCOPED_TRACE(testing::Message() << "kernel call " << k);
    // Counted before prepare, so what prepare makes is part of the balance: a failed operation
    // must also have got rid of the entities it was handed.
    const int before = VXP_entity_count();
    prepare();
    // Armed only after prepare, so that k counts calls of the operation and the setup itself
    // cannot fail.
    VXT_fail_call(k, 999);
    int code = -1;
    try {
      code = operation();
    } catch (const Vorn::Error::Exception& e) {
      e.endHandling();
      // An exception carrying code 0 becomes 1, since 0 would be taken below for a successful run.
      code = e.askCode() ? e.askCode() : 1;
    }
    // Disarmed before clean and before the next prepare, whose kernel calls have to work.
    VXT_fail_call(0, 0);
    if (code == 0) {
      clean();
      return failed;
    }
    ++failed;
    EXPECT_EQ(VXP_entity_count(), before) << "code " << code;
  }
  ADD_FAILURE() << "never succeeded";
  return failed;
}

}  // namespace

TEST_F(UtilsKernelFaults, KernelFaultsOfPlaneCutsSheetCutsSewingAndAdjacency) {
  fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  // The height 15 is halfway up the 30 high block, so the plane meets the four side faces and
  // misses top and bottom.
  const double mid[3] = {0, 0, 15}, z[3] = {0, 0, 1}, tols[5] = {0.001, 0.5, 0.01, 0.005, 0.0012};
  int n = 0;
  tag_t* curves = nullptr;
  // Captures by reference, so it frees what the latest run put into n and curves, not the values
  // they have here.
  auto free_curves = [&] {
    for (int i = 0; i < n; ++i) EVM_free_wb_curve(&curves[i]);
    SM_free(curves);
    curves = nullptr;
  };
  EXPECT_GT(faults_each_call("plane cut",
                [&] {
                  // The cut is asked for joined, so the outline must come back as one curve;
                  // another count is answered as failure 1. Failures raised as exceptions are
                  // turned into codes by faults_each_call.
                  OPTCRV_pl_sheet_intsec(block.body, mid, z, 1, 1, tols, &n, &curves);
                  return n == 1 ? 0 : 1;
                },
                free_curves),
            0);

  fixtures::KernelBody sheet = fixtures::make_bspline_sheet(10, 0);
  const Vorn::Math::Point3 p{5, 5, 0};
  // The plane x = 5 with its in-plane direction along y crosses the 10 mm sheet through its middle
  // point p; limits of 1e19 are far too wide to shorten the cut.
  const double normal[3] = {1, 0, 0}, xdir[3] = {0, 1, 0}, limits[2] = {-1e19, 1e19};
  tag_t curve = 0;
  double distance = 0;
  EXPECT_GT(faults_each_call("sheet cut",
                [&] {
                  const int r = OPTCRV_int_sheet_with_trim_pl_wrt_pt(&p, xdir, normal, nullptr, 1, sheet.body,
                                                                     nullptr, 0, limits, 0.0, tols, &distance, &curve);
                  // On failure the output must be null, as the caller has no curve to free then.
                  if (r != 0) {
                    EXPECT_EQ(curve, 0u);
                  }
                  // A zero return without a curve counts as a failure too.
                  return r != 0 ? r : (curve ? 0 : 1);
                },
                [&] { EVM_free_wb_curve(&curve); }),
            0);

  // Filled anew by prepare before each run, because sewing uses up its input sheets. The entity
  // count therefore balances after a failed run only if the two sheets are gone as well.
  int sewn = 0, sheets[2] = {0, 0};
  EXPECT_GT(faults_each_call(
                "sewing",
                [&] {
                  int failed = 0;
                  OPTCRV_sew_array_of_sheets(2, sheets, 0.01, 3, &sewn, &failed);
                  if (failed) {
                    EXPECT_EQ(sewn, 0);
                  }
                  return failed;
                },
                [&] { VX_ENTITY_delete(1, &sewn); },
                [&] {
                  // The top and front faces share an edge, which is what lets the two sheets be
                  // sewn into one body.
                  VX_FACE_make_sheet_body(1, &block.faces["top"], &sheets[0]);
                  VX_FACE_make_sheet_body(1, &block.faces["front"], &sheets[1]);
                }),
            0);

  // The line runs 0.0005 above the top face, within the 0.001 of adjacency[0], and 5 mm away from
  // the front face. Just one face should therefore be found adjacent.
  CurveOwner line(line_curve({2, 5, 30.0005}, {8, 5, 30.0005}));
  const std::vector<int> faces = {block.face("top"), block.face("front")};
  const double adjacency[2] = {0.001, 0.01};
  int count = 0, *adjacent = nullptr, made = 0;
  // Zero failed runs are accepted here, unlike in the three checks above: an operation that copes
  // with the first failing call ends the loop at k = 1.
  EXPECT_GE(faults_each_call("adjacency",
                [&] {
                  const int r = OPTCRV_extract_adjacent_sheet_to_curve_on_sheet(2, faces.data(), line.get(), adjacency,
                                                                                1, &count, &adjacent, &made);
                  if (r != 0) {
                    EXPECT_EQ(made, 0);
                  }
                  // Success needs both outputs, the single adjacent face and the sheet made from
                  // it.
                  return r != 0 ? r : (count == 1 && made ? 0 : 1);
                },
                [&] {
                  SM_free(adjacent);
                  VX_ENTITY_delete(1, &made);
                }),
            0);
}
