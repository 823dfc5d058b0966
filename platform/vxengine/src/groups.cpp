// Groups of a body's faces, edges and vertices, kept in the entity table so
// that marks journal them like every other record.

#include "kernel.h"
#include "vxengine/vx_attrib.h"

namespace vx {
namespace {

// Keeps keyed lists of a body's faces, edges and vertices as group records and answers queries
// about them. A member must belong to the group's own body: add_members checks this on entry, and
// VX_GROUP_ask_entities filters again on reading, so a stale member is not returned. When a body
// changes, groups_follow carries membership from old shapes to those made from them, and
// move_groups hands groups to another body. Changes are made on a copy of the record and stored
// through update.
bool is_member_kind(Kind k) { return k == Kind::Face || k == Kind::Edge || k == Kind::Vertex; }

void add_distinct(std::vector<int>& list, int tag) {
  if (std::find(list.begin(), list.end(), tag) == list.end()) list.push_back(tag);
}

// The entities added to the group: checked whole before the group changes.
void add_members(int group, int n, const int* entities, bool pass_over) {
  if (n < 0 || (n > 0 && !entities)) fail(VX_ERROR_bad_value);
  // A copy, so a failure part way through the list leaves the stored group as it was.
  Record g = get(group, Kind::Group);
  const size_t before = g.members.size();
  for (int i = 0; i < n; ++i) {
    const Record* r = find(entities[i]);
    const bool fits = r && is_member_kind(r->kind) && r->body == g.body;
    if (!fits) {
      if (pass_over) continue;
      if (!r) fail(VX_ERROR_not_an_entity);
      // A face, edge or vertex of another body is a bad value; any other kind of entity is the
      // wrong class.
      fail(is_member_kind(r->kind) ? VX_ERROR_bad_value : VX_ERROR_wrong_class);
    }
    add_distinct(g.members, entities[i]);
  }
  if (g.members.size() != before) update(group, g);
}

}  // namespace

void groups_follow(int body, const std::vector<std::pair<int, TopoDS_Shape>>& old_shapes,
                   const BRepTools_History* history) {
  std::unordered_map<int, const TopoDS_Shape*> shape_of;
  for (const auto& [tag, shape] : old_shapes) shape_of[tag] = &shape;
  auto in_body = [&](int tag) {
    const Record* r = find(tag);
    return r && is_member_kind(r->kind) && r->body == body;
  };
  for (int g : groups_of_body(body)) {
    Record r = get(g);
    std::vector<int> members;
    for (int m : r.members) {
      // A member still in the body stays, and the products of its old shape join it: if face 5 was
      // split into 5 and 9, a group of 5 becomes 5, 9. Without a history the members are just
      // filtered.
      if (in_body(m)) add_distinct(members, m);
      auto it = shape_of.find(m);
      if (!history || it == shape_of.end()) continue;
      for (const TopoDS_Shape& product : history->Modified(*it->second))
        if (const int p = tag_of_shape(product); p && in_body(p)) add_distinct(members, p);
    }
    if (members != r.members) {
      r.members = members;
      update(g, r);
    }
  }
}

// The members' own records must name the new body too, or VX_GROUP_ask_entities leaves them out.
void move_groups(int from, int to) {
  for (int g : groups_of_body(from)) {
    Record r = get(g);
    r.body = to;
    update(g, r);
  }
}

}  // namespace vx

using namespace vx;

extern "C" {

int VX_GROUP_create(int owner, int key, int* group) {
  VX_WRITE({
    need(group);
    *group = 0;
    const Record& b = get(owner, Kind::Body);
    Record r;
    r.kind = Kind::Group;
    r.cls = VX_CLASS_group;
    r.body = owner;
    r.partition = b.partition;
    r.group_key = key;
    *group = create(r);
  });
}

int VX_GROUP_add_entities(int group, int n, const int* entities) {
  VX_WRITE({ add_members(group, n, entities, false); });
}

// Unlike the strict add, entities that are unknown, of another kind or of another body are passed
// over without an error.
int VX_GROUP_merge_entities(int group, int n, const int* entities) {
  VX_WRITE({ add_members(group, n, entities, true); });
}

int VX_GROUP_ask_entities(int group, int* n, int** entities) {
  VX_READ({
    need(n);
    need(entities);
    *n = 0;
    *entities = nullptr;
    const Record& g = get(group, Kind::Group);
    std::vector<int> live;
    for (int m : g.members)
      if (const Record* r = find(m); r && r->body == g.body) live.push_back(m);
    put_tags(live, n, entities);
  });
}

int VX_PART_ask_groups(int owner, int* n, int** groups) {
  VX_READ({
    need(n);
    need(groups);
    *n = 0;
    *groups = nullptr;
    const Record& o = get(owner);
    std::vector<int> found;
    if (o.kind == Kind::Body) {
      found = groups_of_body(owner);
    } else if (o.kind == Kind::Partition) {
      for (int g : group_tags())
        if (get(g).partition == owner) found.push_back(g);
    } else {
      fail(VX_ERROR_wrong_class);
    }
    put_tags(found, n, groups);
  });
}

int VX_GROUP_ask_key(int group, int* key) {
  VX_READ({
    need(key);
    *key = 0;
    *key = get(group, Kind::Group).group_key;
  });
}

// Setting the key the group already has returns before update, so nothing is stored.
int VX_GROUP_set_key(int group, int key) {
  VX_WRITE({
    Record g = get(group, Kind::Group);
    if (g.group_key == key) return;
    g.group_key = key;
    update(group, g);
  });
}

// VX_GROUP_create does not test whether a key is in use, so several groups may come back.
int VX_GROUP_find_by_key(int key, int* n, int** groups) {
  VX_READ({
    need(n);
    need(groups);
    *n = 0;
    *groups = nullptr;
    std::vector<int> found;
    for (int g : group_tags())
      if (get(g).group_key == key) found.push_back(g);
    put_tags(found, n, groups);
  });
}

}  // extern "C"
