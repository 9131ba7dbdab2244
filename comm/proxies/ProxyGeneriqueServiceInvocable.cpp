/*
 * Turns calls into bytes and bytes into calls, guided by the service description. On the calling
 * side the generated interface leads to InvoquerClient, which writes the incoming parameters,
 * sends them through the invoker and reads the reply into the caller's variables. On the offering
 * side Invoquer rebuilds the values, calls the implementation and writes what goes back. The two
 * methods mirror each other, so the order and choice of parameters must change in both together. A
 * proxy needs an invoker for the first path and an implementation for the second; one read from a
 * stream has neither until it is set.
 */
#include "comm/proxies/ProxyGeneriqueServiceInvocable.h"

#include <algorithm>
#include <vector>

#include "comm/proxies/FormateurOctets.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(ProxyGenerique_RS_MethodeInconnue_SD, u"Le service %s n'a pas de méthode numéro %d");
RESOURCESTRING(ProxyGenerique_RS_SansInvocateur_S, u"Le proxy du service %s n'a pas d'invocateur");
RESOURCESTRING(ProxyGenerique_RS_SansImplementation_S, u"Le service %s n'a pas d'implémentation");
RESOURCESTRING(ProxyGenerique_RS_DescriptionIncoherente_S, u"La description reçue ne décrit pas le service %s");
RESOURCESTRING(ProxyGenerique_RS_AppelIncorrect_S, u"Appel incorrect de la méthode %s");

namespace {
// The containers of one call, destroyed in reverse order whatever happens.
class TConteneursAppel {
 public:
  TConteneursAppel(TInfoMethodeServiceInvocable& AMethode, bool ALibererValeurs)
      : FMethode(AMethode), FLiberer(ALibererValeurs) {
    // With the room reserved, push_back cannot fail after a container has been created, which
    // would lose that container.
    FConteneurs.reserve(static_cast<std::size_t>(AMethode.NombreParametres()));
    for (int i = 0; i < AMethode.NombreParametres(); ++i)
      FConteneurs.push_back(AMethode.GetIEmeInfoParametre(i)->CreerConteneurEx());
  }
  ~TConteneursAppel() {
    // The index is signed so that the loop ends below zero; with no containers it starts at -1 and
    // does nothing.
    for (int i = static_cast<int>(FConteneurs.size()) - 1; i >= 0; --i)
      FMethode.GetIEmeInfoParametre(i)->DetruireConteneurEx(FConteneurs[static_cast<std::size_t>(i)], FLiberer);
  }
  TConteneurParametre* operator[](int i) const { return FConteneurs[static_cast<std::size_t>(i)]; }

 private:
  // Held by reference, so the description that owns the method must outlive the containers.
  TInfoMethodeServiceInvocable& FMethode;
  bool FLiberer;
  std::vector<TConteneurParametre*> FConteneurs;
};

// A received value into its container. An object passed whole comes only of its declared class:
// another registered class named by the far side is refused before it is created, never handed
// over under the declared type.
void LireParametre(const TInfoParametreServiceInvocable* AParametre, TConteneurParametre* AConteneur,
                   IFormatter* AFormateur) {
  const TTypeInfo* type = AParametre->FTypeLocal;
  if (type != nullptr && type->Kind == tkClass && type->Classe != nullptr) {
    *static_cast<TObject**>(AConteneur->FAdresseValeur) = AFormateur->LireObjet(TFSTout::Classe(), type->Classe);
    return;
  }
  // Reached by every type other than a class with a known class reference, including a parameter
  // without type information.
  AParametre->FormateurVersConteneurEx(AConteneur, AFormateur, false);
}
}  // namespace

ENREGISTRER_CLASSE_SERIALISABLE(TProxyGeneriqueServiceInvocable)

void TConcentrateurServiceInvocable::Invoquer(int AIndiceMethode, TTrameAppel& ATrame) {
  FProxy->InvoquerClient(AIndiceMethode, ATrame);
}
HRESULT TConcentrateurServiceInvocable::QueryInterfaceSynthetisee(const TGUID& AIid, void** AObj) {
  // Queries go to the proxy, so the generated interface and the proxy answer as one object.
  return FProxy->QueryInterface(AIid, AObj);
}
// A caller holding only the generated interface thereby keeps the proxy alive, and with it this
// concentrator, which the proxy owns.
Integer TConcentrateurServiceInvocable::AddRefSynthetisee() { return FProxy->_AddRef(); }
Integer TConcentrateurServiceInvocable::ReleaseSynthetisee() { return FProxy->_Release(); }

TProxyGeneriqueServiceInvocable::TProxyGeneriqueServiceInvocable(Ref<IInfoServiceInvocable> AInfoService,
                                                                 Cardinal ATypesDeClient, bool AAsynchronePossible)
    : TObjetSerialisable(true), FTypesDeClient(ATypesDeClient), FAsynchronePossible(AAsynchronePossible) {
  Installer(std::move(AInfoService));
}

