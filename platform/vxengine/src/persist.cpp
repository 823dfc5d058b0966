// Kernel entities in part files: the section that stores the bodies and
// geometry a part's objects name, and makes them again when the part is read.
// Shapes and geometry go through one OCCT binary shape set, so sharing of
// TShapes and geometry handles survives; the entity table around it (tags,
// classes, owners, fins, attached geometry, stored bounds) is our own.
// docs/part-file-format.md describes the bytes.

#include <BinTools_ShapeSet.hxx>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <unordered_set>

#include "foundry/errors.h"
#include "foundry/file_section.h"
#include "attrib_store.h"
#include "kernel.h"
#include "shape_stream.h"

namespace vx {
namespace {

constexpr uint32_t kSectionKind = 16;
// Version 2 adds groups, version 3 body snapshots, version 4 the attributes
// of bodies, faces and edges; older sections hold none.
constexpr uint32_t kSectionVersion = 4;
constexpr uint32_t kFirstGroupVersion = 2;
constexpr uint32_t kFirstSnapshotVersion = 3;
constexpr uint32_t kFirstAttributeVersion = 4;
// Bounds of a stored attribute's definition.
constexpr uint32_t kLongestAttributeName = 256;
constexpr uint32_t kMostOwnerClasses = 64;
constexpr uint32_t kMostAttributeFields = 64;
constexpr int kRaised = 820000;  // the host's code of a raised kernel error

// A damaged section: caught at the top of the read, which refuses it.
struct Damaged {};
[[noreturn]] void damaged() { throw Damaged{}; }

class Out {
 public:
  explicit Out(std::vector<unsigned char>& bytes) : m_bytes(bytes) {}
  void u8(unsigned v) { m_bytes.push_back(static_cast<unsigned char>(v)); }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
  void f64(double d) {
    uint64_t v;
    std::memcpy(&v, &d, sizeof v);
    for (int i = 0; i < 8; ++i) m_bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
  void raw(const std::string& s) { m_bytes.insert(m_bytes.end(), s.begin(), s.end()); }

 private:
  std::vector<unsigned char>& m_bytes;
};

// Reads within the body; running past it, a count that cannot fit in what is
// left and a value that is not finite or above kLargestStoredReal are damage.
class In {
 public:
  In(const unsigned char* data, size_t size) : m_p(data), m_end(data + size) {}
  size_t remaining() const { return static_cast<size_t>(m_end - m_p); }
  const unsigned char* take(size_t n) {
    if (remaining() < n) damaged();
    const unsigned char* p = m_p;
    m_p += n;
    return p;
  }
  unsigned u8() { return *take(1); }
  uint32_t u32() {
    const unsigned char* p = take(4);
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
  }
  double f64() {
    const unsigned char* p = take(8);
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
    double d;
    std::memcpy(&d, &v, sizeof d);
    if (!std::isfinite(d) || std::fabs(d) > kLargestStoredReal) damaged();
    return d;
  }
  uint32_t count(size_t minBytes) {
    uint32_t n = u32();
    if (n > remaining() / minBytes) damaged();
    return n;
  }

