#pragma once
// Message keys and their texts. A key may begin with two hashes and digits
// that only tell otherwise equal keys apart for translators ("##08Surface");
// one language here: a key's text is the key without that prefix.

extern "C" {
// The text of the key (a pointer into the key); "" for null.
const char* NLM_translate_string(const char* key);
}
