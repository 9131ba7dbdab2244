/*
 * Journals TCP connections with their identification, authentication, login and logout, while
 * limiting what connections not yet logged in can add. While the journal is on, a new connection
 * gets an entry in FAvantLogin, where its lines wait; a refusal or a granted login writes them,
 * and a connection that goes without a word is only counted. A granted login moves it to
 * FConnexionsLoguees, and its later lines escape the limit. The journal counts the lines left out,
 * and a timer armed while a count is pending has that count written. Events of the server and of
 * the login manager drive all this.
 */
#include "web/traceurtcp/TraceurEvenementsTcp.h"

#include <algorithm>

#include "comm/ip/CommunicationIpOrdres.h"
#include "comm/login/GestionnaireLoginServeur.h"
#include "foundation/support/String.h"
#include "foundation/xml/RoutinesXml.h"
#include "platform/vcl/Timer.h"

namespace {

// How often the timer looks whether the count of the lines left out is due.
constexpr int kIntervalleCompteMs = 1000;

constexpr char16_t SectionJournaux[] = u"Journaux";
constexpr char16_t ElementTraces[] = u"TracesConnexionsTCP";

// Results after which an identification or authentication writes a failure line; the others
// (DroitsInsuffisants, GenreClientNonAutorise) write nothing.
bool EchecTrace(TypeResultatReponseLogin AResultat) {
  switch (AResultat) {
    case LoginInconnu:
    case MotDePasseIncorrect:
    case GroupeInconnu:
    case DemandeIncompatibleAvecGroupe:
    case ConnexionRefusee:
      return true;
    default:
      return false;
  }
}

// A text of the connection record (a login, an identity: the user base's, or what a parent
// server sent a relay) as a line shows it: one line (control characters and line separators as
// "?"), cut to kLongueurMaxValeurJournal characters.
String ValeurTracee(const String& AValeur) {
  // The cut comes first and each replacement is one character for one, so the result stays within
  // the limit.
  String valeur = TronquerPourJournal(AValeur, kLongueurMaxValeurJournal);
  for (char16_t& c : valeur)
    if (c < 0x20 || c == 0x7F || c == 0x85 || c == 0x2028 || c == 0x2029) c = u'?';
  return valeur;
}

// The client identity of the record, "???" without record.
String IdentiteTracee(const TypeClientIP* AClient) {
  return AClient ? ValeurTracee(AClient->StrIdentiteClient) : String(u"???");
}

}  // namespace

TTraceurEvenementsTcp::TTraceurEvenementsTcp(TKvClientServeur* AServeur, TGestionnaireInvocateursMultiples* AEvenementsLogin,
                                             Ref<IListeFournisseurLogStatistiques> AListeStatistiques,
                                             const String& ATemplate, Ref<IPersistanceParametresApplicatif> APersistance)
    : TObjetInterfacable(true),
      FServeur(AServeur),
      FEvenementsServeur(AServeur->GestionnaireEvenements()),
      FEvenementsLogin(AEvenementsLogin),
      FJournal(Creer<TJournalHttpPeriodiqueSimpleStats>(NomJournal, ATemplate, true, true, true, TailleMaxMio, true)),
      FListeStatistiques(std::move(AListeStatistiques)),
      FPersistance(std::move(APersistance)),
      FMinuterieCompte(std::make_unique<TTimer>()) {
  // The timer rests until ArmerCompte finds a count pending, and its own callback stops it again.
  FMinuterieCompte->SetEnabled(false);
  FMinuterieCompte->SetInterval(kIntervalleCompteMs);
  FMinuterieCompte->SetOnTimer([this] {
    FJournal->EcrireCompteEchu();
    // A journal switched off tells its count at its next line.
    if (!FJournal->CompteEnAttente() || !FJournal->GetActif()) FMinuterieCompte->SetEnabled(false);
  });
  FJournal->SetIntervalleComptePartPrise(kIntervalleCompteMax);
  FJournal->SetNomStatistiques(NomJournal);
  // On by default: LireParametre keeps this state when no setting is stored. Subscriptions come
  // last, so events find the journal and its state ready.
  FJournal->SetActif(true);
  if (FListeStatistiques) FListeStatistiques->Ajouter(Ref<IFournisseurLogStatistiques>(FJournal.get()));
  LireParametre();
  Abonnements(true);
}

