// The machining module's offset engines: planar chain offsets through the
// kernel's chain offset, axial offsets through its axial offset, and the
// law offset sampled along the curve and fitted.

#include <array>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "document/es.h"
#include "document/module_roots.h"
#include "document/part.h"
#include "document/rm.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/introspect.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/services.h"
#include "numerics/scale.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"
#include "vxengine/vx.h"
#include "vxengine/vx_curve_offset.h"
#include "vxengine/vx_owners.h"

namespace Vorn::Cam {
namespace {

using Error::KernelCode;

constexpr int kNoEngine = 641139;
constexpr int kBadCurve = 641141;  // an input the evaluator cannot read
constexpr int kNoRoom = 641142;    // more outputs than the caller's arrays hold

// Kernel B-curves of the inputs (part to kernel units), each running as
// asked, deleted with the chain.
struct KernelChain {
  std::vector<ScratchEntity> owners;
  std::vector<int> tags;
  int add(tag_t curve, int direction) {
    const CurveRecord record(evcrvu(curve));
    if (!record) return kBadCurve;
    int failed = 0;
    const BCurveData data(em0960(record.get(), direction < 0 ? -1 : 1, &failed));
    if (!data || failed) return kBadCurve;
    int kernel = 0;
    if (const int code = KernelCode([&] { return kfp_bcurve_to_kernel(data.get(), &kernel); })) return code;
    owners.emplace_back(kernel);
    tags.push_back(kernel);
    return 0;
  }
};

// Curve entities made so far, deleted unless handed out.
struct MadeCurves {
  std::vector<tag_t> tags;
  ~MadeCurves() {
    for (tag_t& t : tags) EVM_free_wb_curve(&t);
  }
  std::vector<tag_t> release() { return std::exchange(tags, {}); }
};

// A curve entity of a kernel B-curve: a line for a straight one of two
// poles (the kernel curve is then deleted), else a spline holding it.
int EntityOf(ScratchEntity& kernel, MadeCurves* made) {
  VX_BCURVE_sf_s sf{};
  if (const int code = KernelCode([&] { return VX_BCURVE_ask(kernel.get(), &sf); })) return code;
  const KernelArray<double> vertices(sf.vertex);
  const KernelArray<int> mults(sf.knot_mult);
  const KernelArray<double> knots(sf.knot);
  tag_t entity = 0;
  if (sf.degree == 1 && sf.n_vertices == 2 && !sf.is_rational) {
    double ends[6];
    for (int k = 0; k < 2; ++k)
      for (int i = 0; i < 3; ++i) ends[3 * k + i] = sf.vertex[sf.vertex_dim * k + i] * pxsfac[1];
    if (const int code = ES_create_line_in_part(CONTEXT_ask_work_part(), ends, &entity)) return code;
    made->tags.push_back(entity);
    return 0;
  }
  if (const int code = RM_create_entity(RM_type_spline, 0, &entity)) return code;
  OM_set_tag(RM_ask_entity_of_tag(entity, 0), RM_entity::kernelTagAttId, static_cast<tag_t>(kernel.release()));
  made->tags.push_back(entity);
  return 0;
}

// Entities of kernel curves handed out by the kernel (each deleted when it
// becomes no entity).
int EntitiesOf(int n, int* kernel, MadeCurves* made) {
  std::vector<ScratchEntity> owners;
  for (int i = 0; i < n; ++i) owners.emplace_back(kernel[i]);
  for (ScratchEntity& k : owners)
    if (const int code = EntityOf(k, made)) return code;
  return 0;
}

// An integer attribute of the parameters, by name (the module does not link
// the feature's class); fallback when it has none.
int IntAttributeOf(OM::Object* object, const char* name, int fallback) {
  if (!object) return fallback;
  for (int cls = OM_ask_object_class(object); cls != 0;) {
    OM_class_info_t info{};
    if (OM_ask_class_info(cls, &info) != 0) break;
    for (unsigned i = 0; i < info.attributeCount; ++i)
      if (info.attributes[i].name && std::string_view(info.attributes[i].name) == name)
        return OM_ask_int(object, *info.attributes[i].attributeId);
    cls = info.parentClassId;
  }
  return fallback;
}

// Ends of an evaluator curve.
bool EndsOf(tag_t curve, double start[3], double end[3]) {
  const CurveRecord record(evcrvu(curve));
  double limits[2];
  return record && evcrvp(record.get(), limits) == 0 && evcrve(record.get(), 0, limits[0], start) == 0 &&
         evcrve(record.get(), 0, limits[1], end) == 0;
}

double Distance(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Directions that chain the curves from the first: the first runs away from
// the curve after it, each next one from where the one before ends.
std::vector<int> ChainDirections(int n, const tag_t* curves) {
  std::vector<int> flows(n, 1);
  std::vector<std::array<double, 6>> ends(n);
  for (int i = 0; i < n; ++i)
    if (!EndsOf(curves[i], ends[i].data(), ends[i].data() + 3)) return flows;
  auto end_of = [&](int i) { return flows[i] > 0 ? ends[i].data() + 3 : ends[i].data(); };
  if (n > 1) {
    const double* a = ends[0].data();
    const double at_start = std::fmin(Distance(a, ends[1].data()), Distance(a, ends[1].data() + 3));
    const double at_end = std::fmin(Distance(a + 3, ends[1].data()), Distance(a + 3, ends[1].data() + 3));
    if (at_start < at_end) flows[0] = -1;
  }
  for (int i = 1; i < n; ++i) {
    const double* previous = end_of(i - 1);
    if (Distance(previous, ends[i].data() + 3) < Distance(previous, ends[i].data())) flows[i] = -1;
  }
  return flows;
}

// Whether the chain's last end meets its first start within the tolerance.
bool ChainCloses(const KernelChain& chain, double tol) {
  VX_VECTOR_s a{}, b{};
  VX_INTERVAL_s first{}, last{};
  if (KernelCode([&] { return VX_CURVE_ask_interval(chain.tags.front(), &first); }) != 0 ||
      KernelCode([&] { return VX_CURVE_ask_interval(chain.tags.back(), &last); }) != 0 ||
      KernelCode([&] { return VX_CURVE_eval(chain.tags.front(), first.low, 0, &a); }) != 0 ||
      KernelCode([&] { return VX_CURVE_eval(chain.tags.back(), last.high, 0, &b); }) != 0)
    return false;
  return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z) <= tol;
}

// The kernel's chain offset of the whole chain (kernel units), its pieces
// as entities with their sources.
int ChainOffset(const KernelChain& chain, const double normal[3], double distance, int join, bool open,
                double tol, MadeCurves* made, std::vector<int>* sources) {
  const bool none = !(std::fabs(distance) > 1e-10);
  if ((open && chain.tags.size() == 1) || none) {
    // One open curve spans no plane of its own: it is moved along normal x
    // tangent, the axial offset about the normal the other way. A zero
    // distance gives each curve as it is.
    if (sources) sources->clear();
    for (size_t i = 0; i < chain.tags.size(); ++i) {
      VX_INTERVAL_s range{};
      if (const int code = KernelCode([&] { return VX_CURVE_ask_interval(chain.tags[i], &range); })) return code;
      ScratchEntity moved;
      if (const int code = KernelCode([&] {
            return VX_CURVE_offset_axial(chain.tags[i], range, normal, none ? 0.0 : -distance * pxsfac[0],
                                         moved.out());
          }))
        return code;
      if (sources) sources->insert(sources->end(), {static_cast<int>(i), -1});
      if (const int code = EntityOf(moved, made)) return code;
    }
    return 0;
  }
  VX_CURVE_offset_planar_o_s options{join, open, tol * pxsfac[0]};
  int n = 0;
  KernelArray<int> pieces, from;
  if (const int code = KernelCode([&] {
        return VX_CURVE_offset_planar(static_cast<int>(chain.tags.size()), chain.tags.data(), nullptr, normal,
                                      distance * pxsfac[0], &options, &n, pieces.out(), from.out());
      }))
    return code;
  if (sources) sources->assign(from.get(), from.get() + 2 * n);
  return EntitiesOf(n, pieces.get(), made);
}

tag_t* HandOut(MadeCurves* made, int* count) {
  std::vector<tag_t> tags = made->release();
  *count = static_cast<int>(tags.size());
  auto* out = static_cast<tag_t*>(SM_alloc(tags.empty() ? sizeof(tag_t) : tags.size() * sizeof(tag_t)));
  for (size_t i = 0; i < tags.size(); ++i) out[i] = tags[i];
  return out;
}

// The law offset of one curve (run-time data of the host's laws): sampled as
// P + d(t) (N x T) and fitted; reversed runs the law from the curve's end.
int LawOffset(tag_t curve, void* law, const double normal[3], bool reverse, const double tols[3],
              MadeCurves* made) {
  const CurveRecord record(evcrvu(curve));
  if (!record) return kBadCurve;
  int failed = 0;
  BCurveData data(em0960(record.get(), reverse ? -1 : 1, &failed));
  if (!data || failed) return kBadCurve;
  const CurveRecord along(ev09p1(data.release()));
  // The fit offsets towards C' x direction: -N gives N x T along the curve,
  // N along the reversed curve.
  const double direction[3] = {reverse ? normal[0] : -normal[0], reverse ? normal[1] : -normal[1],
                               reverse ? normal[2] : -normal[2]};
  const int options[3] = {1, 0, 1};
  int error = 0;
  BCurveData offset(BC_by_law_offset(along.get(), law, direction, tols, options, &error));
  if (!offset || error) return error ? error : kBadCurve;
  if (reverse) {
    BCurveData back(em0960(CurveRecord(ev09p1(offset.release())).get(), -1, &failed));
    if (!back || failed) return kBadCurve;
    offset = std::move(back);
  }
  ScratchEntity kernel;
  if (const int code = KernelCode([&] { return kfp_bcurve_to_kernel(offset.get(), kernel.out()); })) return code;
  return EntityOf(kernel, made);
}

class OffsetEngines final : public ModuleRoot {
 public:
  int PlanarOffset(int n, const tag_t* curves, const double*, const double*, const double*, const double*,
                   const double normal[3], double distance, int side, int open, int, const double* tols, int,
                   int* count, tag_t** result) override {
    *count = 0;
    *result = nullptr;
    const std::vector<int> flows = ChainDirections(n, curves);
    KernelChain chain;
    for (int i = 0; i < n; ++i)
      if (const int code = chain.add(curves[i], flows[i])) return code;
    MadeCurves made;
    // side 1 is tangent x normal, the negative of normal x tangent.
    const double d = side == 1 ? -std::fabs(distance) : std::fabs(distance);
    if (const int code = ChainOffset(chain, normal, d, VX_CURVE_offset_join_intersection_c, open != 0,
                                     tols ? tols[0] : 1e-3, &made, nullptr))
      return code;
    *result = HandOut(&made, count);
    return 0;
  }

