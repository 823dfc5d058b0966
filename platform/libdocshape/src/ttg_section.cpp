// The text engine's base curves: of a section, and where a plane cuts faces.

#include "docshape/ttg_section.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "docshape/section.h"
#include "docutil/px.h"
#include "docutil/px_sections.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/law_fit.h"
#include "shapes/plane.h"
#include "shapes/ttg.h"
#include "vxengine/vx.h"
#include "vxengine/vx_imprint.h"
#include "vxengine/vx_owners.h"

extern "C" int TTG_create_curve_from_section(tag_t tag, OZ_CURVE_struct_s** curve) {
  if (curve) *curve = nullptr;
  OM_object_t* object = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  if (!curve || !object || !OM_is_subclass(OM_ask_object_class(object), Vorn::SC_section::ThisClassId))
    return DOCSHAPE_ERR_bad_input;
  auto* section = static_cast<Vorn::SC_section*>(object);
  int n = 0;
  Vorn::PoolArray<tag_t> members;
  Vorn::PoolArray<logical> reversed;
  if (const int code = SC_section_ask_output_curves(section, &n, members.out(), reversed.out())) return code;
  if (n < 1) return DOCSHAPE_ERR_bad_input;
  double distance = 0.0, chaining = 0.0, angle = 0.0;
  SC_section_ask_tolerances(section, &distance, &chaining, &angle);
  PROFILE_CURVES profile{};
  profile.num_curves = n;
  profile.curves = members.get();
  profile.direction = 1;
  int error = 0;
  BCURVE_DATA* data = create_bc_from_profile(&profile, distance > 0.0 ? distance : 1e-6, 1, nullptr, &error);
  if (!data || error != 0) {
    ev0952(data);
    return DOCSHAPE_ERR_bad_input;
  }
  // A chain runs in loop order already; a single member as the section runs it.
  if (n == 1 && reversed && reversed[0]) bc_rev_dir(data);
  *curve = ev09p1(data);
  if (!*curve) {
    ev0952(data);
    return DOCSHAPE_ERR_bad_input;
  }
  return 0;
}

// ---------------------------------------------------------------- text on faces

namespace {

constexpr const char* kTtgSectionSource = "ttg_section";

[[noreturn]] void TtgSectionFail(const char* what) {
  ERROR_raise(kTtgSectionSource, __LINE__, TTG_ERR_glyph, "%s", what);
}

template <class Call>
void TtgSectionKernel(Call&& kernel_call, const char* call) {
  // A kernel error the host's handler raises comes back as its number here.
  const int code = Vorn::Error::KernelCode(std::forward<Call>(kernel_call));
  if (code != 0) ERROR_raise(kTtgSectionSource, __LINE__, TTG_ERR_glyph, "%s failed (kernel error %d)", call, code);
}

// One piece of the section: its data and a record over the same parameters.
struct TtgPiece {
  Vorn::BCurveData data;
  Vorn::CurveRecord record;
  double limits[2] = {0, 0};
  double ends[2][3] = {};

  explicit TtgPiece(BCURVE_DATA* d) : data(d) { Refresh(); }
  void Refresh() {
    record.reset(data ? ev09p1(BCEV_copy(data.get())) : nullptr);
    double e[6];
    if (!record || evcrvp(record.get(), limits) != 0 || evcrve(record.get(), 0, limits[0], e) != 0)
      TtgSectionFail("a piece of the section cannot be read");
    Vorn::Math::copy(e, ends[0]);
    if (evcrve(record.get(), 0, limits[1], e) != 0) TtgSectionFail("a piece of the section cannot be read");
    Vorn::Math::copy(e, ends[1]);
  }
  void Reverse() {
    bc_rev_dir(data.get());
    Refresh();
  }
  // The parameter of the piece nearest the point, and its distance.
  double Nearest(const double point[3], double* distance) const {
    double t = limits[0], at[3];
    if (EVC_ask_closest_point(record.get(), point, 0, &t, at) != 0)
      TtgSectionFail("a piece of the section cannot be read");
    *distance = Vorn::Math::distance(at, point);
    return t;
  }
};

}  // namespace

