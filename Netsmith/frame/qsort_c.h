#pragma once
// In-place sort of fixed-size records. The exact algorithm decides the order
// of records that compare equal, which later output depends on.
#include <cstddef>

// Compares two records by address: negative, 0 or positive.
using record_compare_fn = int (*)(const void* a, const void* b);

void sort_records(void* base, int count, int record_size, record_compare_fn compare);
