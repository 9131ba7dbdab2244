#pragma once
// The activation guard of the server module behind a plain call: Verifier raises when the security
// settings of the blacklist allow no address at all (the server's activation then stops). Kept in
// its own unit: the guard's event and the server's event of the same name are different types.
#include <memory>

class TClassBlackListageClientServeur;
struct TypeContexteActivation;

class TGardeActivation {
 public:
  explicit TGardeActivation(TClassBlackListageClientServeur* ABlackList);
  ~TGardeActivation();
  TGardeActivation(const TGardeActivation&) = delete;
  TGardeActivation& operator=(const TGardeActivation&) = delete;
  void Verifier(TypeContexteActivation& AContexte);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
