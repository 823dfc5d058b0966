// The curves that section inputs stand for: an edge reference its edge, a
// face reference the edges of its face's outer loop in loop order, a line
// entity its segment, an arc, conic or spline entity its curve.

#include <algorithm>
#include <cmath>
#include <utility>

#include "curvefab/errors.h"
#include "document/es.h"
#include "document/part.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "reckon/entity.h"
#include "section_internal.h"
#include "vxengine/vx.h"

namespace docshape {

namespace {

csf::Vector3d From(const VX_VECTOR_s& v) { return {v.x, v.y, v.z}; }

// A failed query or an edge without a curve gives false, and m may then be partly written, so a
// caller uses it only on true. The ends come straight from the kernel and need no scaling.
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
  // The three queries run in this order because the later ones need nothing but the fin, and the
  // first failure stops the chain. A fin without a curve counts as a failure too.
  if (Vorn::Error::KernelCode([&] { return VX_FIN_ask_edge(fin, &edge); }) != 0 ||
      Vorn::Error::KernelCode([&] { return VX_FIN_ask_geometry(fin, true, &m->curve, &cls, ends, &m->interval, &sense); }) != 0 ||
      Vorn::Error::KernelCode([&] { return VX_FIN_is_positive(fin, &positive); }) != 0 || m->curve == 0)
    return false;
  m->edge = edge;
  m->sense = sense;
  // The curve's sense and the fin's direction along its edge are kept apart: MakeCurve reads
  // sense, while along_edge records whether the fin runs with the edge.
  m->along_edge = positive;
  m->start = From(ends[0]);
  m->end = From(ends[1]);
  return true;
}

// The evaluator record of a curve entity (part units) in kernel units,
// optionally run backwards: the domain stays the record's [a, b] and t reads
// the record at a + b - t. Arcs and conics run on beyond their ends; other
// curves are read at the nearer end.
class RecordCurve final : public csf::IParametricCurve {
 public:
  // The record is shared, not copied, so the curve stays usable after the MemberGeometry it came
  // from is gone. EntityMember has already refused records whose limits cannot be read or are not
  // increasing.
  RecordCurve(std::shared_ptr<const OZ_CURVE_struct_s> record, double scale, bool reversed)
      : m_record(std::move(record)), m_scale(scale), m_reversed(reversed) {
    double limits[2] = {0.0, 0.0};
    evcrvp(m_record.get(), limits);
    m_interval = csf::Interval(limits[0], limits[1]);
  }
  csf::Interval GetInterval() const override { return m_interval; }
  void Evaluate(double t, int order, csf::ContinuitySide, csf::Vector3d* out) const override {
    const double a = m_interval.Left(), b = m_interval.Right();
    // With the domain [2, 5], t = 3 reads the record at 2 + 5 - 3 = 4 when reversed, and t = 2
    // reads its end at 5.
    double u = m_reversed ? a + b - t : t;
    // On [0, 1] a spline asked at 1.2 is read at 1, while an arc is read at 1.2 itself.
    if (m_record->type != OZ_CURVE_ARC && m_record->type != OZ_CURVE_CONIC) u = std::clamp(u, a, b);
    // The buffer holds a point and two derivatives, three doubles each, so higher orders are cut
    // to 2 and the entries of out beyond that are left unwritten.
    const int n = std::clamp(order, 0, 2);
    double e[9];
    if (evcrve(m_record.get(), n, u, e) != 0)
      ERROR_raise(__FILE__, __LINE__, csf::CSF_ERR_bad_parameter, "A section curve cannot be evaluated at %g.", t);
    // Running backwards turns the sign of the first derivative only. The point has no sign to
    // turn, and in the second derivative the two minus signs cancel. The scale applies to all
    // three.
    for (int k = 0; k <= n; ++k) out[k] = csf::Vector3d(e + 3 * k) * (m_reversed && k == 1 ? -m_scale : m_scale);
  }
  bool HasConstantSpeed() const override { return m_record->type == OZ_CURVE_ARC; }

