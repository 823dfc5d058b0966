/*
 * Builds a varied kernel scene, writes it to a part file through holder objects that name kernel
 * entities by tag, and helps tests to compare and delete what is read back. make_scene registers
 * the holder class, makes the entities in a partition of their own, points two holders at them and
 * writes the file. For a file read in, kernel_roots goes from the holders back to the entities to
 * delete, and delete_read_file removes both. partition_dump renames tags so that two dumps can be
 * compared as text. The class and attribute ids are shared, so registration must come before a
 * holder is made or asked.
 */
#include "part_file_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <sstream>

#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/registration_kit.h"
#include "kernel_fixtures.h"
#include "vx_test_util.h"
#include "vxengine/vx.h"
#include "vxengine/vx_attrib.h"
#include "vxengine/vx_platform.h"

namespace vxtest {

// Zero until the class is registered; register_holder_class relies on that to run its work once.
int KT_HOLDERClassId = 0;

namespace {

using namespace Vorn;

class KT_HOLDER : public OM::TaggedObject {
 public:
  static OM::AttributeId entityAttId, entitiesAttId, noteAttId;
  tag_t entity;
  OM::TagVla* entities;
  int note;
  // Constructs the object in memory the caller provides, so this class allocates nothing itself;
  // Size tells how much is needed.
  static OM::Object* Create(void* memory, int type, void* context) { return new (memory) KT_HOLDER(type, context); }
  static size_t Size(void*) { return sizeof(KT_HOLDER); }

