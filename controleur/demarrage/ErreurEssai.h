#pragma once
// A test's way to provoke an unexpected error in the built program (the error box, its report
// button and the report itself, as an administrator meets them). With the variable
// SOLVARA_ESSAI_ERREUR naming a file, the loop looks for that file twice a second; once it is
// there, it is removed and an error is raised from a call of the loop, which reaches the
// application's exception handler as any error that no code caught. Without the variable nothing
// is made. Main thread only.
#include <memory>
#include <string>

#include "platform/vcl/Timer.h"

class TDeclencheurErreurEssai {
 public:
  explicit TDeclencheurErreurEssai(std::string AFichier);

 private:
  void Verifier();
  std::string FFichier;
  TTimer FMinuterie;
};

// The trigger asked by the environment, or none.
std::unique_ptr<TDeclencheurErreurEssai> CreerDeclencheurErreurEssai();
