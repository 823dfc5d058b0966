// Attributes of kernel entities, and body copies that track their faces.

#include <BRepBuilderAPI_Copy.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include "attrib_store.h"
#include "kernel.h"
#include "vxengine/vx_attrib.h"

namespace vx {
namespace {

constexpr int kFirstHandle = 1 << 28;  // handles stay clear of entity tags

// Definitions are only ever added to the store, so a definition handle held by an attribute stays
// good. The order of owner_classes counts when attribute_fits compares two definitions.
struct Definition {
  std::string name;
  std::vector<int> owner_classes;
  int n_fields = 0;
};

// fields has one int list per field of the definition, and a list may be empty.
struct Attribute {
  int owner = 0;
  int definition = 0;
  std::vector<std::vector<int>> fields;
};

// The maps must change together: a handle in by_owner has its entry in attributes and the reverse,
// and by_name mirrors definitions. An owner whose last attribute goes loses its by_owner entry
// too, so a count on by_owner tells whether it has attributes.
struct Store {
  // Definitions and attributes draw on this one counter, so their handles never coincide. Going
  // back to a mark does not rewind it, so a handle given out after the mark is not issued again.
  int next = kFirstHandle;
  std::map<int, Definition> definitions;
  std::map<std::string, int> by_name;
  std::map<int, Attribute> attributes;
  std::map<int, std::vector<int>> by_owner;  // attribute handles in creation order
};

Store& store() {
  static Store s;
  return s;
}

// Roll-back of the store: per mark, the attributes each owner held when the
// first change to them was made after the mark.
using Held = std::vector<std::pair<int, Attribute>>;
// Keyed by mark id, then by owner. An empty Held is a record too: it says that the owner had no
// attributes.
std::map<int, std::map<int, Held>>& attribute_logs() {
  static std::map<int, std::map<int, Held>> logs;
  return logs;
}

// Must run before the owner's attributes change, since it copies them as they stand. Only the
// first call per mark and owner records anything: if owner 50 has two attributes at mark 3 and
// then gains a third and a fourth, the log keeps the two.
void remember(int owner) {
  const int mark = top_mark_id();
  if (mark == 0) return;
  std::map<int, Held>& log = attribute_logs()[mark];
  if (log.count(owner)) return;
  Held held;
  const Store& s = store();
  if (auto it = s.by_owner.find(owner); it != s.by_owner.end())
    for (int h : it->second) held.emplace_back(h, s.attributes.at(h));
  log.emplace(owner, std::move(held));
}

// Replaces whatever the owner has now with the held attributes, under their old handles and in
// their old order. The contents are moved out, so a record serves only once.
void restore(int owner, Held& held) {
  Store& s = store();
  if (auto it = s.by_owner.find(owner); it != s.by_owner.end()) {
    for (int h : it->second) s.attributes.erase(h);
    s.by_owner.erase(it);
  }
  // Indexing by_owner below would leave an empty list for an owner that had nothing.
  if (held.empty()) return;
  std::vector<int>& list = s.by_owner[owner];
  for (auto& [h, a] : held) {
    list.push_back(h);
    s.attributes[h] = std::move(a);
  }
}

bool owner_alive(int owner) {
  const Record* r = find(owner);
  return r != nullptr && r->kind != Kind::None;
}

const Definition& definition_of(int attdef) {
  auto it = store().definitions.find(attdef);
  if (it == store().definitions.end()) fail(VX_ERROR_bad_value);
  return it->second;
}

// Attributes of a dead owner can linger until prune runs, so finding the handle is not enough and
// the owner is checked as well.
Attribute& attribute_of(int attrib) {
  auto it = store().attributes.find(attrib);
  if (it == store().attributes.end() || !owner_alive(it->second.owner)) fail(VX_ERROR_bad_value);
  return it->second;
}

// Forgets the attributes of owners that are gone (tags are never reused).
void prune() {
  Store& s = store();
  for (auto it = s.by_owner.begin(); it != s.by_owner.end();) {
    if (owner_alive(it->first)) {
      ++it;
      continue;
    }
    // Has to precede the erasures, or going back to the mark could not bring these attributes
    // back.
    remember(it->first);
    for (int a : it->second) s.attributes.erase(a);
    it = s.by_owner.erase(it);
  }
}

// Does not check the owner's class; VX_ATTRIB_create_empty and attach_attributes do so before they
// call. The owner's state is logged here, so a caller may fill the new attribute's fields without
// calling remember again.
int add_attribute(int owner, int attdef) {
  Store& s = store();
  const Definition& d = definition_of(attdef);
  static size_t pruned_at = 64;
  // Sweeps for dead owners only when the store has grown enough, which spreads the cost over many
  // additions. If a sweep at 64 leaves 40 attributes, the next comes at 80; if it leaves 10, the
  // next comes at 64 again.
  if (s.attributes.size() >= pruned_at) {
    prune();
    pruned_at = std::max<size_t>(64, 2 * s.attributes.size());
  }
  remember(owner);
  const int handle = s.next++;
  s.attributes[handle] = Attribute{owner, attdef, std::vector<std::vector<int>>(static_cast<size_t>(d.n_fields))};
  s.by_owner[owner].push_back(handle);
  return handle;
}

}  // namespace

// Owners without a record since the mark are left alone. If an owner had one attribute at mark 1,
// two at mark 2 and has three now, going to 1 first restores the two, then the one. This relies on
// later marks having larger ids.
void attributes_goto(int mark) {
  auto& logs = attribute_logs();
  // Newest first, so that each owner ends as it was at the mark.
  for (auto it = logs.rbegin(); it != logs.rend() && it->first >= mark; ++it)
    for (auto& [owner, held] : it->second) restore(owner, held);
  // Drops exactly the records the loop has used up, including those of the mark itself, so the
  // next change after it is logged afresh.
  logs.erase(logs.lower_bound(mark), logs.end());
}

void attributes_mark_deleted(int mark, int outer) {
  auto& logs = attribute_logs();
  auto it = logs.find(mark);
  if (it == logs.end()) return;
  if (outer != 0) {
    std::map<int, Held>& into = logs[outer];
    // try_emplace keeps a record the outer mark already has for the owner, because that one is
    // older and shows the state at the outer mark. Only owners first changed after the inner mark
    // are handed over.
    for (auto& [owner, held] : it->second) into.try_emplace(owner, std::move(held));
  }
  logs.erase(mark);
}

// Copies rather than moves: if face 12 splits into 12 and 31, 12 keeps its attributes and 31 gets
// copies under new handles. When several old shapes end in one product, the first attributed one
// in old_shapes supplies the attributes.
void attributes_follow(const std::vector<std::pair<int, TopoDS_Shape>>& old_shapes, const BRepTools_History& history) {
  Store& s = store();
  for (const auto& [tag, shape] : old_shapes) {
    auto owned = s.by_owner.find(tag);
    if (owned == s.by_owner.end()) continue;
    const std::vector<int> sources = owned->second;
    for (const TopoDS_Shape& product : history.Modified(shape)) {
      const int to = tag_of_shape(product);
      if (to == 0 || to == tag || s.by_owner.count(to)) continue;
      for (int a : sources) {
        const Attribute from = s.attributes.at(a);
        const int made = add_attribute(to, from.definition);
        s.attributes.at(made).fields = from.fields;
      }
    }
  }
}

std::vector<int> attributed_among(const std::vector<int>& tags) {
  std::vector<int> out;
  for (int t : tags)
    if (store().by_owner.count(t)) out.push_back(t);
  return out;
}

// Gives an empty list for a dead owner, even if its attributes have not been pruned yet. Handles
// are left out, since they mean nothing outside this store.
std::vector<StoredAttribute> attributes_of_entity(int owner) {
  std::vector<StoredAttribute> out;
  const Store& s = store();
  auto it = s.by_owner.find(owner);
  if (it == s.by_owner.end() || !owner_alive(owner)) return out;
  for (int h : it->second) {
    const Attribute& a = s.attributes.at(h);
    const Definition& d = s.definitions.at(a.definition);
    out.push_back(StoredAttribute{d.name, d.owner_classes, a.fields});
  }
  return out;
}

// A name not yet defined here fits, because attach_attributes will define it. A known name needs
// the same field count and the same owner classes in the same order.
bool attribute_fits(const StoredAttribute& a, int cls) {
  if (a.name.empty() || a.owner_classes.empty()) return false;
  if (std::find(a.owner_classes.begin(), a.owner_classes.end(), cls) == a.owner_classes.end()) return false;
  auto it = store().by_name.find(a.name);
  if (it == store().by_name.end()) return true;
  const Definition& d = store().definitions.at(it->second);
  return d.owner_classes == a.owner_classes && d.n_fields == static_cast<int>(a.fields.size());
}

// The whole list is checked before the store is touched, so a misfit fails with nothing made. The
// handles come back in the order of the input.
std::vector<int> attach_attributes(int owner, const std::vector<StoredAttribute>& attributes) {
  const Record& r = get(owner);
  for (const StoredAttribute& a : attributes)
    if (!attribute_fits(a, r.cls)) fail(VX_ERROR_bad_value);
  Store& s = store();
  std::vector<int> made;
  for (const StoredAttribute& a : attributes) {
    auto it = s.by_name.find(a.name);
    int attdef = 0;
    if (it != s.by_name.end()) {
      attdef = it->second;
    } else {
      attdef = s.next++;
      s.definitions[attdef] = Definition{a.name, a.owner_classes, static_cast<int>(a.fields.size())};
      s.by_name[a.name] = attdef;
    }
    const int h = add_attribute(owner, attdef);
    s.attributes.at(h).fields = a.fields;
    made.push_back(h);
  }
  return made;
}

// Handles no longer in the store are skipped. Definitions that attach_attributes made along the
// way stay.
void drop_attributes(const std::vector<int>& handles) {
  Store& s = store();
  for (int h : handles) {
    auto it = s.attributes.find(h);
    if (it == s.attributes.end()) continue;
    remember(it->second.owner);
    auto owned = s.by_owner.find(it->second.owner);
    if (owned != s.by_owner.end()) {
      std::erase(owned->second, h);
      if (owned->second.empty()) s.by_owner.erase(owned);
    }
    s.attributes.erase(it);
  }
}

}  // namespace vx

