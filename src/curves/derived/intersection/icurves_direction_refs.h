#pragma once
// Direction references of the intersection curves: per input set, which side
// of its faces counts as positive, kept across updates, copies and replaced
// parents. Entries are help directions held by the parameters.

#include <vector>

#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
class HELPDIR;
class ICURVES_parms;
class CM_reference;
class CMCP_closure;
class OM_tag_map;
}  // namespace Vorn

namespace icurves {

// Entry kinds (flag bits of an entry).
constexpr int kDirCollector1 = 1;
constexpr int kDirCollector2 = 2;
constexpr int kDirFaces1 = 4;
constexpr int kDirFaces2 = 8;

// What a lookup found: the defaults (no face, origin, +x, sense +1) when
// there is no entry.
struct DirectionEntry {
  bool found = false;
  tag_t face = 0;
  double point[3] = {0, 0, 0};
  double direction[3] = {1, 0, 0};
  int sense = 1;
};

DirectionEntry collector_entry(Vorn::ICURVES_parms* p, int kind);
// The first entry of the face whose kind shares a bit with the given one.
Vorn::HELPDIR* face_entry(Vorn::ICURVES_parms* p, tag_t face, int kind);
void set_collector_entry(Vorn::ICURVES_parms* p, int kind, tag_t face, const double point[3],
                         const double direction[3], int sense);
void set_face_entry(Vorn::ICURVES_parms* p, int kind, tag_t face, const double point[3], const double direction[3],
                    int sense);

// Whether the reference (of set 1 or 2) is used against its face's direction.
bool is_reversed_face(Vorn::ICURVES_parms* p, Vorn::CM_reference* ref, int set);
// Sense of the collector entry of the set (+1 without one).
int collector_sense(Vorn::ICURVES_parms* p, int set);
// Whether the first entry is of collector 1.
bool first_entry_is_collector_1(Vorn::ICURVES_parms* p);

// The member standing for an entry's face: the face itself when a member,
// else one on the same body, else the imported entity, else the first.
tag_t face_of_entry(tag_t face, const std::vector<tag_t>& members, tag_t imported);
// The face's point and direction at its middle; the given ones when that fails.
void mid_point_axis(tag_t face, const double old_point[3], const double old_direction[3], double point[3],
                    double direction[3]);
// Face references of a collector, in order.
std::vector<tag_t> collector_faces(tag_t collector);
// The collector's imported face among its members (0 for none).
tag_t collector_imported_face(tag_t collector, tag_t start);

// Upkeep before an update (not in mode 999).
void renew_direction_references(Vorn::FEATURE_RECORD* record, int mode);

// Senses and collector entries noted before the parents are replaced, then
// carried to the replacements (map) or the copy (closure's map).
struct NotedDirections {
  std::vector<tag_t> faces[2];
  std::vector<int> senses[2];
  DirectionEntry collectors[2];
  tag_t old_collectors[2] = {0, 0};
};
NotedDirections note_directions(Vorn::ICURVES_parms* p);
void carry_directions(Vorn::ICURVES_parms* p, const NotedDirections& noted, const Vorn::OM_tag_map* map,
                      bool clear_first);

}  // namespace icurves
