#pragma once
// The blend sheet: the kernel's blend faces of one face blend in sheet order,
// with the kernel's tracking data for them and the faces it reported as
// self-intersecting. The faces live in the kernel; the sheet holds tags.

#include <vector>

#include "brenfold_export.h"
#include "vxengine/vx_types.h"

namespace Vorn {
namespace ModlMath {

class BRENFOLD_API IAfbBlendSheet {
 public:
  IAfbBlendSheet() = default;
  IAfbBlendSheet(const IAfbBlendSheet&) = default;
  IAfbBlendSheet& operator=(const IAfbBlendSheet&) = default;
  virtual ~IAfbBlendSheet() = default;
  virtual int GetBlendSheetSize() const = 0;
  virtual void GetBlendSheetFaces(std::vector<int>& faces) const = 0;
  virtual void AddFace(int face) = 0;
  virtual void RemoveFace(int face) = 0;
  virtual void SortBlendSheetFaces() = 0;
  virtual void ReverseBlendSheetFaces() = 0;
};

// Owns the topology arrays of its tracking records (SM memory) from the
// moment they are set; never copied.
class BRENFOLD_API AfbFaceBlendSheet : public IAfbBlendSheet {
 public:
  AfbFaceBlendSheet() = default;
  ~AfbFaceBlendSheet() override;
  AfbFaceBlendSheet(const AfbFaceBlendSheet&) = delete;
  AfbFaceBlendSheet& operator=(const AfbFaceBlendSheet&) = delete;

  int GetBlendSheetSize() const override { return int(m_faces.size()); }
  void GetBlendSheetFaces(std::vector<int>& faces) const override;
  // 0 and faces already held are ignored.
  void AddFace(int face) override;
  // The first occurrence; the others keep their order.
  void RemoveFace(int face) override;
  // Into chains of adjacent faces (AfbHelper::GetSortedBlendFaces).
  void SortBlendSheetFaces() override;
  void ReverseBlendSheetFaces() override;
  virtual void ReplaceFace(int oldFace, int newFace);

  // The copied records point at arrays the sheet keeps owning.
  void GetTrackingData(std::vector<int>& faces, std::vector<VX_TOPOL_array_s>& records) const;
  // The records' arrays become the sheet's; nothing held before is freed.
  void SetTrackingData(std::vector<int>& faces, std::vector<VX_TOPOL_array_s>& records);
  void GetSelfIntersectFaces(std::vector<int>& faces) const;
  void SetSelfIntersectFaces(std::vector<int>& faces);

 private:
  std::vector<int> m_faces;
  std::vector<int> m_trackingFaces;
  std::vector<VX_TOPOL_array_s> m_trackingRecords;
  std::vector<int> m_selfIntersectFaces;
};

}  // namespace ModlMath
}  // namespace Vorn
