/*
 * Gives network orders their life cycle: an order is either executed on the spot or handed to a
 * sending behaviour, which passes it to its interlocutor. Request and reply are written and read
 * by paired methods that must keep the same field order, since the stream is read back in
 * sequence. Two concrete orders build on this: one carries a service call as raw bytes to a
 * distant interlocutor, the other carries an exception and raises it where it is processed.
 */
#include "comm/ordres/OrdreReseau.h"

#include "comm/distant/InterlocuteurDistant.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(OrdreReseau_RS_PasDeComportement, u"Comportement d'envoi non supporté par l'interlocuteur");
RESOURCESTRING(OrdreReseau_RS_PasDInterlocuteurDistant, u"L'ordre %s n'a pas d'interlocuteur distant");

ENREGISTRER_CLASSE_SERIALISABLE(TOrdreInvocationService)
ENREGISTRER_CLASSE_SERIALISABLE(TOrdreDeclencherException)

Ref<IResultat> TComportementAsynchrone::Traiter(TOrdreReseau* AOrdreReseau, IInterlocuteur* AInterlocuteur,
                                                Integer AAutorisationsSpeciales) {
  // The sending itself belongs to the interlocutor: this class only finds its asynchronous
  // interface, and raises when it offers none.
  Ref<IComportementAsynchrone> comportement = Supports<IComportementAsynchrone>(AInterlocuteur);
  if (!comportement) throw Exception(OrdreReseau_RS_PasDeComportement);
  return comportement->Traiter(AOrdreReseau, AAutorisationsSpeciales);
}

TOrdreReseau::TOrdreReseau(bool ADetruireAZero) : TObjetSerialisable(false) {}

TOrdreReseau::TOrdreReseau(Ref<IInterlocuteur> AInterlocuteur) : TObjetSerialisable(false), FInterlocuteur(std::move(AInterlocuteur)) {}

// The result is kept in FResultat as well as returned, because SerialiserReponse writes it from
// there. If TraiterOrdre raises, ApresTraitement is not run and FResultat keeps its former value.
Ref<IResultat> TOrdreReseau::Executer() {
  AvantTraitement();
  FResultat = TraiterOrdre();
  ApresTraitement();
  return FResultat;
}

// The behaviour is a plain function chosen by the caller, so the same order can be sent in
// different ways without being subclassed.
Ref<IResultat> TOrdreReseau::Envoyer(Integer AAutorisationsSpeciales, TClasseComportementCS AComportement) {
  return AComportement(this, FInterlocuteur.get(), AAutorisationsSpeciales);
}

void TOrdreReseau::SerialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  AFormateur->EcrireObjetInterface(FResultat.get(), AFormat);
}

void TOrdreReseau::DeserialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  Ref<IInterface> lu;
  AFormateur->LireObjetInterface(AFormat, lu, TResultat::StaticClass());
  // If the object read does not offer IResultat, the order ends up with a null result.
  FResultat = Supports<IResultat>(lu);
}

void TOrdreReseau::DeclarerInstanciateurs(TClass AClasse, IMetaInfoClasse* AMetaInfo) {
  // One instantiator object is created for each of the two interfaces, and each is registered
  // under its own iid.
  Ref<IAvecConteneur> pourInstanciateur(Creer<TInstanciateurOrdreReseau>(AClasse));
  AMetaInfo->AjouterExtension(IInstanciateur::iid, pourInstanciateur.get());
  Ref<IAvecConteneur> pourObjetSerialisable(Creer<TInstanciateurOrdreReseau>(AClasse));
  AMetaInfo->AjouterExtension(IInstanciateurObjetSerialisable::iid, pourObjetSerialisable.get());
}

TObject* TInstanciateurOrdreReseau::CreerObjet() { return CreerObjet(false); }

TObjetSerialisable* TInstanciateurOrdreReseau::CreerObjet(bool) {
  // A class outside the TOrdreReseau family gives null rather than an exception, so callers must
  // test the result.
  if (!GetClasse()->InheritsFrom(TOrdreReseau::StaticClass())) return nullptr;
  return static_cast<TObjetSerialisable*>(dynamic_cast<TOrdreReseau*>(GetClasse()->CreerInstance(false)));
}

Ref<IResultat> TRequeteReseau::Envoyer(Integer AAutorisationsSpeciales, TClasseComportementCS AComportement) {
  // With a local database the query runs here and now: the special authorisations and the
  // behaviour are not used, and no interlocutor is asked to send anything.
  if (BaseDeDonneesLocale()) return Executer();
  return TOrdreReseau::Envoyer(AAutorisationsSpeciales, AComportement);
}

// ---- TOrdreInvocationService

