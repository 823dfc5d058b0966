// Texts: UTF-8 bytes kept, code points read, the locale's form.

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "foundry/memory.h"
#include "foundry/text.h"

namespace {

TEST(Texts, KeepTheirBytesAndReadTheirCodePoints) {
  EXPECT_EQ(TEXT_create(nullptr), nullptr);
  EXPECT_STREQ(TEXT_ask_utf8(nullptr), "");
  TEXT_s* t = TEXT_create("A\xC3\xA9\xE2\x82\xAC!");  // A, e acute, euro sign, !
  TEXT_s* copy = TEXT_copy(t);
  EXPECT_STREQ(TEXT_ask_utf8(copy), TEXT_ask_utf8(t));
  int n = 0;
  unsigned* cps = TEXT_to_code_points(t, &n);
  EXPECT_EQ(std::vector<unsigned>(cps, cps + n), (std::vector<unsigned>{0x41, 0xE9, 0x20AC, 0x21}));
  SM_free(cps);
  // A stray continuation byte reads as one replacement character.
  TEXT_s* bad = TEXT_create("a\x80z");
  cps = TEXT_to_code_points(bad, &n);
  EXPECT_EQ(std::vector<unsigned>(cps, cps + n), (std::vector<unsigned>{'a', 0xFFFD, 'z'}));
  SM_free(cps);
  // The C locale holds ASCII only: the others become '?'.
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "C");
  char* local = TEXT_to_locale(t);
  EXPECT_STREQ(local, "A?" "?!");
  SM_free(local);
  std::setlocale(LC_CTYPE, saved.c_str());
  TEXT_free(bad);
  TEXT_free(copy);
  TEXT_free(t);
}

}  // namespace
