// Automatic face pairing: the faces of a midsurface's solid visited largest
// first, grouped with their opposite and bridging faces, and one automatic
// face pair made per group, each inside its own undo mark.

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "docutil/px_sections.h"
#include "document/update.h"
#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "foundry/services.h"
#include "instances/occ.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "sheets/midsurface/facepair.h"
#include "sheets/midsurface/facepair_def_feature.h"
#include "sheets/midsurface/facepair_internal.h"
#include "sheets/midsurface/midsrf.h"
#include "sheets/midsurface/midsrf_auto.h"
#include "sheets/midsurface/midsrf_auto_internal.h"
#include "sheets/midsurface/midsrf_undo.h"
#include "sheets/midsurface/midsrf_update_internal.h"
#include "toolbox/ll.h"
#include "toolbox/toolbox.h"
#include "visual/display.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Vorn::FEATURE_RECORD;
using Vorn::Error::KernelCode;
using namespace Vorn::Midsurface;

namespace midsrf_auto_pairs {

// Groups a solid's faces into opposing sides and turns the new groups with enough evidence into
// face pairs. MIDSRF_auto_new builds a FaceTable, seeds it from the pairs the midsurface already
// has, measures and sorts the records and hands the faces to PairFace one at a time, which starts
// a group or extends one; CreatePairs then makes the features. The state is held twice: a FaceInfo
// has its group's index and a role (0 free, 1 or 2 a side, 3 a bridge), while the group lists its
// side faces, so both must change together. Groups are appended and never removed, which keeps the
// indices good.
constexpr const char* kSource = "midsrf_auto";

// Bridging faces are not listed here; they are known by role 3 and the group index in their
// FaceInfo. An existing group keeps thickness and hits at 0, since ExtendGroup and CreatePairs
// pass it over.
struct PairGroup {
  bool existing = false;
  std::vector<int> side1, side2;
  int face1 = 0, face2 = 0;
  double thickness = 0.0;
  int hits = 0;
};

// Lists the face across each edge, so a face sharing two edges with this one appears twice. An
// edge that cannot be read is skipped; if the edges of the face itself cannot be read, the result
// is empty and the caller's vertices stay untouched.
std::vector<int> Neighbours(int face, std::vector<int>* vertices) {
  std::vector<int> out;
  int n = 0;
  Vorn::KernelArray<int> edges;
  if (KernelCode([&] { return VX_FACE_ask_edges(face, &n, edges.out()); })) return out;
  for (int i = 0; i < n; ++i) {
    int m = 0;
    Vorn::KernelArray<int> faces;
    if (KernelCode([&] { return VX_EDGE_ask_faces(edges[i], &m, faces.out()); })) continue;
    for (int k = 0; k < m; ++k)
      if (faces[k] != face) out.push_back(faces[k]);
  }
  if (vertices) {
    Vorn::KernelArray<int> v;
    if (KernelCode([&] { return VX_FACE_ask_vertices(face, &n, v.out()); }) == 0) vertices->assign(v.get(), v.get() + n);
  }
  return out;
}

bool In(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Faces touching both sides across an edge, of neither side, whose vertices
// are the sides' or whose every neighbour is a side face or another such
// face; those smaller than 3 x thickness.
std::vector<int> BridgeFaces(FaceTable& table, const std::vector<int>& s1, const std::vector<int>& s2, double thickness) {
  std::set<int> touching1, touching2;
  for (int f : s1)
    for (int n : Neighbours(f, nullptr)) touching1.insert(n);
  for (int f : s2)
    for (int n : Neighbours(f, nullptr)) touching2.insert(n);
  std::vector<int> both;
  for (int f : touching1)
    if (touching2.count(f) && !In(s1, f) && !In(s2, f)) both.push_back(f);
  std::set<int> side_vertices;
  for (const std::vector<int>* side : {&s1, &s2})
    for (int f : *side) {
      std::vector<int> v;
      Neighbours(f, &v);
      side_vertices.insert(v.begin(), v.end());
    }
  std::vector<int> out;
  for (int f : both) {
    std::vector<int> v;
    const std::vector<int> around = Neighbours(f, &v);
    // all_of is true for an empty list, so a face without vertices passes here as lying on the
    // sides.
    const bool on_sides = std::all_of(v.begin(), v.end(), [&](int x) { return side_vertices.count(x) > 0; });
    const bool enclosed = std::all_of(around.begin(), around.end(),
                                      [&](int n) { return In(s1, n) || In(s2, n) || In(both, n); });
    if (!on_sides && !enclosed) continue;
    FaceInfo* r = table.Find(f);
    // With a thickness of 2 a face of size 5.9 still bridges and one of size 6 does not.
    if (r && r->size < 3 * thickness) out.push_back(f);
  }
  return out;
}

// Takes a side face off its old group's list before the caller gives it a new group and role.
// Bridges and free faces are on no list. A side may end up empty, which CreatePairs checks for.
void Leave(std::vector<PairGroup>& groups, FaceInfo& r) {
  if (r.group < 0 || (r.role != 1 && r.role != 2)) return;
  std::vector<int>& side = r.role == 1 ? groups[static_cast<size_t>(r.group)].side1 : groups[static_cast<size_t>(r.group)].side2;
  side.erase(std::remove(side.begin(), side.end(), r.face), side.end());
}

void ShowCount(const char* label, int count) {
  char text[132];
  std::snprintf(text, sizeof text, "%s %d", nat110(label), count);
  mtStatusArea(text);
}

void AddGroup(std::vector<PairGroup>& groups, FaceInfo& seed, FaceInfo& opposite, double thickness, FaceTable& table,
              int hits) {
  const std::vector<int> s1{seed.face}, s2{opposite.face};
  const std::vector<int> bridges = BridgeFaces(table, s1, s2, thickness);
  for (int b : bridges) {
    FaceInfo* r = table.Find(b);
    // All bridges are tested before the first one is moved, so a refusal leaves groups and roles
    // as they were. One bridge that has no record, belongs to an existing pair or is larger than
    // the seed refuses the whole group.
    if (!r || (r->group >= 0 && groups[static_cast<size_t>(r->group)].existing) || r->area > seed.area + 1e-10) return;
  }
  const int g = static_cast<int>(groups.size());
  for (int b : bridges) {
    FaceInfo* r = table.Find(b);
    Leave(groups, *r);
    r->group = g;
    r->role = 3;
  }
  PairGroup group;
  group.side1 = s1;
  group.side2 = s2;
  group.face1 = seed.face;
  group.face2 = opposite.face;
  group.thickness = thickness;
  group.hits = hits;
  groups.push_back(group);
  seed.group = opposite.group = g;
  seed.role = 1;
  opposite.role = 2;
  ShowCount("Number of pairs found =", g + 1);
}

// Called after a side has grown, because the added face may turn further small faces into bridges.
void ClaimBridges(std::vector<PairGroup>& groups, int g, FaceTable& table) {
  PairGroup& group = groups[static_cast<size_t>(g)];
  for (int b : BridgeFaces(table, group.side1, group.side2, group.thickness)) {
    FaceInfo* r = table.Find(b);
    if (!r || r->group == g) continue;
    Leave(groups, *r);
    r->group = g;
    r->role = 3;
  }
}

// The seed joins the side across from the face it hit: opposite a side 1 face it goes to side 2.
void ExtendGroup(std::vector<PairGroup>& groups, FaceInfo& seed, FaceInfo& opposite, double thickness, FaceTable& table,
                 int hits) {
  if (hits < 2 || opposite.group < 0 || groups[static_cast<size_t>(opposite.group)].existing || seed.role == 3 ||
      (opposite.role != 1 && opposite.role != 2))
    return;
  PairGroup& group = groups[static_cast<size_t>(opposite.group)];
  // The limits use the thickness of the pair that started the group, which later faces do not
  // change. At thickness 2 a seed facing side 1 may lie up to 5 away, one facing side 2 up to 3.
  if (thickness > 2.5 * group.thickness || (opposite.role == 2 && thickness > 1.5 * group.thickness)) return;
  std::vector<int>& side = opposite.role == 1 ? group.side2 : group.side1;
  // Inserted in front, so CreatePairs takes the side 1 face that joined last as its leading face.
  side.insert(side.begin(), seed.face);
  seed.group = opposite.group;
  seed.role = opposite.role == 1 ? 2 : 1;
  group.hits += hits;
  ClaimBridges(groups, opposite.group, table);
}

void PairFace(int body, FaceInfo& seed, FaceTable& table, std::vector<PairGroup>& groups, bool progressive,
              double* estimate, const Vorn::OM::Set* ignored) {
  if (seed.role != 0) return;
  Candidates found;
  if (!FindOppositeFaceCandidates(progressive, false, body, seed.face, table, ignored, *estimate, &found) ||
      found.count == 0)
    return;
  int best = -1;
  double sum = 0;
  for (int k = 0; k < found.count; ++k) {
    sum += found.distance[k];
    FaceInfo* r = table.Find(found.face[k]);
    if (!r || r->role == 3) continue;
    // Most hits win. On equal hits the larger face wins, provided it is no larger than the seed,
    // because a free face beyond the seed's area starts no group below.
    if (best < 0 || found.hits[k] > found.hits[best]) {
      best = k;
    } else if (found.hits[k] == found.hits[best]) {
      FaceInfo* b = table.Find(found.face[best]);
      if (r->area > b->area + 1e-10 && r->area < seed.area + 1e-10) best = k;
    }
  }
  // The mean runs over all candidates, bridges included, and moves the estimate halfway: an
  // estimate of 4 and distances 5 and 7 give a mean of 6 and a new estimate of 5.
  const double mean = sum / found.count;
  *estimate = *estimate > 0 ? 0.5 * (*estimate + mean) : mean;
  if (best < 0) return;
  FaceInfo* w = table.Find(found.face[best]);
  if (w->role != 0)
    ExtendGroup(groups, seed, *w, found.distance[best], table, found.hits[best]);
  else if (w->area < seed.area + 1e-10)
    AddGroup(groups, seed, *w, found.distance[best], table, found.hits[best]);
}

// Runs before FillFaceInfo, because in_pair makes the classification pass these faces over, and
// needs an indexed table.
void SeedExistingPairs(FEATURE_RECORD* midsurface, std::vector<PairGroup>& groups, FaceTable& table) {
  for (FEATURE_RECORD* pair : MidsurfacePairs(midsurface)) {
    int type = 0, f1 = 0, f2 = 0, replacement = 0;
    LL_tag_s *l1 = nullptr, *l2 = nullptr;
    FACEPAIR_ask_facepair_data(pair, &type, &f1, &f2, &l1, &l2, &replacement);
    PairGroup g;
    g.existing = true;
    g.face1 = f1;
    g.face2 = f2;
    for (LL_tag_element_t* e = l1 ? l1->head : nullptr; e; e = e->next)
      if (e->value) g.side1.push_back(static_cast<int>(e->value));
    for (LL_tag_element_t* e = l2 ? l2->head : nullptr; e; e = e->next)
      if (e->value) g.side2.push_back(static_cast<int>(e->value));
    if (l1) LL_TAG_delete(l1);
    if (l2) LL_TAG_delete(l2);
    if (g.side1.empty() || g.side2.empty()) continue;
    const int index = static_cast<int>(groups.size());
    double t = 0;
    MIDSRF_measure_face_set_distance(static_cast<int>(g.side1.size()), g.side1.data(), static_cast<int>(g.side2.size()),
                                     g.side2.data(), &t);
    groups.push_back(g);
    for (int b : BridgeFaces(table, g.side1, g.side2, t))
      if (FaceInfo* r = table.Find(b)) {
        r->group = index;
        r->role = 3;
      }
    for (int side = 1; side <= 2; ++side)
      for (int f : side == 1 ? g.side1 : g.side2)
        if (FaceInfo* r = table.Find(f)) {
          r->group = index;
          r->role = side;
          r->in_pair = true;
        }
  }
}

double Area(int face) {
  VX_TOPOL_eval_mass_props_o_s o = VX_TOPOL_eval_mass_props_o_m;
  VX_mass_props_r_s p{};
  return KernelCode([&] { return VX_TOPOL_eval_mass_props(1, &face, 0.99, &o, &p); }) ? 0.0 : p.amount;
}

// A face of the list with no edge-neighbour in it.
bool HasIsolatedFace(const std::vector<int>& faces) {
  // Neighbours never returns the face itself, so a list of one face counts as isolated; an empty
  // list does not.
  for (int f : faces) {
    const std::vector<int> around = Neighbours(f, nullptr);
    if (std::none_of(around.begin(), around.end(), [&](int n) { return In(faces, n); })) return true;
  }
  return false;
}

LL_tag_s* List(const std::vector<int>& faces) {
  LL_tag_s* l = LL_TAG_create();
  for (int f : faces) LL_TAG_add_after(l, nullptr, static_cast<tag_t>(f));
  return l;
}

// Existing groups, groups with a single hit and groups with an emptied side make no pair. Hits add
// up over extensions, so a group begun with one hit qualifies once another face joins it.
void CreatePairs(FEATURE_RECORD* midsurface, std::vector<PairGroup>& groups, int simple_face, int method) {
  for (PairGroup& g : groups) {
    if (g.existing || g.hits < 2 || g.side1.empty() || g.side2.empty()) continue;
    const int d1 = g.side1.front();
    int d2 = g.side2.front();
    double a2 = 0, best = -1;
    for (int f : g.side2) {
      const double a = Area(f);
      a2 += a;
      if (a > best + 1e-10) {
        best = a;
        d2 = f;
      }
    }
    const double a1 = Area(d1);
    // Side 1 is weighed by its leading face alone, side 2 by its total: 10 against 60 passes, 10
    // against 61 does not.
    if (a1 > 6 * a2 || a2 > 6 * a1) continue;
    int mark = MIDSRF_UNDO_mark("Midsurface Feature");
    std::vector<int> sa = g.side1, sb = g.side2;
    int fa = d1, fb = d2;
    // Puts the connected list first when the longer list holds a stray face. Since a single face
    // counts as isolated, the swap needs at least two faces on the shorter side.
    if (sa.size() > sb.size() && HasIsolatedFace(sa) && !HasIsolatedFace(sb)) {
      std::swap(sa, sb);
      std::swap(fa, fb);
    }
    LL_tag_s* la = List(sa);
    LL_tag_s* lb = List(sb);
    FEATURE_RECORD* pair = nullptr;
    int error = 0;
    Vorn::Error::report_and_continue(kSource, __LINE__, [&] {
      FACEPAIR_DEF_create_frec(la, lb, fa, fb, g.thickness, 1, simple_face, method, 0, &pair, &error, 0);
      return 0;
    });
    LL_TAG_delete(la);
    LL_TAG_delete(lb);
    if (!pair) {
      // Undoes back to the mark what the failed creation may have changed, before the next group
      // is tried.
      MIDSRF_UNDO_undo_and_delete_mark(&mark, "Midsurface Feature");
      continue;
    }
    MIDSRF_UNDO_delete_mark(mark);
    char text[132];
    std::snprintf(text, sizeof text, "%s(%d), %s %d", nat110("Adding Face Pair"), FREC_ask_time_stamp(pair),
                  nat110("Midsurface Face Pair count ="), MIDSRF_ask_facepair_count(midsurface) + 1);
    mtStatusArea(text);
    int status = 0;
    MIDSRF_add_facepair_frec(midsurface, pair, &status);
  }
  UPDATE_do_update_hidden();
}

}  // namespace midsrf_auto_pairs

extern "C" {

void MIDSRF_auto_new(FEATURE_RECORD* midsurface, int simple_face, int mode, double value, Vorn::OM::Set* ignored) {
  using namespace midsrf_auto_pairs;
  mtStatusArea("");
  Vorn::MIDSRF_feature_parms* p = MidsrfParmsOf(midsurface);
  auto* bref = p ? Vorn::OM::ObjectAs<Vorn::BREF>(p->body_bref) : nullptr;
  Vorn::BREF* top = bref ? BREF_ask_top_bref_of_bref(bref, midsurface) : nullptr;
  const tag_t entity = bref ? BREF_ask_wbeid_of_bref(top ? top : bref) : 0;
  int body = 0;
  if (entity) es7010_occ(OCC_is_occurrence(entity) ? OCC_ask_prototype_of_occ(entity) : entity, &body);
  if (body) {
    UNDO_KV_set_target_partition(body);
    int n = 0;
    Vorn::KernelArray<int> all;
    KernelCode([&] { return VX_BODY_ask_faces(body, &n, all.out()); });
    FaceTable table;
    for (int i = 0; i < n; ++i)
      if (!ignored || !OM_is_member_of_set(ignored, static_cast<tag_t>(all[i]))) table.records.push_back(InitFaceInfo(all[i]));
    if (table.records.empty()) return;
    // The index maps faces to positions in records, so it is built for the seeding and again after
    // the sort.
    table.Index();
    std::vector<PairGroup> groups;
    groups.reserve(table.records.size() / 2 + 1);
    SeedExistingPairs(midsurface, groups, table);
    FillFaceInfo(mode, value, table.records);
    std::sort(table.records.begin(), table.records.end(), CompareFaceInfo);
    table.Index();
    // In mode 2 the first 5 % of the faces, at least one, search from half their own limit and
    // form the running distance d; later faces search from d. With 100 faces the first five lead.
    const int leading = std::max(1, static_cast<int>(0.05 * static_cast<double>(table.records.size())));
    double d = -1;
    for (size_t i = 0; i < table.records.size() && !ABORT_ask_flag_status(); ++i) {
      FaceInfo& r = table.records[i];
      // With a limit of 8, faces of size below 1 are no seeds, though they can still be hit or act
      // as bridges.
      if (mode == 1 && 0.125 * r.limit > r.size) continue;
      if (mode == 2 && 0.125 * d > r.size) continue;
      double estimate = (mode == 2 && static_cast<int>(i) >= leading) ? d : 0.5 * r.limit;
      Vorn::Error::report_and_continue(kSource, __LINE__, [&] {
        PairFace(body, r, table, groups, mode == 2, &estimate, ignored);
        return 0;
      });
      // d starts at -1, so the first estimate is taken whole; after that a positive one moves it
      // halfway, 4 and 6 giving 5.
      if (mode == 2) d = d <= 0 ? estimate : (estimate > 0 ? 0.5 * (d + estimate) : d);
    }
    // Reached after an abort too, so the groups found up to then still become pairs.
    CreatePairs(midsurface, groups, simple_face, MIDSRF_ask_create_method(midsurface));
  }
  ABORT_clear_abort();
  mtStatusArea(nat110("Done Auto Pairing"));
}

}  // extern "C"