TTraceurEvenementsTcp::~TTraceurEvenementsTcp() {
  if (FListeStatistiques) FListeStatistiques->Enlever(Ref<IFournisseurLogStatistiques>(FJournal.get()));
  // Unsubscribing comes before the maps are emptied, so no later event can add an entry that would
  // then be lost.
  Abonnements(false);
  // What was left out and not told yet is told before the journal goes.
  OublierTout();
  FMinuterieCompte.reset();
  FJournal->EcrireCompteEchu(true);
}

// Removal is given a newly built event, not the one that was added, so the two have to compare
// equal: same method, same object. Abonnements builds both from the same lines, which keeps them
// matched.
template <class E, class F>
void TTraceurEvenementsTcp::Abonner(TGestionnaireInvocateursMultiples& AGestionnaire, bool AAbonner, F AEvenement) {
  Ref<IInvocateurMultiple<E>> invocateur = AGestionnaire.GetInvocateur<E>();
  if (AAbonner)
    invocateur->AjouterAbonne(AEvenement);
  else
    invocateur->RetirerAbonne(AEvenement);
}

void TTraceurEvenementsTcp::Abonnements(bool AAbonner) {
  using T = TTraceurEvenementsTcp;
  Abonner<TEvenementChangementsClientsConnectes>(
      FEvenementsServeur, AAbonner, TEvenementChangementsClientsConnectes::De<&T::SurChangementsClients>(this));
  Abonner<TEvenementConnexionsMuettes>(FEvenementsServeur, AAbonner, TEvenementConnexionsMuettes::De<&T::SurConnexionsMuettes>(this));
  if (FEvenementsLogin == nullptr) return;
  Abonner<TEvenementReponseIdentification>(*FEvenementsLogin, AAbonner,
                                           TEvenementReponseIdentification::De<&T::SurReponseIdentification>(this));
  Abonner<TEvenementReponseAuthentification>(*FEvenementsLogin, AAbonner,
                                             TEvenementReponseAuthentification::De<&T::SurReponseAuthentification>(this));
  Abonner<TEvenementReponseLogin>(*FEvenementsLogin, AAbonner, TEvenementReponseLogin::De<&T::SurReponseLogin>(this));
  Abonner<TEvenementAnnulationLogin>(*FEvenementsLogin, AAbonner,
                                     TEvenementAnnulationLogin::De<&T::SurAnnulationLogin>(this));
}

void TTraceurEvenementsTcp::Activer() {
  FJournal->SetActif(true);
  SauverParametre();
}

void TTraceurEvenementsTcp::Desactiver() {
  FJournal->SetActif(false);
  SauverParametre();
}

void TTraceurEvenementsTcp::LireParametre() {
  if (!FPersistance) return;
  DomNode section;
  bool depuisModele = false;
  Integer version = 0;
  if (!FPersistance->ChercherSection(SectionJournaux, section, depuisModele, version) || !section) return;
  // A missing element keeps the present state, since that state is passed as the default.
  FJournal->SetActif(LireBooleenNoeud(section, ElementTraces, FJournal->GetActif()));
}

void TTraceurEvenementsTcp::SauverParametre() {
  if (!FPersistance) return;
  const DomNode section = FPersistance->ObtenirSection(SectionJournaux, 0, false);
  if (!section) return;
  // One element: an earlier one is replaced in place.
  const DomNode ancien = SelectionnerNoeud(section, ElementTraces);
  // The earlier element is looked up before this one is appended, or the search could return the
  // new one. replaceChild then takes the appended node out of its place in the section and puts it
  // where the earlier one stood.
  const DomNode nouveau = AjouterElementBooleen(section, ElementTraces, FJournal->GetActif());
  if (ancien) {
    section.replaceChild(nouveau, ancien);
  }
  FPersistance->Sauvegarder();
}

