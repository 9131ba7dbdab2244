#pragma once
// TTraceurEvenementsTcp: one coded line in the daily journal "EvenementsTcp" (folder
// Journaux/Communication of the application folder) for each change of the server's connected
// clients and each identification, authentication, login and logout that the server answers.
// The lines of a connection that has not logged in wait with it until it speaks: written with
// its login (as the login's own), or in the journal's bounded share once it is refused or goes
// after an identification, counted without being written when it goes without a word. A refusal's
// own line takes none of that share (TCustomJournal::PE_Refus): it is bounded by source and in all
// by the rate of identifications the login manager lets through; a wrong password given for an
// existing account has its line past those bounds too, within the account's own part
// (TCustomJournal::PE_EchecCompte), and the count of the lines left out names the accounts tried.
// The count comes at least every kIntervalleCompteMax while the share is spent. A client behind a relay is named
// with its relay ("#5 (@10.20.30.40 par le relais #2 @127.60.0.1)"), and its lines are charged to
// its relay's address, the address the relay gave as a sub-key.
// Whether the trace is on is kept in the section "Journaux" of the settings file
// ("TracesConnexionsTCP", on when absent). The server, the login events and the settings file
// outlive the tracer, which unsubscribes when freed. Main thread only; counted.
#include <map>
#include <memory>
#include <vector>

#include "comm/clientserveur/KvClientServeur.h"
#include "comm/login/EvenementsLogin.h"
#include "foundation/parametres/PersistanceParametresApplicatif.h"
#include "web/journauxhttp/JournalHttpPeriodiqueSimple.h"

class TTimer;

struct ITraceurEvenementsTcp : IInterface {
  DECLARE_IID(ITraceurEvenementsTcp, "{80346874-B748-4633-9B7C-FADE9A181658}")
  virtual bool EstActif() = 0;
  // Switch the journal and save the setting.
  virtual void Activer() = 0;
  virtual void Desactiver() = 0;
  // A formatted line, written while the journal is on.
  virtual void Tracer(std::u16string_view AFormat, TArgs AArgs) = 0;
  virtual void TracerSiActif(std::u16string_view AFormat, TArgs AArgs) = 0;
};

class TTraceurEvenementsTcp : public TObjetInterfacable, public ITraceurEvenementsTcp {
  DECLARE_CLASS(TTraceurEvenementsTcp, TObjetInterfacable)
  INTERFACES(TTraceurEvenementsTcp, TObjetInterfacable, ITraceurEvenementsTcp)

 public:
  static constexpr char16_t NomJournal[] = u"EvenementsTcp";
  static constexpr Integer TailleMaxMio = 100;
  // The lines a connection that has not logged in keeps until it speaks; those past them are
  // counted as left out.
  static constexpr std::size_t kLignesRetenues = 8;
  // The longest wait of the count of the lines left out, while the journal's share is spent.
  static constexpr std::chrono::seconds kIntervalleCompteMax{120};
  // The characters of an account's login that name it in the count.
  static constexpr std::size_t kLongueurNomCompte = 128;

  // AEvenementsLogin: the login manager's multicast manager (none: no login line); AListeStatistiques
  // receives the journal when given; ATemplate: the application folder + "Journaux" + "Communication"
  // + ".log" as path components.
  TTraceurEvenementsTcp(TKvClientServeur* AServeur, TGestionnaireInvocateursMultiples* AEvenementsLogin,
                        Ref<IListeFournisseurLogStatistiques> AListeStatistiques, const String& ATemplate,
                        Ref<IPersistanceParametresApplicatif> APersistance);

  bool EstActif() override { return FJournal->GetActif(); }
  void Activer() override;
  void Desactiver() override;
  void Tracer(std::u16string_view AFormat, TArgs AArgs) override { Ecrire(false, AFormat, AArgs); }
  void TracerSiActif(std::u16string_view AFormat, TArgs AArgs) override {
    if (FJournal->GetActif()) Ecrire(false, AFormat, AArgs);
  }

  TJournalHttpPeriodiqueSimpleStats& Journal() const { return *FJournal; }

 protected:
  ~TTraceurEvenementsTcp() override;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  void LireParametre();
  void SauverParametre();
  // "#id (@a.b.c.d)", "#id (@??.??.??.??)" without record; a client behind a relay
  // "#id (@a.b.c.d par le relais #r @e.f.g.h)".
  String TexteConnexion(Integer AIdentConnexion) const;
  String TexteUtilisateur(Integer AIdentConnexion) const;
  const TypeClientIP* Client(Integer AIdentConnexion) const;
  Integer NombreConnectes() const;

