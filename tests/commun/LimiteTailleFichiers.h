#pragma once
// A full disk for the calling process, while the object lives: no file may grow past the limit
// (RLIMIT_FSIZE) and a write beyond it fails with EFBIG instead of raising SIGXFSZ. The previous
// limit and signal disposition come back at destruction.
#include <sys/resource.h>

#include <csignal>

namespace essai {

class TLimiteTailleFichiers {
 public:
  explicit TLimiteTailleFichiers(rlim_t AOctets) {
    FActive = ::getrlimit(RLIMIT_FSIZE, &FAvant) == 0;
    FSignal = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit reduite{AOctets, FActive ? FAvant.rlim_max : AOctets};
    FActive = FActive && ::setrlimit(RLIMIT_FSIZE, &reduite) == 0;
  }
  ~TLimiteTailleFichiers() {
    if (FActive) ::setrlimit(RLIMIT_FSIZE, &FAvant);
    std::signal(SIGXFSZ, FSignal);
  }
  TLimiteTailleFichiers(const TLimiteTailleFichiers&) = delete;
  TLimiteTailleFichiers& operator=(const TLimiteTailleFichiers&) = delete;

  // Whether the limit is in force.
  bool Active() const { return FActive; }

 private:
  rlimit FAvant{};
  void (*FSignal)(int) = SIG_DFL;
  bool FActive = false;
};

}  // namespace essai
