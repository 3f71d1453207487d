#pragma once
// Four floats worked on at once, through the compilers' vector types (GCC and Clang both have
// them): each lane gets exactly the IEEE operation its scalar form would, so results are the same
// bit for bit; where the target has no vector unit (the web build) the compiler does it lane by
// lane. The comparisons give all-ones or all-zero lanes, the masks that `select` takes.
#include <cstdint>

#include "platform/math/bit_cast.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace engine::f4 {

using Floats = float __attribute__((vector_size(16)));
using Mask = std::int32_t __attribute__((vector_size(16)));

inline Floats all(float v) { return Floats{v, v, v, v}; }
// Four floats in a row from memory (of any alignment), and back.
inline Floats load(const float* from) {
  Floats v;
  __builtin_memcpy(&v, from, sizeof(v));
  return v;
}
inline void store(float* to, Floats v) { __builtin_memcpy(to, &v, sizeof(v)); }
// 0, 1, 2, 3: the lanes' offsets from the first.
inline Floats lanes() { return Floats{0, 1, 2, 3}; }

// Lane by lane `m ? a : b`.
inline Floats select(Mask m, Floats a, Floats b) {
  return bitCast<Floats>((bitCast<Mask>(a) & m) | (bitCast<Mask>(b) & ~m));
}

inline Floats abs(Floats v) {
  constexpr std::int32_t kMagnitude = 0x7fffffff;
  return bitCast<Floats>(bitCast<Mask>(v) & Mask{kMagnitude, kMagnitude, kMagnitude, kMagnitude});
}
// std::max(0.0f, v) in each lane: 0 unless v is above it (maxps(a, b) is a > b ? a : b).
inline Floats max0(Floats v) {
#if defined(__SSE__)
  return _mm_max_ps(v, all(0));
#else
  return select(all(0) < v, v, all(0));
#endif
}
// clamp01 in each lane: below 0 gives 0, above 1 gives 1, the rest (NaN and -0 too) passes
// (minps(a, b) is a < b ? a : b).
inline Floats clamp01(Floats v) {
#if defined(__SSE__)
  return _mm_min_ps(all(1), _mm_max_ps(all(0), v));
#else
  return select(v < all(0), all(0), select(v > all(1), all(1), v));
#endif
}

inline Floats sqrt(Floats v) {
#if defined(__SSE__)
  return _mm_sqrt_ps(v);
#else
  return Floats{__builtin_sqrtf(v[0]), __builtin_sqrtf(v[1]), __builtin_sqrtf(v[2]), __builtin_sqrtf(v[3])};
#endif
}

// The lanes set in `m` as the bits 0..3 of a number.
inline int bits(Mask m) {
#if defined(__SSE__)
  return _mm_movemask_ps(bitCast<__m128>(m));
#else
  return (m[0] & 1) | (m[1] & 2) | (m[2] & 4) | (m[3] & 8);
#endif
}

// The first `count` lanes (0..4) set.
inline Mask first(int count) { return Mask{0, 1, 2, 3} < Mask{count, count, count, count}; }

// Four rows of four become four columns (and back again: the same step).
inline void transpose(Floats& a, Floats& b, Floats& c, Floats& d) {
  const Floats ab0 = __builtin_shufflevector(a, b, 0, 4, 1, 5), ab1 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
  const Floats cd0 = __builtin_shufflevector(c, d, 0, 4, 1, 5), cd1 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
  a = __builtin_shufflevector(ab0, cd0, 0, 1, 4, 5);
  b = __builtin_shufflevector(ab0, cd0, 2, 3, 6, 7);
  c = __builtin_shufflevector(ab1, cd1, 0, 1, 4, 5);
  d = __builtin_shufflevector(ab1, cd1, 2, 3, 6, 7);
}

}  // namespace engine::f4
