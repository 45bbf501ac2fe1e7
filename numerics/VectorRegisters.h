// Vector registers of 2, 4 or 8 doubles, and inner loops compiled for each.
#pragma once

#include <atomic>
#include <cstdint>

namespace VectorRegisters {

// Vector registers. Inner loops of the numerics are written once for L doubles
// per register and compiled for the widest registers the processor has: 8 with
// AVX-512, 4 with AVX2, 2 otherwise, chosen when first needed. Every variant does
// the same operations in the same order (no fused multiply-add), so a result does
// not depend on the processor.
template <int L>
struct TVec;
template <>
struct TVec<2> {
  typedef double V __attribute__((vector_size(16)));
  typedef double U __attribute__((vector_size(16), aligned(8), may_alias));  // at any address
};
template <>
struct TVec<4> {
  typedef double V __attribute__((vector_size(32)));
  typedef double U __attribute__((vector_size(32), aligned(8), may_alias));
};
template <>
struct TVec<8> {
  typedef double V __attribute__((vector_size(64)));
  typedef double U __attribute__((vector_size(64), aligned(8), may_alias));
};
template <int L>
using VecOf = typename TVec<L>::V;
template <int L>
using VecAt = typename TVec<L>::U;

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KV_VECTOR_VARIANTS_AVAILABLE 1
#endif

// Set by tests to run a narrower variant than the processor's widest (0: the
// widest).
inline std::atomic<int32_t> ForcedVectorLanes{0};

// The doubles per register of the variant that runs: 8, 4 or 2.
inline int32_t VectorLanes() {
#ifdef KV_VECTOR_VARIANTS_AVAILABLE
  static const int32_t widest =
      __builtin_cpu_supports("avx512f") ? 8 : (__builtin_cpu_supports("avx2") ? 4 : 2);
#else
  constexpr int32_t widest = 2;
#endif
  const int32_t forced = ForcedVectorLanes.load();
  return forced > 0 && forced < widest ? forced : widest;
}

// Defines Name(Params) calling NameT<L>(Args) compiled for the registers of L
// doubles, L as VectorLanes() says.
#ifdef KV_VECTOR_VARIANTS_AVAILABLE
#define KV_VECTOR_VARIANTS(Name, Params, Args)                   \
  __attribute__((target("avx512f"))) void Name##8 Params {       \
    Name##T<8> Args;                                             \
  }                                                              \
  __attribute__((target("avx2"))) void Name##4 Params {          \
    Name##T<4> Args;                                             \
  }                                                              \
  void Name##2 Params { Name##T<2> Args; }                       \
  void Name Params {                                             \
    switch (VectorRegisters::VectorLanes()) {                    \
      case 8: Name##8 Args; break;                               \
      case 4: Name##4 Args; break;                               \
      default: Name##2 Args;                                     \
    }                                                            \
  }
#else
#define KV_VECTOR_VARIANTS(Name, Params, Args) \
  void Name Params { Name##T<2> Args; }
#endif

}  // namespace VectorRegisters