 private:
  const unsigned char* m_p;
  const unsigned char* m_end;
};

Kind kind_of_class(uint32_t cls) {
  switch (cls) {
    case VX_CLASS_body: return Kind::Body;
    case VX_CLASS_shell: return Kind::Shell;
    case VX_CLASS_face: return Kind::Face;
    case VX_CLASS_loop: return Kind::Loop;
    case VX_CLASS_fin: return Kind::Fin;
    case VX_CLASS_edge: return Kind::Edge;
    case VX_CLASS_vertex: return Kind::Vertex;
    case VX_CLASS_line:
    case VX_CLASS_circle:
    case VX_CLASS_ellipse:
    case VX_CLASS_bcurve:
    case VX_CLASS_curve_other:
    case VX_CLASS_trcurve: return Kind::Curve;
    case VX_CLASS_plane:
    case VX_CLASS_cyl:
    case VX_CLASS_cone:
    case VX_CLASS_sphere:
    case VX_CLASS_torus:
    case VX_CLASS_bsurf:
    case VX_CLASS_swept_surf:
    case VX_CLASS_spun_surf:
    case VX_CLASS_surf_other: return Kind::Surface;
    case VX_CLASS_point: return Kind::Point;
    case VX_CLASS_transf: return Kind::Transf;
    case VX_CLASS_group: return Kind::Group;
    case VX_CLASS_snapshot: return Kind::Snapshot;
    default: return Kind::None;
  }
}

bool is_topology(Kind k) {
  return k == Kind::Shell || k == Kind::Face || k == Kind::Loop || k == Kind::Fin || k == Kind::Edge ||
         k == Kind::Vertex;
}

bool is_geometry(Kind k) { return k == Kind::Curve || k == Kind::Surface || k == Kind::Point; }

TopAbs_ShapeEnum shape_type_of(Kind k) {
  switch (k) {
    case Kind::Shell: return TopAbs_SHELL;
    case Kind::Face: return TopAbs_FACE;
    case Kind::Loop: return TopAbs_WIRE;
    case Kind::Fin:
    case Kind::Edge: return TopAbs_EDGE;
    case Kind::Vertex: return TopAbs_VERTEX;
    default: return TopAbs_SHAPE;
  }
}

// --- writing -------------------------------------------------------------------

class Writer {
 public:
  explicit Writer(std::vector<unsigned char>& bytes) : m_out(bytes) { m_set.SetWithTriangles(false); }

  // shape index, location index (0: none), orientation
  void shape(const TopoDS_Shape& s) {
    m_out.u32(static_cast<uint32_t>(m_set.Add(s.Located(TopLoc_Location()))));
    m_out.u32(s.Location().IsIdentity() ? 0 : static_cast<uint32_t>(m_set.ChangeLocations().Add(s.Location())));
    m_out.u8(static_cast<unsigned>(s.Orientation()));
  }

  void count(size_t n) { m_out.u32(static_cast<uint32_t>(n)); }

  // subs: a body's stored sub-entities, a group's stored members.
  void entity(int tag, const Record& r, const std::vector<int>& subs) {
    m_out.u32(static_cast<uint32_t>(tag));
    m_out.u32(static_cast<uint32_t>(r.cls));
    m_out.u32(static_cast<uint32_t>(r.body));
    switch (r.kind) {
      case Kind::Body:
        shape(r.shape);
        m_out.u32(static_cast<uint32_t>(subs.size()));
        for (int s : subs) m_out.u32(static_cast<uint32_t>(s));
        break;
      case Kind::Fin:
        if (r.fin_orient != r.shape.Orientation()) fail(VX_ERROR_general_failure);
        shape(r.shape);
        m_out.u32(static_cast<uint32_t>(r.fin_face));
        m_out.u32(static_cast<uint32_t>(r.fin_edge));
        m_out.u32(static_cast<uint32_t>(r.fin_loop));
        break;
      case Kind::Curve:
      case Kind::Surface: {
        // The geometry rides on an edge or a face of its own, so that the set
        // shares its handle with the topology that uses it.
        TopoDS_Shape carrier;
        BRep_Builder b;
        if (r.kind == Kind::Curve) {
          TopoDS_Edge e;
          b.MakeEdge(e, r.curve, kOccTol);
          carrier = e;
        } else {
          TopoDS_Face f;
          b.MakeFace(f, r.surf, kOccTol);
          carrier = f;
        }
        m_out.u32(static_cast<uint32_t>(m_set.Add(carrier)));
        for (double v : r.bound) m_out.f64(v);
        break;
      }
      case Kind::Point: {
        gp_Pnt p = r.point->Pnt();
        m_out.f64(p.X());
        m_out.f64(p.Y());
        m_out.f64(p.Z());
        break;
      }
      case Kind::Transf:
        for (int i = 1; i <= 3; ++i)
          for (int j = 1; j <= 4; ++j) m_out.f64(r.trsf.Value(i, j));
        break;
      case Kind::Group:
        m_out.u32(static_cast<uint32_t>(r.group_key));
        m_out.u32(static_cast<uint32_t>(subs.size()));
        for (int s : subs) m_out.u32(static_cast<uint32_t>(s));
        break;
      default:  // shell, face, loop, edge, vertex
        shape(r.shape);
        m_out.u32(static_cast<uint32_t>(r.geom_tag));
        break;
    }
  }