// Null when there is no TCP communication or the connection is not in the table. Callers use the
// pointer at once and do not keep it, as the record belongs to the table.
const TypeClientIP* TTraceurEvenementsTcp::Client(Integer AIdentConnexion) const {
  TCommunicationTcpServeur* tcp = FServeur->CommunicationTcp();
  return tcp ? tcp->TableClientConnecte().TrouverDIdent(AIdentConnexion) : nullptr;
}

Integer TTraceurEvenementsTcp::NombreConnectes() const {
  TCommunicationTcpServeur* tcp = FServeur->CommunicationTcp();
  return tcp ? static_cast<Integer>(tcp->TableClientConnecte().Count()) : 0;
}

String TTraceurEvenementsTcp::TexteConnexion(Integer AIdentConnexion) const {
  static constexpr char16_t kSansAdresse[] = u"?" u"?.?" u"?.?" u"?.?" u"?";
  const TypeClientIP* c = Client(AIdentConnexion);
  if (c == nullptr) return Format(u"#%d (@%s)", {AIdentConnexion, String(kSansAdresse)});
  // A connection is direct when its parent is itself or 0; otherwise it came through the relay
  // whose number is the parent.
  if (c->IdentConnexionParent == c->IdentConnexion || c->IdentConnexionParent == 0)
    return Format(u"#%d (@%s)", {AIdentConnexion, TexteAdresse(c->Adresse)});
  // The address a relay gives is its word: the relay and its own address are named beside it.
  const TypeClientIP* relais = Client(c->IdentConnexionParent);
  return Format(u"#%d (@%s par le relais #%d @%s)", {AIdentConnexion, TexteAdresse(c->Adresse), c->IdentConnexionParent,
                                                      relais ? TexteAdresse(relais->Adresse) : String(kSansAdresse)});
}

String TTraceurEvenementsTcp::TexteUtilisateur(Integer AIdentConnexion) const {
  const TypeClientIP* c = Client(AIdentConnexion);
  if (c == nullptr) return u"???";
  // A login never set has no scrambled bytes to read.
  const String login = c->Login.EstVide() ? String() : ValeurTracee(c->Login.GetValeur());
  const String etendu = c->LoginEtendu.EstVide() ? String() : ValeurTracee(c->LoginEtendu.GetValeur());
  if (etendu.empty()) return login;
  return Format(u"\"%s\" (%s)", {login, etendu});
}