  void SurChangementsClients(const TEvenementChangementsClientsConnectes_Marque*, TypeGenreChangementTableCommunication,
                             const TypeTableauInfosConnexions&);
  void SurConnexionsMuettes(const TEvenementConnexionsMuettes_Marque*, UInt64 ANombre,
                            const TCommunicationTcpServeur::TypeSourcesMuettes& ASources);
  void SurReponseIdentification(const TEvenementReponseIdentification_Marque*, bool, Integer, Byte, Cardinal, Cardinal,
                                TypeStatutConnexion, TypeResultatReponseLogin);
  void SurReponseAuthentification(const TEvenementReponseAuthentification_Marque*, bool, Integer, Byte, Cardinal,
                                  Cardinal, TypeStatutConnexion, TypeResultatReponseLogin);
  void SurReponseLogin(const TEvenementReponseLogin_Marque*, bool, Integer, Byte, Cardinal, Cardinal, bool,
                       TypeStatutConnexion, TypeStatutConnexion, TypeResultatReponseLogin);
  void SurAnnulationLogin(const TEvenementAnnulationLogin_Marque*, bool, Integer);
  // A line of the journal; ABornee: of a connection that has not logged in (its failures, its end
  // after it spoke), which takes only its source's part of the journal's bounded share of the
  // day's file (TCustomJournal::TEvenementOuvert; the source is the connection's address), so
  // that peers refused again and again never stop the lines of the others, nor one address's
  // flood those of the other addresses.
  void Ecrire(bool ABornee, std::u16string_view AFormat, TArgs AArgs, const String& ASource = String(),
              const String& ASousCle = String());
  // The source of a connection's bounded lines, kept from its establishment to its end: its
  // address; for a client behind a relay, its relay's address and, as a sub-key, the address the
  // relay gave (its identifier when none).
  struct TSource {
    String Adresse;
    String SousCle;
  };
  TSource Source(Integer AIdentConnexion) const;
  TSource SourceDuClient(const TypeClientIP& AClient) const;
  // A refusal's own line: in the refusals' part (TCustomJournal::PE_Refus), not the bounded share;
  // a failed try on an existing account (ACompte, its login) in that account's own part past it.
  void EcrireRefus(std::u16string_view AFormat, TArgs AArgs, const TSource& ASource, const String& ACompte = String());
  // The count of the lines left out is written when it falls due, by a timer armed while some wait.
  void ArmerCompte();
  bool Loguee(Integer AIdentConnexion) const { return FConnexionsLoguees.contains(AIdentConnexion); }
  // The identification and authentication lines ("[01-..]", "[02-..]"); ACompte: the existing
  // account a refusal was a try on (a wrong password), none otherwise.
  void TracerReponse(const char16_t* ACodeSucces, const char16_t* ACodeEchec, Integer AIdentConnexion,
                     TypeResultatReponseLogin AResultat, const String& ACompte = String());
  // The account a wrong password was given for: the login the identification found, "#<ident>"
  // without one; none when neither is known.
  String CompteEssaye(Integer AIdentConnexion, Cardinal AIdentUtilisateur) const;

  // A line of a connection that has not logged in and has not been refused: kept with it (and
  // stamped when it came) until it logs in, is refused or goes; written in the bounded share at
  // once for a connection the tracer does not follow.
  void Retenir(Integer AIdentConnexion, std::u16string_view AFormat, TArgs AArgs);
  // The connection spoke (a step of the login answered, an announcement as a relay): its kept lines
  // are written now, in the bounded share when ABornee (refused, or not logged in), whole with its
  // login; and the lines it keeps afterwards are written when it goes.
  void Parler(Integer AIdentConnexion, bool ABornee);
  // A line of the connection's own (a refusal, ARefus, or a logout): what it kept comes first, and
  // the line is in the bounded share (a refusal in the refusals' part) unless it logged in.
  void EcrireApresRetenues(Integer AIdentConnexion, std::u16string_view AFormat, TArgs AArgs, bool ARefus = false,
                           const String& ACompte = String());
  // The connection went: the lines it kept are written when it spoke, counted otherwise.
  void Oublier(Integer AIdentConnexion);
  // Every connection followed goes (the list ends, the tracer goes).
  void OublierTout();

  // A line kept with its moment.
  struct TLigneRetenue {
    TDateTime Moment = 0;
    String Texte;
  };
  // A connection that has not logged in: its address (from its establishment to its end, its
  // record is gone then), the lines it keeps, whether it spoke.
  struct TAvantLogin {
    TSource Source;
    std::vector<TLigneRetenue> Retenues;
    bool AParle = false;
  };

  template <class E, class F>
  void Abonner(TGestionnaireInvocateursMultiples& AGestionnaire, bool AAbonner, F AEvenement);
  void Abonnements(bool AAbonner);

  TKvClientServeur* FServeur;
  TGestionnaireInvocateursMultiples& FEvenementsServeur;
  TGestionnaireInvocateursMultiples* FEvenementsLogin;
  Ref<TJournalHttpPeriodiqueSimpleStats> FJournal;
  Ref<IListeFournisseurLogStatistiques> FListeStatistiques;
  Ref<IPersistanceParametresApplicatif> FPersistance;
  // The connections that have logged in, until their end, with the client identity their login
  // was granted to (the logout's line names it: the record is emptied before the logout is told).
  std::map<Integer, String> FConnexionsLoguees;
  // The connections that have not logged in yet, from their establishment.
  std::map<Integer, TAvantLogin> FAvantLogin;
  std::unique_ptr<TTimer> FMinuterieCompte;
};
