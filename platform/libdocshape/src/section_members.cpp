// The curves that section inputs stand for: an edge reference its edge, a
// face reference the edges of its face's outer loop in loop order, a line
// entity its segment.

#include <cmath>
#include <utility>

#include "curvefab/errors.h"
#include "document/es.h"
#include "document/part.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "section_internal.h"
#include "vxengine/vx.h"

namespace docshape {

namespace {

csf::Vector3d From(const VX_VECTOR_s& v) { return {v.x, v.y, v.z}; }

bool EdgeMember(int edge, MemberGeometry* m) {
  int cls = 0;
  VX_VECTOR_s ends[2];
  logical sense = true;
  if (Vorn::Error::KernelCode([&] { return VX_EDGE_ask_geometry(edge, true, &m->curve, &cls, ends, &m->interval, &sense); }) != 0 ||
      m->curve == 0)
    return false;
  m->edge = edge;
  m->sense = sense;
  m->start = From(ends[0]);
  m->end = From(ends[1]);
  return true;
}

// A fin's edge along the fin: the fin's sense against the curve.
bool FinMember(int fin, MemberGeometry* m) {
  int edge = 0, cls = 0;
  VX_VECTOR_s ends[2];
  logical sense = true;
  logical positive = true;
  if (Vorn::Error::KernelCode([&] { return VX_FIN_ask_edge(fin, &edge); }) != 0 ||
      Vorn::Error::KernelCode([&] { return VX_FIN_ask_geometry(fin, true, &m->curve, &cls, ends, &m->interval, &sense); }) != 0 ||
      Vorn::Error::KernelCode([&] { return VX_FIN_is_positive(fin, &positive); }) != 0 || m->curve == 0)
    return false;
  m->edge = edge;
  m->sense = sense;
  m->along_edge = positive;
  m->start = From(ends[0]);
  m->end = From(ends[1]);
  return true;
}

}  // namespace

double PartToKernel(const OM_object_t* object) {
  const tag_t part = object ? PART_ask_part_of_object(OM_ask_object_tag(object)) : 0;
  double to_part = 1.0, to_kernel = 1.0;
  if (part) PART_ask_kv_scale_factors(part, &to_part, &to_kernel);
  return to_kernel;
}

bool ResolveInput(tag_t input, double part_to_kernel, std::vector<MemberGeometry>* curves) {
  OM_object_t* object = TAG_ask_pointer_of_tag(input);
  if (!object) return false;
  const int cls = OM_ask_object_class(object);
  if (OM_is_subclass(cls, Vorn::EDGE_REFERENCE::ThisClassId)) {
    MemberGeometry m;
    const int edge = ASSO_ask_kv_tag_of_eref(static_cast<Vorn::EDGE_REFERENCE*>(object));
    if (!edge || !EdgeMember(edge, &m)) return false;
    curves->push_back(m);
    return true;
  }
  if (OM_is_subclass(cls, Vorn::FACE_REFERENCE::ThisClassId)) {
    const int face = ASSO_ask_kv_tag_of_fref(static_cast<Vorn::FACE_REFERENCE*>(object));
    int loop = 0, n = 0;
    int* fins = nullptr;
    if (!face || Vorn::Error::KernelCode([&] { return VX_FACE_ask_first_loop(face, &loop); }) != 0 || !loop ||
        Vorn::Error::KernelCode([&] { return VX_LOOP_ask_fins(loop, &n, &fins); }) != 0)
      return false;
    bool ok = n > 0;
    for (int i = 0; ok && i < n; ++i) {
      MemberGeometry m;
      ok = FinMember(fins[i], &m);
      if (ok) curves->push_back(m);
    }
    VX_MEMORY_free(fins);
    return ok;
  }
  if (RM_is_entity(input) && RM_ask_entity_type(input) == RM_type_line) {
    double ends[6];
    if (ES_ask_coordinates_of_line(input, ends) != 0) return false;
    MemberGeometry m;
    m.start = csf::Vector3d(ends) * part_to_kernel;
    m.end = csf::Vector3d(ends + 3) * part_to_kernel;
    if (!((m.end - m.start).Length() > 0.0)) return false;
    curves->push_back(m);
    return true;
  }
  return false;
}

std::unique_ptr<csf::IParametricCurve> MakeCurve(const MemberGeometry& m, bool reversed) {
  if (m.curve)
    return std::make_unique<csf::KernelCurve>(m.curve, csf::Interval(m.interval.low, m.interval.high),
                                              m.sense == reversed);
  return reversed ? std::make_unique<csf::LineCurve>(csf::LineCurve::Between(m.end, m.start))
                  : std::make_unique<csf::LineCurve>(csf::LineCurve::Between(m.start, m.end));
}

Vorn::SC_section* OwningSection(const Vorn::SC_loop* loop) {
  OM_object_t* owner = loop ? OM_ask_owner(loop) : nullptr;
  return owner && OM_is_subclass(OM_ask_object_class(owner), Vorn::SC_section::ThisClassId)
             ? static_cast<Vorn::SC_section*>(owner)
             : nullptr;
}

bool ResolveMember(const Vorn::SC_loop* loop, int i, double part_to_kernel, MemberGeometry* member) {
  std::vector<MemberGeometry> curves;
  if (!ResolveInput(loop->Input(i), part_to_kernel, &curves)) return false;
  const int sub = loop->Sub(i);
  if (sub < 0 || sub >= static_cast<int>(curves.size())) return false;
  *member = curves[sub];
  return true;
}

}  // namespace docshape