 private:
  std::shared_ptr<const OZ_CURVE_struct_s> m_record;
  double m_scale;
  bool m_reversed;
  csf::Interval m_interval;
};

// An arc, conic or spline entity: its curve as the evaluator reads it.
bool EntityMember(tag_t entity, double part_to_kernel, MemberGeometry* m) {
  // The shared pointer frees the record with evcrvf when its last holder goes, whether that is a
  // MemberGeometry or a RecordCurve.
  std::shared_ptr<OZ_CURVE_struct_s> record(evcrvu(entity), evcrvf);
  double limits[2], ends[6];
  // Each step needs the one before: the limits need a record, and the end points need limits.
  // Writing the test as !(b > a) also turns away limits that are not numbers.
  if (!record || evcrvp(record.get(), limits) != 0 || !(limits[1] > limits[0]) ||
      evcrve(record.get(), 0, limits[0], ends) != 0 || evcrve(record.get(), 0, limits[1], ends + 3) != 0)
    return false;
  m->entity = entity;
  m->record = std::move(record);
  // The record stays in part units and carries its scale along, whereas start and end below are
  // converted at once. Scaling the record as well would apply the factor twice in RecordCurve.
  m->record_scale = part_to_kernel;
  m->start = csf::Vector3d(ends) * part_to_kernel;
  m->end = csf::Vector3d(ends + 3) * part_to_kernel;
  return true;
}

}  // namespace

bool IsCurveEntity(tag_t tag) {
  if (!RM_is_entity(tag)) return false;
  const int type = RM_ask_entity_type(tag);
  return type == RM_type_line || type == RM_type_arc || type == RM_type_conic || type == RM_type_spline;
}

// A null object, or one that belongs to no part, gets the factor 1.0, so lengths pass through
// unchanged.
double PartToKernel(const OM_object_t* object) {
  const tag_t part = object ? PART_ask_part_of_object(OM_ask_object_tag(object)) : 0;
  double to_part = 1.0, to_kernel = 1.0;
  if (part) PART_ask_kv_scale_factors(part, &to_part, &to_kernel);
  return to_kernel;
}

// Appends to curves: one entry for an edge reference or a curve entity, one per fin for a face
// reference. A face that fails midway returns false with the fins read so far still appended, so
// the vector is of use only on true.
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
    // A loop without fins counts as a failure, and the first fin that cannot be read ends the
    // walk. The fin array is freed on both outcomes, which is why the loop does not return early.
    bool ok = n > 0;
    for (int i = 0; ok && i < n; ++i) {
      MemberGeometry m;
      ok = FinMember(fins[i], &m);
      if (ok) curves->push_back(m);
    }
    VX_MEMORY_free(fins);
    return ok;
  }
  if (!IsCurveEntity(input)) return false;
  MemberGeometry m;
  // A line gets no record and no kernel curve, just its two ends, and that is what leads MakeCurve
  // to its straight segment. A line of zero length is refused because it has no direction.
  if (RM_ask_entity_type(input) == RM_type_line) {
    double ends[6];
    if (ES_ask_coordinates_of_line(input, ends) != 0) return false;
    m.start = csf::Vector3d(ends) * part_to_kernel;
    m.end = csf::Vector3d(ends + 3) * part_to_kernel;
    if (!((m.end - m.start).Length() > 0.0)) return false;
  } else if (!EntityMember(input, part_to_kernel, &m)) {
    return false;
  }
  curves->push_back(m);
  return true;
}

std::unique_ptr<csf::IParametricCurve> MakeCurve(const MemberGeometry& m, bool reversed) {
  if (m.record) return std::make_unique<RecordCurve>(m.record, m.record_scale, reversed);
  // The flag is true when exactly one reversal is in play: sense true with reversed true, or sense
  // false with reversed false. A curve against its edge that is also asked for backwards gives
  // false, as the two cancel.
  if (m.curve)
    return std::make_unique<csf::KernelCurve>(m.curve, csf::Interval(m.interval.low, m.interval.high),
                                              m.sense == reversed);
  return reversed ? std::make_unique<csf::LineCurve>(csf::LineCurve::Between(m.end, m.start))
                  : std::make_unique<csf::LineCurve>(csf::LineCurve::Between(m.start, m.end));
}

// Null comes back for a null loop, a loop without an owner and an owner of another class, so
// callers need one test.
Vorn::SC_section* OwningSection(const Vorn::SC_loop* loop) {
  OM_object_t* owner = loop ? OM_ask_owner(loop) : nullptr;
  return owner && OM_is_subclass(OM_ask_object_class(owner), Vorn::SC_section::ThisClassId)
             ? static_cast<Vorn::SC_section*>(owner)
             : nullptr;
}

// The input is resolved afresh on each call and Sub picks one of its curves. For a face with four
// edges in its outer loop 0 to 3 are valid and 4 fails; an edge or a curve entity has just 0.
bool ResolveMember(const Vorn::SC_loop* loop, int i, double part_to_kernel, MemberGeometry* member) {
  std::vector<MemberGeometry> curves;
  if (!ResolveInput(loop->Input(i), part_to_kernel, &curves)) return false;
  const int sub = loop->Sub(i);
  if (sub < 0 || sub >= static_cast<int>(curves.size())) return false;
  *member = curves[sub];
  return true;
}

}  // namespace docshape
