// The reading half of the chart grid text target: the same cell texts are
// stored and checked, and neither the chart nor the grid is painted.
#define KV_FUZZ_READ_ONLY
#include "fuzz/chart_grid_text_fuzz.cpp"
