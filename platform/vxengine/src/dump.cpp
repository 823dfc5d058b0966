// The kernel's state as text. Nothing in it depends on the session's
// addresses: shapes and geometry handles are numbered in order of first
// appearance, locations are written as matrices and geometry by sample
// points, so one state dumps alike in two processes.

#include <sstream>
#include <unordered_map>

#include "kernel.h"
#include "vxengine/vx_platform.h"

namespace vx {
namespace {

// Dumper writes one line per record into a string stream, and VXP_dump_state feeds it the current
// partition and then the entities. Two maps turn shape and geometry pointers into small numbers,
// so one Dumper has to serve the whole dump for a shared handle to show the same number on
// different lines.
class Dumper {
 public:
  // Seventeen significant digits tell any two different doubles apart, so a change in the last bit
  // shows in the text.
  Dumper() { m_os.precision(17); }

  void entity(int tag, const Record& r) {
    m_os << tag << " class=" << r.cls << " partition=" << r.partition << " body=" << r.body;
    if (!r.shape.IsNull()) shape(r.shape);
    if (!r.curve.IsNull()) {
      const double mid = 0.5 * (r.bound[0] + r.bound[1]);
      m_os << " curve=" << handle(r.curve.get()) << " at=";
      point(r.curve->Value(mid));
    }
    if (!r.surf.IsNull()) {
      m_os << " surf=" << handle(r.surf.get()) << " at=";
      // The bounds are read as low u, low v, high u, high v: 0, 0, 2, 4 puts the sample at u 1, v
      // 2.
      point(r.surf->Value(0.5 * (r.bound[0] + r.bound[2]), 0.5 * (r.bound[1] + r.bound[3])));
    }
    if (!r.point.IsNull()) {
      m_os << " point=";
      point(r.point->Pnt());
    }
    if (r.kind == Kind::Curve || r.kind == Kind::Surface)
      m_os << " bound=" << r.bound[0] << "," << r.bound[1] << "," << r.bound[2] << "," << r.bound[3];
    if (r.kind == Kind::Transf) {
      m_os << " transf=";
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 4; ++j) m_os << r.trsf.Value(i, j) << ",";
    }
    if (r.kind == Kind::Fin)
      m_os << " fin=" << r.fin_face << "," << r.fin_edge << "," << r.fin_loop << "," << static_cast<int>(r.fin_orient);
    if (r.geom_tag) m_os << " geom=" << r.geom_tag;
    if (!r.subs.empty()) {
      m_os << " subs=";
      for (int s : r.subs) m_os << s << ",";
    }
    if (r.kind == Kind::Snapshot) {
      m_os << " of=" << r.saved_body << " saved=";
      for (const auto& [tag, unused] : *r.saved) m_os << tag << ",";
    }
    if (r.kind == Kind::Group) {
      m_os << " key=" << r.group_key << " members=";
      for (int m : r.members) m_os << m << ",";
    }
    m_os << "\n";
  }

  std::ostringstream& stream() { return m_os; }

 private:
  void point(const gp_Pnt& p) { m_os << "(" << p.X() << "," << p.Y() << "," << p.Z() << ")"; }

  std::string handle(const void* p) {
    // emplace keeps an existing entry, so the new number is used only for a pointer not met
    // before; the third distinct one becomes g3.
    auto it = m_handles.emplace(p, m_handles.size() + 1).first;
    return "g" + std::to_string(it->second);
  }

  void shape(const TopoDS_Shape& s) {
    // Keyed on the TShape, so one shape used under several placements or orientations keeps its
    // number; those two are written after it.
    auto it = m_shapes.emplace(s.TShape().get(), m_shapes.size() + 1).first;
    m_os << " shape=s" << it->second << "/" << static_cast<int>(s.Orientation()) << "/";
    if (s.Location().IsIdentity()) {
      m_os << "I";
    } else {
      const gp_Trsf t = s.Location().Transformation();
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 4; ++j) m_os << (i + j > 2 ? "," : "") << t.Value(i, j);
    }
    switch (s.ShapeType()) {
      case TopAbs_VERTEX:
        m_os << " at=";
        point(BRep_Tool::Pnt(TopoDS::Vertex(s)));
        break;
      case TopAbs_EDGE: {
        double f = 0, l = 0;
        BRep_Tool::Range(TopoDS::Edge(s), f, l);
        m_os << " range=" << f << "," << l;
        break;
      }
      case TopAbs_FACE: {
        TopLoc_Location loc;
        // This overload hands back the stored surface and its location apart. The one without a
        // location can return a transformed copy, whose new address would get a number of its own.
        const Handle(Geom_Surface)& surf = BRep_Tool::Surface(TopoDS::Face(s), loc);
        if (!surf.IsNull()) m_os << " on=" << handle(surf.get());
        break;
      }
      default: break;
    }
  }

  std::ostringstream m_os;
  std::unordered_map<const void*, size_t> m_shapes, m_handles;
};

}  // namespace
}  // namespace vx

std::string VXP_dump_state() {
  using namespace vx;
  Dumper d;
  d.stream() << "partition " << current_partition() << "\n";
  for_each_entity([&](int tag, const Record& r) { d.entity(tag, r); });
  return d.stream().str();
}
