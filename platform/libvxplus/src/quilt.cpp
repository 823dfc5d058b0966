// Quilts: copies of faces sewn into one sheet.

#include "vxplus/quilt.h"

#include <cmath>
#include <map>
#include <new>
#include <set>
#include <vector>

#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/registration_kit.h"
#include "vxengine/vx.h"
#include "vxengine/vx_fill_hole.h"

namespace Vorn {
namespace VXPlus {

// Copies faces into sheet bodies, sews them together and keeps the result in an object registered
// with the object manager. The factory groups the input by owning body, makes one sheet per group
// and records both the original face tags and the resulting sheets. Tangency is asked of the
// originals, while hole filling and deletion act on the copies.
int QuiltClassId = 0;
int& Quilt::ThisClassId = QuiltClassId;

namespace {

const char* const kSchemaNames[] = {"VXPLUS", "Vorn::VXPLUS"};
constexpr unsigned kSchemaVersion = 1;

struct QuiltRegistration {
  OM::ClassRegistrant* registrant = nullptr;
  QuiltRegistration() {
    const OM::PlatformClass c{"Vorn::VXPlus::Quilt", &QuiltClassId, 0x80000000u | 1, OM::ClassFlagTransient, 0, nullptr,
                              "Vorn::OM::TaggedObject", Quilt::Create, Quilt::Size};
    registrant = OM::BuildRegistrant(c, kSchemaNames, kSchemaVersion);
  }
  ~QuiltRegistration() {
    if (registrant) OM::ClassRegistrant::Destroy(registrant);
  }
} g_registration;

void Check(int code, int line) {
  if (code != 0) ERROR_raise(__FILE__, line, code, "kernel failure %d while making a quilt", code);
}

int FaceCount(int body) {
  int n = 0;
  int* faces = nullptr;
  if (VX_BODY_ask_faces(body, &n, &faces) != 0) return 0;
  VX_MEMORY_free(faces);
  return n;
}

// The kernel deletes nothing if one tag in the list is dead, so the list must hold only live
// bodies.
void DeleteBodies(const std::vector<int>& bodies) {
  if (!bodies.empty()) VX_ENTITY_delete(static_cast<int>(bodies.size()), bodies.data());
}

}  // namespace

OM::Object* Quilt::Create(void* memory, int type, void* context) {
  return memory ? new (memory) Quilt(type, context) : nullptr;
}

Quilt::~Quilt() { DeleteBodies(m_sheets); }

// The angle is in degrees. Hits are appended to edges without clearing it, and the scan goes on
// after the first so that the list is complete.
bool Quilt::AskTangency(double angle, std::vector<int>* edges) const {
  std::set<int> faces(m_faces.begin(), m_faces.end()), seen;
  bool any = false;
  for (int face : m_faces) {
    int n = 0;
    int* array = nullptr;
    if (VX_FACE_ask_edges(face, &n, &array) != 0) continue;
    const std::vector<int> own(array, array + n);
    VX_MEMORY_free(array);
    for (int edge : own) {
      // Neighbouring faces both list their shared edge; the set lets it be tested and reported
      // once.
      if (!seen.insert(edge).second) continue;
      int m = 0;
      int* sides = nullptr;
      if (VX_EDGE_ask_faces(edge, &m, &sides) != 0) continue;
      // Only an edge between exactly two faces, both in the quilt, counts; an edge on the quilt's
      // rim is skipped.
      const bool inner = m == 2 && faces.count(sides[0]) && faces.count(sides[1]);
      VX_MEMORY_free(sides);
      logical smooth = false;
      if (!inner || VX_EDGE_is_smooth(edge, angle * M_PI / 180.0, &smooth) != 0 || !smooth) continue;
      any = true;
      if (edges) edges->push_back(edge);
    }
  }
  return any;
}

void Quilt::FillHoles() {
  for (int sheet : m_sheets) {
    int n = 0;
    int* faces = nullptr;
    Check(VX_SHEET_fill_holes(sheet, &n, &faces), __LINE__);
    m_fills.insert(m_fills.end(), faces, faces + n);
    VX_MEMORY_free(faces);
  }
}

bool Quilt::Check(double, bool) const {
  // Holds when sewing left one sheet with as many faces as were given: 3 faces from one body and 2
  // from another must end as 1 sheet of 5.
  return m_sheets.size() == 1 && m_copied == static_cast<int>(m_faces.size()) && !m_faces.empty();
}

Quilt* QuiltFactory::CreateFromFaces(int count, const int* faces) {
  ObjectHolder<Quilt> quilt(static_cast<Quilt*>(OM_create_object(QuiltClassId)));
  std::map<int, std::vector<int>> by_body;
  for (int i = 0; i < count; ++i) {
    int body = 0;
    Check(VX_FACE_ask_body(faces[i], &body), __LINE__);
    by_body[body].push_back(faces[i]);
    quilt->m_faces.push_back(faces[i]);
  }
  std::vector<int> sheets;
  for (const auto& [body, members] : by_body) {
    int sheet = 0;
    const int code = VX_FACE_make_sheet_body(static_cast<int>(members.size()), members.data(), &sheet);
    if (code != 0) {
      // These sheets are known only to this local list, so they are deleted before the error is
      // raised.
      DeleteBodies(sheets);
      Check(code, __LINE__);
    }
    sheets.push_back(sheet);
  }
  if (sheets.size() > 1) {
    int n_sewn = 0, n_unsewn = 0, n_problems = 0;
    int *sewn = nullptr, *unsewn = nullptr;
    VX_TOPOL_array_s* problems = nullptr;
    const int code = VX_BODY_sew_bodies(static_cast<int>(sheets.size()), sheets.data(), 1e-5, nullptr, &n_sewn,
                                        &sewn, &n_unsewn, &unsewn, &n_problems, &problems);
    if (code != 0) {
      DeleteBodies(sheets);
      Check(code, __LINE__);
    }
    // Sewing consumes its inputs, so the old tags are replaced by the sewn and unsewn outputs.
    sheets.assign(sewn, sewn + n_sewn);
    sheets.insert(sheets.end(), unsewn, unsewn + n_unsewn);
    VX_MEMORY_free(sewn);
    VX_MEMORY_free(unsewn);
    for (int i = 0; i < n_problems; ++i) VX_MEMORY_free(problems[i].topols);
    VX_MEMORY_free(problems);
  }
  quilt->m_sheets = sheets;
  // Counted after sewing, so the total describes the sheets the quilt really holds.
  for (int sheet : sheets) quilt->m_copied += FaceCount(sheet);
  return quilt.release();
}

}  // namespace VXPlus
}  // namespace Vorn
