#pragma once
// Whether this test binary was built with AddressSanitizer (clang or g++): a test that makes large
// data sizes it down there, so that it stays within its time limit.

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSousSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSousSanitizer = true;
#else
constexpr bool kSousSanitizer = false;
#endif
#else
constexpr bool kSousSanitizer = false;
#endif