void TTraceurEvenementsTcp::SurChangementsClients(const TEvenementChangementsClientsConnectes_Marque*,
                                                  TypeGenreChangementTableCommunication AChangement,
                                                  const TypeTableauInfosConnexions& AInfos) {
  switch (AChangement) {
    case GCTC_Initialisation:
      // Entries left from an earlier list are settled before the new list's first line.
      OublierTout();
      Ecrire(false, u"[00-00]Initialisation de la liste des clients connectés", {});
      break;
    case GCTC_Finalisation:
      OublierTout();
      // What was left out and not told yet is told before the end of the list.
      FJournal->EcrireCompteEchu(true);
      Ecrire(false, u"[00-01]Finalisation de la liste des clients connectés", {});
      break;
    case GCTC_Creation:
      for (const TypeInfosConnexion& i : AInfos) {
        // Followed only while the journal is on: a line kept while it was off is never written.
        const TypeClientIP* c = Client(i.IdentConnexion);
        if (c != nullptr && FJournal->GetActif()) FAvantLogin[i.IdentConnexion].Source = SourceDuClient(*c);
        Retenir(i.IdentConnexion, u"[00-02]Connexion établie %s. Il y a maintenant %d connexions établies.",
                {TexteConnexion(i.IdentConnexion), NombreConnectes()});
      }
      break;
    case GCTC_Suppression:
      for (const TypeInfosConnexion& i : AInfos) {
        // erase tells whether the connection had logged in and drops its entry in one step; the
        // closing line of a logged-in one is then written without limit.
        const bool loguee = FConnexionsLoguees.erase(i.IdentConnexion) != 0;
        const auto it = FAvantLogin.find(i.IdentConnexion);
        if (!loguee && it != FAvantLogin.end() && !it->second.AParle) {
          // Gone without a word: its lines and its end are counted, not written.
          const TSource source = it->second.Source;
          // Oublier counts the kept lines and erases the entry behind the iterator, hence the copy
          // of the source above. With one kept line, the next call brings the count to two: the
          // establishment and the end.
          Oublier(i.IdentConnexion);
          FJournal->Ecarter(1, source.Adresse, source.SousCle);
          ArmerCompte();
          continue;
        }
        // Read before Oublier, which erases the entry holding the source noted at creation.
        const TSource source = Source(i.IdentConnexion);
        Oublier(i.IdentConnexion);
        Ecrire(!loguee, u"[00-03]Connexion fermée #%d. Il y a maintenant %d connexions établies.",
               {i.IdentConnexion, NombreConnectes()}, source.Adresse, source.SousCle);
      }
      break;
    case GCTC_Modification:
      // A relay never logs in: its announcement is its word.
      for (const TypeInfosConnexion& i : AInfos)
        if (const TypeClientIP* c = Client(i.IdentConnexion); c != nullptr && c->GenreClient == GP_Relais)
          Parler(i.IdentConnexion, true);
      break;
  }
}

void TTraceurEvenementsTcp::SurConnexionsMuettes(const TEvenementConnexionsMuettes_Marque*, UInt64 ANombre,
                                                 const TCommunicationTcpServeur::TypeSourcesMuettes& ASources) {
  // Each would have written its establishment and its end: both are counted, under the addresses
  // that had the most of them when known.
  if (!FJournal->GetActif()) return;
  // Two lines for each connection, so 3 give 6; the cap is the largest Integer, the type Ecarter
  // is given.
  const auto lignes = [](UInt64 AConnexions) { return static_cast<Integer>(std::min<UInt64>(2 * AConnexions, 0x7FFFFFFF)); };
  // What the listed sources do not explain is counted without an address, and min keeps the
  // sources from exceeding the total: with 10 connections and sources of 6 and 3, the calls count
  // 12, 6 and 2 lines.
  UInt64 restantes = ANombre;
  for (const TCommunicationTcpServeur::TSourceMuette& s : ASources) {
    const UInt64 n = std::min(s.Connexions, restantes);
    restantes -= n;
    FJournal->Ecarter(lignes(n), TexteAdresse(s.Adresse));
  }
  FJournal->Ecarter(lignes(restantes));
  ArmerCompte();
}

// The address is the key a line is charged to, and SousCle tells apart the clients of one relay; a
// direct client has no sub-key. Behind a relay, a number stands in for what is unknown: client 12
// with no address, behind relay 3 whose record is gone, gives #3 and #12.
TTraceurEvenementsTcp::TSource TTraceurEvenementsTcp::SourceDuClient(const TypeClientIP& AClient) const {
  if (AClient.IdentConnexionParent == AClient.IdentConnexion || AClient.IdentConnexionParent == 0)
    return TSource{TexteAdresse(AClient.Adresse), String()};
  // Charged to its relay's address, as its identifications and its score are.
  const String donnee = AClient.Adresse.sin_addr.s_addr != 0 ? TexteAdresse(AClient.Adresse)
                                                              : Format(u"#%d", {AClient.IdentConnexion});
  const TypeClientIP* relais = Client(AClient.IdentConnexionParent);
  return TSource{relais ? TexteAdresse(relais->Adresse) : Format(u"#%d", {AClient.IdentConnexionParent}), donnee};
}