 protected:
  KT_HOLDER(int memoryType, void* context) : TaggedObject(memoryType, context) {}
};
OM::AttributeId KT_HOLDER::entityAttId, KT_HOLDER::entitiesAttId, KT_HOLDER::noteAttId;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const OM::ClassAttributeStruct kAttributes[] = {
    OM::MemberAttribute(&KT_HOLDERClassId, &KT_HOLDER::entityAttId, "entity", 9001, offsetof(KT_HOLDER, entity), 0,
                        OM::AttTypeKernelTag, 0),
    OM::MemberAttribute(&KT_HOLDERClassId, &KT_HOLDER::entitiesAttId, "entities", 9002,
                        offsetof(KT_HOLDER, entities), OM::AttFlagVariable, OM::AttTypeKernelTag,
                        OM::AttCountVariable),
    OM::MemberAttribute(&KT_HOLDERClassId, &KT_HOLDER::noteAttId, "note", 9003, offsetof(KT_HOLDER, note), 0,
                        OM::AttTypeInt, 0),
};
#pragma GCC diagnostic pop

std::vector<int> edges_of(int body) {
  int n = 0, *a = nullptr;
  EXPECT_EQ(VX_BODY_ask_edges(body, &n, &a), 0);
  return take(n, a);
}

}  // namespace

// Looks the definition up by name first, so repeated calls share one definition and do not create
// a second.
int scene_attdef() {
  int attdef = 0;
  EXPECT_EQ(VX_ATTDEF_find("KT_note", &attdef), 0);
  if (attdef) return attdef;
  const int owners[3] = {VX_CLASS_body, VX_CLASS_face, VX_CLASS_edge};
  const int fields[2] = {VX_ATTRIB_field_int_c, VX_ATTRIB_field_int_c};
  const VX_ATTDEF_sf_s sf{"KT_note", VX_ATTDEF_class_simple_c, 3, owners, 2, fields};
  EXPECT_EQ(VX_ATTDEF_create(&sf, &attdef), 0);
  return attdef;
}

// The result is flat: two entries for each attribute, one per field. Fields {1, 2, 3} and {9} give
// two vectors, and an empty field still gives an empty vector, so positions stay in step.
std::vector<std::vector<int>> attribute_fields(int entity) {
  std::vector<std::vector<int>> out;
  int n = 0, *attribs = nullptr;
  EXPECT_EQ(VX_ENTITY_ask_attribs(entity, scene_attdef(), &n, &attribs), 0);
  for (int a : take(n, attribs))
    for (int field = 0; field < 2; ++field) {
      int count = 0, *values = nullptr;
      EXPECT_EQ(VX_ATTRIB_ask_ints(a, field, &count, &values), 0);
      out.push_back(take(count, values));
    }
  return out;
}

void register_holder_class() {
  if (KT_HOLDERClassId) return;
  static const char* const schema[2] = {"KERNEL_FILE_TEST", "Vorn::KERNEL_FILE_TEST"};
  OM::BuildRegistrant({"Vorn::KT_HOLDER", &KT_HOLDERClassId, 9000, 0, 3, kAttributes, "Vorn::OM::TaggedObject",
                       KT_HOLDER::Create, KT_HOLDER::Size},
                      schema, 1);
  ASSERT_NE(OM_ask_class_id_of_name("Vorn::KT_HOLDER"), 0);
}

OM_object_t* new_holder(OM_file_t* file, int entity, const std::vector<int>& entities, int note) {
  // The file is current only while the object is created, which places the holder in it; it is
  // reset at once so that later objects do not land there.
  OM_set_current_file(file);
  OM_object_t* h = OM_create_object(KT_HOLDERClassId);
  OM_set_current_file(nullptr);
  OM_set_tag(h, KT_HOLDER::entityAttId, static_cast<tag_t>(entity));
  for (size_t i = 0; i < entities.size(); ++i)
    OM_set_tag_elem(h, KT_HOLDER::entitiesAttId, static_cast<int>(i), static_cast<tag_t>(entities[i]));
  OM_set_int(h, KT_HOLDER::noteAttId, note);
  return h;
}

int holder_entity(OM_object_t* holder) { return static_cast<int>(OM_ask_tag(holder, KT_HOLDER::entityAttId)); }

// Gives the tags as stored, zeros and dead ones included; kernel_roots does the filtering.
std::vector<int> holder_entities(OM_object_t* holder) {
  std::vector<int> out;
  for (int i = 0; i < OM_vask_array_length(holder, KT_HOLDER::entitiesAttId); ++i)
    out.push_back(static_cast<int>(OM_ask_tag_elem(holder, KT_HOLDER::entitiesAttId, i)));
  return out;
}

// Sorts the tags of all holders into bodies and other entities. From the scene's first holder, the
// faces, the edge and the cylinder lead to six bodies, the sphere's surface and the vertex's point
// go to the others, and the group is passed over.
std::vector<int> kernel_roots(OM_file_t* file) {
  std::vector<int> bodies, others;
  for (OM_object_t* holder : Vorn::OM::FileObjects(file)) {
    std::vector<int> tags = holder_entities(holder);
    tags.push_back(holder_entity(holder));
    for (int tag : tags) {
      int cls = 0, body = 0;
      // Passes over the zero tag and tags that the kernel no longer knows, such as the scene's
      // dead one.
      if (!tag || VX_ENTITY_ask_class(tag, &cls) != 0) continue;
      if (cls == VX_CLASS_body) bodies.push_back(tag);
      else if (VX_FACE_ask_body(tag, &body) == 0 || VX_EDGE_ask_body(tag, &body) == 0) bodies.push_back(body);
      else if (cls != VX_CLASS_vertex && cls != VX_CLASS_partition && cls != VX_CLASS_group) others.push_back(tag);
    }
  }
  // Bodies first: geometry attached to them goes with them.
  std::sort(bodies.begin(), bodies.end());
  // unique removes only equal neighbours, so it needs the sort before it. Several tags can lead to
  // one body, which must be listed once.
  bodies.erase(std::unique(bodies.begin(), bodies.end()), bodies.end());
  bodies.insert(bodies.end(), others.begin(), others.end());
  return bodies;
}

void delete_read_file(OM_file_t* file) {
  // The roots are collected before anything is deleted, since they are read from the holders. Each
  // is tested again just before removal, because deleting a body can already have taken attached
  // geometry further down the list.
  for (int tag : kernel_roots(file))
    if (alive(tag)) remove(tag);
  for (OM_object_t* holder : Vorn::OM::FileObjects(file)) OM_delete_object(holder);
}

// Takes ownership of the text: it is copied before it is freed, and null gives an empty string.
std::string text_of(char* text) {
  std::string s = text ? text : "";
  SM_free(text);
  return s;
}

Scene make_scene(const std::string& path) {
  register_holder_class();
  Scene s;
  EXPECT_EQ(VXP_partition_create(&s.partition), 0);
  // Must come before any entity is made, so that the whole scene lands in this partition and
  // partition_dump can pick it out.
  EXPECT_EQ(VXP_set_current_partition(s.partition), 0);
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  fixtures::KernelBody cylinder = fixtures::make_cylinder(20, 50, fixtures::kMillimetre, {{200, 0, 0}});
  fixtures::KernelBody sphere = fixtures::make_sphere(30, fixtures::kMillimetre, {{0, 200, 0}});
  fixtures::KernelBody torus = fixtures::make_torus(40, 10, fixtures::kMillimetre, {{0, -200, 0}});
  fixtures::KernelBody sheet = fixtures::make_bspline_sheet(80, 15, fixtures::kMillimetre, {{-200, 0, 0}});
  fixtures::KernelBody moved = fixtures::make_block(10, 20, 30);
  // A rotation about z and a translation.
  const double c = std::cos(0.5), sn = std::sin(0.5);
  // The matrix is written by rows, with the translation in the fourth column.
  VX_TRANSF_sf_s motion{{{c, -sn, 0, 0.3}, {sn, c, 0, -0.1}, {0, 0, 1, 0.05}, {0, 0, 0, 1}}};
  int transf = 0;
  EXPECT_EQ(VX_TRANSF_create(&motion, &transf), 0);
  EXPECT_EQ(VX_BODY_transform(moved.body, transf, 1e-6), 0);
  // Geometry attached to topology: every face and edge of the cylinder and the block.
  for (int body : {block.body, cylinder.body})
    for (int f : faces_of(body)) {
      int surf = 0;
      EXPECT_EQ(VX_FACE_ask_surf(f, &surf), 0);
    }
  for (int e : edges_of(cylinder.body)) {
    int curve = 0;
    EXPECT_EQ(VX_EDGE_ask_curve(e, &curve), 0);
  }
  int attached = 0, vertex_point = 0;
  EXPECT_EQ(VX_FACE_ask_surf(sphere.face("surface"), &attached), 0);
  int vertices[2] = {0, 0};
  EXPECT_EQ(VX_EDGE_ask_vertices(block.edge("top front"), vertices), 0);
  EXPECT_EQ(VX_VERTEX_ask_point(vertices[0], &vertex_point), 0);
  // Free geometry.
  const VX_LINE_sf_s line_sf{{0.1, 0.2, 0.3}, {0, 0, 1}};
  const VX_PLANE_sf_s plane_sf{{{0, 0, 0.5}, {0, 1, 0}, {1, 0, 0}}};
  const VX_VECTOR_s where{0.4, 0.5, 0.6};
  int line = 0, plane = 0, point = 0;
  EXPECT_EQ(VX_LINE_create(&line_sf, &line), 0);
  EXPECT_EQ(VX_PLANE_create(&plane_sf, &plane), 0);
  EXPECT_EQ(VX_POINT_create(&where, &point), 0);
  // A group of the block's top face and top front edge.
  int group = 0;
  EXPECT_EQ(VX_GROUP_create(block.body, 41, &group), 0);
  const int members[2] = {block.face("top"), block.edge("top front")};
  EXPECT_EQ(VX_GROUP_add_entities(group, 2, members), 0);
  // Attributes of a body, a face and an edge.
  const int attdef = scene_attdef();
  // The values cover a field of several numbers, an empty field and both ends of the int range.
  // The smallest int is written as a difference because 2147483648 does not fit in an int.
  const std::vector<std::pair<int, std::vector<std::vector<int>>>> notes = {
      {cylinder.body, {{1, 2, 3}, {9}}},
      {block.face("top"), {{7, -3}, {}}},
      {edges_of(cylinder.body).front(), {{-2147483647 - 1}, {2147483647, 0}}}};
  for (const auto& [owner, fields] : notes) {
    int attrib = 0;
    EXPECT_EQ(VX_ATTRIB_create_empty(owner, attdef, &attrib), 0);
    for (size_t i = 0; i < fields.size(); ++i)
      EXPECT_EQ(VX_ATTRIB_set_ints(attrib, static_cast<int>(i), static_cast<int>(fields[i].size()), fields[i].data()),
                0);
  }
  // Made only to be removed: its tag goes into the second holder, so the file also carries a
  // reference to nothing.
  int gone = fixtures::make_block(1, 1, 1).body;
  remove(gone);
  s.dead = gone;

  s.file = OM_create_file("kernel scene");
  s.holders.push_back(new_holder(s.file, block.face("top"),
                                 {cylinder.body, sphere.face("surface"), torus.face("surface"), sheet.face("surface"),
                                  moved.edge("top front"), attached, vertex_point, group},
                                 1));
  s.holders.push_back(new_holder(s.file, line, {plane, point, transf, s.dead, s.partition, 0}, 2));
  // The sphere's surface, the vertex's point and the group are left out, as they hang on bodies
  // that are listed.
  s.roots = {block.body, cylinder.body, sphere.body, torus.body, sheet.body, moved.body, line, plane, point, transf};
  s.path = path;
  EXPECT_EQ(OM_write_file(s.file, path.c_str()), 0);
  return s;
}

void delete_scene(Scene& scene) {
  // Both loops test before they delete, so a test may have removed some of the scene itself.
  for (int t : scene.roots)
    if (alive(t)) remove(t);
  for (OM_object_t* h : scene.holders)
    if (OM_valid_pointer(h)) OM_delete_object(h);
  scene.holders.clear();
}

std::string partition_dump(int partition) {
  std::istringstream in(VXP_dump_state());
  // The spaces on both sides keep partition 1 from matching partition 12.
  const std::string mine = " partition=" + std::to_string(partition) + " ";
  std::map<std::string, std::string> tags, shapes, handles;
  // An old name seen before keeps its new one; otherwise it gets the next number. Tags 57, 12, 57
  // become t1, t2, t1.
  auto rename = [](std::map<std::string, std::string>& names, const std::string& prefix, const std::string& old) {
    auto it = names.emplace(old, prefix + std::to_string(names.size() + 1)).first;
    return it->second;
  };
  std::ostringstream out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.find(mine) == std::string::npos || line.find(" class=5301 ") != std::string::npos) continue;
    line.replace(line.find(mine), mine.size(), " partition=P ");
    // Tags stand at the start and after body=, geom=, fin= (all but its last
    // number, the orientation), subs= and members=.
    static const std::regex token(
        R"((^\d+)|((body|geom)=)(\d+)|(fin=)(\d+),(\d+),(\d+),|((?:subs|members)=)([\d,]*)|\b(s|g)(\d+)\b)");
    std::string result;
    auto begin = std::sregex_iterator(line.begin(), line.end(), token);
    size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
      const std::smatch& m = *it;
      result.append(line, last, static_cast<size_t>(m.position()) - last);
      last = static_cast<size_t>(m.position() + m.length());
      // Zero names no entity and stays as it is, so an absent link never matches a renamed tag.
      auto tag = [&](const std::string& t) { return t == "0" ? t : rename(tags, "t", t); };
      if (m[1].matched) {
        result += tag(m[1]);
      } else if (m[2].matched) {
        result += m[2].str() + tag(m[4]);
      } else if (m[5].matched) {
        // The match includes the comma after the third number, so it is put back here, and the
        // orientation behind it is copied unchanged. With no tags seen yet, "fin=5,0,9,1" becomes
        // "fin=t1,0,t2,1".
        result += "fin=" + tag(m[6]) + "," + tag(m[7]) + "," + tag(m[8]) + ",";
      } else if (m[9].matched) {
        result += m[9].str();
        std::istringstream list(m[10]);
        for (std::string t; std::getline(list, t, ',');) result += tag(t) + ",";
      } else {
        // Shape and geometry numbers are counted apart from the tags and from each other, so s4
        // and g4 do not share a name.
        result += rename(m[11] == "s" ? shapes : handles, m[11], m[12]);
      }
    }
    // Copies what follows the last match, or the whole line if nothing matched.
    result.append(line, last, std::string::npos);
    out << result << "\n";
  }
  return out.str();
}

}  // namespace vxtest
