#pragma once
// The library is built with hidden visibility; exported names carry this mark.
#define BRENFOLD_API __attribute__((visibility("default")))