  // A snapshot: its body's tag and the saved records, ascending tag, each as
  // an entity of the body (shapes shared through the one set with the live
  // body's), the body's sub-entities and a group's members among them only.
  void snapshot(int tag, const Record& k) {
    m_out.u32(static_cast<uint32_t>(tag));
    m_out.u32(static_cast<uint32_t>(k.cls));
    m_out.u32(0);
    m_out.u32(static_cast<uint32_t>(k.saved_body));
    std::map<int, const Record*> saved;
    for (const auto& [t, r] : *k.saved) saved[t] = &r;
    m_out.u32(static_cast<uint32_t>(saved.size()));
    for (const auto& [t, r] : saved) {
      std::vector<int> subs;
      for (int s : r->kind == Kind::Group ? r->members : r->subs)
        if (saved.count(s)) subs.push_back(s);
      entity(t, *r, subs);
    }
  }

  // Per attribute: owner tag, definition name, owner classes, fields.
  void attributes(const std::vector<std::pair<int, StoredAttribute>>& all) {
    m_out.u32(static_cast<uint32_t>(all.size()));
    for (const auto& [owner, a] : all) {
      if (a.name.size() > kLongestAttributeName || a.owner_classes.size() > kMostOwnerClasses ||
          a.fields.size() > kMostAttributeFields)
        fail(VX_ERROR_general_failure);
      m_out.u32(static_cast<uint32_t>(owner));
      m_out.u32(static_cast<uint32_t>(a.name.size()));
      m_out.raw(a.name);
      m_out.u32(static_cast<uint32_t>(a.owner_classes.size()));
      for (int c : a.owner_classes) m_out.u32(static_cast<uint32_t>(c));
      m_out.u32(static_cast<uint32_t>(a.fields.size()));
      for (const std::vector<int>& f : a.fields) {
        m_out.u32(static_cast<uint32_t>(f.size()));
        for (int v : f) m_out.u32(static_cast<uint32_t>(v));
      }
    }
  }

  void finish() {
    std::ostringstream stream;
    m_set.Write(stream);
    std::string bytes = stream.str();
    // What cannot be read back is not written.
    if (bytes.size() > 0xFFFFFFFFu || !shape_stream_is_sound(bytes.data(), bytes.size()))
      fail(VX_ERROR_general_failure);
    m_out.u32(static_cast<uint32_t>(bytes.size()));
    m_out.raw(bytes);
  }

