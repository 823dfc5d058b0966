#pragma once
// The attributes of one entity as a part file stores them: each with its
// definition's name, owner classes and field count, and its int fields.

#include <string>
#include <utility>
#include <vector>

#include "occt.h"

namespace vx {

// The innermost mark's id, 0 when none stands (marks.cpp).
int top_mark_id();
// Roll-back of attributes with the marks: going to a mark gives every owner
// the attributes it held at the mark; a deleted mark's record passes to the
// enclosing one (0: none).
void attributes_goto(int mark);
void attributes_mark_deleted(int mark, int outer);
// After a rebuild: every product of an attributed old sub-entity that has a
// tag of its own and no attributes gets copies of the old one's.
void attributes_follow(const std::vector<std::pair<int, TopoDS_Shape>>& old_shapes, const BRepTools_History& history);
// The tags among these that carry attributes.
std::vector<int> attributed_among(const std::vector<int>& tags);

struct StoredAttribute {
  std::string name;
  std::vector<int> owner_classes;
  std::vector<std::vector<int>> fields;  // one per field of the definition
};

// The entity's live attributes, in the order they were made.
std::vector<StoredAttribute> attributes_of_entity(int owner);

// Whether the attribute can be given to an owner of class cls in this
// session: its definition sound, the class among its owners, and a
// definition of the same name here of the same owners and fields.
bool attribute_fits(const StoredAttribute& a, int cls);

// Gives the owner the attributes (checked with attribute_fits), making the
// definitions this session lacks; returns the new attributes' handles.
std::vector<int> attach_attributes(int owner, const std::vector<StoredAttribute>& attributes);

// Forgets attributes attach_attributes made.
void drop_attributes(const std::vector<int>& handles);

}  // namespace vx
