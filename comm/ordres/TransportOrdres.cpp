/*
 * Turns network orders into bytes and back, and decides which classes may be created from received
 * bytes. A reader first peeks at the class name with ClasseSuivante, checks it against the lists,
 * and only then lets the formatter create the object. The lists are process-wide state, so an
 * owner must have registered its class before such bytes are read.
 */
#include "comm/ordres/TransportOrdres.h"

#include <map>
#include <set>

#include "comm/proxies/FormateurOctets.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"

RESOURCESTRING(VclClientServeur_RS_ReponseInattendue_SS, u"Réponse inattendue du serveur \"%0:s\" au lieu de \"%1:s\"");
RESOURCESTRING(TransportOrdres_RS_RequeteRefusee_S, u"Ordre réseau \"%s\" non accepté");
RESOURCESTRING(TransportOrdres_RS_ClasseDifferente_SS, u"Ordre réseau \"%s\" reçu sous le nom \"%s\"");
RESOURCESTRING(TransportOrdres_RS_OctetsEnTrop_SD, u"Ordre réseau \"%s\" suivi de %d octets en trop");

namespace {

// A local static is built at its first use, so another file's static initialiser may register a
// class whatever the order in which the files are initialised.
std::set<TClass>& Requetes() {
  // The remote service calls are the one kind of request this layer defines itself.
  static std::set<TClass> liste{TOrdreInvocationService::StaticClass()};
  return liste;
}

std::set<TClass>& RequetesUdp() {
  static std::set<TClass> liste;
  return liste;
}

std::map<TClass, Cardinal>& TaillesMax() {
  static std::map<TClass, Cardinal> tailles{{TOrdreInvocationService::StaticClass(), TailleMaxOrdreBaseUtilisateurs}};
  return tailles;
}

std::set<TClass>& Reponses() {
  static std::set<TClass> liste{TOrdreDeclencherException::StaticClass()};
  return liste;
}

// The class named at the reading position, which is left unchanged; none when unknown.
TClass ClasseSuivante(IFormatter* AFormateur, String& ANom) {
  TStream* flux = AFormateur->GetFlux();
  const Int64 position = flux->Position();
  ANom.clear();
  const bool strict = AFormateur->GetModeStrict();
  AFormateur->SetModeStrict(false);
  // A negative count stands for an unreadable name. Strict mode and the stream position are put
  // back before that test, so both outcomes leave the formatter as it was found.
  const Integer n = AFormateur->LireString(ANom);
  AFormateur->SetModeStrict(strict);
  flux->SetPosition(position);
  if (n < 0) return nullptr;
  // ANom keeps the name read even when no class goes by it, which lets the callers quote it in
  // their refusal.
  Ref<IMetaInfoClasse> mic = Supports<IMetaInfoClasse>(TSingletonMetaInfo::GetMetaInfoParNom(ANom));
  return mic ? mic->GetClasse() : nullptr;
}

// Creates whichever order class the bytes name, so the caller must have checked that class first.
// The name must still be unread, since the formatter reads it again here.
TOrdreReseauPossede LireOrdre(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  return TOrdreReseauPossede(AFormateur->LireObjetDe<TOrdreReseau>(AFormat));
}

}  // namespace

// Registering the exception order is ignored without an error. Registering another class twice
// changes nothing.
void TListeOrdresAcceptes::AccepterRequete(TClass AClasse) {
  if (AClasse != TOrdreDeclencherException::StaticClass()) Requetes().insert(AClasse);
}
void TListeOrdresAcceptes::RetirerRequete(TClass AClasse) { Requetes().erase(AClasse); }
bool TListeOrdresAcceptes::RequeteAcceptee(TClass AClasse) { return AClasse && Requetes().count(AClasse) != 0; }
void TListeOrdresAcceptes::AccepterRequeteUdp(TClass AClasse) {
  if (AClasse != TOrdreDeclencherException::StaticClass()) RequetesUdp().insert(AClasse);
}
void TListeOrdresAcceptes::RetirerRequeteUdp(TClass AClasse) { RequetesUdp().erase(AClasse); }
// Both lists must hold the class. Withdrawing it with RetirerRequete closes UDP too but leaves its
// UDP entry, so accepting the request again reopens both ways.
bool TListeOrdresAcceptes::RequeteUdpAcceptee(TClass AClasse) {
  return RequeteAcceptee(AClasse) && RequetesUdp().count(AClasse) != 0;
}
void TListeOrdresAcceptes::DefinirTailleMax(TClass AClasse, Cardinal ATailleMax) { TaillesMax()[AClasse] = ATailleMax; }
// The map is keyed by class while a message carries a name, hence the walk. A class with no entry
// gets 1024 * 1024 = 1,048,576 bytes.
Cardinal TListeOrdresAcceptes::TailleMax(const String& ANomClasse) {
  for (const auto& [classe, taille] : TaillesMax())
    if (SameText(classe->ClassName(), ANomClasse)) return taille;
  return TailleMaxOrdreCourant;
}
void TListeOrdresAcceptes::AccepterReponse(TClass AClasse) { Reponses().insert(AClasse); }
bool TListeOrdresAcceptes::ReponseAcceptee(TClass AClasse) { return AClasse && Reponses().count(AClasse) != 0; }

