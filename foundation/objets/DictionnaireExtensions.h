#pragma once
// The service locator: one process-wide table from interface GUID to the published component,
// used from the main thread only (debug builds stop a call made from another thread).
#include <initializer_list>
#include <unordered_map>

#include "foundation/support/ClasseFinalisable.h"
#include "foundation/objets/Interface.h"

class TDictionnaireExtensions {
 public:
  // Raises EListError "Doublons non autorisés" when the GUID is already published.
  void AjouterExtension(const TGUID& AGuid, IInterface* AInterface);
  // In order; a duplicate stops the loop, the GUIDs before it stay published.
  void AjouterExtensions(std::initializer_list<TGUID> AGuids, IInterface* AInterface);
  // Removes every GUID under which the very interface stored under AGuid is published.
  void SupprimerExtension(const TGUID& AGuid);
  // The stored interface must also answer AGuid.
  bool TryGetNonType(const TGUID& AGuid, Ref<IInterface>& AInterface) const;
  // Raises "Extension non recensée %s" when absent.
  Ref<IInterface> GetNonType(const TGUID& AGuid) const;

  template <class I>
  bool TryGetParTypeInfo(Ref<I>& AInterface) const {
    Ref<IInterface> r;
    AInterface = nullptr;
    if (!TryGetNonType(I::iid, r)) return false;
    AInterface = Ref<I>::Adopt(static_cast<I*>(r.Detach()));
    return true;
  }
  template <class I>
  Ref<I> GetParTypeInfo() const {
    return Ref<I>::Adopt(static_cast<I*>(GetNonType(I::iid).Detach()));
  }

  std::size_t Count() const { return FExtensions.size(); }

 private:
  std::unordered_map<TGUID, Ref<IInterface>> FExtensions;
};

class TSingletonDictionnaireExtensions : public TClasseFinalisable {
 public:
  // None off the main thread.
  static TDictionnaireExtensions* GetDictionnaireExtensions();
  static void Finaliser();

  static void AjouterExtension(const TGUID& AGuid, IInterface* AInterface);
  static void AjouterExtensions(std::initializer_list<TGUID> AGuids, IInterface* AInterface);
  static void SupprimerExtension(const TGUID& AGuid);

  template <class I>
  static bool TryGetParTypeInfo(Ref<I>& AInterface) {
    AInterface = nullptr;
    TDictionnaireExtensions* d = GetDictionnaireExtensions();
    return d != nullptr && d->TryGetParTypeInfo<I>(AInterface);
  }
  template <class I>
  static Ref<I> GetParTypeInfo() {
    return Dictionnaire().GetParTypeInfo<I>();
  }

 private:
  // Raises off the main thread.
  static TDictionnaireExtensions& Dictionnaire();
};

// The getter pair of a published interface: ObtenirIXxx() raises when absent,
// EssayerObtenirIXxx(out) reports absence.
#define DECLARE_OBTENIR(I)                                                                          \
  inline Ref<I> Obtenir##I() { return TSingletonDictionnaireExtensions::GetParTypeInfo<I>(); }      \
  inline bool EssayerObtenir##I(Ref<I>& AInterface) {                                              \
    return TSingletonDictionnaireExtensions::TryGetParTypeInfo<I>(AInterface);                      \
  }
