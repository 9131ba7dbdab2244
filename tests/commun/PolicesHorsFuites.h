#pragma once
// Fontconfig reads its configuration at the first use of a font and leaves part of what it parsed
// unreachable until the process ends. Matching such a block against a suppression at exit makes
// LeakSanitizer start the symbolizer over the whole test binary (a third of a CPU second per
// process, for every window test). ChargerPolicesHorsFuites reads the font database once, right
// after the application is made, with the leak check off for this thread only while the library
// loads: the blocks it keeps are then never reported, and the check stays whole for the rest of the
// process (the suppressions of the library stay as a safety net).
#include <QFontDatabase>
#include <QStringList>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define SOLVARA_ESSAI_LSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(SOLVARA_ESSAI_LSAN)
#define SOLVARA_ESSAI_LSAN 1
#endif
#ifdef SOLVARA_ESSAI_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace essai {

// Needs a QGuiApplication (or QApplication) alive.
inline void ChargerPolicesHorsFuites() {
#ifdef SOLVARA_ESSAI_LSAN
  __lsan::ScopedDisabler horsControle;
#endif
  (void)QFontDatabase::families();
}

}  // namespace essai
