#pragma once
// Meta-information registry: one meta-information object per interface (by GUID and name) and per
// class, found again by name (case-insensitively); factories hang on them as extensions.
#include <map>
#include <unordered_map>
#include <vector>

#include "foundation/support/ClasseFinalisable.h"
#include "foundation/objets/ObjetInterfacable.h"

struct IMetaInfo : IInterfaceExtensible {
  DECLARE_IID(IMetaInfo, "{BD0B6898-ECD0-4D46-A6B3-E849B318AFCF}")
  virtual String GetNom() = 0;
};

struct IMetaInfoClasse : IMetaInfo {
  DECLARE_IID(IMetaInfoClasse, "{1032C9E9-1AF3-4EB9-BB34-476839E930CA}")
  virtual TClass GetClasse() = 0;
  virtual Ref<IMetaInfoClasse> GetMetaInfoClasseParente() = 0;
};

struct IAvecMetaInfoClasse : IInterface {
  DECLARE_IID(IAvecMetaInfoClasse, "{754F21B9-99BF-4CA4-99E3-26A933E11CAA}")
  virtual Ref<IMetaInfoClasse> GetMetaInfoClasse() = 0;
};

struct ICacheGuid : IInterface {
  DECLARE_IID(ICacheGuid, "{47298CCE-EEB3-4DE8-9E02-82E05759F2D2}")
  virtual TGUID GetGuid() = 0;
  virtual void SetGuid(const TGUID& AGuid) = 0;
  virtual bool GetGuidConnu() = 0;
  virtual void SetGuidConnu(bool AConnu) = 0;
};

struct IInstanciateur : IInterface {
  DECLARE_IID(IInstanciateur, "{5449CB8D-ED4A-4D07-BB78-D8E2E1175E9C}")
  virtual TObject* CreerObjet() = 0;
  virtual Ref<IInterface> CreerInterface() = 0;
};

// Meta-information of an interface or type.
class TMetaInfo : public TObjetInterfacableExtensible, public ICacheGuid, public IAvecMetaInfoClasse, public IMetaInfo {
  DECLARE_CLASS(TMetaInfo, TObjetInterfacableExtensible)
  INTERFACES(TMetaInfo, TObjetInterfacableExtensible, ICacheGuid, IAvecMetaInfoClasse, IMetaInfo)

 public:
  TMetaInfo(const TGUID& AGuid, bool AGuidConnu, String ANom);

  bool AjouterExtension(const TGUID& AGuid, IAvecConteneur* AExtension) override {
    return TObjetInterfacableExtensible::AjouterExtension(AGuid, AExtension);
  }
  String GetNom() override { return FNom; }
  TGUID GetGuid() override { return FGuid; }
  void SetGuid(const TGUID& AGuid) override { FGuid = AGuid; }
  bool GetGuidConnu() override { return FGuidConnu; }
  void SetGuidConnu(bool AConnu) override { FGuidConnu = AConnu; }
  Ref<IMetaInfoClasse> GetMetaInfoClasse() override;

 private:
  TGUID FGuid;
  bool FGuidConnu;
  String FNom;
};

// Meta-information of a class: named after the class in upper case, GUID all zeros.
class TMetaInfoClasse : public TMetaInfo, public IMetaInfoClasse {
  DECLARE_CLASS(TMetaInfoClasse, TMetaInfo)
  INTERFACES(TMetaInfoClasse, TMetaInfo, IMetaInfoClasse)

 public:
  TMetaInfoClasse(TClass AClasse, Ref<IMetaInfoClasse> AParente);

  bool AjouterExtension(const TGUID& AGuid, IAvecConteneur* AExtension) override {
    return TMetaInfo::AjouterExtension(AGuid, AExtension);
  }
  String GetNom() override { return TMetaInfo::GetNom(); }
  TClass GetClasse() override { return FClasse; }
  Ref<IMetaInfoClasse> GetMetaInfoClasseParente() override { return FParente; }

 private:
  TClass FClasse;
  Ref<IMetaInfoClasse> FParente;
};

class TListeMetaInfo {
 public:
  // The entry of the GUID, created and named on first request (later names are ignored).
  Ref<IMetaInfo> GetMetaInfo(const TGUID& AGuid, const String& ANom, const std::vector<String>& ANomsAlternatifs = {});
  // The entry of a class with its chain of parents; none for no class.
  Ref<IMetaInfoClasse> GetMetaInfoClasse(TClass AClasse);
  // The single entry of that name, case-insensitively; none when absent or ambiguous.
  Ref<IMetaInfo> GetMetaInfoParNom(const String& ANom);

 private:
  std::vector<Ref<IMetaInfo>>& ListeDuNom(const String& ANom);
  std::map<String, std::vector<Ref<IMetaInfo>>> FAssocStringInterface;
  std::unordered_map<TGUID, Ref<IMetaInfo>> FAssocGuidInterface;
};

class TSingletonMetaInfo : public TClasseFinalisable {
 public:
  static Ref<IMetaInfo> GetMetaInfo(const TGUID& AGuid, const String& ANom, const std::vector<String>& ANomsAlternatifs = {});
  template <class I>
  static Ref<IMetaInfo> GetMetaInfo() {
    return GetMetaInfo(I::iid, I::NomInterface);
  }
  static Ref<IMetaInfoClasse> GetMetaInfoClasse(TClass AClasse);
  static Ref<IMetaInfo> GetMetaInfoParNom(const String& ANom);

  // The process-wide re-entrant lock around name resolutions, factory creations and declarations;
  // usable before the registry exists and after it is finalised.
  static void EntrerSectionCritique();
  static void SortirSectionCritique();
  static void FinaliserSectionCritique();

  static void Finaliser();

 private:
  static TListeMetaInfo& Liste();
};

// Holds the registry lock for a scope.
class TVerrouMetaInfo {
 public:
  TVerrouMetaInfo() { TSingletonMetaInfo::EntrerSectionCritique(); }
  ~TVerrouMetaInfo() { TSingletonMetaInfo::SortirSectionCritique(); }
  TVerrouMetaInfo(const TVerrouMetaInfo&) = delete;
  TVerrouMetaInfo& operator=(const TVerrouMetaInfo&) = delete;
};

// Base of the factories that create instances of one class.
class TCustomInstanciateur : public TObjetInterfacable, public IInstanciateur {
  DECLARE_CLASS(TCustomInstanciateur, TObjetInterfacable)
  INTERFACES(TCustomInstanciateur, TObjetInterfacable, IInstanciateur)

 public:
  explicit TCustomInstanciateur(TClass AClasse) : TObjetInterfacable(true), FClasse(AClasse) {}
  TClass GetClasse() const { return FClasse; }
  TObject* CreerObjet() override = 0;
  // The IInterface of the object CreerObjet makes; none when it makes none or has no IInterface.
  Ref<IInterface> CreerInterface() override;

 private:
  TClass FClasse;
};
