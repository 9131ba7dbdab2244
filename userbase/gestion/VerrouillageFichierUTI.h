#pragma once
// The lock-result handler of the user base's network database: after each attempt to open the
// file, a failure raises EExceptionVerrouillageFichier with the reason, the file named by its whole
// path: read-only (no one may write it), in use elsewhere, or no right to write it (the file is
// missing, or this account may not write it or its folder).
#include "store/fichier/NetBase.h"

class TGestionnaireResultatVerrouillageFichierUTI final : public IEcouteurOuverture {
 public:
  explicit TGestionnaireResultatVerrouillageFichierUTI(TNetBase* ABase = nullptr) : FBase(ABase) {}
  virtual ~TGestionnaireResultatVerrouillageFichierUTI() = default;
  void SetBase(TNetBase* ABase) { FBase = ABase; }
  void GererResultat(const String& AFichier, bool ASucces);
  void ModeChoisi(TypeModeOuvertureFichier) override {}
  void ModeEchoue(TypeModeOuvertureFichier AMode, TypeModeOuvertureFichier ASuivant) override;

 private:
  TNetBase* FBase;
};
