// Texts in SM_ memory: the bytes of a text are its UTF-8 string.

#include "foundry/text.h"

#include <iconv.h>
#include <langinfo.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundry/memory.h"

namespace {

// Handles a text as a plain zero-terminated UTF-8 string in SM_ memory, with TEXT_s serving only
// as the pointer type. Creation, copying and both conversions answer new SM_ blocks that the
// caller owns. The conversions walk the bytes through Decode, which consumes at least one byte per
// call, so malformed input cannot stall them.
const char* Bytes(const TEXT_s* text) { return reinterpret_cast<const char*>(text); }

// Decodes one UTF-8 sequence at s (n bytes left); answers its length and
// the code point (U+FFFD for a malformed sequence, which counts one byte).
int Decode(const unsigned char* s, size_t n, unsigned* cp) {
  const unsigned c = s[0];
  // The high bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes. A continuation
  // byte such as 0x80 cannot lead and gives 0.
  int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || static_cast<size_t>(len) > n) {
    *cp = 0xFFFD;
    return 1;
  }
  // The mask keeps the payload of the lead byte, 0x1F for two bytes. C3 A9 gives 3, then (3 << 6)
  // | 0x29 = 0xE9.
  unsigned v = len == 1 ? c : c & (0x7F >> len);
  for (int i = 1; i < len; ++i) {
    if ((s[i] & 0xC0) != 0x80) {
      *cp = 0xFFFD;
      // Only the lead byte is consumed, so a valid character right after it is still decoded.
      return 1;
    }
    v = (v << 6) | (s[i] & 0x3F);
  }
  *cp = v;
  return len;
}

bool IsUtf8Codeset(const char* codeset) {
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

extern "C" {

TEXT_s* TEXT_create(const char* utf8) {
  if (!utf8) return nullptr;
  return reinterpret_cast<TEXT_s*>(SM_string_copy(utf8));
}

TEXT_s* TEXT_copy(const TEXT_s* text) { return text ? TEXT_create(Bytes(text)) : nullptr; }

// The answer points into the text itself and lasts only as long as the text; null reads as an
// empty string.
const char* TEXT_ask_utf8(const TEXT_s* text) { return text ? Bytes(text) : ""; }

void TEXT_free(TEXT_s* text) { SM_free(text); }

char* TEXT_to_locale(const TEXT_s* text) {
  if (!text) return nullptr;
  const char* codeset = nl_langinfo(CODESET);
  if (IsUtf8Codeset(codeset)) return SM_string_copy(Bytes(text));
  // Character by character, so that one the locale lacks becomes '?'.
  std::string out;
  // If no converter can be opened, ASCII still passes and the rest becomes '?'.
  iconv_t cd = iconv_open(codeset ? codeset : "ASCII", "UTF-8");
  const auto* s = reinterpret_cast<const unsigned char*>(Bytes(text));
  size_t n = std::strlen(Bytes(text));
  while (n > 0) {
    unsigned cp = 0;
    const int len = Decode(s, n, &cp);
    bool done = false;
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
      done = true;
    } else if (cd != reinterpret_cast<iconv_t>(-1) && cp != 0xFFFD) {
      char in[4], buffer[16];
      std::memcpy(in, s, static_cast<size_t>(len));
      char* ip = in;
      char* op = buffer;
      size_t il = static_cast<size_t>(len), ol = sizeof buffer;
      if (iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && il == 0) {
        out.append(buffer, static_cast<size_t>(op - buffer));
        done = true;
      }
      // Puts the converter back in its initial state, so a failed character does not affect the
      // next.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    if (!done) out.push_back('?');
    s += len;
    n -= static_cast<size_t>(len);
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  return SM_string_copy(out.c_str());
}

unsigned* TEXT_to_code_points(const TEXT_s* text, int* count) {
  if (count) *count = 0;
  // Without a count the length could not be reported, so nothing is allocated.
  if (!text || !count) return nullptr;
  std::vector<unsigned> cps;
  const auto* s = reinterpret_cast<const unsigned char*>(Bytes(text));
  size_t n = std::strlen(Bytes(text));
  while (n > 0) {
    unsigned cp = 0;
    const int len = Decode(s, n, &cp);
    cps.push_back(cp);
    s += len;
    n -= static_cast<size_t>(len);
  }
  // An empty text answers null with a count of 0.
  if (cps.empty()) return nullptr;
  auto* out = static_cast<unsigned*>(SM_alloc(cps.size() * sizeof(unsigned)));
  std::memcpy(out, cps.data(), cps.size() * sizeof(unsigned));
  *count = static_cast<int>(cps.size());
  return out;
}

}  // extern "C"
