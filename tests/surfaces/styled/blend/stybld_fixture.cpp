/*
 * Builds the input of the styled blend tests: small kernel sheets, feature records with
 * parameters, and working records filled without any dialog or update. The fixture keeps what it
 * makes in its own lists, and the tear-down works through the working records and then the feature
 * records before the base class takes down the part. The block is made on first demand and shared
 * by the feature references and the wall tags, so both speak of the same body.
 */
#include "stybld_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "fixtures/curve_entity_fixtures.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Vorn::FEATURE_RECORD;
using Vorn::STYBLD_feature_parms;

namespace stybld_test {

int BilinearSheet(const double c[4][3]) {
  double poles[12];
  // Poles run with v fastest, and the kernel works in metres: a corner at x = 50 mm is stored as
  // 0.05.
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) poles[3 * i + k] = c[i][k] * 0.001;
  // Degree 1 with two poles needs 2 + 1 + 1 = 4 knots in each direction: 0 and 1, each counted
  // twice, so the sheet reaches its corner poles.
  int mult[2] = {2, 2};
  double knots[2] = {0.0, 1.0};
  VX_BSURF_sf_s sf{};
  sf.u_degree = sf.v_degree = 1;
  sf.n_u_vertices = sf.n_v_vertices = 2;
  sf.vertex_dim = 3;
  sf.vertex = poles;
  sf.n_u_knots = sf.n_v_knots = 2;
  sf.u_knot_mult = sf.v_knot_mult = mult;
  sf.u_knot = sf.v_knot = knots;
  Vorn::ScratchEntity surface;
  int sheet = 0;
  EXPECT_EQ(VX_BSURF_create(&sf, surface.out()), 0);
  EXPECT_EQ(VX_SURF_make_sheet_body(surface.get(), VX_UVBOX_s{{0.0, 0.0, 1.0, 1.0}}, &sheet), 0);
  return sheet;
}

// Both ends must match within 1e-9 m (1e-6 mm). On a sheet from x = 0 to 50, an edge running along
// x has only one end at 50 and is passed over.
int EdgeAtX(int sheet, double x) {
  int n = 0;
  Vorn::KernelArray<int> edges;
  EXPECT_EQ(VX_BODY_ask_edges(sheet, &n, edges.out()), 0);
  for (int i = 0; i < n; ++i) {
    int curve = 0, cls = 0;
    VX_VECTOR_s ends[2]{};
    logical sense = false;
    if (VX_EDGE_ask_geometry(edges.get()[i], false, &curve, &cls, ends, nullptr, &sense) == 0 &&
        std::fabs(ends[0].x - x * 0.001) < 1e-9 && std::fabs(ends[1].x - x * 0.001) < 1e-9)
      return edges.get()[i];
  }
  ADD_FAILURE() << "no edge at x = " << x;
  return 0;
}

void BlendPart::TearDown() {
  for (STYBLD_data_s* d : data) {
    STYBLD__clean_data(d, 1);
    // The settings record is reached through d, so it is freed before d itself.
    SM_free(d->dialog);
    SM_free(d);
  }
  data.clear();
  for (FEATURE_RECORD* r : records) CM_delete_frec(r);
  records.clear();
  fixtures::MillimetrePart::TearDown();
}

FEATURE_RECORD* BlendPart::Record(int class_id) {
  FEATURE_RECORD* record = nullptr;
  EXPECT_EQ(FREC_create_frec(part, &record), 0);
  if (!record) return nullptr;
  FREC_set_type(record, "STYLED_BLEND");
  Vorn::OM::SetReferencedSubObject(record, FEATURE_RECORD::parmsAttId, CM_create_object(class_id));
  records.push_back(record);
  return record;
}

STYBLD_feature_parms* BlendPart::Parms(FEATURE_RECORD* record) {
  return static_cast<STYBLD_feature_parms*>(FREC_ask_parms(record));
}

