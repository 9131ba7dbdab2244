#pragma once
// TTraceurEvenementsTcp: one coded line in the daily journal "EvenementsTcp" (folder
// Journaux/Communication of the application folder) for each change of the server's connected
// clients and each identification, authentication, login and logout that the server answers.
// Whether the trace is on is kept in the section "Journaux" of the settings file
// ("TracesConnexionsTCP", on when absent). The server, the login events and the settings file
// outlive the tracer, which unsubscribes when freed. Main thread only; counted.
#include <map>
#include <memory>
#include <set>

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
  // "#id (@a.b.c.d)", "#id (@??.??.??.??)" without record.
  String TexteConnexion(Integer AIdentConnexion) const;
  String TexteUtilisateur(Integer AIdentConnexion) const;
  const TypeClientIP* Client(Integer AIdentConnexion) const;
  Integer NombreConnectes() const;

  void SurChangementsClients(const TEvenementChangementsClientsConnectes_Marque*, TypeGenreChangementTableCommunication,
                             const TypeTableauInfosConnexions&);
  void SurReponseIdentification(const TEvenementReponseIdentification_Marque*, bool, Integer, Byte, Cardinal, Cardinal,
                                TypeStatutConnexion, TypeResultatReponseLogin);
  void SurReponseAuthentification(const TEvenementReponseAuthentification_Marque*, bool, Integer, Byte, Cardinal,
                                  Cardinal, TypeStatutConnexion, TypeResultatReponseLogin);
  void SurReponseLogin(const TEvenementReponseLogin_Marque*, bool, Integer, Byte, Cardinal, Cardinal, bool,
                       TypeStatutConnexion, TypeStatutConnexion, TypeResultatReponseLogin);
  void SurAnnulationLogin(const TEvenementAnnulationLogin_Marque*, bool, Integer);
  // A line of the journal; ABornee: of a connection that has not logged in (its establishment,
  // its failures, its end), which takes only its source's part of the journal's bounded share of
  // the day's file (TCustomJournal::TEvenementOuvert; the source is the connection's address), so
  // that peers refused again and again never stop the lines of the others, nor one address's
  // flood those of the other addresses.
  void Ecrire(bool ABornee, std::u16string_view AFormat, TArgs AArgs, const String& ASource = String());
  // The source of a connection's bounded lines: its address, kept from its establishment to its end.
  String Source(Integer AIdentConnexion) const;
  // The count of the lines left out is written when it falls due, by a timer armed while some wait.
  void ArmerCompte();
  bool Loguee(Integer AIdentConnexion) const { return FConnexionsLoguees.contains(AIdentConnexion); }
  // The identification and authentication lines ("[01-..]", "[02-..]").
  void TracerReponse(const char16_t* ACodeSucces, const char16_t* ACodeEchec, Integer AIdentConnexion,
                     TypeResultatReponseLogin AResultat);

  template <class E, class F>
  void Abonner(TGestionnaireInvocateursMultiples& AGestionnaire, bool AAbonner, F AEvenement);
  void Abonnements(bool AAbonner);

  TKvClientServeur* FServeur;
  TGestionnaireInvocateursMultiples& FEvenementsServeur;
  TGestionnaireInvocateursMultiples* FEvenementsLogin;
  Ref<TJournalHttpPeriodiqueSimpleStats> FJournal;
  Ref<IListeFournisseurLogStatistiques> FListeStatistiques;
  Ref<IPersistanceParametresApplicatif> FPersistance;
  // The connections that have logged in, until their end.
  std::set<Integer> FConnexionsLoguees;
  // The address of each connection, from its establishment to its end (its record is gone then).
  std::map<Integer, String> FSources;
  std::unique_ptr<TTimer> FMinuterieCompte;
};
