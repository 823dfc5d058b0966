// Support of the offset in faces: options, diagnostics, the bounded
// non-linear solver, the kernel's curve functions, the repair table and the
// debug-directory file opener.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "curvefab/aocs.h"
#include "curvefab/diagnostics.h"
#include "curvefab/solver.h"
#include "foundry/debug_files.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "foundry/syss.h"
#include "foundry/vxr.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_surface_lines.h"
#include "vxplus/curve_chains.h"

namespace {

// CopyFrom takes over the fillet and offset methods but leaves the target's own m_distanceFunction
// in place, whereas ResetToDefault(true) clears that pointer too.
TEST(OffsetSupport, OptionsCopyKeepsTheDistanceFunction) {
  csf::AOCSOptions a, b;
  a.m_filletMethod = 2;
  a.m_filletRadius = 0.003;
  a.m_offsetMethod = csf::AOCS_METHOD_PROJECTED;
  // The address of b is just a recognisable non-null value: it is compared below and never called
  // through, since b is no distance function.
  auto* keep = reinterpret_cast<csf::IVariableDistanceFunction*>(&b);
  b.m_distanceFunction = keep;
  b.CopyFrom(a);
  EXPECT_EQ(b.m_filletMethod, 2);
  EXPECT_TRUE(b.IsMethodProjectedDistance());
  EXPECT_EQ(b.m_distanceFunction, keep);
  b.ResetToDefault(true);
  EXPECT_EQ(b.m_distanceFunction, nullptr);
  EXPECT_EQ(b.m_filletMethod, 0);
}

TEST(OffsetSupport, DiagnosticsKeepCodesInOrderAndMerge) {
  csf::DiagnosticData a, b;
  a.Add(3605532, "first");
  a.Add(671373);
  b.Add(671373, 42);
  b.Add(3605531, std::vector<csf::Vector3d>{{1, 2, 3}});
  // Merging joins entries by code. 671373 is already in a without entities, so it keeps its second
  // place and gains entity 42; 3605531 is new and goes to the end.
  a.Add(b);
  std::vector<int> codes;
  a.GetAllErrorCode(codes);
  EXPECT_EQ(codes, (std::vector<int>{3605532, 671373, 3605531}));
  EXPECT_EQ(a.Find(671373)->entities, std::vector<int>{42});
  a.Clear(671373);
  EXPECT_FALSE(a.Has(671373));
  a.ClearAll();
  EXPECT_TRUE(a.IsEmpty());
}

// x^2 + y^2 = 1, x = y within [0, 2]^2: (1/sqrt 2, 1/sqrt 2).
class Circle : public csf::IVectorFunction {
 public:
  int NumberOfVariables() const override { return 2; }
  int NumberOfValues() const override { return 2; }
  bool GetDomain(int i, double* lo, double* hi) const override {
    *lo = 0.0;
    *hi = 2.0;
    return i == 0 || i == 1;
  }
  bool IsLinear() const override { return false; }
  bool HasAnalyticJacobian() const override { return true; }
  void EvaluateWithJacobian(const double* x, double* f, double* j) const override {
    Evaluate(x, f);
    // Row by row: the derivatives of f[0] by x[0] and x[1], then those of f[1]. At (1.5, 0.2) this
    // gives 3, 0.4, 1, -1.
    j[0] = 2 * x[0], j[1] = 2 * x[1], j[2] = 1, j[3] = -1;
  }
  void Evaluate(const double* x, double* f) const override {
    f[0] = x[0] * x[0] + x[1] * x[1] - 1.0;
    f[1] = x[0] - x[1];
  }
};

TEST(OffsetSupport, SolverConvergesInsideTheDomain) {
  Circle f;
  csf::NonLinearSolver s(&f, 1e-10);
  std::vector<double> x;
  // Before the first run there is no solution to hand out.
  EXPECT_FALSE(s.GetSolution(x));
  // The start is off both equations, with residuals 1.29 and 1.3. The mirrored root (-0.707,
  // -0.707) lies outside [0, 2]^2, so just one answer is acceptable.
  ASSERT_EQ(s.ConvergeFrom({1.5, 0.2}), csf::NonLinearSolver::CONVERGED);
  ASSERT_TRUE(s.GetSolution(x));
  EXPECT_NEAR(x[0], std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(x[1], std::sqrt(0.5), 1e-9);
  // One start value for two variables: the solver reports NOT_RUN instead of iterating.
  EXPECT_EQ(s.ConvergeFrom({1.0}), csf::NonLinearSolver::NOT_RUN);
}

// Checks that a test leaves as many kernel entities as it found, so whatever a test creates has to
// go into scratch_.
class KernelCurves : public testing::Test {
 protected:
  void SetUp() override {
    // Called before the count, so that any entity this call might make belongs to the baseline.
    VXP_ask_current_partition();
    entities_ = VXP_entity_count();
  }
  void TearDown() override {
    // Members are destroyed after TearDown, so without this explicit clear the scratch entities
    // would still be counted.
    scratch_.clear();
    EXPECT_EQ(VXP_entity_count(), entities_);
  }
  // EXPECT is used because a fatal ASSERT needs a function returning void. The circle belongs to
  // scratch_, and callers must not delete it.
  int Circle(double r) {
    const VX_CIRCLE_sf_s sf{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, r};
    int c = 0;
    EXPECT_EQ(VX_CIRCLE_create(&sf, &c), 0);
    return scratch_.add(c);
  }
  int entities_ = 0;
  Vorn::ScratchEntities scratch_;
};

// The repair add-on's table simplifies a B-curve of a quarter circle back to
// a circle and a straight B-curve to a line; without the add-on there is no
// table.
TEST_F(KernelCurves, RepairTableSimplifiesToLinesAndCircles) {
  ASSERT_EQ(VXR_init(), 0);
  void** table = VXR_ask_pvtbl();
  ASSERT_NE(table, nullptr);
  using Simplify = int (*)(int, const VX_REPAIR_simplify_o_s*, int*, logical*);
  // Table entries are untyped, so the compiler cannot check this cast: index and signature have to
  // agree with the table by hand.
  auto simplify = reinterpret_cast<Simplify>(table[VXR_simplify_curve_entry]);
  ASSERT_NE(simplify, nullptr);
  int bcurve = 0;
  logical exact = false;
  ASSERT_EQ(VX_CURVE_make_bcurve(Circle(0.01), VX_INTERVAL_s{0.0, M_PI / 2}, true, true, 1e-6, &bcurve, &exact), 0);
  scratch_.add(bcurve);
  const VX_REPAIR_simplify_o_s o{2, 1e-6};
  int simple = 0;
  logical same = false;
  ASSERT_EQ(simplify(bcurve, &o, &simple, &same), 0);
  scratch_.add(simple);
  int cls = 0;
  ASSERT_EQ(VX_ENTITY_ask_class(simple, &cls), 0);
  EXPECT_EQ(cls, VX_CLASS_circle);
  EXPECT_TRUE(same);
  // The registration is shared by the whole process. The checks up to the re-registration are
  // non-fatal, so the table is put back even when one of them fails.
  Vorn::System::LibraryCallbackRegistrant::UnregisterInterface("vxrepair", "pvtbl");
  EXPECT_EQ(VXR_ask_pvtbl(), nullptr);
  EXPECT_EQ(VXR_init(), 1);
  Vorn::System::LibraryCallbackRegistrant::RegisterInterface("vxrepair", "pvtbl", table);
  EXPECT_EQ(VXR_init(), 0);
}

// A figure-of-eight polyline B-curve crosses itself once: the split gives
// three pieces, the removal two (the loop cut out).
TEST_F(KernelCurves, SelfIntersectionsAreSplitAndRemoved) {
  // The last leg runs down x = 0.005 and meets the first leg at (0.005, 0). That is parameter 0.5
  // on the first leg and about 3.67 on the last, hence the pieces 0 to 0.5, 0.5 to 3.67 and 3.67
  // to 4.
  const double pts[][2] = {{0, 0}, {0.01, 0}, {0.01, 0.01}, {0.005, 0.01}, {0.005, -0.005}};
  std::vector<VX_VECTOR_s> v;
  for (const auto& p : pts) v.push_back({p[0], p[1], 0});
  std::vector<double> params{0, 1, 2, 3, 4};
  int curve = 0, fault = 0;
  VX_BCURVE_create_spline_o_s o = VX_BCURVE_create_spline_o_m;
  // Degree 1 joins the points by straight legs, which keeps the crossing where the points put it.
  o.degree = 1;
  ASSERT_EQ(VX_BCURVE_create_spline(5, v.data(), params.data(), &o, &curve, &fault), 0);
  scratch_.add(curve);
  int n = 0;
  Vorn::KernelArray<int> pieces;
  ASSERT_EQ(VXP_BCURVE_split_at_selfintersections(curve, 1e-7, &n, pieces.out()), 0);
  for (int i = 0; i < n; ++i) scratch_.add(pieces[i]);
  EXPECT_EQ(n, 3);
  Vorn::KernelArray<int> kept;
  ASSERT_EQ(VXP_CURVE_remove_self_intersections(curve, 1e-7, &n, kept.out()), 0);
  for (int i = 0; i < n; ++i) scratch_.add(kept[i]);
  EXPECT_EQ(n, 2);
  // Neither call altered the input curve: it still reports its self-intersection.
  int faults = 0;
  Vorn::KernelArray<int> list;
  ASSERT_EQ(VX_GEOM_check(curve, nullptr, &faults, list.out()), 0);
  ASSERT_EQ(faults, 1);
  EXPECT_EQ(list[0], VX_check_fault_self_intersecting_c);
}

TEST(OffsetSupport, DebugFilesOpenOnlyInsideTheDebugDirectory) {
  // The process id keeps test runs going on at the same time out of each other's files.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ocf-debug-" + std::to_string(static_cast<long>(getpid())));
  std::filesystem::create_directories(dir);
  CFI_set_debug_directory(dir.c_str());
  // A file elsewhere is neither opened nor truncated.
  const std::filesystem::path outside = dir.parent_path() / ("ocf-outside-" + std::to_string(getpid()));
  {
    FILE* f = std::fopen(outside.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // Four bytes, so the size checks below would reveal a truncation by mode "w+".
    std::fputs("keep", f);
    std::fclose(f);
  }
  for (const std::string& bad : {outside.string(), std::string("../") + outside.filename().string(),
                                 std::string("/etc/passwd")}) {
    // Cleared on each pass, so that an EACCES from the previous name cannot satisfy the check.
    errno = 0;
    EXPECT_EQ(Vorn::System::SYSS_fopen(bad.c_str(), "w+"), nullptr) << bad;
    EXPECT_EQ(errno, EACCES);
  }
  EXPECT_EQ(std::filesystem::file_size(outside), 4u);
  // A link inside the directory that points out is refused too.
  std::filesystem::create_symlink(outside, dir / "link.log");
  // The name itself looks harmless; the refusal depends on where the link leads.
  EXPECT_EQ(Vorn::System::SYSS_fopen("link.log", "w+"), nullptr);
  EXPECT_EQ(std::filesystem::file_size(outside), 4u);
  EXPECT_EQ(Vorn::System::SYSS_fopen("x.log", "rwx"), nullptr);
  FILE* f = Vorn::System::SYSS_fopen("OCFtesting.log", "w+");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_TRUE(std::filesystem::exists(dir / "OCFtesting.log"));
  // remove_all deletes the link but not its target, so the outside file is removed separately.
  std::filesystem::remove_all(dir);
  std::filesystem::remove(outside);
  CFI_set_debug_directory(nullptr);
}

}  // namespace
