#pragma once
// What a network database tells its data about itself, and the control of its recording: the
// interfaces a base answers (the base itself is built on top of its data).
#include "foundation/objets/Interface.h"
#include "foundation/serialisation/Version.h"

struct IInfosNetBase : IInterface {
  DECLARE_IID(IInfosNetBase, "{21D37BB4-E6E1-4725-A068-48BD8F5B9CF1}")
  virtual Byte GetProduitLu() = 0;
  virtual TypeVersion GetVersionLue() = 0;
  virtual TypeVersion GetVersionContenu() = 0;
  virtual TypeVersion GetVersionApplication() = 0;
  virtual Cardinal GetEtat() = 0;
  virtual Integer GetValeurConstruction() = 0;
  virtual bool GetModeLectureNouveauContenu() = 0;
  virtual bool GetFlag0() = 0;
  virtual bool GetFlag1() = 0;
  virtual void SetFlag0(bool AValeur) = 0;
  virtual void SetFlag1(bool AValeur) = 0;
};

struct IControleBase : IInterface {
  DECLARE_IID(IControleBase, "{1CD102C6-5150-4AA3-910F-4811F606704D}")
  virtual bool GetEnregistrementCommandes() = 0;
  virtual void SetEnregistrementCommandes(bool AValeur) = 0;
  virtual bool GetBaseActive() = 0;
  virtual void SetBaseActive(bool AValeur) = 0;
};
