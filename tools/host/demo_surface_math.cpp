// The host's job for surface construction math: the round of radius 5 mm
// between the top and the front face of a 100 x 60 x 40 mm block, built by
// the cross-section surfacer from circular sections that touch both faces
// (the walls' derivatives read from the kernel faces), with its iterations,
// status, section count and largest deviation from the exact quarter
// cylinder, and the G1 angle of the surface against the top face.

#include "demo_surface_math.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "foundry/memory.h"
#include "host_support.h"
#include "numerics/dgeom.h"
#include "splinework/contact.h"
#include "splinework/curve.h"
#include "splinework/loft_knots.h"
#include "splinework/surface.h"
#include "surfaces/math/cross_section.h"
#include "surfaces/math/cross_section_surfacer.h"
#include "surfaces/math/surface_geom_evaluator.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::Math::Point3;
using Vorn::Math::Vector3;
using namespace Vorn::ModlMath;

constexpr double kMm = 0.001;  // kernel metres per millimetre
constexpr double kRadius = 5 * kMm, kLength = 100 * kMm, kHeight = 40 * kMm;

// The library's classes, reached by name as the modeller's own modules
// would link them.
struct Library {
  void (*geoInfo)(void*, BSplineCurve*, double, const CrvDGSrfPntContactConstraint*, const std::vector<double>*,
                  double);
  void (*knotFactor)(void*, double);
  void (*surfacer)(void*, const KnotVector&, ICrossSectionGenerator*);
  BSplineSurface* (*build)(void*, int*);
  void (*surfacerEnd)(void*);
  void (*evaluator)(void*, const BSplineSurface*);
  void (*evaluatorEnd)(void*);
  bool (*g1)(const void*, const CrvDGSrfPntContactConstraint&, double, double, double, double&);

  explicit Library(void* handle)
      : geoInfo(host::symbol<decltype(geoInfo)>(
            handle,
            "_ZN4Vorn8ModlMath19CrossSectionGeoInfoC1EPNS0_12BSplineCurveEdPKNS0_28CrvDGSrfPntContactConstraintEPKSt6"
            "vectorIdSaIdEEd")),
        knotFactor(host::symbol<decltype(knotFactor)>(handle, "_ZN4Vorn8ModlMath28CurveParameterizerKnotFactorC1Ed")),
        surfacer(host::symbol<decltype(surfacer)>(
            handle, "_ZN4Vorn8ModlMath20CrossSectionSurfacerC1ERKNS0_10KnotVectorEPNS0_22ICrossSectionGeneratorE")),
        build(host::symbol<decltype(build)>(handle, "_ZN4Vorn8ModlMath20CrossSectionSurfacer12BuildSurfaceEPi")),
        surfacerEnd(host::symbol<decltype(surfacerEnd)>(handle, "_ZN4Vorn8ModlMath20CrossSectionSurfacerD1Ev")),
        evaluator(host::symbol<decltype(evaluator)>(handle,
                                                    "_ZN4Vorn8ModlMath20SurfaceGeomEvaluatorC1EPKNS0_14BSplineSurfaceE")),
        evaluatorEnd(host::symbol<decltype(evaluatorEnd)>(handle, "_ZN4Vorn8ModlMath20SurfaceGeomEvaluatorD1Ev")),
        g1(host::symbol<decltype(g1)>(
            handle,
            "_ZNK4Vorn8ModlMath20SurfaceGeomEvaluator20IsContactG1ToSurfaceERKNS0_28CrvDGSrfPntContactConstraintEdddRd")) {}
};

// Memory of one library object, given back at scope exit; the object's own
// end is called first where it has one.
struct Memory {
  void* block;
  explicit Memory(std::size_t size) : block(Vorn::Memory::CppMemory::allocate(size)) {}
  ~Memory() { Vorn::Memory::CppMemory::free(block); }
  Memory(const Memory&) = delete;
  Memory& operator=(const Memory&) = delete;
};

// The face of the block whose box is flat at the given coordinate.
int FlatFace(int body, int axis, double at) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  host::check("faces of the block", VX_BODY_ask_faces(body, &n, faces.out()));
  for (int i = 0; i < n; ++i) {
    VX_BOX_s box{};
    if (VX_TOPOL_find_box(faces.get()[i], &box) == 0 && std::fabs(box.coord[axis] - at) < 1e-9 &&
        std::fabs(box.coord[axis + 3] - at) < 1e-9)
      return faces.get()[i];
  }
  host::fail("a face of the block", 1);
}

