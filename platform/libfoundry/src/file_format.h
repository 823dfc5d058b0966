#pragma once
// Byte-level pieces of the part-file format shared by the writer and the
// reader: little-endian integers, length-prefixed texts, section framing and
// the CRC-32 that guards each section.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundry/file.h"
#include "foundry/file_section.h"

struct OM_file_s {
  std::string name;
  uint32_t nextSubFileId = 1;
};

namespace Vorn {
namespace OM {
namespace PartFile {

constexpr char kMagic[8] = {'V', 'O', 'R', 'N', 'P', 'A', 'R', 'T'};
// Version 2 added the sections of other libraries after the objects;
// version 1 files (the four sections alone) are still read.
constexpr uint32_t kFormatVersion = 2;
constexpr size_t kHeaderSize = 24;  // magic, version, section count, payload length
constexpr size_t kSectionHeader = 12;  // kind, length, crc

enum Section : uint32_t { SectionFile = 1, SectionSchemas = 2, SectionClasses = 3, SectionObjects = 4 };
constexpr uint32_t kOwnSections = 4;

uint32_t Crc32(const unsigned char* data, size_t size);

// A section registered by another library.
struct ExtraSection {
  uint32_t kind = 0;
  uint32_t version = 0;
  bool holdsKernelTags = false;
  FileSection* section = nullptr;
};
// Registered sections in ascending kind.
const std::vector<ExtraSection>& ExtraSections();
const ExtraSection* FindExtraSection(uint32_t kind);
// The registered section that holds kernel entities, or null.
const ExtraSection* KernelSection();

class Writer {
 public:
  void u8(uint8_t v) { bytes.push_back(v); }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
  void u64(uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
  void raw(const void* data, size_t n) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), p, p + n);
  }
  void str(const std::string& s) {
    u32(static_cast<uint32_t>(s.size()));
    raw(s.data(), s.size());
  }
  std::vector<unsigned char> bytes;
};

// Reads within a bounded range; every read checks the remaining length first,
// so no length field can run past the data or ask for unbounded memory.
class Reader {
 public:
  Reader(const unsigned char* data, size_t size) : m_p(data), m_end(data + size) {}
  bool ok() const { return m_ok; }
  size_t remaining() const { return static_cast<size_t>(m_end - m_p); }
  bool need(size_t n) {
    if (!m_ok || remaining() < n) m_ok = false;
    return m_ok;
  }
  uint8_t u8() {
    if (!need(1)) return 0;
    return *m_p++;
  }
  uint32_t u32() {
    if (!need(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(m_p[i]) << (8 * i);
    m_p += 4;
    return v;
  }
  uint64_t u64() {
    if (!need(8)) return 0;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(m_p[i]) << (8 * i);
    m_p += 8;
    return v;
  }
  const unsigned char* raw(size_t n) {
    if (!need(n)) return nullptr;
    const unsigned char* p = m_p;
    m_p += n;
    return p;
  }
  std::string str() {
    uint32_t n = u32();
    const unsigned char* p = raw(n);
    return p ? std::string(reinterpret_cast<const char*>(p), n) : std::string();
  }
  // A count of items each at least `minBytes` long that must fit in what is left.
  uint32_t count(size_t minBytes) {
    uint32_t n = u32();
    if (m_ok && minBytes && n > remaining() / minBytes) m_ok = false;
    return m_ok ? n : 0;
  }
  void fail() { m_ok = false; }

 private:
  const unsigned char* m_p;
  const unsigned char* m_end;
  bool m_ok = true;
};

}  // namespace PartFile
}  // namespace OM
}  // namespace Vorn
