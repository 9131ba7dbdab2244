#pragma once
// Services over a list of registered objects (TServiceObjets, one list per thread) or of
// registered interfaces (TServiceInterfaces, by default one list for the process). What they do
// with their elements is the subclass's ElementEnErreur.
#include "application/services/ServiceKelvaneAncienneFacon.h"
#include "application/services/StockageParThread.h"

struct IServiceObjets : IServiceKelvane {
  DECLARE_IID(IServiceObjets, "{18A42DF6-FD3A-42BE-91E2-A95F1291FFD6}")
  // Appends unless present; true when appended.
  virtual bool Ajouter(TObject* AObjet) = 0;
  virtual bool Enlever(TObject* AObjet) = 0;
  // -1 when absent.
  virtual int Position(TObject* AObjet) = 0;
};

struct IServiceInterfaces : IServiceKelvane {
  DECLARE_IID(IServiceInterfaces, "{F8BCB4C7-9BA5-4079-A002-0A0301413796}")
  // Appends unless present (same identity); true when appended.
  virtual bool Ajouter(IInterface* AInterface) = 0;
  virtual bool Enlever(IInterface* AInterface) = 0;
};

// The service operations of an interface extending IServiceKelvane, routed to the base's.
#define SERVICE_KELVANE_VERS_BASE(TBase)                                      \
  bool GetServiceActif() override { return TBase::GetServiceActif(); }        \
  void SetServiceActif(bool AActif) override { TBase::SetServiceActif(AActif); } \
  bool Invoquer() override { return TBase::Invoquer(); }                      \
  bool EntrerSiLibre() override { return TBase::EntrerSiLibre(); }            \
  void Sortir() override { TBase::Sortir(); }

class TServiceObjets : public TServiceKelvaneAncienneFacon, public IServiceObjets {
  DECLARE_CLASS(TServiceObjets, TServiceKelvaneAncienneFacon)
  INTERFACES(TServiceObjets, TServiceKelvaneAncienneFacon, IServiceObjets)

 public:
  // Per-thread lists of objects, owned by the service; the lists do not own the objects.
  TServiceObjets();
  TServiceObjets(TStockageDonnees* AStockage, bool APossedeStockage)
      : TServiceKelvaneAncienneFacon(AStockage, APossedeStockage) {}
  SERVICE_KELVANE_VERS_BASE(TServiceKelvaneAncienneFacon)

  bool Ajouter(TObject* AObjet) override;
  bool Enlever(TObject* AObjet) override;
  int Position(TObject* AObjet) override;

 protected:
  // The caller's list.
  TListeObjets* Liste() { return static_cast<TListeObjets*>(Stockage()->GetDonnees()); }
};

class TServiceInterfaces : public TServiceKelvaneAncienneFacon, public IServiceInterfaces {
  DECLARE_CLASS(TServiceInterfaces, TServiceKelvaneAncienneFacon)
  INTERFACES(TServiceInterfaces, TServiceKelvaneAncienneFacon, IServiceInterfaces)

 public:
  // One interface list for the process, owned by the service.
  TServiceInterfaces();
  TServiceInterfaces(TStockageDonnees* AStockage, bool APossedeStockage)
      : TServiceKelvaneAncienneFacon(AStockage, APossedeStockage) {}
  SERVICE_KELVANE_VERS_BASE(TServiceKelvaneAncienneFacon)

  bool Ajouter(IInterface* AInterface) override;
  bool Enlever(IInterface* AInterface) override;

 protected:
  TInterfaceList* Liste() { return static_cast<TInterfaceList*>(Stockage()->GetDonnees()); }
};