TTraceurEvenementsTcp::TSource TTraceurEvenementsTcp::Source(Integer AIdentConnexion) const {
  // The source noted at creation comes first because it does not depend on the record, which may
  // have changed or gone; an unknown connection gets an empty source.
  if (const auto it = FAvantLogin.find(AIdentConnexion); it != FAvantLogin.end()) return it->second.Source;
  if (const TypeClientIP* c = Client(AIdentConnexion)) return SourceDuClient(*c);
  return TSource{};
}

void TTraceurEvenementsTcp::ArmerCompte() {
  if (FJournal->CompteEnAttente() && !FMinuterieCompte->Enabled()) FMinuterieCompte->SetEnabled(true);
}

void TTraceurEvenementsTcp::Ecrire(bool ABornee, std::u16string_view AFormat, TArgs AArgs, const String& ASource,
                                   const String& ASousCle) {
  {
    // ouvert lives in its own block so that the event is closed before ArmerCompte looks at the
    // count. The event may refuse the line through Ecrire, and then nothing is written here.
    const TCustomJournal::TEvenementOuvert ouvert(*FJournal, ABornee ? TCustomJournal::PE_Bornee : TCustomJournal::PE_Libre,
                                                  ASource, ASousCle);
    if (ouvert.Ecrire()) FJournal->EcrireFormat(AFormat, AArgs);
  }
  if (ABornee) ArmerCompte();
}

void TTraceurEvenementsTcp::EcrireRefus(std::u16string_view AFormat, TArgs AArgs, const TSource& ASource,
                                        const String& ACompte) {
  // As many a second, for all, as the identifications let through.
  if (const TGestionnaireLoginServeur* login = TGestionnaireLoginServeur::Publie())
    FJournal->SetRefusParSeconde(login->IdentificationsParSeconde);
  {
    // Without an account the line falls under the refusals; with one it falls under the failures
    // for that account, whose name is passed as a further key.
    const TCustomJournal::TEvenementOuvert ouvert(*FJournal,
                                                  ACompte.empty() ? TCustomJournal::PE_Refus : TCustomJournal::PE_EchecCompte,
                                                  ASource.Adresse, ASource.SousCle, ACompte);
    if (ouvert.Ecrire()) FJournal->EcrireFormat(AFormat, AArgs);
  }
  ArmerCompte();
}

// Three outcomes: a connection not followed has its line written at once under the limit, a
// followed one has it kept while there is room, and beyond kLignesRetenues the line is only
// counted.
void TTraceurEvenementsTcp::Retenir(Integer AIdentConnexion, std::u16string_view AFormat, TArgs AArgs) {
  const auto it = FAvantLogin.find(AIdentConnexion);
  if (it == FAvantLogin.end()) {
    const TSource source = Source(AIdentConnexion);
    Ecrire(true, AFormat, AArgs, source.Adresse, source.SousCle);
    return;
  }
  std::vector<TLigneRetenue>& retenues = it->second.Retenues;
  if (retenues.size() < kLignesRetenues) {
    // Time and text are fixed now, so the line later shows the connection and the number of
    // connections as they were at the event.
    retenues.push_back(TLigneRetenue{FJournal->Maintenant(), Format(AFormat, AArgs)});
    return;
  }
  FJournal->Ecarter(1, it->second.Source.Adresse, it->second.Source.SousCle);
  ArmerCompte();
}

// Writes the kept lines in their order, each at its own time and as an event of its own. Marking
// AParle makes the connection's end a written line instead of a count. A second call with nothing
// kept since writes nothing.
void TTraceurEvenementsTcp::Parler(Integer AIdentConnexion, bool ABornee) {
  const auto it = FAvantLogin.find(AIdentConnexion);
  if (it == FAvantLogin.end()) return;
  TAvantLogin& connexion = it->second;
  connexion.AParle = true;
  for (const TLigneRetenue& ligne : connexion.Retenues) {
    const TCustomJournal::TEvenementOuvert ouvert(*FJournal, ABornee ? TCustomJournal::PE_Bornee : TCustomJournal::PE_Libre,
                                                  connexion.Source.Adresse, connexion.Source.SousCle);
    if (ouvert.Ecrire()) FJournal->EcrireAuMoment(ligne.Moment, ligne.Texte);
  }
  connexion.Retenues.clear();
  if (ABornee) ArmerCompte();
}