void TProxyGeneriqueServiceInvocable::Installer(Ref<IInfoServiceInvocable> AInfoService) {
  auto concentrateur = CreerPossede<TConcentrateurServiceInvocable>(this);
  // The new concentrator is initialised before any field changes, so a raise here leaves the
  // previous service installed.
  concentrateur->Initialiser(AInfoService);
  // The GUID must be read before the next line moves AInfoService away.
  FGuidService = AInfoService->GetGuidService();
  FInfoService = std::move(AInfoService);
  FConcentrateur = std::move(concentrateur);
}

bool TProxyGeneriqueServiceInvocable::ChercherInterface(const TGUID& AIid, void** AObj) {
  if (::detail::ChercherDansTable<TProxyGeneriqueServiceInvocable, IProxyServiceInvocable, IAvecInfoServiceInvocable,
                                  IFSPourTrace>(this, AIid, AObj))
    return true;
  if (TObjetSerialisable::ChercherInterface(AIid, AObj)) return true;
  // A proxy built for reading from a stream has no concentrator until Installer has run, hence the
  // first test.
  if (FConcentrateur && AIid == FGuidService) {
    *AObj = FConcentrateur->GetInterfaceConcentree().Detach();
    return true;
  }
  return false;
}

void TProxyGeneriqueServiceInvocable::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Serialiser(AFormateur, AFormat);
  // Deserialiser reads these three items back in the same order, so both methods must change
  // together.
  AFormateur->EcrireGUID(FGuidService);
  AFormateur->EcrireBoolean(FAsynchronePossible);
  FInfoService->Serialiser(AFormateur, AFormat);
}

void TProxyGeneriqueServiceInvocable::SerialiserPourTrace(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  AFormateur->DebutEcritureSection(u"Classe");
  AFormateur->EcrireString(ClassName());
  AFormateur->FinEcritureSection();
  AFormateur->DebutEcritureSection(u"Service");
  AFormateur->EcrireString(FGuidService.ToString());
  AFormateur->FinEcritureSection();
  AFormateur->DebutEcritureSection(u"AsynchronePossible");
  AFormateur->EcrireBoolean(FAsynchronePossible);
  AFormateur->FinEcritureSection();
  if (FInfoService) FInfoService->SerialiserPourTrace(AFormateur, AFormat);
}

void TProxyGeneriqueServiceInvocable::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Deserialiser(AFormateur, AFormat);
  TGUID guid;
  AFormateur->LireGUID(guid);
  AFormateur->LireBoolean(FAsynchronePossible);
  Ref<IInfoServiceInvocable> recue(Creer<TInfoServiceInvocable>());
  recue->Deserialiser(AFormateur, AFormat);
  // The call frames are this program's: the description used is that of the local declaration
  // (found by GUID, refused when there is none), taking from the received one, method by method
  // index, only the authorisations the offering side decided.
  if (recue->GetGuidService() != guid)
    throw EInvalidOperation(ProxyGenerique_RS_DescriptionIncoherente_S, {guid.ToString()});
  // From here the received description serves only as a source of authorisations; its method names
  // and parameter types are not used.
  Ref<IInfoServiceInvocable> locale(Creer<TInfoServiceInvocableAuto>(guid));
  // With 6 local methods and 5 received, indices 0 to 4 take the received authorisations and
  // method 5 keeps its local ones.
  const int communes = std::min(locale->GetNombreMethodes(), recue->GetNombreMethodes());
  for (int i = 0; i < communes; ++i)
    locale->GetInfoMethodeDIndice(i)->FAutorisationsSpeciales = recue->GetInfoMethodeDIndice(i)->FAutorisationsSpeciales;
  Installer(std::move(locale));
}

TInfoMethodeServiceInvocable& TProxyGeneriqueServiceInvocable::Methode(int AIndiceMethode) {
  // With 8 methods in the description, indices 3 to 7 pass while 2 and 8 raise. Both call
  // directions come through here before touching a method.
  if (AIndiceMethode < 3 || AIndiceMethode >= FInfoService->GetNombreMethodes())
    throw EInvalidOperation(ProxyGenerique_RS_MethodeInconnue_SD, {FInfoService->GetNomService(), AIndiceMethode});
  return *FInfoService->GetInfoMethodeDIndice(AIndiceMethode);
}