 private:
  Out m_out;
  BinTools_ShapeSet m_set;
};

// The entities a file stores for the kernel tags its objects hold: the whole
// body of any topology, attached geometry or group, the groups named, and
// free geometry and transforms themselves. Partitions and dead tags are not
// stored.
std::map<int, const Record*> entities_to_store(const std::vector<tag_t>& tags) {
  std::set<int> bodies;
  std::map<int, const Record*> out;
  for (tag_t t : tags) {
    const Record* r = t < (1u << 30) ? find(static_cast<int>(t)) : nullptr;
    if (!r) continue;
    if (r->kind == Kind::Body) {
      bodies.insert(static_cast<int>(t));
    } else if (r->kind == Kind::Group) {
      bodies.insert(r->body);
      out[static_cast<int>(t)] = r;
    } else if (r->body && (is_topology(r->kind) || is_geometry(r->kind))) {
      bodies.insert(r->body);
    } else if (is_geometry(r->kind) || r->kind == Kind::Transf) {
      out[static_cast<int>(t)] = r;
    } else if (r->kind == Kind::Snapshot) {
      // Stored with its body, while the body lives.
      const Record* b = find(r->saved_body);
      if (!b || b->kind != Kind::Body || !r->saved) continue;
      bodies.insert(r->saved_body);
      out[static_cast<int>(t)] = r;
    }
  }
  for (int b : bodies) {
    const Record& body = get(b, Kind::Body);
    out[b] = &body;
    for (int s : body.subs)
      if (const Record* sub = find(s)) out[s] = sub;
  }
  return out;
}

int write_section(const std::vector<tag_t>& tags, std::vector<unsigned char>& bytes, std::vector<tag_t>& stored) {
  try {
    std::map<int, const Record*> entities = entities_to_store(tags);
    Writer w(bytes);
    w.count(entities.size());
    for (const auto& [tag, r] : entities) {
      if (r->kind == Kind::Snapshot) {
        w.snapshot(tag, *r);
        stored.push_back(static_cast<tag_t>(tag));
        continue;
      }
      // A group keeps the members its body still has (a dead member is
      // stored by no one).
      std::vector<int> subs;
      for (int s : r->kind == Kind::Group ? r->members : r->subs) {
        const auto it = entities.find(s);
        if (it != entities.end() && (r->kind != Kind::Group || it->second->body == r->body)) subs.push_back(s);
      }
      w.entity(tag, *r, subs);
      stored.push_back(static_cast<tag_t>(tag));
    }
    w.finish();
    std::vector<std::pair<int, StoredAttribute>> attributes;
    for (const auto& [tag, r] : entities)
      if (r->kind == Kind::Body || r->kind == Kind::Face || r->kind == Kind::Edge)
        for (StoredAttribute& a : attributes_of_entity(tag)) attributes.emplace_back(tag, std::move(a));
    w.attributes(attributes);
    return 0;
  } catch (...) {  // the kernel's firewall of the write: any failure as a raised kernel code
    bytes.clear();
    stored.clear();
    return kRaised + current_failure();
  }
}

// --- reading -------------------------------------------------------------------

struct ShapeRef {
  uint32_t shape = 0, location = 0, orientation = 0;
};

struct Entry {
  int tag = 0;
  uint32_t cls = 0;
  Kind kind = Kind::None;
  int body = 0;
  ShapeRef ref;
  int geom = 0, face = 0, edge = 0, loop = 0;
  std::vector<int> subs;  // a body's sub-entities, a group's members
  uint32_t carrier = 0;
  double numbers[12] = {};
  int key = 0;
  int saved_body = 0;          // a snapshot's body
  std::vector<Entry> saved;    // a snapshot's records, ascending tag
};

// nested: a record of a snapshot.
Entry read_entry(In& in, uint32_t version, bool nested = false) {
  Entry e;
  uint32_t tag = in.u32();
  if (tag == 0 || tag >= (1u << 30)) damaged();
  e.tag = static_cast<int>(tag);
  e.cls = in.u32();
  e.kind = kind_of_class(e.cls);
  uint32_t body = in.u32();
  if (body >= (1u << 30)) damaged();
  e.body = static_cast<int>(body);
  auto ref = [&] {
    e.ref.shape = in.u32();
    e.ref.location = in.u32();
    e.ref.orientation = in.u8();
  };
  auto tag_of = [&] {
    uint32_t t = in.u32();
    if (t >= (1u << 30)) damaged();
    return static_cast<int>(t);
  };
  switch (e.kind) {
    case Kind::Body: {
      ref();
      uint32_t n = in.count(4);
      for (uint32_t i = 0; i < n; ++i) e.subs.push_back(tag_of());
      break;
    }
    case Kind::Fin:
      ref();
      e.face = tag_of();
      e.edge = tag_of();
      e.loop = tag_of();
      break;
    case Kind::Curve:
    case Kind::Surface:
      e.carrier = in.u32();
      for (int i = 0; i < 4; ++i) e.numbers[i] = in.f64();
      break;
    case Kind::Point:
      for (int i = 0; i < 3; ++i) e.numbers[i] = in.f64();
      break;
    case Kind::Transf:
      for (double& v : e.numbers) v = in.f64();
      break;
    case Kind::Group: {
      if (version < kFirstGroupVersion) damaged();
      e.key = static_cast<int>(in.u32());
      const uint32_t n = in.count(4);
      for (uint32_t i = 0; i < n; ++i) e.subs.push_back(tag_of());
      break;
    }
    case Kind::Snapshot: {
      if (version < kFirstSnapshotVersion || nested || e.body != 0) damaged();
      e.saved_body = tag_of();
      const uint32_t n = in.count(12);
      for (uint32_t i = 0; i < n; ++i) {
        e.saved.push_back(read_entry(in, version, true));
        if (i > 0 && e.saved[i].tag <= e.saved[i - 1].tag) damaged();
      }
      return e;
    }
    case Kind::None: damaged();
    default:
      ref();
      e.geom = tag_of();
      break;
  }
  bool owned = is_topology(e.kind) || e.kind == Kind::Group || (is_geometry(e.kind) && e.body != 0);
  if ((e.body != 0) != owned) damaged();
  return e;
}

// What a kernel section holds, checked whole: records under the stored tags.
class Content : public Vorn::OM::FileSectionContent {
 public:
  const std::vector<tag_t>& KernelTags() const override { return m_tags; }