// The wall's contact at a point of a face: its surface's derivatives there.
CrvDGSrfPntContactConstraint WallContact(int face, const Point3& p) {
  int surf = 0;
  host::check("a face's surface", VX_FACE_ask_surf(face, &surf));
  const VX_VECTOR_s at{p.x, p.y, p.z};
  VX_UV_s uv{};
  host::check("a point on a face", VX_SURF_parameterise_vector(surf, &at, &uv));
  VX_VECTOR_s d[9];
  host::check("a face's derivatives", VX_SURF_eval(surf, uv, 2, 2, false, d));
  auto v = [](const VX_VECTOR_s& x) { return Vector3{x.x, x.y, x.z}; };
  // v-major: index iv * 3 + iu.
  DG3SrfPnt point;
  point.SetDG2SurfDers(Point3{d[0].x, d[0].y, d[0].z}, v(d[1]), v(d[3]), v(d[2]), v(d[4]), v(d[6]));
  return CrvDGSrfPntContactConstraint(point, 2);
}

// Circular sections of the round at x along the top front edge: from the
// top face (end 0) to the front face (end 1), tangent to both.
struct RoundSections : ICrossSectionGenerator {
  const Library& lib;
  int top, front;
  RoundSections(const Library& l, int t, int f) : lib(l), top(t), front(f) {}
  CrossSectionGeoInfo* ProduceCrossSection(double x) override {
    const Point3 a{x, kRadius, kHeight}, b{x, 0, kHeight - kRadius};
    auto* arc = new BSplineCurve(KnotVector(2, {0, 0, 0, 1, 1, 1}, -1),
                                 ControlPolygon({{a.x, a.y, a.z}, {x, 0, kHeight}, {b.x, b.y, b.z}}, {1, M_SQRT1_2, 1}));
    const CrvDGSrfPntContactConstraint contacts[2] = {WallContact(top, a), WallContact(front, b)};
    const std::vector<double> tolerances[2] = {{1e-7, 1e-4}, {1e-7, 1e-4}};  // 0.1 micrometre, 0.1 mrad
    void* memory = Vorn::Memory::CppMemory::allocate(sizeof(CrossSectionGeoInfo));
    lib.geoInfo(memory, arc, x, contacts, tolerances, 1e-7);
    return static_cast<CrossSectionGeoInfo*>(memory);
  }
};

}  // namespace

int runDemoSurfaceMath(void* library) {
  return host::runJob("surface math", [&] {
    const Library lib(library);
    Vorn::ScratchEntity block;
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    host::check("kernel block", VX_BODY_create_solid_block(kLength, 60 * kMm, kHeight, &basis, block.out()));
    const int top = FlatFace(block.get(), 2, kHeight), front = FlatFace(block.get(), 1, 0.0);
    RoundSections sections(lib, top, front);

    Memory parameterizerMemory(sizeof(CurveParameterizerKnotFactor));
    lib.knotFactor(parameterizerMemory.block, 1.0);
    auto* chord = static_cast<ICurveParameterizer*>(parameterizerMemory.block);
    LoftKnotVectorRefinerErrorLocations refiner(0.0005, 1);
    Memory surfacerMemory(sizeof(CrossSectionSurfacer));
    const KnotVector knots(3, {0, 0, 0, 0, kLength, kLength, kLength, kLength}, -1);
    lib.surfacer(surfacerMemory.block, knots, &sections);
    auto* surfacer = static_cast<CrossSectionSurfacer*>(surfacerMemory.block);
    surfacer->SetParameterizer(chord);
    surfacer->SetLoftKnotVectorRefiner(&refiner);
    int status = -1;
    BSplineSurface* surface = lib.build(surfacer, &status);
    const int iterations = surfacer->GetIterationControl().m_iterationCount;
    const size_t count = surfacer->GetCrossSectionSet().GetLoftSections().size();
    lib.surfacerEnd(surfacer);
    chord->~ICurveParameterizer();
    if (!surface) host::fail("the round between the top and the front face", status);
    double deviation = 0;
    for (int i = 0; i <= 20; ++i)
      for (int j = 0; j <= 20; ++j) {
        std::vector<double> p;
        if (!surface->Eval(i / 20.0, kLength * j / 20, {0}, {0}, p, nullptr)) host::fail("evaluating the round", 1);
        deviation = std::max(deviation, std::fabs(std::hypot(p[1] - kRadius, p[2] - (kHeight - kRadius)) - kRadius));
      }
    Memory evaluatorMemory(sizeof(SurfaceGeomEvaluator));
    lib.evaluator(evaluatorMemory.block, surface);
    double angle = -1;
    const bool g1 = lib.g1(evaluatorMemory.block, WallContact(top, Point3{0.05, kRadius, kHeight}), 0.0, 0.05, 1e-4, angle);
    lib.evaluatorEnd(evaluatorMemory.block);
    delete surface;
    std::printf("surface math: round r 5 mm between top and front: status %d, %d iteration(s), %zu sections, largest "
                "deviation %.6f mm; G1 angle to the top at x = 50 mm %.6f rad (%s)\n",
                status, iterations, count, deviation / kMm, angle, g1 ? "tangent" : "not tangent");
  });
}