  int RoughOffset(int n, const tag_t* curves, const double*, const double*, const double normal[3],
                  double distance, int side, int open, int trim, const double tols[3], int, int* count,
                  tag_t** result) override {
    *count = 0;
    *result = nullptr;
    if (n < 1 || !curves) return kBadCurve;
    const std::vector<int> flows = ChainDirections(n, curves);
    KernelChain chain;
    for (int i = 0; i < n; ++i)
      if (const int code = chain.add(curves[i], flows[i])) return code;
    MadeCurves made;
    const int join = trim == 2 ? VX_CURVE_offset_join_arc_c : VX_CURVE_offset_join_intersection_c;
    if (const int code = ChainOffset(chain, normal, side * std::fabs(distance), join, open != 0, tols[0], &made,
                                     nullptr))
      return code;
    *result = HandOut(&made, count);
    return 0;
  }

  int AxialOffset(OM::Object*, int, int n, const tag_t* curves, const double*, const double*,
                  const double normal[3], double distance, const double*, int* count, tag_t** result) override {
    *count = 0;
    *result = nullptr;
    MadeCurves made;
    for (int i = 0; i < n; ++i) {
      KernelChain one;
      if (const int code = one.add(curves[i], 1)) return code;
      VX_INTERVAL_s range{};
      if (const int code = KernelCode([&] { return VX_CURVE_ask_interval(one.tags[0], &range); })) return code;
      ScratchEntity moved;
      if (const int code = KernelCode(
              [&] { return VX_CURVE_offset_axial(one.tags[0], range, normal, distance * pxsfac[0], moved.out()); }))
        return code;
      if (const int code = EntityOf(moved, &made)) return code;
    }
    *result = HandOut(&made, count);
    return 0;
  }

