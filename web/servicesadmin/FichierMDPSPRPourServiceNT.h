#pragma once
// IFichierMDPSPRPourServiceNT: the store of the supervisor's scrambled password for the runs of
// the program as a service, filled when the user-base file is replaced through the administration
// services. This program's own interface (its identifier is of this program; no other program
// speaks it). TFichierMDPSPRPourServiceNT keeps the password's text form (the scrambled bytes in
// hexadecimal with their comparison mode, never the clear text) in "MotDePasseSPRServiceNT.txt"
// of the data folder, mode 0600, replaced atomically. Main thread.
#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/objets/Interface.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "userbase/chiffrement/MotDePasseChiffre.h"

struct IFichierMDPSPRPourServiceNT : IInterface {
  DECLARE_IID(IFichierMDPSPRPourServiceNT, "{E852343D-96B3-44E1-A19B-D6CFE15A32DD}")
  // The password stored; false when none is (no file, or an empty one).
  virtual bool LireMotDePasseSPR(TypeMotDePasseChiffre& AMotDePasse) = 0;
  // Stores the password; raises (EFCreateError, EWriteError) when the file cannot be written.
  virtual void EcrireMotDePasseSPR(const TypeMotDePasseChiffre& AMotDePasse) = 0;
};
DECLARE_OBTENIR(IFichierMDPSPRPourServiceNT)

class TFichierMDPSPRPourServiceNT : public TObjetInterfacable, public IFichierMDPSPRPourServiceNT {
  DECLARE_CLASS(TFichierMDPSPRPourServiceNT, TObjetInterfacable)
  INTERFACES(TFichierMDPSPRPourServiceNT, TObjetInterfacable, IFichierMDPSPRPourServiceNT)

 public:
  static constexpr const char16_t* kNomFichier = u"MotDePasseSPRServiceNT.txt";

  // ADossier: the folder of the file, with its final separator.
  explicit TFichierMDPSPRPourServiceNT(const String& ADossier);
  bool LireMotDePasseSPR(TypeMotDePasseChiffre& AMotDePasse) override;
  void EcrireMotDePasseSPR(const TypeMotDePasseChiffre& AMotDePasse) override;
  const String& NomFichier() const { return FNomFichier; }

 protected:
  ~TFichierMDPSPRPourServiceNT() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  String FNomFichier;
};
