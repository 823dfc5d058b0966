// The entity table: tag -> record, the reverse maps from OCCT identity to tag,
// and the registration of bodies and their sub-entities.

#include <algorithm>
#include <memory>
#include <set>

#include <TopTools_MapOfShape.hxx>
#include <TopoDS_Iterator.hxx>

#include "attrib_store.h"
#include "kernel.h"

namespace vx {
namespace {

// The record of the use of edge e (tag etag) by face ftag in its loop wtag.
Record FinRecord(int body, const TopoDS_Shape& e, int ftag, int etag, int wtag, TopAbs_Orientation o,
                 int partition) {
  Record r;
  r.kind = Kind::Fin;
  r.cls = VX_CLASS_fin;
  r.body = body;
  r.shape = e;
  r.fin_face = ftag;
  r.fin_edge = etag;
  r.fin_loop = wtag;
  r.fin_orient = o;
  r.partition = partition;
  return r;
}

struct FinKey {
  int face, edge, orient;
  bool operator==(const FinKey& o) const { return face == o.face && edge == o.edge && orient == o.orient; }
};
struct FinKeyHash {
  size_t operator()(const FinKey& k) const {
    return std::hash<long long>()((static_cast<long long>(k.face) << 32) ^ (k.edge * 4 + k.orient));
  }
};

struct Table {
  // Slot per tag ever made (tags are dense and never reused): lookup is an index.
  std::vector<std::unique_ptr<Record>> records;
  // The tags of live records, ascending: walks over the entities visit these
  // rather than every slot ever made (fault runs make hundreds of thousands).
  std::set<int> live_tags;
  // The live groups: kept by raw_set, so that a mark's replay keeps it too.
  std::set<int> groups;
  // The live body snapshots, kept likewise.
  std::set<int> snapshots;
  int live = 0;
  std::unordered_map<const void*, int> by_shape;  // TShape of sub-entities
  std::unordered_map<const void*, int> by_geom;   // geometry handles
  std::unordered_map<FinKey, int, FinKeyHash> by_fin;
  int next_tag = 1;
  int partition = 0;
  std::unordered_map<int, std::shared_ptr<BodyIndex>> index;
  // Moves on with every change of a record or of a body's list of
  // sub-entities: raw_set and the two list edits below are the only writers.
  uint64_t epoch = 1;
};

Table* const g_table = new Table();  // lives for the process
inline Table& table() { return *g_table; }

const void* geom_key(const Record& r) {
  if (!r.curve.IsNull()) return r.curve.get();
  if (!r.surf.IsNull()) return r.surf.get();
  if (!r.point.IsNull()) return r.point.get();
  return nullptr;
}

bool keyed_by_shape(Kind k) {
  return k == Kind::Shell || k == Kind::Face || k == Kind::Loop || k == Kind::Edge || k == Kind::Vertex;
}

void unkey(int tag, const Record& r) {
  Table& t = table();
  if (keyed_by_shape(r.kind)) {
    auto it = t.by_shape.find(r.shape.TShape().get());
    if (it != t.by_shape.end() && it->second == tag) t.by_shape.erase(it);
  } else if (r.kind == Kind::Fin) {
    auto it = t.by_fin.find(FinKey{r.fin_face, r.fin_edge, static_cast<int>(r.fin_orient)});
    if (it != t.by_fin.end() && it->second == tag) t.by_fin.erase(it);
  } else if (const void* g = geom_key(r)) {
    auto it = t.by_geom.find(g);
    if (it != t.by_geom.end() && it->second == tag) t.by_geom.erase(it);
  }
  if (r.kind == Kind::Body) t.index.erase(tag);
}

void key(int tag, const Record& r) {
  Table& t = table();
  if (keyed_by_shape(r.kind)) {
    t.by_shape[r.shape.TShape().get()] = tag;
  } else if (r.kind == Kind::Fin) {
    t.by_fin[FinKey{r.fin_face, r.fin_edge, static_cast<int>(r.fin_orient)}] = tag;
  } else if (const void* g = geom_key(r)) {
    t.by_geom.emplace(g, tag);  // the first tag of a shared handle names it
  }
}

}  // namespace

const Record* find(int tag) {
  auto& recs = table().records;
  if (tag <= 0 || static_cast<size_t>(tag) >= recs.size()) return nullptr;
  return recs[tag].get();
}

const Record& get(int tag) {
  const Record* r = find(tag);
  if (!r) fail(VX_ERROR_not_an_entity);
  return *r;
}

const Record& get(int tag, Kind kind) {
  const Record& r = get(tag);
  if (r.kind != kind) fail(VX_ERROR_wrong_class);
  return r;
}

uint64_t change_epoch() { return table().epoch; }

namespace {

// The slot of a tag, its old record unkeyed: the one place that empties or
// fills slots (raw_set and raw_put).
template <class Fill>
void set_slot(int tag, bool filled, Fill fill) {
  Table& t = table();
  ++t.epoch;
  if (static_cast<size_t>(tag) >= t.records.size()) t.records.resize(static_cast<size_t>(tag) + 1);
  std::unique_ptr<Record>& slot = t.records[tag];
  if (slot) {
    unkey(tag, *slot);
    if (slot->kind == Kind::Group) t.groups.erase(tag);
    if (slot->kind == Kind::Snapshot) t.snapshots.erase(tag);
    if (filled) {
      fill(slot);
    } else {
      slot.reset();
      --t.live;
      t.live_tags.erase(tag);
    }
  } else if (filled) {
    fill(slot);
    ++t.live;
    t.live_tags.emplace_hint(t.live_tags.end(), tag);  // new tags come last
  }
  if (filled) key(tag, *slot);
  if (filled && slot->kind == Kind::Group) t.groups.insert(tag);
  if (filled && slot->kind == Kind::Snapshot) t.snapshots.insert(tag);
}

}  // namespace

void raw_put(int tag, Record&& rec) {
  set_slot(tag, true, [&](std::unique_ptr<Record>& slot) {
    if (slot) *slot = std::move(rec);
    else slot = std::make_unique<Record>(std::move(rec));
  });
}

void raw_set(int tag, const Record* rec) {
  set_slot(tag, rec != nullptr, [&](std::unique_ptr<Record>& slot) {
    if (slot) *slot = *rec;
    else slot = std::make_unique<Record>(*rec);
  });
}

std::vector<int> group_tags() { return std::vector<int>(table().groups.begin(), table().groups.end()); }

std::vector<int> snapshots_of_body(int body) {
  std::vector<int> out;
  for (int s : table().snapshots)
    if (const Record* r = find(s); r && r->saved_body == body) out.push_back(s);
  return out;
}

std::vector<int> groups_of_body(int body) {
  std::vector<int> out;
  for (int g : table().groups)
    if (const Record* r = find(g); r && r->body == body) out.push_back(g);
  return out;
}

void raw_truncate_subs(int body, size_t n) {
  auto& recs = table().records;
  if (body <= 0 || static_cast<size_t>(body) >= recs.size() || !recs[body]) return;
  std::vector<int>& subs = recs[body]->subs;
  if (n < subs.size()) subs.resize(n);
  ++table().epoch;
}

void append_sub(int body, int tag) {
  get(body, Kind::Body);
  std::vector<int>& subs = table().records[body]->subs;
  journal_append(body, subs.size());
  subs.push_back(tag);
  ++table().epoch;
}

int create(Record rec) {
  // The first partition may take the next tag when it is made.
  if (rec.partition == 0) rec.partition = current_partition();
  return create_at(table().next_tag, std::move(rec));
}

int next_tag() { return table().next_tag; }

void reserve_tags_to(int tag) {
  Table& t = table();
  if (tag >= t.next_tag) t.next_tag = tag + 1;
}

int create_at(int tag, Record rec) {
  if (rec.partition == 0) rec.partition = current_partition();
  Table& t = table();
  if (tag >= (1 << 30)) fail(VX_ERROR_out_of_memory);
  if (tag < t.next_tag) fail(VX_ERROR_bad_value);  // tags are never reused
  t.next_tag = tag + 1;
  journal(tag, nullptr);
  raw_put(tag, std::move(rec));
  return tag;
}

void update(int tag, Record rec) {
  const Record& old = get(tag);
  journal(tag, &old);
  raw_put(tag, std::move(rec));
}

void erase(int tag) {
  const Record* old = find(tag);
  if (!old) return;
  journal(tag, old);
  raw_set(tag, nullptr);
}

int current_partition() {
  Table& t = table();
  if (t.partition == 0) {
    // The session's first partition is made on first use and is never journaled,
    // so that no mark can forget it.
    Record p;
    p.kind = Kind::Partition;
    p.cls = VX_CLASS_partition;
    int tag = t.next_tag++;
    t.partition = tag;
    p.partition = tag;
    raw_set(tag, &p);
  }
  return t.partition;
}

void set_current_partition(int partition) {
  get(partition, Kind::Partition);
  table().partition = partition;
}

int tag_of_shape(const TopoDS_Shape& s) {
  if (s.IsNull()) return 0;
  auto& m = table().by_shape;
  auto it = m.find(s.TShape().get());
  return it == m.end() ? 0 : it->second;
}

int tag_of_geom(const Standard_Transient* g) {
  auto& m = table().by_geom;
  auto it = m.find(g);
  return it == m.end() ? 0 : it->second;
}

int tag_of_fin(int face, int edge, TopAbs_Orientation o) {
  auto& m = table().by_fin;
  auto it = m.find(FinKey{face, edge, static_cast<int>(o)});
  return it == m.end() ? 0 : it->second;
}

void for_each_entity(const std::function<void(int, const Record&)>& fn) {
  const Table& t = table();
  for (int tag : t.live_tags) fn(tag, *t.records[static_cast<size_t>(tag)]);
}

int entity_count() { return table().live; }

// --- bodies ------------------------------------------------------------------------

int body_type(const TopoDS_Shape& s) {
  int solids = 0, faces = 0, edges = 0, vertices = 0, free_faces = 0;
  for (TopExp_Explorer e(s, TopAbs_SOLID); e.More(); e.Next()) ++solids;
  for (TopExp_Explorer e(s, TopAbs_FACE); e.More(); e.Next()) ++faces;
  for (TopExp_Explorer e(s, TopAbs_FACE, TopAbs_SOLID); e.More(); e.Next()) ++free_faces;
  for (TopExp_Explorer e(s, TopAbs_EDGE); e.More(); e.Next()) ++edges;
  for (TopExp_Explorer e(s, TopAbs_VERTEX); e.More(); e.Next()) ++vertices;
  if (solids > 0 && free_faces == 0) return VX_BODY_type_solid_c;
  if (solids == 0 && faces > 0) return VX_BODY_type_sheet_c;
  if (faces == 0 && edges > 0) return VX_BODY_type_wire_c;
  if (faces == 0 && edges == 0 && vertices == 1) return VX_BODY_type_minimum_c;
  return VX_BODY_type_general_c;
}

const BodyIndex& body_index(int body) {
  const Record& r = get(body, Kind::Body);
  auto& slot = table().index[body];
  if (!slot || !slot->shape.IsEqual(r.shape)) {
    slot = std::make_shared<BodyIndex>(r.shape);
  }
  return *slot;
}

namespace {

struct SubShape {
  TopoDS_Shape shape;
  Kind kind;
  int cls;
};

// The record of a body's sub-shape.
Record SubRecord(const SubShape& ss, int body, int partition) {
  Record r;
  r.kind = ss.kind;
  r.cls = ss.cls;
  r.body = body;
  r.shape = ss.shape;
  r.partition = partition;
  return r;
}

// The slot of a sub-shape kind in kernel order, -1 for the kinds that are no
// entities.
int sub_shape_slot(TopAbs_ShapeEnum t) {
  switch (t) {
    case TopAbs_SHELL: return 0;
    case TopAbs_FACE: return 1;
    case TopAbs_WIRE: return 2;
    case TopAbs_EDGE: return 3;
    case TopAbs_VERTEX: return 4;
    default: return -1;
  }
}

// One walk of the shape in the explorer's order: each distinct sub-shape (by
// TShape and location) where it is first met, with the orientation it has
// there. A shape met again holds nothing not met the first time.
void collect_sub_shapes(const TopoDS_Shape& s, TopTools_MapOfShape& seen, std::vector<TopoDS_Shape> (&by_kind)[5]) {
  for (TopoDS_Iterator it(s); it.More(); it.Next()) {
    const TopoDS_Shape& c = it.Value();
    if (!seen.Add(c)) continue;
    if (const int k = sub_shape_slot(c.ShapeType()); k >= 0) by_kind[k].push_back(c);
    collect_sub_shapes(c, seen, by_kind);
  }
}

// Sub-shapes of a body in kernel order: shells, faces, loops, edges, vertices,
// each kind in the order TopExp::MapShapes gives.
std::vector<SubShape> sub_shapes(const TopoDS_Shape& s) {
  std::vector<TopoDS_Shape> by_kind[5];
  TopTools_MapOfShape seen;
  if (!s.IsNull()) {
    seen.Add(s);
    if (const int k = sub_shape_slot(s.ShapeType()); k >= 0) by_kind[k].push_back(s);
    collect_sub_shapes(s, seen, by_kind);
  }
  const std::pair<Kind, int> kinds[5] = {{Kind::Shell, VX_CLASS_shell},
                                         {Kind::Face, VX_CLASS_face},
                                         {Kind::Loop, VX_CLASS_loop},
                                         {Kind::Edge, VX_CLASS_edge},
                                         {Kind::Vertex, VX_CLASS_vertex}};
  std::vector<SubShape> out;
  out.reserve(seen.Extent());
  for (int k = 0; k < 5; ++k)
    for (TopoDS_Shape& sh : by_kind[k]) {
      // Degenerate edges (the poles of a sphere) are OCCT's way of closing a
      // parameter box; they are no entities.
      if (k == 3 && BRep_Tool::Degenerated(TopoDS::Edge(sh))) continue;
      out.push_back({std::move(sh), kinds[k].first, kinds[k].second});
    }
  return out;
}

}  // namespace

namespace {

// The records of a body that has none yet: one per sub-shape and fin, in the
// order of rebuild_body, with nothing old to match or keep.
void register_fresh_body(int body, Record& brec, const TopoDS_Shape& shape) {
  const std::vector<SubShape> shapes = sub_shapes(shape);
  std::vector<int> subs;
  subs.reserve(shapes.size() * 2);
  // TShape to tag, the last sub-shape of a TShape naming it.
  std::vector<std::pair<const void*, int>> by_tshape;
  by_tshape.reserve(shapes.size());
  for (const SubShape& ss : shapes) {
    const int tag = create(SubRecord(ss, body, brec.partition));
    by_tshape.emplace_back(ss.shape.TShape().get(), tag);
    subs.push_back(tag);
  }
  std::stable_sort(by_tshape.begin(), by_tshape.end(),
                   [](const auto& a, const auto& b) { return std::less<const void*>()(a.first, b.first); });
  auto tag_of = [&](const TopoDS_Shape& s) {
    const void* k = s.TShape().get();
    auto it = std::upper_bound(by_tshape.begin(), by_tshape.end(), k, [](const void* key, const auto& e) {
      return std::less<const void*>()(key, e.first);
    });
    return it != by_tshape.begin() && (it - 1)->first == k ? (it - 1)->second : 0;
  };
  // Fins: one per (face, edge, orientation) use in each wire of each face.
  for (TopExp_Explorer fe(shape, TopAbs_FACE); fe.More(); fe.Next()) {
    const TopoDS_Face& f = TopoDS::Face(fe.Current());
    const int ftag = tag_of(f);
    for (TopExp_Explorer we(f, TopAbs_WIRE); we.More(); we.Next()) {
      const int wtag = tag_of(we.Current());
      for (TopExp_Explorer ee(we.Current(), TopAbs_EDGE); ee.More(); ee.Next()) {
        const TopoDS_Shape& e = ee.Current();
        if (BRep_Tool::Degenerated(TopoDS::Edge(e))) continue;
        const int etag = tag_of(e);
        const TopAbs_Orientation o = e.Orientation();
        if (tag_of_fin(ftag, etag, o)) continue;  // the same use twice: one fin
        subs.push_back(create(FinRecord(body, e, ftag, etag, wtag, o, brec.partition)));
      }
    }
  }
  brec.shape = shape;
  brec.subs = std::move(subs);
  update(body, std::move(brec));
}

}  // namespace

void rebuild_body(int body, const TopoDS_Shape& shape, const BRepTools_History* history) {
  Record brec = get(body, Kind::Body);
  if (brec.subs.empty() && groups_of_body(body).empty()) {
    register_fresh_body(body, brec, shape);
    return;
  }
  // Old sub-entities by OCCT identity, to keep tags of what did not change.
  std::unordered_map<const void*, int> old_by_tshape;
  std::vector<int> old_subs = brec.subs;
  for (int t : old_subs) {
    const Record* r = find(t);
    if (r && keyed_by_shape(r->kind)) old_by_tshape[r->shape.TShape().get()] = t;
  }
  // The groups of the body follow what happens to their members.
  std::vector<std::pair<int, TopoDS_Shape>> grouped_shapes;
  if (!groups_of_body(body).empty())
    for (int t : old_subs)
      if (const Record* r = find(t); r && keyed_by_shape(r->kind)) grouped_shapes.emplace_back(t, r->shape);
  // Attributes follow every product of their owner.
  std::vector<std::pair<int, TopoDS_Shape>> attributed_shapes;
  if (history)
    for (int t : attributed_among(old_subs))
      if (const Record* r = find(t); r && keyed_by_shape(r->kind)) attributed_shapes.emplace_back(t, r->shape);
  // Products of modified sub-shapes take the old tag; the first product only.
  std::unordered_map<const void*, int> inherited;
  if (history) {
    for (int t : old_subs) {
      const Record* r = find(t);
      if (!r || !keyed_by_shape(r->kind)) continue;
      const TopTools_ListOfShape& mods = history->Modified(r->shape);
      for (const TopoDS_Shape& m : mods) {
        if (!inherited.count(m.TShape().get())) inherited[m.TShape().get()] = t;
        break;
      }
    }
  }
  std::vector<int> subs;
  std::unordered_map<int, bool> used;
  std::unordered_map<const void*, int> new_by_tshape;
  const std::vector<SubShape> shapes = sub_shapes(shape);
  // What the result holds, asked only of tags passed on by the history.
  std::unordered_map<const void*, bool> present;
  if (!inherited.empty())
    for (const SubShape& ss : shapes) present[ss.shape.TShape().get()] = true;
  for (const SubShape& ss : shapes) {
    const void* key = ss.shape.TShape().get();
    int tag = 0;
    auto it = old_by_tshape.find(key);
    if (it != old_by_tshape.end()) tag = it->second;
    if (!tag) {
      auto jt = inherited.find(key);
      if (jt != inherited.end() && !used[jt->second] && !old_by_tshape.count(key)) {
        // the old shape itself must be gone from the result to pass its tag on
        const Record& o = get(jt->second);
        if (!present.count(o.shape.TShape().get()) && o.kind == ss.kind) tag = jt->second;
      }
    }
    if (tag && !used[tag]) {
      Record r = get(tag);
      if (!r.shape.IsEqual(ss.shape)) {
        bool geometry_changed = !r.shape.IsSame(ss.shape);
        r.shape = ss.shape;
        if (geometry_changed) r.geom_tag = 0;
        update(tag, std::move(r));
      }
    } else {
      tag = create(SubRecord(ss, body, brec.partition));
    }
    used[tag] = true;
    new_by_tshape[key] = tag;
    subs.push_back(tag);
  }
  // Fins: one per (face, edge, orientation) use in each wire of each face.
  for (TopExp_Explorer fe(shape, TopAbs_FACE); fe.More(); fe.Next()) {
    const TopoDS_Face& f = TopoDS::Face(fe.Current());
    int ftag = new_by_tshape[f.TShape().get()];
    for (TopExp_Explorer we(f, TopAbs_WIRE); we.More(); we.Next()) {
      int wtag = new_by_tshape[we.Current().TShape().get()];
      for (TopExp_Explorer ee(we.Current(), TopAbs_EDGE); ee.More(); ee.Next()) {
        const TopoDS_Shape& e = ee.Current();
        if (BRep_Tool::Degenerated(TopoDS::Edge(e))) continue;
        int etag = new_by_tshape[e.TShape().get()];
        // The explorer composes orientations: o is the edge's sense in the face as
        // the body holds it (face on the left about the face normal).
        TopAbs_Orientation o = e.Orientation();
        int fin = tag_of_fin(ftag, etag, o);
        if (fin && !used[fin]) {
          Record r = get(fin);
          if (!r.shape.IsEqual(e) || r.fin_loop != wtag) {
            r.shape = e;
            r.fin_loop = wtag;
            update(fin, std::move(r));
          }
        } else if (!fin) {
          fin = create(FinRecord(body, e, ftag, etag, wtag, o, brec.partition));
        } else {
          continue;  // the same use twice: one fin
        }
        used[fin] = true;
        subs.push_back(fin);
      }
    }
  }
  // Attached geometry stays when its owner kept the same geometry handle.
  std::unordered_map<int, bool> geom_in_use;
  if (!old_subs.empty())
    for (int s : subs) {
      if (int g = get(s).geom_tag) geom_in_use[g] = true;
    }
  for (int t : old_subs) {
    if (used[t]) continue;
    const Record* r = find(t);
    if (!r) continue;
    if (r->kind == Kind::Curve || r->kind == Kind::Surface || r->kind == Kind::Point) {
      if (geom_in_use.count(t)) {
        subs.push_back(t);
        used[t] = true;
        continue;
      }
    }
    erase(t);
  }
  brec.shape = shape;
  brec.subs = std::move(subs);
  update(body, std::move(brec));
  if (!grouped_shapes.empty()) groups_follow(body, grouped_shapes, history);
  if (!attributed_shapes.empty()) attributes_follow(attributed_shapes, *history);
}

int make_body(const TopoDS_Shape& shape) {
  Record r;
  r.kind = Kind::Body;
  r.cls = VX_CLASS_body;
  int tag = create(r);
  rebuild_body(tag, shape, nullptr);
  return tag;
}

void delete_body(int body) {
  const Record& r = get(body, Kind::Body);
  std::vector<int> subs = r.subs;
  for (int t : subs) erase(t);
  for (int g : groups_of_body(body)) erase(g);
  // A snapshot of the body has nothing left to restore.
  for (int k : snapshots_of_body(body)) erase(k);
  erase(body);
}

// --- geometry --------------------------------------------------------------------

int curve_class(const Handle(Geom_Curve)& c) {
  if (c->IsKind(STANDARD_TYPE(Geom_Line))) return VX_CLASS_line;
  if (c->IsKind(STANDARD_TYPE(Geom_Circle))) return VX_CLASS_circle;
  if (c->IsKind(STANDARD_TYPE(Geom_Ellipse))) return VX_CLASS_ellipse;
  if (c->IsKind(STANDARD_TYPE(Geom_BSplineCurve))) return VX_CLASS_bcurve;
  if (c->IsKind(STANDARD_TYPE(Geom_TrimmedCurve))) return VX_CLASS_trcurve;
  return VX_CLASS_curve_other;
}

int surface_class(const Handle(Geom_Surface)& s) {
  if (s->IsKind(STANDARD_TYPE(Geom_Plane))) return VX_CLASS_plane;
  if (s->IsKind(STANDARD_TYPE(Geom_CylindricalSurface))) return VX_CLASS_cyl;
  if (s->IsKind(STANDARD_TYPE(Geom_ConicalSurface))) return VX_CLASS_cone;
  if (s->IsKind(STANDARD_TYPE(Geom_SphericalSurface))) return VX_CLASS_sphere;
  if (s->IsKind(STANDARD_TYPE(Geom_ToroidalSurface))) return VX_CLASS_torus;
  if (s->IsKind(STANDARD_TYPE(Geom_BSplineSurface))) return VX_CLASS_bsurf;
  if (s->IsKind(STANDARD_TYPE(Geom_SurfaceOfRevolution))) return VX_CLASS_spun_surf;
  return VX_CLASS_surf_other;
}

int make_curve(const Handle(Geom_Curve)& c, int body) {
  Record r;
  r.kind = Kind::Curve;
  r.cls = curve_class(c);
  r.curve = c;
  r.body = body;
  if (body) r.partition = get(body).partition;
  double f = c->FirstParameter(), l = c->LastParameter();
  r.bound[0] = Precision::IsInfinite(f) ? -kSizeBox : f;
  r.bound[1] = Precision::IsInfinite(l) ? kSizeBox : l;
  return create(r);
}

int make_surface(const Handle(Geom_Surface)& s, int body) {
  Record r;
  r.kind = Kind::Surface;
  r.cls = surface_class(s);
  r.surf = s;
  r.body = body;
  if (body) r.partition = get(body).partition;
  double u1, u2, v1, v2;
  s->Bounds(u1, u2, v1, v2);
  r.bound[0] = Precision::IsInfinite(u1) ? -kSizeBox : u1;
  r.bound[1] = Precision::IsInfinite(v1) ? -kSizeBox : v1;
  r.bound[2] = Precision::IsInfinite(u2) ? kSizeBox : u2;
  r.bound[3] = Precision::IsInfinite(v2) ? kSizeBox : v2;
  return create(r);
}

int make_point(const gp_Pnt& p, int body) {
  Record r;
  r.kind = Kind::Point;
  r.cls = VX_CLASS_point;
  r.point = new Geom_CartesianPoint(p);
  r.body = body;
  if (body) r.partition = get(body).partition;
  return create(r);
}

Handle(Geom_Curve) curve_of(int tag) { return get(tag, Kind::Curve).curve; }
Handle(Geom_Surface) surface_of(int tag) { return get(tag, Kind::Surface).surf; }

VX_INTERVAL_s curve_interval(int curve) {
  const Record& r = get(curve, Kind::Curve);
  return VX_INTERVAL_s{r.bound[0], r.bound[1]};
}

VX_UVBOX_s surface_box(int surf) {
  const Record& r = get(surf, Kind::Surface);
  return VX_UVBOX_s{{r.bound[0], r.bound[1], r.bound[2], r.bound[3]}};
}

namespace {

// Attaches a geometry entity to a sub-entity, sharing one tag per OCCT handle
// within the body.
template <class H, class Make>
int attach_geom(int owner, const H& handle, Make make) {
  Record r = get(owner);
  if (r.geom_tag && find(r.geom_tag)) return r.geom_tag;
  int g = tag_of_geom(handle.get());
  if (!g || get(g).body != r.body) {
    g = make(handle, r.body);
    append_sub(r.body, g);
  }
  r.geom_tag = g;
  update(owner, std::move(r));
  return g;
}

}  // namespace

int geom_tag_of_face(int face) {
  const Record& r = get(face, Kind::Face);
  if (r.geom_tag && find(r.geom_tag)) return r.geom_tag;
  TopLoc_Location loc;
  Handle(Geom_Surface) s = BRep_Tool::Surface(TopoDS::Face(r.shape), loc);
  if (s.IsNull()) return 0;
  if (!loc.IsIdentity()) s = Handle(Geom_Surface)::DownCast(s->Transformed(loc.Transformation()));
  return attach_geom(face, s, [](const Handle(Geom_Surface)& h, int b) { return make_surface(h, b); });
}

int geom_tag_of_edge(int edge) {
  const Record& r = get(edge, Kind::Edge);
  if (r.geom_tag && find(r.geom_tag)) return r.geom_tag;
  TopLoc_Location loc;
  double f, l;
  Handle(Geom_Curve) c = BRep_Tool::Curve(TopoDS::Edge(r.shape), loc, f, l);
  if (c.IsNull()) return 0;
  // The edge's interval is in the parameters of the basis curve: the edge lies on
  // the basis (a circle rather than a trimmed circle).
  while (c->IsKind(STANDARD_TYPE(Geom_TrimmedCurve))) c = Handle(Geom_TrimmedCurve)::DownCast(c)->BasisCurve();
  if (!loc.IsIdentity()) c = Handle(Geom_Curve)::DownCast(c->Transformed(loc.Transformation()));
  return attach_geom(edge, c, [](const Handle(Geom_Curve)& h, int b) { return make_curve(h, b); });
}

int geom_tag_of_vertex(int vertex) {
  const Record& r = get(vertex, Kind::Vertex);
  if (r.geom_tag && find(r.geom_tag)) return r.geom_tag;
  gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(r.shape));
  int tag = make_point(p, r.body);
  append_sub(r.body, tag);
  Record vr = r;
  vr.geom_tag = tag;
  update(vertex, std::move(vr));
  return tag;
}

}  // namespace vx
