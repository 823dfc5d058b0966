// Clash of topology lists: boxes first, then the distance of the shapes.

#include <BRepBndLib.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <Bnd_Box.hxx>

#include "kernel.h"
#include "vxengine/vx_clash.h"

namespace vx {
namespace {

// Finds the pairs from two lists of bodies and faces that touch, overlap or lie one inside the
// other. clashable prepares each entry once with its shape, box and solid flag, so the pair loop
// does not repeat that work. clash_of then goes from the cheap box test to the shape distance and
// last to the inside test.
struct Clashable {
  int tag = 0;
  TopoDS_Shape shape;
  Bnd_Box box;
  bool solid = false;
};

Clashable clashable(int tag) {
  const Record& r = get(tag);
  if (r.kind != Kind::Body && r.kind != Kind::Face) fail(VX_ERROR_wrong_class);
  Clashable c;
  c.tag = tag;
  c.shape = r.shape;
  BRepBndLib::Add(c.shape, c.box);
  // The margin keeps the box test from rejecting shapes that the distance test would still count
  // as touching.
  c.box.Enlarge(kOccTol);
  for (TopExp_Explorer s(c.shape, TopAbs_SOLID); s.More() && !c.solid; s.Next()) c.solid = true;
  return c;
}

// A point of the shape (its first vertex), for the inside test.
bool some_point(const TopoDS_Shape& s, gp_Pnt* p) {
  TopExp_Explorer v(s, TopAbs_VERTEX);
  if (!v.More()) return false;
  *p = BRep_Tool::Pnt(TopoDS::Vertex(v.Current()));
  return true;
}

// The type of the pair's clash; 0 for none.
int clash_of(const Clashable& a, const Clashable& b) {
  if (a.box.IsOut(b.box)) return 0;
  BRepExtrema_DistShapeShape d(a.shape, b.shape);
  if (d.IsDone() && d.Value() <= kOccTol) return VX_clash_type_interfere_c;
  // Wholly inside a solid: no boundary meets, the volume holds it.
  for (const auto& [solid, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
    // With the boundaries known to be apart, a connected shape is either wholly inside the solid
    // or wholly outside it, so one vertex decides. Both directions are tried because either one
    // may be the container.
    gp_Pnt p;
    if (!solid->solid || !some_point(other->shape, &p)) continue;
    BRepClass3d_SolidClassifier in(solid->shape, p, kOccTol);
    if (in.State() == TopAbs_IN) return VX_clash_type_interfere_c;
  }
  return 0;
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

// Null options or a max_clashes of 0 or less means no limit. Pairs come in the order of the first
// list, then of the second, and an entity named in both lists clashes with itself.
int VX_TOPOL_clash(int n_topols_1, const int* topols_1, const void* transforms_1, int n_topols_2,
                   const int* topols_2, const void* transforms_2, const VX_TOPOL_clash_o_s* options, int* n_clashes,
                   VX_TOPOL_clash_s** clashes) {
  VX_READ({
    need(n_clashes);
    need(clashes);
    *n_clashes = 0;
    *clashes = nullptr;
    if (transforms_1 || transforms_2) fail(VX_ERROR_bad_value);
    if (n_topols_1 < 0 || n_topols_2 < 0 || (n_topols_1 && !topols_1) || (n_topols_2 && !topols_2))
      fail(VX_ERROR_bad_value);
    if (options && options->o_t_version != 2) fail(VX_ERROR_bad_value);
    std::vector<Clashable> first, second;
    for (int i = 0; i < n_topols_1; ++i) first.push_back(clashable(topols_1[i]));
    for (int i = 0; i < n_topols_2; ++i) second.push_back(clashable(topols_2[i]));
    const int limit = options ? options->max_clashes : 0;
    std::vector<VX_TOPOL_clash_s> found;
    for (const Clashable& a : first) {
      for (const Clashable& b : second) {
        if (const int type = clash_of(a, b)) found.push_back(VX_TOPOL_clash_s{a.tag, b.tag, type});
        if (limit > 0 && static_cast<int>(found.size()) >= limit) break;
      }
      // The break above leaves only the inner loop, so the limit is tested again here to end the
      // outer one.
      if (limit > 0 && static_cast<int>(found.size()) >= limit) break;
    }
    *clashes = copy_array(found);
    *n_clashes = static_cast<int>(found.size());
  });
}

}  // extern "C"
