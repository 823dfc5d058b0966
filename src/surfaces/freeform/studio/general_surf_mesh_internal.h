// Private to general_surf_mesh.cpp and general_surf_mesh_sections.cpp.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>
#include "docshape/skin_engines.h"
#include "docshape/skin_split_sweep.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/rm.h"
#include "document/update.h"
#include "docutil/curve_entity.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "foundry/owned.h"
#include "foundry/referenced.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_loops.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_iso.h"
#include "reckon/bsurface_ops.h"
#include "reckon/entity.h"
#include "reckon/foot_search.h"
#include "surfaces/freeform/freeform_codes.h"
#include "surfaces/freeform/skin_internal.h"
#include "surfaces/freeform/studio/studio.h"
#include "surfaces/freeform/studio/studio_internal.h"
#include "visual/display.h"
#include "vxengine/vx_owners.h"
#include "vorn/GENERAL_SURF_parms.h"

namespace general_surf {
namespace sweeps {
namespace mesh_steps {

using P = Vorn::GENERAL_SURF_parms;

using BC = Vorn::Owned<BCURVE_DATA, ev0952>;

using BS = Vorn::Owned<BSURF_DATA, ev4350>;

constexpr double kEps = 0.0001;

enum : int {
  kUnsupported = 670961,
  kOpenEnd = 670975,
  kNoFoot = 670946,
  kSectionSplit = 670974,
  kMeshFailure = 671388,
};

struct Crossing {
  double p = 0, q = 0;
  bool touch = false;
};

int Foot(const BCURVE_DATA* guide, const BCURVE_DATA* section, double p, double touch_tolerance, Crossing* out,
         int* status);

// Entities of the sweep inputs: blanked, regenerated and queued for
// deletion once the sweep is done.
struct Temporaries {
  std::vector<tag_t> tags;
  ~Temporaries() {
    for (tag_t t : tags) {
      ES_write_blank_status(t, true);
      DSS_REGEN_regen_object(t);
      UPDATE_log_entity_to_delete(t);
    }
  }
  tag_t add(tag_t t) {
    if (t) tags.push_back(t);
    return t;
  }
};

// The mesh's strings as entities, each B-curve taken.
struct MeshCurves {
  std::vector<tag_t> primaries, crosses;
};

// Sweep preparation: the input with its alignment set for continuity, and
// the work record of its strings.
struct Prepared {
  Vorn::Owned<SKIN_IN, skin_free_skin_in> in;
  Vorn::Owned<SKIN_WORK, free_skin_work> work;
};

int MapSweepStatus(int status);
int Version();
// The curve's knots mapped onto [0, 1].
BCURVE_DATA* Unit(BCURVE_DATA* c);
BCURVE_DATA* Copy(const BCURVE_DATA* c);
BCURVE_DATA* Piece(const BCURVE_DATA* c, double lo, double hi);
BCURVE_DATA* Iso(const BSURF_DATA* s, int direction, double t);
// Split at t by the version's splitter, both pieces on [0, 1].
bool Split(const BCURVE_DATA* c, double t, BC& first, BC& second);
void At(const BCURVE_DATA* c, double t, double out[3]);
// A closed string (a periodic record, or ends that meet).
bool Periodic(const BCURVE_DATA* c);
int Poles(const BCURVE_DATA* c);
double RangeValue(const P* p, int i);
// Cuts the curve to its range pair at crossing x (x follows the cut).
void TrimByRange(BC& c, double& x, double a, double b);
// Where the guide at position p meets the section: q on the section.
int GuideCrossing(const BCURVE_DATA* guide, const BCURVE_DATA* section, double p, double touch_tolerance, Crossing* out);
// The closest point on the section to the guide at p: q, and the touch.
int Foot(const BCURVE_DATA* guide, const BCURVE_DATA* section, double p, double touch_tolerance, Crossing* out,
         int* status);
tag_t CurveEntity(const BCURVE_DATA* c);
// One-curve strings, the array freed by its record's free.
PROFILE_CURVES* StringList(const std::vector<std::pair<tag_t, int>>& strings, int extra);
void ReplaceGuides(SKIN_IN* in, const std::vector<std::pair<tag_t, int>>& strings);
void ReplaceSections(SKIN_IN* in, const std::vector<std::pair<tag_t, int>>& strings);
// Sweeps the input's current strings.
int Sweep(SKIN_IN* in, std::vector<BS>& sheets);
// Both halves of the guides swept from the section outwards, the first
// turned to run from the guides' start to the section: sheets S0, S1.
int SweepHalves(SKIN_IN* in, Temporaries& temps, const std::vector<const BCURVE_DATA*>& firsts,
                const std::vector<const BCURVE_DATA*>& seconds, std::vector<BS>& sheets);
// The chain rebuilt on the reference; the inputs are taken in every case.
BCURVE_DATA* Rebuilt(std::vector<BC>& inputs, const std::vector<double>& joins, const BCURVE_DATA* reference,
                     int c0, int c1, int s0, int s1, int* error);
// A degenerate primary curve: one that collapses to a point.
bool Degenerate(const BCURVE_DATA* c);
int AddCurve(std::vector<tag_t>& to, BCURVE_DATA* c, bool points_allowed);
int Continuity(const int continuity[4], int side);
bool Allowed(const int continuity[4], std::initializer_list<int> sides);
bool Any(const int continuity[4], std::initializer_list<int> sides);
int Prepare(Vorn::FEATURE_RECORD* record, P* p, const int continuity[4], Prepared& out);
// Boundary iso-curve of the sheets at section parameter t, on the reference.
BCURVE_DATA* Boundary(const std::vector<BS>& sheets, double t, double join, const BCURVE_DATA* reference, int c0,
                      int c1, int s0, int s1, int* error);
// The primary curves of the sheets into the mesh: one sheet P0 then P1
// (Pm and a copy of P0 on a periodic guide), two sheets Q0, Q1 (the
// section), Q2. rebuild takes each curve off the section and answers it or
// its rebuilt form (null with *error set).
int AddPrimaries(const std::vector<BS>& sheets, bool periodic_guide,
                 const std::function<BCURVE_DATA*(BCURVE_DATA*, const BCURVE_DATA*)>& rebuild, int* error,
                 MeshCurves& mesh);
// One section along one guide (cases 10 to 12 and 30 to 32).
int OneSectionOneGuide(Vorn::FEATURE_RECORD* record, P* p, const int sheet_tags[4], const int continuity[4],
                       MeshCurves& mesh);
// The guide the cross curves are rebuilt on.
size_t ReferenceGuide(const std::vector<BC>& guides);
// One section along two or three guides (cases 13 to 16 and 33 to 36).
int OneSectionGuides(Vorn::FEATURE_RECORD* record, P* p, const int sheet_tags[4], const int continuity[4],
                     MeshCurves& mesh);
// A chain of pieces rebuilt on the reference with the section sides'
// continuity; the pieces are taken.
BCURVE_DATA* Chain(std::vector<BC>& pieces, const std::vector<double>& joins, const BCURVE_DATA* reference,
                   const int continuity[4], const int sheet_tags[4], int* error);
// The pieces of a curve fitted through the sections' start (0) or end (1)
// points at their positions, cut at the joins.
int FitPieces(const std::vector<BC>& sections, const std::vector<double>& t, double end, std::vector<BC>& pieces);
// Several sections along one guide (kinds 101 to 103).
int SeveralSections(Vorn::FEATURE_RECORD* record, P* p, const int sheet_tags[4], const int continuity[4],
                    MeshCurves& mesh);
// Deletes entities made for a mesh that is not handed out.
void DropEntities(const MeshCurves& mesh);
// The point-string code of the mesh: crosses first, primaries override.
int PointStrings(const MeshCurves& mesh);
CVMESH* NewMesh(const P* p);
PROFILE_CURVES* EntityList(const std::vector<tag_t>& tags);

}  // namespace mesh_steps
}  // namespace sweeps
}  // namespace general_surf
