// Boxes, mass properties and faceting.

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Poly_Triangulation.hxx>

#include <algorithm>
#include <map>
#include <set>

#include "kernel.h"

namespace vx {
namespace {

// Gives every measurable entity a shape OCCT can work on. Topology returns the shape it holds,
// while bare curves, surfaces and points are wrapped in a temporary edge, face or vertex. Kinds
// without geometry, such as a partition, fail with wrong_class.
TopoDS_Shape shape_for_measure(int tag) {
  const Record& r = get(tag);
  switch (r.kind) {
    case Kind::Body:
    case Kind::Shell:
    case Kind::Face:
    case Kind::Loop:
    case Kind::Edge:
    case Kind::Vertex:
      return r.shape;
    case Kind::Fin:
      // A fin is measured through its edge, so it has that edge's length and box.
      return get(r.fin_edge).shape;
    case Kind::Curve: {
      BRepBuilderAPI_MakeEdge me(r.curve, r.bound[0], r.bound[1]);
      if (!me.IsDone()) fail(VX_ERROR_general_failure);
      return me.Edge();
    }
    case Kind::Surface: {
      // MakeFace wants both u limits and then both v limits, while bound holds the low corner
      // first: u low, v low, u high, v high. That is why the indexes run 0, 2, 1, 3.
      BRepBuilderAPI_MakeFace mf(r.surf, r.bound[0], r.bound[2], r.bound[1], r.bound[3], kOccTol);
      if (!mf.IsDone()) fail(VX_ERROR_general_failure);
      return mf.Face();
    }
    case Kind::Point:
      return BRepBuilderAPI_MakeVertex(r.point->Pnt()).Vertex();
    default:
      fail(VX_ERROR_wrong_class);
  }
}

// Planar faces bounded by straight edges only: the fixed Gauss rule of the
// mass integration is exact for them (polynomial integrands along lines),
// so the adaptive refinement would only repeat the same value.
bool polyhedral(const TopoDS_Shape& s) {
  // The false keeps the adaptor from working out the face's parameter limits, as just the surface
  // type is needed here. A flat face stored as a B-spline fails the test, which merely sends the
  // shape down the adaptive route.
  for (TopExp_Explorer f(s, TopAbs_FACE); f.More(); f.Next())
    if (BRepAdaptor_Surface(TopoDS::Face(f.Current()), false).GetType() != GeomAbs_Plane) return false;
  for (TopExp_Explorer e(s, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
    // A degenerate edge has no 3D curve whose type could be asked, and it adds nothing to the
    // boundary, so it does not count against the shape.
    if (!BRep_Tool::Degenerated(edge) && BRepAdaptor_Curve(edge).GetType() != GeomAbs_Line) return false;
  }
  return true;
}

// Length of the boundary: free edges of sheets, every edge of a face once
// (seams and degenerate edges excluded).
double periphery(int tag) {
  const Record& r = get(tag);
  // The map treats an edge and its reversed twin as the same key, so an edge met twice is measured
  // once. For a kind that neither branch below handles, such as a solid, it stays empty and the
  // length is 0.
  TopTools_IndexedMapOfShape edges;
  if (r.kind == Kind::Face) {
    const TopoDS_Face& f = TopoDS::Face(r.shape);
    for (TopExp_Explorer e(f, TopAbs_EDGE); e.More(); e.Next()) {
      const TopoDS_Edge& E = TopoDS::Edge(e.Current());
      // IsClosed is true for a seam, where the face meets itself. The side face of a cylinder thus
      // counts its two rims but not the line joining them.
      if (!BRep_Tool::Degenerated(E) && !BRep_Tool::IsClosed(E, f)) edges.Add(E);
    }
  } else if (r.kind == Kind::Body && body_type(r.shape) == VX_BODY_type_sheet_c) {
    const BodyIndex& ix = body_index(tag);
    for (int i = 1; i <= ix.edges().Extent(); ++i) {
      const TopoDS_Shape& E = ix.edges()(i);
      // Wire edges that bound no face are passed over. The test has to come before FindFromKey,
      // which throws for a key it does not hold.
      if (BRep_Tool::Degenerated(TopoDS::Edge(E)) || !ix.edge_faces().Contains(E)) continue;
      int uses = 0;
      for (const TopoDS_Shape& f : ix.edge_faces().FindFromKey(E)) {
        // Uses are counted inside the faces, not by the number of faces. The seam of an open
        // cylinder belongs to one face but turns up in it twice, so it is not free, while each rim
        // turns up once and is.
        for (TopExp_Explorer e(f, TopAbs_EDGE); e.More(); e.Next()) uses += e.Current().IsSame(E);
      }
      if (uses == 1) edges.Add(E);
    }
  }
  double len = 0.0;
  for (int i = 1; i <= edges.Extent(); ++i) {
    GProp_GProps g;
    BRepGProp::LinearProperties(edges(i), g);
    // LinearProperties works at unit density, so the mass is the length.
    len += g.Mass();
  }
  return len;
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

// Returns the cached box when the record's shape is still the one it was computed for; otherwise
// computes it from the exact geometry, not from a mesh. Fins bypass the cache because their box
// comes from another record's shape, and so do records that hold no shape.
int VX_TOPOL_find_box(int topol, VX_BOX_s* box) {
  VX_READ({
    need(box);
    const Record& r = get(topol);
    const bool cached = r.kind != Kind::Fin && !r.shape.IsNull() && r.boxed.IsEqual(r.shape);
    if (cached) {
      std::copy(r.box, r.box + 6, box->coord);
      return;
    }
    TopoDS_Shape s = shape_for_measure(topol);
    Bnd_Box b;
    BRepBndLib::AddOptimal(s, b, false, false);
    if (b.IsVoid()) fail(VX_ERROR_general_failure);
    b.SetGap(0.0);  // the box of the geometry, not widened by the shape tolerances
    double x1, y1, z1, x2, y2, z2;
    b.Get(x1, y1, z1, x2, y2, z2);
    *box = VX_BOX_s{{x1, y1, z1, x2, y2, z2}};
    if (r.kind != Kind::Fin && !r.shape.IsNull()) {
      // The cache is filled during a read, through a const record. The shape is stored beside the
      // box as its key, so replacing the record's shape makes the box stale without any explicit
      // reset.
      std::copy(box->coord, box->coord + 6, r.box);
      r.boxed = r.shape;
    }
  });
}

// Sums volume, area or length over the entities, together with their centre and inertia. Accuracy
// must lie strictly between 0 and 1 and becomes the relative tolerance of the adaptive
// integration: 0.99 gives 0.01 * 1e-8 = 1e-10, and from 0.9999 upwards the floor of 1e-12 holds.
// The result is cleared first and filled last, so a failure leaves it zeroed.
int VX_TOPOL_eval_mass_props(int n_topols, const int* topols, double accuracy,
                             const VX_TOPOL_eval_mass_props_o_s* options, VX_mass_props_r_s* props) {
  VX_READ({
    need(props);
    *props = VX_mass_props_r_s{};
    if (n_topols < 1 || !topols || !(accuracy > 0.0 && accuracy < 1.0)) fail(VX_ERROR_bad_value);
    // All entities must be of one dimension: the amount adds up.
    int dim = -1;
    GProp_GProps total;
    double peri = 0.0;
    const double eps = std::max(1e-12, (1.0 - accuracy) * 1e-8);
    for (int i = 0; i < n_topols; ++i) {
      const Record& r = get(topols[i]);
      TopoDS_Shape s = shape_for_measure(topols[i]);
      int d;
      if (r.kind == Kind::Body) {
        int t = body_type(r.shape);
        // A body that is neither solid, sheet nor wire gets -1 and is refused below.
        d = t == VX_BODY_type_solid_c ? 3 : t == VX_BODY_type_sheet_c ? 2 : t == VX_BODY_type_wire_c ? 1 : -1;
      } else if (r.kind == Kind::Face || r.kind == Kind::Shell || r.kind == Kind::Surface) {
        d = 2;
      } else if (r.kind == Kind::Edge || r.kind == Kind::Loop || r.kind == Kind::Fin || r.kind == Kind::Curve) {
        d = 1;
      } else {
        // Vertices and points get through shape_for_measure but have no length, area or volume to
        // add.
        d = -1;
      }
      // dim is -1 until the first entity sets it. A solid followed by a face compares 3 with 2 and
      // fails, since a volume and an area cannot be summed.
      if (d < 0 || (dim >= 0 && d != dim)) fail(VX_ERROR_bad_value);
      dim = d;
      GProp_GProps g;
      const bool exact = d >= 2 && polyhedral(s);
      if (d == 3 && exact) {
        BRepGProp::VolumeProperties(s, g);
      } else if (d == 3) {
        BRepGProp::VolumeProperties(s, g, eps);
      } else if (d == 2 && exact) {
        BRepGProp::SurfaceProperties(s, g);
      } else if (d == 2) {
        BRepGProp::SurfaceProperties(s, g, eps);
      } else {
        BRepGProp::LinearProperties(s, g);
      }
      // Add combines centres and inertia as well as amounts, so several entities are measured as
      // one.
      total.Add(g);
      // Each call has its own edge map, so an edge shared by two listed faces counts for both: two
      // unit squares side by side give 8, not 6.
      peri += periphery(topols[i]);
    }
    double density = options && options->density > 0.0 ? options->density : 1.0;
    gp_Pnt c = total.CentreOfMass();
    gp_Mat m = total.MatrixOfInertia();
    props->amount = total.Mass();
    props->mass = total.Mass() * density;
    props->c_of_g = out(c);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) props->inertia[3 * i + j] = m(i + 1, j + 1) * density;
    props->periphery = peri;
  });
}

// Collects the faces, picks one deflection and angle for all of them, meshes each face separately
// and appends to arrays shared by the whole result. Only the tables selected in choice are then
// copied out. They belong to the caller, who releases them with VX_TOPOL_facet_2_r_f.
int VX_TOPOL_facet_2(int n_topols, const int* topols, const int* transfs, const VX_TOPOL_facet_mesh_2_o_s* mesh,
                     const VX_TOPOL_facet_choice_2_o_s* choice, VX_TOPOL_facet_2_r_s* result) {
  VX_READ({
    need(result);
    *result = VX_TOPOL_facet_2_r_s{};
    if (n_topols < 1 || !topols) fail(VX_ERROR_bad_value);
    if (transfs) fail(VX_ERROR_bad_value);  // transforms of the faceted entities are not supported
    VX_TOPOL_facet_choice_2_o_s ch = VX_TOPOL_facet_choice_2_o_m;
    if (choice) ch = *choice;
    // Faces to facet, each as its body holds it.
    std::vector<TopoDS_Face> faces;
    Bnd_Box bb;
    for (int i = 0; i < n_topols; ++i) {
      const Record& r = get(topols[i]);
      if (r.kind != Kind::Body && r.kind != Kind::Face && r.kind != Kind::Shell) fail(VX_ERROR_wrong_class);
      for (TopExp_Explorer e(r.shape, TopAbs_FACE); e.More(); e.Next()) faces.push_back(TopoDS::Face(e.Current()));
      // This box only supplies the size that the tolerances are scaled by. It covers everything
      // passed in, so a loop list does not alter the default tolerances.
      BRepBndLib::Add(r.shape, bb, false);
    }
    if (faces.empty() || bb.IsVoid()) fail(VX_ERROR_facet_failed);
    // A loop list restricts the faceting to the faces of the loops: every loop
    // must bound one of the faces given.
    if (mesh && mesh->n_loops > 0) {
      if (!mesh->loops) fail(VX_ERROR_bad_value);
      std::vector<TopoDS_Face> bounded;
      for (int i = 0; i < mesh->n_loops; ++i) {
        const TopoDS_Shape& wire = get(mesh->loops[i], Kind::Loop).shape;
        const TopoDS_Face* owner = nullptr;
        for (const TopoDS_Face& g : faces)
          for (TopExp_Explorer w(g, TopAbs_WIRE); w.More() && !owner; w.Next())
            if (w.Current().IsSame(wire)) owner = &g;
        if (!owner) fail(VX_ERROR_bad_value);
        bool known = false;
        for (const TopoDS_Face& g : bounded) known = known || g.IsSame(*owner);
        // The outer loop and a hole of one face both lead to that face, which must be faceted
        // once.
        if (!known) bounded.push_back(*owner);
      }
      // The owner pointers point into faces, so the list may be replaced only after the loop above
      // has finished.
      faces = bounded;
    }
    double diag = std::sqrt(bb.SquareExtent());
    double deflection = 1e-3 * diag, angle = 0.5;
    if (mesh) {
      if (mesh->have_curve_chord_tol && mesh->curve_chord_tol > 0) deflection = mesh->curve_chord_tol;
      if (mesh->have_surface_plane_tol && mesh->surface_plane_tol > 0)
        deflection = std::min(deflection, mesh->surface_plane_tol);
      if (mesh->have_curve_chord_ang && mesh->curve_chord_ang > 0) angle = mesh->curve_chord_ang;
      if (mesh->have_surface_plane_ang && mesh->surface_plane_ang > 0) angle = std::min(angle, mesh->surface_plane_ang);
    }
    deflection = std::max(deflection, 1e-6 * diag);
    std::vector<VX_facet_pair_s> facet_fin, strip;
    std::vector<int> fin_fin, fin_data;
    std::vector<VX_VECTOR_s> points, normals;
    std::vector<VX_UV_s> params;
    std::vector<double> d1, d2;
    for (const TopoDS_Face& face : faces) {
      // The mesh is stored in the face it is made for: facet a copy.
      BRepBuilderAPI_Copy cp(face, true, false);
      TopoDS_Face f = TopoDS::Face(cp.Shape());
      // The constructor does the meshing. The first false makes the deflection an absolute length
      // instead of a fraction of edge size, and the last keeps the work on one thread.
      BRepMesh_IncrementalMesh mk(f, deflection, false, angle, false);
      TopLoc_Location loc;
      Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(f, loc);
      if (tri.IsNull() || tri->NbTriangles() == 0) fail(VX_ERROR_facet_failed);
      // Surface called without a location returns the surface already placed in model space,
      // whereas the mesh nodes are local and need loc applied to them.
      Handle(Geom_Surface) surf = BRep_Tool::Surface(f);
      bool reversed = f.Orientation() == TopAbs_REVERSED;
      // Points of earlier faces come first, so base turns this face's node numbers into indexes of
      // the shared arrays.
      const int base = static_cast<int>(points.size());
      for (int i = 1; i <= tri->NbNodes(); ++i) {
        points.push_back(out(tri->Node(i).Transformed(loc.Transformation())));
        double u = 0, v = 0;
        if (tri->HasUVNodes()) {
          gp_Pnt2d uv = tri->UVNode(i);
          u = uv.X();
          v = uv.Y();
        }
        params.push_back(VX_UV_s{u, v});
        // Normals and both derivative arrays are filled together if any of them is wanted, which
        // keeps them in step with points.
        if (ch.normal_vec || ch.data_normal_idx || ch.deriv_vec || ch.deriv2_vec) {
          GeomLProp_SLProps pr(surf, u, v, 2, kOccTol);
          // Where the surface has no normal, as at the apex of a cone, a zero vector holds the
          // place so that later indexes do not shift.
          gp_Vec n = pr.IsNormalDefined() ? gp_Vec(pr.Normal()) : gp_Vec(0, 0, 0);
          if (reversed) n.Reverse();
          normals.push_back(out(n));
          gp_Vec du = pr.D1U(), dv = pr.D1V(), duu = pr.D2U(), dvv = pr.D2V(), duv = pr.DUV();
          // Six doubles per point, du before dv. The second derivatives take nine, in the order
          // duu, duv, dvv. Both tables still report their length as the number of points.
          for (const gp_Vec* w : {&du, &dv}) d1.insert(d1.end(), {w->X(), w->Y(), w->Z()});
          for (const gp_Vec* w : {&duu, &duv, &dvv}) d2.insert(d2.end(), {w->X(), w->Y(), w->Z()});
        }
      }
      // Facets in the face's sense; fin k of a facet runs from its node k to node k+1.
      std::map<std::pair<int, int>, int> fin_of_edge;
      const int fin_base = static_cast<int>(fin_data.size());
      for (int t = 1; t <= tri->NbTriangles(); ++t) {
        int n[3];
        tri->Triangle(t).Get(n[0], n[1], n[2]);
        // Swapping two nodes reverses the winding, so that it agrees with the normals flipped
        // above.
        if (reversed) std::swap(n[1], n[2]);
        // Every facet adds three entries, so the size divided by three is the next facet's number,
        // and its fins are 3 * facet + k.
        int facet = static_cast<int>(facet_fin.size() / 3);
        for (int k = 0; k < 3; ++k) {
          int fin = static_cast<int>(fin_data.size());
          facet_fin.push_back(VX_facet_pair_s{facet, fin});
          // A fin stores its start node. Mesh nodes count from 1 and the tables from 0: with base
          // 4, node 1 becomes 4.
          fin_data.push_back(base + n[k] - 1);
          fin_of_edge[{n[k], n[(k + 1) % 3]}] = fin;
          // Each triangle forms a strip of its own, numbered like the facet.
          strip.push_back(VX_facet_pair_s{facet, fin});
        }
      }
      // Resizing touches only the new fins; links made for earlier faces stay as they are.
      fin_fin.resize(fin_data.size(), -1);
      for (const auto& kv : fin_of_edge) {
        // Neighbouring triangles run along their common edge in opposite directions. With facets
        // (1,2,3) and (3,2,4), fin 1 runs 2 to 3 and fin 3 runs 3 to 2, so they become partners.
        // The map covers one face, so fins on a face's border keep -1 even where another face
        // adjoins.
        auto it = fin_of_edge.find({kv.first.second, kv.first.first});
        if (it != fin_of_edge.end()) fin_fin[kv.second] = it->second;
      }
      (void)fin_base;
    }
    std::vector<int> identity(points.size());
    for (size_t i = 0; i < identity.size(); ++i) identity[i] = static_cast<int>(i);
    std::vector<VX_TOPOL_facet_table_s> tables;
    auto add = [&](bool on, int type, int length, void* data) {
      // The data argument is evaluated before this test, so callers pass nullptr for an unwanted
      // table; a copy made for it would have no owner.
      if (on) tables.push_back(VX_TOPOL_facet_table_s{type, length, data});
    };
    const int np = static_cast<int>(points.size());
    add(ch.facet_fin, VX_facet_table_facet_fin_c, static_cast<int>(facet_fin.size()),
        ch.facet_fin ? copy_array(facet_fin) : nullptr);
    add(ch.strip, VX_facet_table_strip_c, static_cast<int>(strip.size()), ch.strip ? copy_array(strip) : nullptr);
    add(ch.fin_fin, VX_facet_table_fin_fin_c, static_cast<int>(fin_fin.size()),
        ch.fin_fin ? copy_array(fin_fin) : nullptr);
    add(ch.fin_data, VX_facet_table_fin_data_c, static_cast<int>(fin_data.size()),
        ch.fin_data ? copy_array(fin_data) : nullptr);
    add(ch.data_point_idx, VX_facet_table_data_point_idx_c, np, ch.data_point_idx ? copy_array(identity) : nullptr);
    add(ch.data_normal_idx, VX_facet_table_data_normal_idx_c, np,
        ch.data_normal_idx ? copy_array(identity) : nullptr);
    add(ch.data_param_idx, VX_facet_table_data_param_idx_c, np, ch.data_param_idx ? copy_array(identity) : nullptr);
    add(ch.point_vec, VX_facet_table_point_vec_c, np, ch.point_vec ? copy_array(points) : nullptr);
    add(ch.normal_vec, VX_facet_table_normal_vec_c, np, ch.normal_vec ? copy_array(normals) : nullptr);
    add(ch.param_vec, VX_facet_table_param_vec_c, np, ch.param_vec ? copy_array(params) : nullptr);
    add(ch.deriv_vec, VX_facet_table_deriv_vec_c, np, ch.deriv_vec ? copy_array(d1) : nullptr);
    add(ch.deriv2_vec, VX_facet_table_deriv2_vec_c, np, ch.deriv2_vec ? copy_array(d2) : nullptr);
    result->tables = copy_array(tables);
    result->n_tables = static_cast<int>(tables.size());
    result->status = 0;
  });
}

// Releases each table's data before the array that points to it, then empties the result so that
// no freed pointer remains in it.
void VX_TOPOL_facet_2_r_f(VX_TOPOL_facet_2_r_s* result) {
  if (!result) return;
  for (int i = 0; i < result->n_tables && result->tables; ++i) VX_MEMORY_free(result->tables[i].data);
  VX_MEMORY_free(result->tables);
  *result = VX_TOPOL_facet_2_r_s{};
}

}  // extern "C"