  int Make(Vorn::OM::KernelTagMap& map) override {
    try {
      current_partition();  // made first, so that the tags below stay free
      // The stored tags where they are all free (always so in a new session),
      // else new ones in the same order.
      // Snapshots' dead tags are mapped with the others and reserved, since
      // a restore relies on tags never being handed out again.
      std::vector<int> all(m_dead);
      for (tag_t t : m_tags) all.push_back(static_cast<int>(t));
      std::sort(all.begin(), all.end());
      const int first = next_tag();
      const bool same = all.empty() || all.front() >= first;
      std::unordered_map<int, int> to;
      for (size_t i = 0; i < all.size(); ++i) to[all[i]] = same ? all[i] : first + static_cast<int>(i);
      auto map_tag = [&](int t) { return t ? to.at(t) : 0; };
      auto mapped = [&](const Record& stored) {
        Record r = stored;
        r.body = map_tag(r.body);
        r.geom_tag = map_tag(r.geom_tag);
        r.fin_face = map_tag(r.fin_face);
        r.fin_edge = map_tag(r.fin_edge);
        r.fin_loop = map_tag(r.fin_loop);
        for (int& s : r.subs) s = map_tag(s);
        for (int& m : r.members) m = map_tag(m);
        r.partition = current_partition();
        return r;
      };
      m_mark = mark_create();
      for (const auto& [tag, stored] : m_records) {
        Record r = mapped(stored);
        if (r.kind == Kind::Snapshot) {
          r.saved_body = map_tag(r.saved_body);
          SavedRecords saved;
          for (const auto& [t, s] : *stored.saved) saved.emplace_back(to.at(t), mapped(s));
          r.saved = std::make_shared<const SavedRecords>(std::move(saved));
        }
        create_at(to.at(tag), std::move(r));
      }
      for (const auto& [owner, a] : m_attributes) {
        std::vector<int> made = attach_attributes(to.at(owner), {a});
        m_attached.insert(m_attached.end(), made.begin(), made.end());
      }
      if (!all.empty()) reserve_tags_to(to.at(all.back()));
      for (tag_t t : m_tags) map[t] = static_cast<tag_t>(to.at(static_cast<int>(t)));
      return 0;
    } catch (...) {  // any failure making the entities: they go, and the file is damaged unless memory ran out
      int code = current_failure();
      Finish(false);
      return code == VX_ERROR_out_of_memory ? 903 : FOUNDRY_ERR_FILE_CORRUPT;
    }
  }

  void Finish(bool keep) override {
    if (!keep) drop_attributes(m_attached);
    m_attached.clear();
    if (!m_mark) return;
    int mark = m_mark;
    m_mark = 0;
    try {
      if (!keep) mark_goto(mark);
      mark_delete(mark);
    } catch (...) {  // the mark went with an outer roll-back, which took the entities too
    }
  }

