#pragma once
// Whether the test program is built with the address sanitizer, which reserves more
// address space than any limit on it leaves and makes large runs slow.

namespace Sanitizers {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool AddressSanitizer = true;
#else
inline constexpr bool AddressSanitizer = false;
#endif
#else
inline constexpr bool AddressSanitizer = false;
#endif

}  // namespace Sanitizers