void TProxyGeneriqueServiceInvocable::InvoquerClient(int AIndiceMethode, TTrameAppel& ATrame) {
  TInfoMethodeServiceInvocable& m = Methode(AIndiceMethode);
  // The loops below index ATrame.Valeurs up to the described count, so a frame of another size
  // must be refused first.
  if (ATrame.Nombre != m.NombreParametres()) throw EInvalidOperation(ProxyGenerique_RS_AppelIncorrect_S, {m.FNom});
  // The local reference keeps the invoker alive for the whole call, even if SetInvocateur replaces
  // it meanwhile.
  Ref<IInvocateurService> invocateur = FInvocateur;
  if (!invocateur) throw EInvalidOperation(ProxyGenerique_RS_SansInvocateur_S, {FInfoService->GetNomService()});
  Ref<IContexteSerialisation> contexte = invocateur->GetContexteSerialisation();
  // The caller's values are copied, never owned: the containers leave them alone.
  TConteneursAppel conteneurs(m, false);
  TBytes requete;
  {
    TFormateurOctets ecriture(contexte.get());
    for (int i = 0; i < m.NombreParametres(); ++i) {
      const TInfoParametreServiceInvocable* p = m.GetIEmeInfoParametre(i);
      // Parameters that only go out are left out of the request. With 0 in, 1 out and 2 both ways,
      // the request holds 0 then 2, and the reply 2 then 1.
      if (p->ARien(mpEntrant)) continue;
      p->LireAutresParametresSurPileEx(ATrame, conteneurs[i]);
      p->CopierMemoireEx(ATrame.Valeurs[i], conteneurs[i]->FAdresseValeur, false);
      p->ConteneurVersFormateurEx(conteneurs[i], ecriture.Formateur(), false);
    }
    requete = ecriture.Prendre();
  }
  TBytes reponse;
  invocateur->Invoquer(FGuidService, AIndiceMethode, requete, m.FAutorisationsSpeciales, FAsynchronePossible, reponse);
  // An asynchronous call reads no reply, so the caller's output variables keep their earlier
  // values.
  if (FAsynchronePossible) return;
  TFormateurOctets lecture(contexte.get(), std::move(reponse));
  // Last parameter first, because Invoquer writes the reply in that order; reversing one loop
  // alone would put values into the wrong parameters.
  for (int i = m.NombreParametres() - 1; i >= 0; --i) {
    const TInfoParametreServiceInvocable* p = m.GetIEmeInfoParametre(i);
    if (p->ARien(mpSortant)) continue;
    if (p->RetourSurPlace()) {
      // An object passed by value: its content is read into the caller's own object.
      p->FormateurVersConteneurEx(conteneurs[i], lecture.Formateur(), true);
    } else {
      LireParametre(p, conteneurs[i], lecture.Formateur());
      p->CopierMemoireEx(conteneurs[i]->FAdresseValeur, ATrame.Valeurs[i], true);
    }
    p->EcrireAutresParametresSurPileEx(ATrame, conteneurs[i]);
  }
}

void TProxyGeneriqueServiceInvocable::Invoquer(Integer AIndiceMethode, IContexteSerialisation* AContexte,
                                               TBytes& AReponse, const TBytes& AParametres) {
  Ref<IInterface> implementation = FImplementation;
  void* obtenu = nullptr;
  // The query yields the pointer for the service's own interface, the one on which the method
  // index is counted.
  if (!implementation || implementation->QueryInterface(FGuidService, &obtenu) != S_OK || obtenu == nullptr)
    throw EInvalidOperation(ProxyGenerique_RS_SansImplementation_S, {FInfoService->GetNomService()});
  // The adopted reference is released on every way out, including a raise further down.
  Ref<IInterface> cible = Ref<IInterface>::Adopt(static_cast<IInterface*>(obtenu));
  TInfoMethodeServiceInvocable& m = Methode(AIndiceMethode);
  // Values read from the request belong to the call.
  TConteneursAppel conteneurs(m, true);
  // One slot more than needed keeps the vector from being empty: a method without parameters gives
  // size 1, so data() still points to a real slot. The frame's count leaves the extra slot out.
  std::vector<void*> valeurs(static_cast<std::size_t>(m.NombreParametres()) + 1, nullptr);
  {
    TFormateurOctets lecture(AContexte, std::span<const Byte>(AParametres));
    for (int i = 0; i < m.NombreParametres(); ++i) {
      const TInfoParametreServiceInvocable* p = m.GetIEmeInfoParametre(i);
      if (p->A(mpEntrant)) LireParametre(p, conteneurs[i], lecture.Formateur());
      // Set for output parameters too, although nothing was read for them, so that the
      // implementation has a place to write its result.
      valeurs[static_cast<std::size_t>(i)] = conteneurs[i]->FAdresseValeur;
    }
  }
  TTrameAppel trame{valeurs.data(), m.NombreParametres()};
  FConcentrateur->AppelerMethode(cible.get(), AIndiceMethode, trame);
  TFormateurOctets ecriture(AContexte);
  for (int i = m.NombreParametres() - 1; i >= 0; --i) {
    const TInfoParametreServiceInvocable* p = m.GetIEmeInfoParametre(i);
    // An object passed by value goes back as its content only, as the caller reads it in place.
    if (p->A(mpSortant)) p->ConteneurVersFormateurEx(conteneurs[i], ecriture.Formateur(), p->RetourSurPlace());
  }
  // Assigned last, so a raise from the implementation or from the writing leaves AReponse
  // untouched.
  AReponse = ecriture.Prendre();
}