void TTraceurEvenementsTcp::EcrireApresRetenues(Integer AIdentConnexion, std::u16string_view AFormat, TArgs AArgs,
                                                bool ARefus, const String& ACompte) {
  // Login status decides both the flush and the limit: a refusal on a logged-in connection is an
  // ordinary unlimited line. The kept lines go first so that the journal reads in the order of
  // events.
  const bool loguee = Loguee(AIdentConnexion);
  if (!loguee) Parler(AIdentConnexion, true);
  const TSource source = Source(AIdentConnexion);
  if (ARefus && !loguee) EcrireRefus(AFormat, AArgs, source, ACompte);
  else Ecrire(!loguee, AFormat, AArgs, source.Adresse, source.SousCle);
}

void TTraceurEvenementsTcp::Oublier(Integer AIdentConnexion) {
  const auto it = FAvantLogin.find(AIdentConnexion);
  if (it == FAvantLogin.end()) return;
  // A connection that spoke may still hold lines, such as a granted identification with no login
  // after it; they are written. For a silent one they are counted. Parler erases no entry, so the
  // iterator is still valid for the erase below.
  if (it->second.AParle) {
    Parler(AIdentConnexion, true);
  } else if (!it->second.Retenues.empty()) {
    FJournal->Ecarter(static_cast<Integer>(it->second.Retenues.size()), it->second.Source.Adresse, it->second.Source.SousCle);
    ArmerCompte();
  }
  FAvantLogin.erase(it);
}

// Each pass erases the first entry, so the loop starts again from begin and ends with an empty
// map.
void TTraceurEvenementsTcp::OublierTout() {
  while (!FAvantLogin.empty()) Oublier(FAvantLogin.begin()->first);
  FConnexionsLoguees.clear();
}

String TTraceurEvenementsTcp::CompteEssaye(Integer AIdentConnexion, Cardinal AIdentUtilisateur) const {
  // The login is preferred, cut to kLongueurNomCompte; then the user number, 42 giving #42. An
  // empty text makes EcrireRefus treat the line as a plain refusal.
  const TypeClientIP* c = Client(AIdentConnexion);
  if (c != nullptr && !c->Login.EstVide()) return ValeurTracee(TronquerPourJournal(c->Login.GetValeur(), kLongueurNomCompte));
  return AIdentUtilisateur != 0 ? Format(u"#%d", {static_cast<Int64>(AIdentUtilisateur)}) : String();
}

void TTraceurEvenementsTcp::TracerReponse(const char16_t* ACodeSucces, const char16_t* ACodeEchec,
                                          Integer AIdentConnexion, TypeResultatReponseLogin AResultat,
                                          const String& ACompte) {
  // Four ways out: success after login is written freely, success before it is kept, a failure
  // listed by EchecTrace is written after the kept lines, and another result writes no line of its
  // own but releases the kept ones of a connection not logged in.
  const bool loguee = Loguee(AIdentConnexion);
  if (AResultat == LoginOk) {
    const String utilisateur = TexteUtilisateur(AIdentConnexion), connexion = TexteConnexion(AIdentConnexion);
    if (loguee) {
      Ecrire(false, ACodeSucces, {utilisateur, connexion});
      return;
    }
    // Kept until its login, so that a granted login has all its lines whatever others sent; written
    // when it goes without one.
    if (const auto it = FAvantLogin.find(AIdentConnexion); it != FAvantLogin.end()) it->second.AParle = true;
    Retenir(AIdentConnexion, ACodeSucces, {utilisateur, connexion});
    return;
  }
  // A refusal: what the connection kept is written before it.
  if (EchecTrace(AResultat))
    EcrireApresRetenues(AIdentConnexion, ACodeEchec, {TexteConnexion(AIdentConnexion), LibelleResultatReponseLogin(AResultat)},
                        true, ACompte);
  else if (!loguee)
    Parler(AIdentConnexion, true);
}