TBytes SerialiserRequeteOrdre(TOrdreReseau& AOrdre, IContexteSerialisation* AContexte, bool AReponseAttendue) {
  TFormateurOctets ecriture(AContexte);
  // The flag written is the parameter; the order's own ReponseAttendue is not consulted.
  ecriture.Formateur()->EcrireBoolean(AReponseAttendue);
  ecriture.Formateur()->EcrireObjet(&AOrdre, TFSModeRequete::Classe());
  return ecriture.Prendre();
}

TBytes SerialiserReponseOrdre(TOrdreReseau& AOrdre, IContexteSerialisation* AContexte, String& ANomClasse) {
  try {
    TFormateurOctets ecriture(AContexte);
    ecriture.Formateur()->EcrireObjet(&AOrdre, TFSModeReponse::Classe());
    ANomClasse = AOrdre.NomOrdre();
    return ecriture.Prendre();
  } catch (const std::exception& e) {
    TOrdreReseauPossede exception(Creer<TOrdreDeclencherException>(e, AOrdre.Interlocuteur()));
    // A fresh writer is needed, because the first may already hold part of the failed reply. If
    // writing the exception fails as well, that failure goes to the caller.
    TFormateurOctets ecriture(AContexte);
    ecriture.Formateur()->EcrireObjet(exception.get(), TFSModeReponse::Classe());
    ANomClasse = exception->NomOrdre();
    return ecriture.Prendre();
  }
}

TOrdreReseauPossede LireRequeteOrdre(std::span<const Byte> AOctets, IContexteSerialisation* AContexte,
                                     bool& AReponseAttendue, const String* AClasseAnnoncee) {
  TFormateurOctets lecture(AContexte, AOctets);
  // Starts from the caller's value, which a short read leaves in place. The result is handed over
  // before the checks below, so the caller knows whether a reply is awaited even when one of them
  // raises.
  bool attendue = AReponseAttendue;
  lecture.Formateur()->LireBoolean(attendue);
  AReponseAttendue = attendue;
  String nom;
  const TClass classe = ClasseSuivante(lecture.Formateur(), nom);
  if (AClasseAnnoncee != nullptr && !SameText(nom, *AClasseAnnoncee))
    throw Exception(TransportOrdres_RS_ClasseDifferente_SS, {nom, *AClasseAnnoncee});
  // An unknown name gives a null class, which RequeteAcceptee refuses like an unlisted one. This
  // has to come before LireOrdre, which creates the object.
  if (!TListeOrdresAcceptes::RequeteAcceptee(classe)) throw Exception(TransportOrdres_RS_RequeteRefusee_S, {nom});
  TOrdreReseauPossede ordre = LireOrdre(lecture.Formateur(), TFSModeRequete::Classe());
  // A request is its order and nothing else: what follows it (a count read short, padding that
  // only makes the message long) is not a request the sender made.
  if (const Int64 reste = lecture.Restant(); reste > 0) throw Exception(TransportOrdres_RS_OctetsEnTrop_SD, {nom, reste});
  return ordre;
}

String NomClasseRequete(std::span<const Byte> AOctets) {
  String nom;
  if (AOctets.empty()) return nom;
  // No context is given, as only the name is read and no object is created. The name is merely
  // what the bytes claim: the accepted list is not consulted.
  TFormateurOctets lecture(nullptr, AOctets);
  bool attendue = false;
  lecture.Formateur()->LireBoolean(attendue);
  ClasseSuivante(lecture.Formateur(), nom);
  return nom;
}

TOrdreReseauPossede LireReponseOrdre(const TBytes& AOctets, IContexteSerialisation* AContexte, TOrdreReseau& AOrdre) {
  TFormateurOctets lecture(AContexte, std::span<const Byte>(AOctets));
  String nom;
  const TClass classe = ClasseSuivante(lecture.Formateur(), nom);
  if (classe == AOrdre.ClassType()) {
    // Consumes the name that ClasseSuivante left unread: Deserialiser fills the existing order and
    // expects its fields next. LireOrdre below needs the name still ahead of it.
    lecture.Formateur()->LireString(nom);
    TFSModeReponse::Classe()->Deserialiser(AOrdre.AsIInterface(), lecture.Formateur());
    return nullptr;
  }
  if (!TListeOrdresAcceptes::ReponseAcceptee(classe))
    throw Exception(VclClientServeur_RS_ReponseInattendue_SS, {nom, AOrdre.ClassType()->NomMeta()});
  return LireOrdre(lecture.Formateur(), TFSModeReponse::Classe());
}

String NomClasseEnTete(const TBytes& AOctets) {
  // A reply has no leading Boolean, so the name is peeked from the very first byte, unlike in
  // NomClasseRequete.
  TFormateurOctets lecture(nullptr, std::span<const Byte>(AOctets));
  String nom;
  ClasseSuivante(lecture.Formateur(), nom);
  return nom;
}
