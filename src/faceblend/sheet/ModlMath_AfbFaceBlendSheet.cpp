// The blend sheet: ordered blend faces, tracking data and self-intersecting
// faces of one kernel face blend.

#include <algorithm>
#include <vector>

#include "faceblend/sheet/afb_blend_sheet.h"
#include "faceblend/sheet/afb_helper.h"
#include "foundry/memory.h"

namespace Vorn::ModlMath {

// Keeps the ordered list of blend faces together with the tracking data and the self-intersecting
// faces. Position in the face list carries meaning, so replacing a face keeps its place, and
// AddFace appends only a nonzero face not yet listed. The sheet owns the topols arrays of its
// tracking records and frees them on destruction.
AfbFaceBlendSheet::~AfbFaceBlendSheet() {
  for (VX_TOPOL_array_s& record : m_trackingRecords) {
    SM_free(record.topols);
    record.topols = nullptr;
  }
}

void AfbFaceBlendSheet::GetBlendSheetFaces(std::vector<int>& faces) const {
  faces.clear();
  faces.insert(faces.end(), m_faces.begin(), m_faces.end());
}

void AfbFaceBlendSheet::AddFace(int face) {
  if (face == 0 || AfbHelper::ContainedInVXVector(face, m_faces)) return;
  m_faces.push_back(face);
}

void AfbFaceBlendSheet::RemoveFace(int face) {
  if (face == 0) return;
  const auto at = std::find(m_faces.begin(), m_faces.end(), face);
  if (at != m_faces.end()) m_faces.erase(at);
}

void AfbFaceBlendSheet::SortBlendSheetFaces() {
  std::vector<int> sorted;
  AfbHelper::GetSortedBlendFaces(m_faces, sorted);
  m_faces = sorted;
}

void AfbFaceBlendSheet::ReverseBlendSheetFaces() { std::reverse(m_faces.begin(), m_faces.end()); }

void AfbFaceBlendSheet::ReplaceFace(int oldFace, int newFace) {
  if (oldFace == 0) return;
  const auto at = std::find(m_faces.begin(), m_faces.end(), oldFace);
  if (at != m_faces.end()) *at = newFace;
}

// The records are copied, but their topols pointers still refer to the sheet's arrays: a caller
// must not free them or use them after the sheet is gone.
void AfbFaceBlendSheet::GetTrackingData(std::vector<int>& faces, std::vector<VX_TOPOL_array_s>& records) const {
  faces = m_trackingFaces;
  records = m_trackingRecords;
}

// Hands the topols arrays over to the sheet, whose destructor releases them with SM_free. Both
// lists are parallel: records[i] belongs to faces[i].
void AfbFaceBlendSheet::SetTrackingData(std::vector<int>& faces, std::vector<VX_TOPOL_array_s>& records) {
  m_trackingFaces = faces;
  m_trackingRecords = records;
}

void AfbFaceBlendSheet::GetSelfIntersectFaces(std::vector<int>& faces) const { faces = m_selfIntersectFaces; }

void AfbFaceBlendSheet::SetSelfIntersectFaces(std::vector<int>& faces) { m_selfIntersectFaces = faces; }

}  // namespace Vorn::ModlMath