void TTraceurEvenementsTcp::SurReponseIdentification(const TEvenementReponseIdentification_Marque*, bool AClient,
                                                     Integer AIdentConnexion, Byte, Cardinal, Cardinal,
                                                     TypeStatutConnexion, TypeResultatReponseLogin AResultat) {
  if (AClient) return;
  TracerReponse(u"[01-00]Identification de l'utilisateur %s sur la connexion %s.",
                u"[01-01]Échec d'identification sur la connexion %s. Cause = %s", AIdentConnexion, AResultat);
}

void TTraceurEvenementsTcp::SurReponseAuthentification(const TEvenementReponseAuthentification_Marque*, bool AClient,
                                                       Integer AIdentConnexion, Byte, Cardinal AIdentUtilisateur,
                                                       Cardinal, TypeStatutConnexion, TypeResultatReponseLogin AResultat) {
  if (AClient) return;
  // A wrong password for a login the identification found: an existing account tried.
  TracerReponse(u"[02-00]Authentification de l'utilisateur %s sur la connexion %s.",
                u"[02-01]Échec d'authentification sur la connexion %s. Cause = %s", AIdentConnexion, AResultat,
                AResultat == MotDePasseIncorrect ? CompteEssaye(AIdentConnexion, AIdentUtilisateur) : String());
}

void TTraceurEvenementsTcp::SurReponseLogin(const TEvenementReponseLogin_Marque*, bool AClient, Integer AIdentConnexion,
                                            Byte, Cardinal, Cardinal, bool, TypeStatutConnexion,
                                            TypeStatutConnexion AStatutObtenu, TypeResultatReponseLogin AResultat) {
  if (AClient) return;
  // Unlike TracerReponse, this does not filter through EchecTrace: every result but LoginOk goes
  // on to the failure line.
  if (AResultat != LoginOk) {
    EcrireApresRetenues(AIdentConnexion, u"[03-01]Échec de login sur la connexion %s. Cause = %s",
                        {TexteConnexion(AIdentConnexion), LibelleResultatReponseLogin(AResultat)}, true);
    return;
  }
  // What it kept until now is written whole, as the login's own lines.
  Parler(AIdentConnexion, false);
  // Erased only after Parler has gone through the kept lines; from here the connection is known by
  // its entry in FConnexionsLoguees.
  FAvantLogin.erase(AIdentConnexion);
  const TypeClientIP* c = Client(AIdentConnexion);
  // Kept for the logout's line: the record is emptied before the logout is told.
  FConnexionsLoguees[AIdentConnexion] = IdentiteTracee(c);
  Ecrire(false, u"[03-00]Login de l'utilisateur %s (genre \"%s\") sur la connexion %s en mode %s.",
                         {IdentiteTracee(c), c ? IntToStr(c->GenreUtilisateur) : String(u"?" u"?"),
                          TexteConnexion(AIdentConnexion), LibelleStatutConnexion(AStatutObtenu)});
}

void TTraceurEvenementsTcp::SurAnnulationLogin(const TEvenementAnnulationLogin_Marque*, bool AClient,
                                               Integer AIdentConnexion) {
  if (AClient) return;
  // The user the login was granted to (the record is emptied by then); the record's identity when
  // the tracer did not see the login.
  const auto loguee = FConnexionsLoguees.find(AIdentConnexion);
  const String identite = loguee != FConnexionsLoguees.end() ? loguee->second : IdentiteTracee(Client(AIdentConnexion));
  EcrireApresRetenues(AIdentConnexion, u"[04-00]Delogin de l'utilisateur \"%s\" sur la connexion %s.",
                      {identite, TexteConnexion(AIdentConnexion)});
}
