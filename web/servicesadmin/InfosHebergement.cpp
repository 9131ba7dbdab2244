/*
 * Reads and writes the hosting details of an installation, two expiry dates and a list of
 * messages, as one XML section of the application parameters. Both directions first require a
 * hosting number, through VerifierHebergement. Dates travel as text between TexteDate and
 * LireDate, which must agree on the format. Writing ends by saving the parameters.
 */
#include "web/servicesadmin/InfosHebergement.h"

#include <cstdio>

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "foundation/xml/RoutinesXml.h"

RESOURCESTRING(InfosHebergement_RS_PasDHebergement,
               u"Aucune information d'hébergement : le numéro d'hébergé de l'installation n'est pas défini.");
RESOURCESTRING(InfosHebergement_RS_DateIncorrecte_S, u"Date d'hébergement incorrecte : %s");

namespace {

// LireDate scans this same layout by hand, so a change here needs the matching change in its
// sscanf pattern.
constexpr const char16_t* kFormatDate = u"yyyy'-'mm'-'dd'T'hh':'nn':'ss";

String TexteDate(TDateTime ADate) { return FormatDateTime(kFormatDate, ADate); }

// The date written by TexteDate; an absent element is 0; a malformed one raises.
TDateTime LireDate(const DomNode& ANoeud, const String& ANom) {
  const String texte = LireTexteNoeud(ANoeud, ANom, String());
  // An absent date is not an error. It reads as 0, the value TexteDate writes as
  // 1899-12-30T00:00:00, which also reads back as 0.
  if (texte.empty()) return 0;
  unsigned short a = 0, mo = 0, j = 0, h = 0, mi = 0, s = 0;
  char reste = 0;
  TDateTime date = 0, temps = 0;
  // Exactly six conversions must succeed. The final %c catches anything after the seconds:
  // "2024-05-01T10:20:30Z" yields 7 and is refused. The encoders then reject impossible values
  // such as month 13.
  if (std::sscanf(Utf8Encode(texte).c_str(), "%4hu-%2hu-%2huT%2hu:%2hu:%2hu%c", &a, &mo, &j, &h, &mi, &s, &reste) != 6 ||
      !TryEncodeDate(a, mo, j, date) || !TryEncodeTime(h, mi, s, 0, temps))
    throw EConvertError(InfosHebergement_RS_DateIncorrecte_S, {texte});
  // In a TDateTime the fraction counts forward in the day even when the day number is negative, so
  // the time is subtracted there: day -2 at 06:00 is -2.25, not -1.75.
  return date >= 0 ? date + temps : date - temps;
}

}  // namespace

TInfosHebergement::TInfosHebergement(Ref<IPersistanceParametresApplicatif> AParametres)
    : TObjetInterfacable(true), FParametres(std::move(AParametres)) {}

void TInfosHebergement::VerifierHebergement() {
  // Missing parameters and a number made of blanks are both treated as no hosting.
  if (!FParametres || Trim(LireTexteNoeud(FParametres->GetRacine(), kNumeroHeberge, String())).empty())
    throw Exception(InfosHebergement_RS_PasDHebergement);
}

TypeInfosHebergement TInfosHebergement::GetInfosHebergement() {
  VerifierHebergement();
  TypeInfosHebergement infos;
  DomNode section;
  bool depuisModele = false;
  Integer version = 0;
  // A section that is absent, or comes from the model, is not this installation's own data: the
  // result is then empty, with no exception.
  if (!FParametres->ChercherSection(kSection, section, depuisModele, version) || depuisModele) return infos;
  infos.DateEcheanceHebergement = LireDate(section, u"DATEECHEANCEHEBERGEMENT");
  infos.DateEcheanceCertificat = LireDate(section, u"DATEECHEANCECERTIFICAT");
  const DomNodeList messages = SelectionnerNoeuds(section, u"MESSAGESHTML/MESSAGE");
  for (int i = 0; i < messages.length(); ++i) {
    const DomNode noeud = messages.item(i);
    TypeMessageHebergement message;
    message.Identifiant = LireTexteNoeud(noeud, u"IDENTIFIANT", String());
    message.StrMessage = LireTexteNoeud(noeud, u"STRMESSAGE", String());
    message.DateFinValidite = LireDate(noeud, u"DATEFINVALIDITE");
    const String lus = LireTexteNoeud(noeud, u"USERSDEJALUS", String());
    // Without the element, UsersDejaLus keeps its initial value; this mirrors the writer, which
    // omits an empty one.
    if (!lus.empty()) message.UsersDejaLus.DepuisHexa(lus);
    infos.MessagesHTML.push_back(std::move(message));
  }
  return infos;
}

void TInfosHebergement::SetInfosHebergement(const TypeInfosHebergement& AInfos) {
  VerifierHebergement();
  const DomNode section = FParametres->ObtenirSection(kSection, 1, true);
  AjouterElementTexte(section, u"DATEECHEANCEHEBERGEMENT", TexteDate(AInfos.DateEcheanceHebergement));
  AjouterElementTexte(section, u"DATEECHEANCECERTIFICAT", TexteDate(AInfos.DateEcheanceCertificat));
  // The container is written even without messages; the reader then finds no MESSAGE in it and
  // returns an empty list.
  const DomNode messages = AjouterElementTexte(section, u"MESSAGESHTML");
  for (const TypeMessageHebergement& m : AInfos.MessagesHTML) {
    const DomNode noeud = AjouterElementTexte(messages, u"MESSAGE");
    AjouterElementTexte(noeud, u"IDENTIFIANT", m.Identifiant);
    AjouterElementTexte(noeud, u"STRMESSAGE", m.StrMessage);
    AjouterElementTexte(noeud, u"DATEFINVALIDITE", TexteDate(m.DateFinValidite));
    const String lus = m.UsersDejaLus.EnHexa();
    if (!lus.empty()) AjouterElementTexte(noeud, u"USERSDEJALUS", lus);
  }
  // Saved before the caller is answered; a file that refuses reloads what it holds and raises.
  FParametres->Enregistrer();
}