extern "C" void TTG_PL_create_intersection_curve(tag_t collector, tag_t plane, const double origin[3],
                                                 const double progression[3], const double normal[3], double tolerance,
                                                 double chain_tolerance, OZ_CURVE_struct_s** curve) {
  namespace M = Vorn::Math;
  if (!curve) TtgSectionFail("no curve out-argument");
  *curve = nullptr;
  OM_object_t* object = collector ? TAG_ask_pointer_of_tag(collector) : nullptr;
  if (!object || !OM_is_subclass(OM_ask_object_class(object), Vorn::SC_collector::ThisClassId))
    TtgSectionFail("the faces of a text are no face collector");
  int n_faces = 0;
  Vorn::PoolArray<int> faces;
  if (SC_collector_ask_faces(static_cast<Vorn::SC_collector*>(object), &n_faces, faces.out()) != 0 || n_faces < 1)
    TtgSectionFail("the face collector of a text gives no faces");
  // The plane: the object's point and normal, or the given ones.
  double point[3], n[3], frame[9], along[3] = {0, 0, 0};
  if (plane) {
    OM_object_t* p = TAG_ask_pointer_of_tag(plane);
    if (!p || !OM_is_subclass(OM_ask_object_class(p), Vorn::PLANEClassId) ||
        PLANE_ask_point(plane, point) != 0 || PLANE_ask_direction(plane, n) != 0)
      TtgSectionFail("the section plane of a text has no point or normal");
    // The plane's X axis stands for the progression.
    if (PLANE_ask_matrix(plane, frame) == 0) M::copy(frame, along);
    progression = along;
  } else {
    if (!origin || !normal) TtgSectionFail("the section plane of a text has no origin or normal");
    M::copy(origin, point);
    M::copy(normal, n);
  }
  double unit_n[3];
  if (!M::unit(n, 1e-12, unit_n)) TtgSectionFail("the section plane of a text has no normal");

  // The section, cut on a sheet copy of the faces.
  Vorn::ScratchEntity sheet, surface;
  TtgSectionKernel([&] { return VX_FACE_make_sheet_body(n_faces, faces.get(), sheet.out()); },
                   "VX_FACE_make_sheet_body");
  TtgSectionKernel([&] { return pxplsu(point, unit_n, surface.out()); }, "pxplsu");
  VX_BODY_imprint_plane_o_s options = VX_BODY_imprint_plane_o_m;
  options.have_tolerance = tolerance > 0.0;
  options.tolerance = tolerance * pxsfac[0];
  struct Tracking {
    VX_TOPOL_track_r_s t{};
    ~Tracking() { VX_TOPOL_track_r_f(&t); }
  } tracking;
  const int cut = Vorn::Error::KernelCode(
      [&] { return VX_BODY_imprint_plane_2(sheet.get(), surface.get(), &options, &tracking.t); });
  if (cut == VX_ERROR_no_intersection) TtgSectionFail("the section plane of a text misses its faces");
  TtgSectionKernel([&] { return cut; }, "VX_BODY_imprint_plane_2");
  std::vector<std::unique_ptr<TtgPiece>> pieces;
  for (int i = 0; i < tracking.t.n_track_records; ++i) {
    const VX_TOPOL_track_s& r = tracking.t.track_records[i];
    if (r.track != VX_track_type_create_c) continue;
    for (int k = 0; k < r.n_product_topols; ++k) {
      const Vorn::CurveRecord edge(pxtccu_new(r.product_topols[k], nullptr, nullptr, 0));
      int error = 0;
      BCURVE_DATA* data = edge ? em0960(edge.get(), 1, &error) : nullptr;
      if (!data || error != 0) {
        ev0952(data);
        TtgSectionFail("an edge of the section cannot be read");
      }
      pieces.push_back(std::make_unique<TtgPiece>(data));
    }
  }
  if (pieces.empty()) TtgSectionFail("the section plane of a text misses its faces");

  // The chain through the piece nearest the point.
  const double tol = chain_tolerance > 0.0 ? chain_tolerance : 1e-6;
  size_t first = 0;
  double nearest = HUGE_VAL;
  for (size_t i = 0; i < pieces.size(); ++i) {
    double d = 0.0;
    pieces[i]->Nearest(point, &d);
    if (d < nearest) nearest = d, first = i;
  }
  std::vector<bool> used(pieces.size(), false);
  std::deque<TtgPiece*> chain{pieces[first].get()};
  used[first] = true;
  bool closed = false;
  for (bool grew = true; grew && !closed;) {
    grew = false;
    for (size_t i = 0; i < pieces.size() && !grew; ++i) {
      if (used[i]) continue;
      TtgPiece* p = pieces[i].get();
      const double* tail = chain.back()->ends[1];
      const double* head = chain.front()->ends[0];
      if (M::distance(p->ends[0], tail) <= tol || M::distance(p->ends[1], tail) <= tol) {
        if (M::distance(p->ends[0], tail) > tol) p->Reverse();
        chain.push_back(p);
      } else if (M::distance(p->ends[1], head) <= tol || M::distance(p->ends[0], head) <= tol) {
        if (M::distance(p->ends[1], head) > tol) p->Reverse();
        chain.push_front(p);
      } else {
        continue;
      }
      used[i] = grew = true;
    }
    closed = M::distance(chain.back()->ends[1], chain.front()->ends[0]) <= tol &&
             (chain.size() > 1 || M::distance(chain.front()->ends[0], chain.front()->ends[1]) <= tol);
  }
  // Along the progression at the nearest point.
  TtgPiece* at = pieces[first].get();
  double d = 0.0;
  double t = at->Nearest(point, &d);
  double e[6];
  if (progression && evcrve(at->record.get(), 1, t, e) == 0 && M::dot(e + 3, progression) < 0.0) {
    std::reverse(chain.begin(), chain.end());
    for (TtgPiece* p : chain) p->Reverse();
    t = at->Nearest(point, &d);
  }
  std::vector<BCURVE_DATA*> order;
  std::vector<Vorn::BCurveData> split;
  if (closed) {
    // Starts at the nearest point: the rest of its piece, the others, then
    // the piece up to the point.
    while (chain.front() != at) {
      chain.push_back(chain.front());
      chain.pop_front();
    }
    const double span = at->limits[1] - at->limits[0];
    const bool inside = t - at->limits[0] > 1e-9 * span && at->limits[1] - t > 1e-9 * span;
    if (inside) {
      split.emplace_back(em0941(at->data.get(), t, at->limits[1]));
      split.emplace_back(em0941(at->data.get(), at->limits[0], t));
      if (!split[0] || !split[1]) TtgSectionFail("the closed section cannot be opened");
      order.push_back(split[0].get());
    } else if (at->limits[1] - t <= 1e-9 * span) {
      chain.push_back(chain.front());
      chain.pop_front();
    }
    for (size_t i = inside ? 1 : 0; i < chain.size(); ++i) order.push_back(chain[i]->data.get());
    if (inside) order.push_back(split[1].get());
  } else {
    for (TtgPiece* p : chain) order.push_back(p->data.get());
  }
  BCURVE_DATA* joined = nullptr;
  if (order.size() == 1) {
    joined = BCEV_copy(order[0]);
  } else {
    int status = 0;
    joined = BSRF_join_bcs(static_cast<int>(order.size()), order.data(), tol, 0.0, &status);
    if (status != 0) {
      ev0952(joined);
      joined = nullptr;
    }
  }
  if (!joined) TtgSectionFail("the pieces of the section cannot be joined");
  *curve = ev09p1(joined);
  if (!*curve) {
    ev0952(joined);
    TtgSectionFail("the section gives no curve");
  }
}