void BlendPart::Block() {
  // A second call keeps the first block, since references and tags already handed out belong to
  // it.
  if (has_block) return;
  block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  has_block = true;
}

void BlendPart::SetFaces(FEATURE_RECORD* record, int wall, const std::vector<const char*>& names) {
  Block();
  STYBLD_feature_parms* p = Parms(record);
  const Vorn::OM::AttributeId& a =
      wall == 1 ? STYBLD_feature_parms::tangent_faces_1AttId : STYBLD_feature_parms::tangent_faces_2AttId;
  // Emptied first, so that a shorter list set later keeps no faces of a longer one.
  OM_vset_array_length(p, a, 0, 0);
  std::vector<Vorn::OM::Object*> refs;
  for (const char* n : names) refs.push_back(block.face(n));
  OM_set_pointers(p, a, 0, static_cast<int>(refs.size()), refs.data());
}

void BlendPart::SetProfile(Vorn::OM::Object* parms, const Vorn::OM::AttributeId& attribute) {
  const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
  Vorn::OM::SetReferencedSubObject(parms, attribute, fixtures::curve_profile({fixtures::line_entity(part, a, b)}));
}

STYBLD_data_s* BlendPart::Data() {
  auto* d = static_cast<STYBLD_data_s*>(SM_calloc(1, sizeof(STYBLD_data_s)));
  d->dialog = static_cast<STYBLD_data_ui_t*>(SM_calloc(1, sizeof(STYBLD_data_ui_t)));
  // The settings record must be attached before the initialisation, which is given only d.
  STYBLD__init_data(d, true);
  data.push_back(d);
  return d;
}

void BlendPart::TopFrontWalls(STYBLD_data_s* d) {
  Block();
  if (faces.empty()) faces = fixtures::face_entities(block.kernel);
  d->wall1_faces = static_cast<uint32_t*>(SM_alloc(sizeof(uint32_t)));
  d->wall2_faces = static_cast<uint32_t*>(SM_alloc(sizeof(uint32_t)));
  // at() throws on an unknown name, where operator[] would quietly add a zero tag.
  d->wall1_faces[0] = faces.at("top");
  d->wall2_faces[0] = faces.at("front");
  d->num_wall1_faces = d->num_wall2_faces = 1;
}

STYBLD_data_s* BlendPart::LawTubeBlend(int trim, const char* radius) {
  STYBLD_data_s* d = Data();
  d->auto_center = 1;
  d->algorithm_version = STYBLD_VERSION;
  STYBLD_data_ui_t* u = d->dialog;
  u->tangent_method = 1;
  u->trim = trim;
  u->continuity[0] = u->continuity[1] = 1;
  // Start, end and peak get the same text, so the radius does not vary along the blend.
  for (int slot : {0, 1}) {
    u->law_type[slot] = 0;
    std::strcpy(u->laws.law_start_text[slot], radius);
    std::strcpy(u->laws.law_end_text[slot], radius);
    std::strcpy(u->laws.law_peak_text[slot], radius);
  }
  TopFrontWalls(d);
  return d;
}

void BlendPart::DropUpdateGeometry() {
  UPDATE_do_delete_no_update();
  std::vector<int> curves;
  // The tags are gathered before anything is deleted, so the cycle never runs over entities whose
  // curves are already going.
  for (tag_t e = 0; ES_cycle_entities_by_type(part, RM_type_spline, &e) == 0 && e != 0;)
    if (Vorn::RM_entity* r = RM_ask_entity_of_tag(e, 0))
      if (r->kernelTag) curves.push_back(static_cast<int>(r->kernelTag));
  for (int k : curves) {
    logical alive = false;
    // A curve may be gone by now, for instance when two entities name the same one; the temporary
    // owner deletes a live one as it leaves scope.
    if (VX_ENTITY_is(k, &alive) == 0 && alive) Vorn::ScratchEntity gone(k);
  }
  for (int b : bodies) Vorn::ScratchEntity gone(b);
  bodies.clear();
}

}  // namespace stybld_test