  void parse(uint32_t version, const unsigned char* body, size_t size) {
    In in(body, size);
    const uint32_t n = in.count(12);
    std::vector<Entry> entries;
    for (uint32_t i = 0; i < n; ++i) {
      entries.push_back(read_entry(in, version));
      if (i > 0 && entries[i].tag <= entries[i - 1].tag) damaged();
    }
    const uint32_t length = in.u32();
    const unsigned char* stream = in.take(length);
    if (version >= kFirstAttributeVersion) read_attributes(in, entries);
    if (in.remaining() != 0) damaged();
    if (!shape_stream_is_sound(reinterpret_cast<const char*>(stream), length)) damaged();
    std::istringstream is(std::string(reinterpret_cast<const char*>(stream), length));
    m_set.Read(is);
    if (is.fail()) damaged();
    build(entries);
  }

 private:
  // The attributes, each of a body, face or edge the section stores, its
  // definition fitting the owner and any definition of its name here.
  void read_attributes(In& in, const std::vector<Entry>& entries) {
    std::unordered_map<int, const Entry*> owners;
    for (const Entry& e : entries)
      if (e.kind == Kind::Body || e.kind == Kind::Face || e.kind == Kind::Edge) owners[e.tag] = &e;
    const uint32_t n = in.count(16);
    for (uint32_t i = 0; i < n; ++i) {
      const auto owner = owners.find(static_cast<int>(in.u32()));
      if (owner == owners.end()) damaged();
      StoredAttribute a;
      const uint32_t length = in.u32();
      if (length == 0 || length > kLongestAttributeName) damaged();
      const unsigned char* name = in.take(length);
      a.name.assign(reinterpret_cast<const char*>(name), length);
      if (a.name.find('\0') != std::string::npos) damaged();
      const uint32_t classes = in.count(4);
      if (classes == 0 || classes > kMostOwnerClasses) damaged();
      for (uint32_t k = 0; k < classes; ++k) {
        const uint32_t c = in.u32();
        if (kind_of_class(c) == Kind::None) damaged();
        a.owner_classes.push_back(static_cast<int>(c));
      }
      const uint32_t fields = in.count(4);
      if (fields > kMostAttributeFields) damaged();
      for (uint32_t k = 0; k < fields; ++k) {
        const uint32_t values = in.count(4);
        std::vector<int> f;
        for (uint32_t v = 0; v < values; ++v) f.push_back(static_cast<int>(in.u32()));
        a.fields.push_back(std::move(f));
      }
      if (!attribute_fits(a, static_cast<int>(owner->second->cls))) damaged();
      m_attributes.emplace_back(owner->first, std::move(a));
    }
  }

  TopoDS_Shape shape_of(const ShapeRef& ref) {
    if (ref.shape == 0 || ref.shape > static_cast<uint32_t>(m_set.NbShapes())) damaged();
    if (ref.location > static_cast<uint32_t>(m_set.Locations().NbLocations())) damaged();
    if (ref.orientation > TopAbs_EXTERNAL) damaged();
    return m_set.Shape(static_cast<int>(ref.shape))
        .Located(m_set.Locations().Location(static_cast<int>(ref.location)))
        .Oriented(static_cast<TopAbs_Orientation>(ref.orientation));
  }

  const TopoDS_Shape& carrier(uint32_t index, TopAbs_ShapeEnum type) {
    if (index == 0 || index > static_cast<uint32_t>(m_set.NbShapes())) damaged();
    const TopoDS_Shape& s = m_set.Shape(static_cast<int>(index));
    if (s.ShapeType() != type) damaged();
    return s;
  }