namespace {
// Writes the length, then the bytes: three bytes give the count 3 followed by the three bytes, an
// empty array gives the count 0 alone. LireOctets relies on this layout.
void EcrireOctets(IFormatter* AFormateur, const TBytes& AOctets) {
  AFormateur->EcrireLongInt(static_cast<LongInt>(AOctets.size()));
  if (!AOctets.empty()) AFormateur->EcrireDonnees(AOctets.data(), static_cast<Integer>(AOctets.size()));
}

void LireOctets(IFormatter* AFormateur, TBytes& AOctets) {
  LongInt n = 0;
  AFormateur->LireLongInt(n);
  // A count claiming more than the stream holds is refused before anything is reserved.
  VerifierNombreElements(AFormateur, n, 1);
  // The array gets its full size first, because LireDonnees fills it in place; any former content
  // is replaced, even when the count is 0.
  AOctets.assign(static_cast<std::size_t>(n), 0);
  if (n > 0) AFormateur->LireDonnees(AOctets.data(), n);
}
}  // namespace

Ref<IResultat> TOrdreInvocationService::TraiterOrdre() {
  Ref<IInterlocuteurDistant> distant = Supports<IInterlocuteurDistant>(Interlocuteur().get());
  if (!distant) throw Exception(OrdreReseau_RS_PasDInterlocuteurDistant, {NomOrdre()});
  // The bytes are moved out, so the order no longer holds them during the call. Executing it again
  // would pass an empty request unless Requete is filled anew.
  TBytes requete = std::move(Requete);
  Requete.clear();
  distant->TraiterRequete(requete, Reponse);
  // The answer travels in Reponse, not as a result object, so FResultat stays null after
  // execution.
  return nullptr;
}

void TOrdreInvocationService::SerialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  EcrireOctets(AFormateur, Requete);
}

void TOrdreInvocationService::DeserialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  LireOctets(AFormateur, Requete);
}

void TOrdreInvocationService::SerialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  // The inherited result comes first, then the bytes; DeserialiserReponse reads them in that
  // order, and swapping one side alone would misread the stream.
  TRequeteReseau::SerialiserReponse(AFormateur, AFormat);
  EcrireOctets(AFormateur, Reponse);
}

void TOrdreInvocationService::DeserialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TRequeteReseau::DeserialiserReponse(AFormateur, AFormat);
  LireOctets(AFormateur, Reponse);
}

// ---- TOrdreDeclencherException

TOrdreDeclencherException::TOrdreDeclencherException(const std::exception& AException, Ref<IInterlocuteur> AInterlocuteur)
    : TCommandeReseau(std::move(AInterlocuteur)) {
  // The cases go from the one that keeps most to the one that keeps least: a serialisable
  // exception is cloned, another Exception keeps only its message, and any other std::exception
  // keeps its what() text, decoded as UTF-8. The order thus owns its own exception and does not
  // depend on the lifetime of AException.
  if (const auto* serialisable = dynamic_cast<const EExceptionSerialisable*>(&AException)) {
    FException.reset(static_cast<EExceptionSerialisable*>(serialisable->Clone()));
  } else if (const auto* e = dynamic_cast<const Exception*>(&AException)) {
    FException = std::make_unique<EExceptionSerialisable>(e->Message());
  } else {
    FException = std::make_unique<EExceptionSerialisable>(Utf8Decode(AException.what()));
  }
}

Ref<IResultat> TOrdreDeclencherException::TraiterOrdre() {
  // Without an exception, as in an order not yet filled by Lire, processing does nothing and
  // returns null.
  if (FException) FException->Raise();
  return nullptr;
}

// Handling the reply raises too, so the exception also reaches the side that receives the answer.
Ref<IResultat> TOrdreDeclencherException::TraiterReponse() { return TraiterOrdre(); }

void TOrdreDeclencherException::Ecrire(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  AFormateur->EcrireObjet(FException.get(), AFormat);
}

void TOrdreDeclencherException::Lire(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  // Takes ownership of the object read and frees the exception held before.
  FException.reset(AFormateur->LireObjetDe<EExceptionSerialisable>(AFormat));
}

void TOrdreDeclencherException::SerialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  Ecrire(AFormateur, AFormat);
}

void TOrdreDeclencherException::DeserialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  Lire(AFormateur, AFormat);
}

void TOrdreDeclencherException::SerialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  // The exception is written in the reply as well as in the request, here after the inherited
  // result; DeserialiserReponse mirrors that order.
  TCommandeReseau::SerialiserReponse(AFormateur, AFormat);
  Ecrire(AFormateur, AFormat);
}

void TOrdreDeclencherException::DeserialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TCommandeReseau::DeserialiserReponse(AFormateur, AFormat);
  Lire(AFormateur, AFormat);
}
