#pragma once
// Diagnostics of a computation: per error code, in the order the codes were
// first added, its messages, kernel entities and points (kernel units).

#include <string>
#include <vector>

#include "curvefab/geometry.h"

namespace csf {

class DiagnosticData {
 public:
  struct Entry {
    int code = 0;
    std::vector<std::string> messages;
    std::vector<int> entities;
    std::vector<Vector3d> points;
  };

  void Add(int code);
  void Add(int code, const char* text);
  void Add(int code, int entity);
  void Add(int code, const std::vector<Vector3d>& points);
  // Every entry of the other data, merged code by code.
  void Add(const DiagnosticData& other);
  // Removes the code's entry.
  void Clear(int code);
  void ClearAll() { m_entries.clear(); }
  bool IsEmpty() const { return m_entries.empty(); }
  bool Has(int code) const { return Find(code) != nullptr; }
  // The codes in insertion order.
  void GetAllErrorCode(std::vector<int>& codes) const;
  const Entry* Find(int code) const;
  const std::vector<Entry>& Entries() const { return m_entries; }

 private:
  Entry& At(int code);
  std::vector<Entry> m_entries;
};

}  // namespace csf