  // The section's records: the entities, and the snapshots with their saved
  // records checked as a body of their own whose tags, where the section
  // stores them too, name the same entities of the same body. The others are
  // tags of entities killed since, kept to be reserved.
  void build(const std::vector<Entry>& entries) {
    std::vector<Entry> plain;
    std::unordered_map<int, const Entry*> by_tag;
    for (const Entry& e : entries) {
      by_tag[e.tag] = &e;
      if (e.kind != Kind::Snapshot) plain.push_back(e);
    }
    std::map<int, Record> out;
    for (auto& [tag, r] : records_of(plain)) out.emplace(tag, std::move(r));
    for (const Entry& e : entries) {
      if (e.kind != Kind::Snapshot) continue;
      auto body = by_tag.find(e.saved_body);
      if (body == by_tag.end() || body->second->kind != Kind::Body) damaged();
      int bodies = 0;
      for (const Entry& n : e.saved) {
        if (n.kind == Kind::Body) {
          if (n.tag != e.saved_body) damaged();
          ++bodies;
        } else if (n.body != e.saved_body) {
          damaged();
        }
        if (auto live = by_tag.find(n.tag); live != by_tag.end()) {
          if (live->second->kind != n.kind || live->second->body != n.body) damaged();
        } else {
          m_dead.push_back(n.tag);
        }
      }
      if (bodies != 1) damaged();
      Record k;
      k.kind = Kind::Snapshot;
      k.cls = static_cast<int>(e.cls);
      k.saved_body = e.saved_body;
      k.saved = std::make_shared<const SavedRecords>(records_of(e.saved));
      out.emplace(e.tag, std::move(k));
    }
    std::sort(m_dead.begin(), m_dead.end());
    m_dead.erase(std::unique(m_dead.begin(), m_dead.end()), m_dead.end());
    for (auto& [tag, r] : out) {
      m_records.emplace_back(tag, std::move(r));
      m_tags.push_back(static_cast<tag_t>(tag));
    }
  }

  // Records of the entries, with every link between them checked.
  SavedRecords records_of(const std::vector<Entry>& entries) {
    SavedRecords records;
    std::unordered_map<int, const Entry*> by_tag;
    for (const Entry& e : entries) by_tag[e.tag] = &e;
    auto entry = [&](int tag, Kind kind, int body) -> const Entry& {
      auto it = by_tag.find(tag);
      if (it == by_tag.end() || it->second->kind != kind || it->second->body != body) damaged();
      return *it->second;
    };
    // Every owned entity but a group is listed once, by its own body.
    std::unordered_set<int> listed;
    for (const Entry& e : entries) {
      if (e.kind != Kind::Body) continue;
      for (int s : e.subs) {
        auto it = by_tag.find(s);
        if (it == by_tag.end() || it->second->body != e.tag || it->second->kind == Kind::Group ||
            !listed.insert(s).second)
          damaged();
      }
    }
    // Sub-shapes of every body, to find the shapes of its entities in.
    std::unordered_map<int, BodyIndex> bodies;
    for (const Entry& e : entries) {
      if (e.kind != Kind::Body) continue;
      bodies.insert_or_assign(e.tag, BodyIndex(shape_of(e.ref)));
    }
    std::unordered_set<const void*> tshapes;
    std::set<std::tuple<int, int, int>> fins;
    for (const Entry& e : entries) {
      if (e.body != 0) {
        entry(e.body, Kind::Body, 0);
        if (e.kind != Kind::Group && !listed.count(e.tag)) damaged();
      }
      Record r;
      r.kind = e.kind;
      r.cls = static_cast<int>(e.cls);
      r.body = e.body;
      if (e.kind == Kind::Body) {
        r.shape = bodies.at(e.tag).shape;
        r.subs = e.subs;
      } else if (is_topology(e.kind)) {
        r.shape = shape_of(e.ref);
        if (r.shape.ShapeType() != shape_type_of(e.kind)) damaged();
        const BodyIndex& ix = bodies.at(e.body);
        const TopTools_IndexedMapOfShape& within = e.kind == Kind::Shell  ? ix.shells()
                                                   : e.kind == Kind::Face ? ix.faces()
                                                   : e.kind == Kind::Loop ? ix.wires()
                                                   : e.kind == Kind::Vertex ? ix.vertices()
                                                                            : ix.edges();
        if (within.FindIndex(r.shape) == 0) damaged();
        if (e.kind == Kind::Fin) {
          const Entry& edge = entry(e.edge, Kind::Edge, e.body);
          entry(e.face, Kind::Face, e.body);
          entry(e.loop, Kind::Loop, e.body);
          if (!shape_of(edge.ref).IsSame(r.shape)) damaged();
          r.fin_face = e.face;
          r.fin_edge = e.edge;
          r.fin_loop = e.loop;
          r.fin_orient = r.shape.Orientation();
          if (!fins.insert({e.face, e.edge, static_cast<int>(r.fin_orient)}).second) damaged();
        } else {
          if (!tshapes.insert(r.shape.TShape().get()).second) damaged();
          if (e.geom) {
            Kind want = e.kind == Kind::Face ? Kind::Surface : e.kind == Kind::Edge ? Kind::Curve : Kind::Point;
            if (e.kind != Kind::Face && e.kind != Kind::Edge && e.kind != Kind::Vertex) damaged();
            entry(e.geom, want, e.body);
          }
          r.geom_tag = e.geom;
        }
      } else if (e.kind == Kind::Curve) {
        TopLoc_Location loc;
        double f, l;
        r.curve = BRep_Tool::Curve(TopoDS::Edge(carrier(e.carrier, TopAbs_EDGE)), loc, f, l);
        if (r.curve.IsNull() || curve_class(r.curve) != r.cls) damaged();
        std::copy(e.numbers, e.numbers + 4, r.bound);
      } else if (e.kind == Kind::Surface) {
        TopLoc_Location loc;
        r.surf = BRep_Tool::Surface(TopoDS::Face(carrier(e.carrier, TopAbs_FACE)), loc);
        if (r.surf.IsNull() || surface_class(r.surf) != r.cls) damaged();
        std::copy(e.numbers, e.numbers + 4, r.bound);
      } else if (e.kind == Kind::Point) {
        r.point = new Geom_CartesianPoint(e.numbers[0], e.numbers[1], e.numbers[2]);
      } else if (e.kind == Kind::Group) {
        // Distinct faces, edges and vertices of the group's body.
        std::unordered_set<int> seen;
        for (int m : e.subs) {
          auto it = by_tag.find(m);
          if (it == by_tag.end() || it->second->body != e.body || !seen.insert(m).second) damaged();
          const Kind k = it->second->kind;
          if (k != Kind::Face && k != Kind::Edge && k != Kind::Vertex) damaged();
        }
        r.members = e.subs;
        r.group_key = e.key;
      } else {
        const double* m = e.numbers;
        try {
          r = transform_record(gp_Mat(m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]),
                               gp_XYZ(m[3], m[7], m[11]));
        } catch (const Failure&) {  // the kernel refused the stored transform: a damaged file
          damaged();
        }
      }
      records.emplace_back(e.tag, std::move(r));
    }
    return records;
  }