  int GeneralOffset(OM::Object* parms, int, int, int n, const tag_t* curves, tag_t law_curve, int sense,
                    const double normal[3], double distance, double, void* law, bool law_flag, bool reverse,
                    const tag_t* inputs, const int* flows, tag_t* first, tag_t* last, int, const double tols[3],
                    int* count, tag_t* result) override {
    *count = 0;
    if (n < 1 || !curves || !first || !last || !result) return kBadCurve;
    const int room = 4 * n;
    MadeCurves made;
    std::vector<int> sources;
    if (law_flag) {
      if (const int code = LawOffset(law_curve ? law_curve : curves[0], law, normal, reverse, tols, &made))
        return code;
      sources = {0, -1};
    } else {
      const int trim = IntAttributeOf(parms, "trim_method", 0);
      KernelChain chain;
      for (int i = 0; i < n; ++i)
        if (const int code = chain.add(curves[i], flows ? flows[i] : 1)) return code;
      const bool open = (sense & 4) != 0 || !ChainCloses(chain, tols[0] * pxsfac[0]);
      if (trim == 0 || n == 1) {
        // Each curve on its own: no corner is treated.
        for (int i = 0; i < n; ++i) {
          KernelChain one;
          one.tags = {chain.tags[i]};
          const bool closes = n == 1 && !open;
          if (const int code = ChainOffset(one, normal, distance, VX_CURVE_offset_join_intersection_c, !closes,
                                           tols[0], &made, nullptr))
            return code;
          while (sources.size() < 2 * made.tags.size()) sources.insert(sources.end(), {i, -1});
        }
      } else {
        const int join = trim == 2 ? VX_CURVE_offset_join_arc_c : VX_CURVE_offset_join_intersection_c;
        if (const int code = ChainOffset(chain, normal, distance, join, open, tols[0], &made, &sources))
          return code;
      }
    }
    if (static_cast<int>(made.tags.size()) > room) return kNoRoom;
    const std::vector<tag_t> out = made.release();
    for (size_t k = 0; k < out.size(); ++k) {
      result[k] = out[k];
      first[k] = inputs ? inputs[sources[2 * k]] : curves[sources[2 * k]];
      last[k] = sources[2 * k + 1] < 0 ? 0 : inputs ? inputs[sources[2 * k + 1]] : curves[sources[2 * k + 1]];
    }
    *count = static_cast<int>(out.size());
    return 0;
  }
};

}  // namespace

int ModuleRoot::RoughOffset(int, const tag_t*, const double*, const double*, const double*, double, int, int, int,
                            const double*, int, int* count, tag_t** result) {
  *count = 0;
  *result = nullptr;
  return kNoEngine;
}

int ModuleRoot::AxialOffset(OM::Object*, int, int, const tag_t*, const double*, const double*, const double*,
                            double, const double*, int* count, tag_t** result) {
  *count = 0;
  *result = nullptr;
  return kNoEngine;
}

int ModuleRoot::GeneralOffset(OM::Object*, int, int, int, const tag_t*, tag_t, int, const double*, double, double,
                              void*, bool, bool, const tag_t*, const int*, tag_t*, tag_t*, int, const double*,
                              int* count, tag_t*) {
  *count = 0;
  return kNoEngine;
}

ModuleRoot* OffsetEnginesRoot() {
  static OffsetEngines engines;
  return &engines;
}

}  // namespace Vorn::Cam

void PART_register_cam_module_root(bool on) {
  if (on)
    Vorn::System::LibraryCallbackRegistrant::RegisterInterface("cam", "module_root", Vorn::Cam::OffsetEnginesRoot());
  else
    Vorn::System::LibraryCallbackRegistrant::UnregisterInterface("cam", "module_root");
}