using namespace vx;

extern "C" {

// An unknown name is no error: the call succeeds with *attdef at 0.
int VX_ATTDEF_find(const char* name, int* attdef) {
  VX_READ({
    need(attdef);
    *attdef = 0;
    if (!name) fail(VX_ERROR_bad_value);
    auto it = store().by_name.find(name);
    if (it != store().by_name.end()) *attdef = it->second;
  });
}

// Needs a new, non-empty name and at least one owner class; no fields at all is allowed, and int
// is the only field type taken. Definitions are not logged with the marks, so one made after a
// mark outlives a return to it.
int VX_ATTDEF_create(const VX_ATTDEF_sf_s* sf, int* attdef) {
  VX_WRITE({
    need(attdef);
    *attdef = 0;
    need(sf);
    if (!sf->name || !*sf->name || store().by_name.count(sf->name) || sf->n_owner_classes < 1 || !sf->owner_classes ||
        sf->n_fields < 0 || (sf->n_fields > 0 && !sf->field_types))
      fail(VX_ERROR_bad_value);
    for (int i = 0; i < sf->n_fields; ++i)
      if (sf->field_types[i] != VX_ATTRIB_field_int_c) fail(VX_ERROR_bad_value);
    Definition d;
    d.name = sf->name;
    d.owner_classes.assign(sf->owner_classes, sf->owner_classes + sf->n_owner_classes);
    d.n_fields = sf->n_fields;
    Store& s = store();
    const int handle = s.next++;
    s.definitions[handle] = d;
    s.by_name[d.name] = handle;
    *attdef = handle;
  });
}

int VX_ATTRIB_create_empty(int owner, int attdef, int* attrib) {
  VX_WRITE({
    need(attrib);
    *attrib = 0;
    const Record& r = get(owner);
    const Definition& d = definition_of(attdef);
    if (std::find(d.owner_classes.begin(), d.owner_classes.end(), r.cls) == d.owner_classes.end())
      fail(VX_ERROR_wrong_class);
    *attrib = add_attribute(owner, attdef);
  });
}

// Replaces the field's whole list, whatever its former length; n of 0 empties it, and values may
// then be null. The checks come before remember, so a refused call logs nothing.
int VX_ATTRIB_set_ints(int attrib, int field, int n, const int* values) {
  VX_WRITE({
    Attribute& a = attribute_of(attrib);
    if (field < 0 || field >= static_cast<int>(a.fields.size()) || n < 0 || (n > 0 && !values))
      fail(VX_ERROR_bad_value);
    remember(a.owner);
    a.fields[static_cast<size_t>(field)].assign(values, values + n);
  });
}

// A field that was never set gives a count of 0. The outputs are cleared before the lookup, so a
// failed call leaves 0 and null.
int VX_ATTRIB_ask_ints(int attrib, int field, int* n, int** values) {
  VX_READ({
    need(n);
    need(values);
    *n = 0;
    *values = nullptr;
    const Attribute& a = attribute_of(attrib);
    if (field < 0 || field >= static_cast<int>(a.fields.size())) fail(VX_ERROR_bad_value);
    const std::vector<int>& v = a.fields[static_cast<size_t>(field)];
    *values = copy_array(v);
    *n = static_cast<int>(v.size());
  });
}

// definition_of is called only for its check, so a bad attdef fails instead of looking like an
// entity without such attributes.
int VX_ENTITY_ask_attribs(int entity, int attdef, int* n, int** attribs) {
  VX_READ({
    need(n);
    need(attribs);
    *n = 0;
    *attribs = nullptr;
    get(entity);
    definition_of(attdef);
    std::vector<int> found;
    auto it = store().by_owner.find(entity);
    if (it != store().by_owner.end())
      for (int a : it->second)
        if (store().attributes.at(a).definition == attdef) found.push_back(a);
    put_tags(found, n, attribs);
  });
}

int VX_ENTITY_delete_attribs(int entity, int attdef) {
  VX_WRITE({
    get(entity);
    definition_of(attdef);
    Store& s = store();
    auto it = s.by_owner.find(entity);
    if (it == s.by_owner.end()) return;
    remember(entity);
    std::vector<int>& list = it->second;
    std::erase_if(list, [&](int h) {
      // The definition must be read before the next line erases the attribute. That erasure and
      // the removal from the list happen in one pass, which keeps the two maps in step.
      if (s.attributes.at(h).definition != attdef) return false;
      s.attributes.erase(h);
      return true;
    });
    if (list.empty()) s.by_owner.erase(it);
  });
}

int VX_ENTITY_ask_first_attrib(int entity, int attdef, int* attrib) {
  VX_READ({
    need(attrib);
    *attrib = 0;
    get(entity);
    definition_of(attdef);
    auto it = store().by_owner.find(entity);
    if (it == store().by_owner.end()) return;
    for (int a : it->second)
      if (store().attributes.at(a).definition == attdef) {
        *attrib = a;
        return;
      }
  });
}

// Copies each body and carries over the attributes of its faces, whether or not tracking is asked
// for; the option governs only the report. The copies array is zeroed first and filled after the
// last body is done, so a failure midway leaves zeros in it.
int VX_ENTITY_copy_2(int n, const int* entities, const VX_ENTITY_copy_2_o_s* options, int* copies,
                     VX_TOPOL_track_r_s* tracking) {
  VX_WRITE({
    if (n < 0 || (n > 0 && (!entities || !copies))) fail(VX_ERROR_bad_value);
    if (tracking) *tracking = VX_TOPOL_track_r_s{0, nullptr};
    for (int i = 0; i < n; ++i) copies[i] = 0;
    const bool track = options && options->tracking && tracking;
    struct Track {
      int original, product;
    };
    std::vector<Track> tracks;
    std::vector<int> made;
    for (int i = 0; i < n; ++i) {
      const Record& r = get(entities[i], Kind::Body);
      const TopoDS_Shape source = r.shape;
      // Geometry is duplicated as well, so the copy shares none with the source; the mesh is not
      // copied.
      BRepBuilderAPI_Copy c(source, true, false);
      const int tag = make_body(c.Shape());
      made.push_back(tag);
      TopTools_IndexedMapOfShape faces;
      TopExp::MapShapes(source, TopAbs_FACE, faces);
      for (int k = 1; k <= faces.Extent(); ++k) {
        const TopTools_ListOfShape& images = c.Modified(faces(k));
        if (images.IsEmpty()) continue;
        const int original = tag_of_shape(faces(k)), product = tag_of_shape(images.First());
        // A face without a tag on either side can be neither reported nor hold attributes, so it
        // is passed over.
        if (original == 0 || product == 0) continue;
        tracks.push_back({original, product});
        // The copy carries the face's attributes.
        auto owned = store().by_owner.find(original);
        if (owned == store().by_owner.end()) continue;
        const std::vector<int> sources = owned->second;
        for (int a : sources) {
          const Attribute from = store().attributes.at(a);
          const int to = add_attribute(product, from.definition);
          store().attributes.at(to).fields = from.fields;
        }
      }
    }
    for (int i = 0; i < n; ++i) copies[i] = made[static_cast<size_t>(i)];
    if (!track) return;
    VX_TOPOL_track_s* records = alloc_array<VX_TOPOL_track_s>(tracks.size());
    for (size_t i = 0; i < tracks.size(); ++i) {
      const int face_class = VX_CLASS_face;
      // One record per face pair, each with arrays of its own: original 12 copied to 40 gives one
      // original, 12, with the face class, and one product, 40.
      records[i] = VX_TOPOL_track_s{VX_track_type_derive_c, 1, copy_array(std::vector<int>{tracks[i].original}),
                                    copy_array(std::vector<int>{face_class}), 1,
                                    copy_array(std::vector<int>{tracks[i].product})};
    }
    *tracking = VX_TOPOL_track_r_s{static_cast<int>(tracks.size()), records};
  });
}

void VX_ENTITY_track_r_f(VX_TOPOL_track_r_s* tracking) { VX_TOPOL_track_r_f(tracking); }

}  // extern "C"