  BinTools_ShapeSet m_set;
  std::vector<std::pair<int, Record>> m_records;  // ascending stored tag
  std::vector<tag_t> m_tags;
  std::vector<int> m_dead;  // tags of snapshots' entities killed since, ascending
  std::vector<std::pair<int, StoredAttribute>> m_attributes;  // by stored owner tag
  std::vector<int> m_attached;                                // the attributes Make gave
  int m_mark = 0;
};

class KernelSection : public Vorn::OM::FileSection {
 public:
  int Write(const std::vector<tag_t>& tags, std::vector<unsigned char>& body, std::vector<tag_t>& stored) override {
    return write_section(tags, body, stored);
  }

  int Read(uint32_t version, const unsigned char* body, size_t size,
           std::unique_ptr<Vorn::OM::FileSectionContent>& content) override {
    auto c = std::make_unique<Content>();
    try {
      c->parse(version, body, size);
    } catch (const std::bad_alloc&) {  // no memory for the section: 903
      return 903;
    } catch (...) {  // anything the parse raised (the kernel's or Open CASCADE's failures): a damaged section
      return FOUNDRY_ERR_FILE_CORRUPT;
    }
    content = std::move(c);
    return 0;
  }
};

// Part files carry the kernel's entities from the moment the kernel is loaded.
struct Registration {
  KernelSection section;
  Registration() { Vorn::OM::RegisterFileSection(kSectionKind, kSectionVersion, true, &section); }
  ~Registration() { Vorn::OM::UnregisterFileSection(kSectionKind); }
};
Registration g_registration;

}  // namespace
}  // namespace vx
