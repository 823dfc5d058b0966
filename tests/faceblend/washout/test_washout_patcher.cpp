// The washout located, surfaced and merged at the end of a blend whose
// walls become tangent beyond it: the saddle beside the plane.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "faceblend/washout/afb_washout_locator.h"
#include "faceblend/washout/afb_washout_patch.h"
#include "faceblend/washout/afb_washout_patcher.h"
#include "kernel_faults.h"
#include "saddle_blend_fixture.h"

namespace {

using namespace Vorn::ModlMath;
using Vorn::Math::Point3;

class SaddleWashoutPatch : public washouttest::SaddleBlend {};

TEST_F(SaddleWashoutPatch, Patcher) {
  AfbWashoutOption start, end;
  end.SetCreateWashout(AfbWashoutOption::Found);
  AfbOutputOptions out;
  out.SetUDegree(3);
  out.SetVDegree(3);
  AfbWashoutPatcher patcher(&walls, &trim, &tolerance, &continuity, &out, &start, &end, analyzer.get());
  int sf = -1, ef = -1;
  std::vector<int> sw, ew;
  AfbWashoutPatcher::FacePairs rep, der;
  const long before = VXT_call_count();
  const int code = patcher.PatchWashouts(&chains, &orientation, sf, sw, ef, ew, rep, der);
  std::printf("calls %ld\n", VXT_call_count() - before);
  std::printf("code %d start %d end %d walls %zu rep %zu der %zu spine %d\n", code, sf, ef, ew.size(), rep.size(), der.size(), patcher.AskEndWashoutResult().spineCurve);
  if (ef) {
    int body = 0;
    VX_FACE_ask_body(ef, &body);
    std::printf("body %d sheet %d faces %d\n", body, sheetBody, fixtures::body_face_count(sheetBody));
  }
  Vorn::DeleteScratchEntity(patcher.AskEndWashoutResult().spineCurve);
}

TEST_F(SaddleWashoutPatch, Probe) {
  for (int end = 0; end < 2; ++end) {
    AfbWashoutOption option;
    option.SetCreateWashout(AfbWashoutOption::Found);
    AfbWashoutLocator locator(&walls, &option, &orientation, &tolerance, &chains);
    const int code = locator.Locate(analyzer.get(), end == 0);
    std::printf("end %d code %d spine %d face %d\n", end, code, locator.GetWashoutSpine(),
                locator.GetWashoutBlendFace());
    if (locator.GetWashoutSpine()) {
      VX_INTERVAL_s i{};
      VX_CURVE_ask_interval(locator.GetWashoutSpine(), &i);
      VX_VECTOR_s a{}, b{};
      VX_CURVE_eval(locator.GetWashoutSpine(), i.low, 0, &a);
      VX_CURVE_eval(locator.GetWashoutSpine(), i.high, 0, &b);
      double len = 0;
      VX_CURVE_find_length(locator.GetWashoutSpine(), i, &len);
      std::printf("spine (%g %g %g) - (%g %g %g) len %g\n", a.x * 1000, a.y * 1000, a.z * 1000, b.x * 1000, b.y * 1000, b.z * 1000, len * 1000);
      Point3 w[2], pts[2];
      locator.GetWashoutWallPoints(w[0], w[1]);
      locator.GetWashoutPoints(pts);
      double r[2];
      locator.GetWashoutRelativePositions(r);
      CurvePointGeomInfo c[2];
      locator.GetContactPointGeomInfos(c[0], c[1]);
      for (int k = 0; k < 2; ++k)
        std::printf("wall %g %g %g  point %g %g %g  rel %g contact %g %g %g order %d\n", w[k].x * 1000, w[k].y * 1000, w[k].z * 1000, pts[k].x * 1000, pts[k].y * 1000, pts[k].z * 1000, r[k], c[k].m_point[0] * 1000, c[k].m_point[1] * 1000, c[k].m_point[2] * 1000, c[k].m_orderOfContact);
      std::printf("limit %d cont %d\n", locator.IsEndOnTrimLimit(), locator.GetCrossCurveContinuity());
      AfbWashoutPatch patch(&walls, faces, &tolerance, &continuity, nullptr, 90);
      int surface = 0;
      try {
        surface = patch.MakeSurface(&locator, end == 0);
      } catch (const Vorn::Error::Exception& e) {
        std::printf("code %d %s\n", e.askCode(), e.what());
        for (const auto& site : e.askSites()) std::printf("site %s:%d\n", site.source.c_str(), site.line);
        e.endHandling();
      }
      int nf = 0, *bf = nullptr;
      VX_BODY_ask_faces(sheetBody, &nf, &bf);
      for (int i = 0; i < nf; ++i) {
        VX_BOX_s box{};
        VX_TOPOL_find_box(bf[i], &box);
        std::printf("blend face %d box x %g..%g\n", bf[i], box.coord[0] * 1000, box.coord[3] * 1000);
      }
      VX_MEMORY_free(bf);
      std::printf("surface %d\n", surface);
      Vorn::DeleteScratchEntity(surface);
    }
    Vorn::DeleteScratchEntity(locator.GetWashoutSpine());
  }
}

}  // namespace
