// The host's job for bridge curves: on the top face of a 100 x 60 x 40 mm
// block, an SP-curve bridge from (20, 10, 40) leaving along +y to (80, 50,
// 40) arriving along +x, made in the face's parameter domain, with its ends
// and its midpoint (kernel metres in, millimetres printed).

#include "demo_surface_bridge.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "host_support.h"
#include "splinework/contact.h"
#include "surfaces/math/bridge_curve_on_surface.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::Math::Point3;
using Vorn::ModlMath::BridgeCurveOnSurface;
using Vorn::ModlMath::CurvePointGeomInfo;

// Lengths are multiplied by this on the way into the kernel and divided by it for printing, so the
// 40 mm height enters as 0.04 and prints as 40.0.
constexpr double kMm = 0.001;

using CreateOnFace = int (*)(const void*, const std::vector<Point3>&, const CurvePointGeomInfo&,
                             const CurvePointGeomInfo&, int, double, int&);

CurvePointGeomInfo End(double x, double y, double z, double dx, double dy) {
  CurvePointGeomInfo c;
  c.m_point[0] = x, c.m_point[1] = y, c.m_point[2] = z;
  c.m_direction[0] = dx, c.m_direction[1] = dy;
  c.m_orderOfContact = 1;
  return c;
}

int TopFace(int body, double height) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  host::check("faces of the block", VX_BODY_ask_faces(body, &n, faces.out()));
  for (int i = 0; i < n; ++i) {
    VX_BOX_s box{};
    // Both the low and the high z of the box must equal the height. A side face spans 0 to 0.04
    // and fails on the low value; the bottom face lies at 0 and fails as well. A face whose box
    // cannot be found is passed over.
    if (VX_TOPOL_find_box(faces.get()[i], &box) == 0 && std::fabs(box.coord[2] - height) < 1e-9 &&
        std::fabs(box.coord[5] - height) < 1e-9)
      return faces.get()[i];
  }
  // The function has no value to return here, so it relies on fail not coming back.
  host::fail("the top face of the block", 1);
}

}  // namespace

int runDemoSurfaceBridge(void* library) {
  return host::runJob("surface bridge", [&] {
    // The name is that of a const member function, so the object is passed by hand as the first
    // argument. The match with CreateOnFace is unchecked: a parameter changed in the library must
    // be changed in that type too.
    const auto create = host::symbol<CreateOnFace>(
        library,
        "_ZNK4Vorn8ModlMath20BridgeCurveOnSurface19CreateBridgeSPCurveERKSt6vectorINS_4Math6Point3ESaIS4_EERKNS0_"
        "18CurvePointGeomInfoESB_idRi");
    const double height = 40 * kMm;
    Vorn::ScratchEntity block;
    const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    host::check("kernel block", VX_BODY_create_solid_block(100 * kMm, 60 * kMm, height, &basis, block.out()));
    const int top = TopFace(block.get(), height);
    const BridgeCurveOnSurface bridge;
    Vorn::ScratchEntity spcurve;
    host::check("the bridge on the top face",
                create(&bridge, {}, End(20 * kMm, 10 * kMm, height, 0, 1), End(80 * kMm, 50 * kMm, height, 1, 0), top,
                       1e-7, *spcurve.out()));
    // A zero status alone is not enough: without a curve the interval query below would have
    // nothing to read.
    if (!spcurve) host::fail("the bridge on the top face", 1);
    VX_INTERVAL_s range{};
    host::check("the bridge's range", VX_CURVE_ask_interval(spcurve.get(), &range));
    VX_VECTOR_s p[3]{};
    // The middle sample is the middle of the parameter range, which need not be halfway along the
    // curve's length.
    const double at[3] = {range.low, 0.5 * (range.low + range.high), range.high};
    for (int i = 0; i < 3; ++i) host::check("a point of the bridge", VX_CURVE_eval(spcurve.get(), at[i], 0, &p[i]));
    auto mm = [](double x) { return x / kMm; };
    std::printf("surface bridge: SP-curve on the block's top face from (%.1f, %.1f, %.1f) to (%.1f, %.1f, %.1f), "
                "midpoint (%.3f, %.3f, %.3f) mm\n",
                mm(p[0].x), mm(p[0].y), mm(p[0].z), mm(p[2].x), mm(p[2].y), mm(p[2].z), mm(p[1].x), mm(p[1].y),
                mm(p[1].z));
  });
}
