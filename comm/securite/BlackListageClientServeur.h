#pragma once
// TClassBlackListageClientServeur decides whether a remote peer may talk to the controller's TCP
// server and keeps the score that may shut it out: scored entries (one per IPv4 address, one per
// address and announced machine name), declared events with their penalty and bonus, and the
// privilege ranges of addresses by kind with a 4 x 256 x 10 byte table that rules an address out
// of every range of a kind with four reads. Every date and delay comes from its clock. Blacklisting
// and leaving are journaled in the category "Sécurité" when a journal is there, within a share of
// the journal's room a day for all of them (OctetsJournalParJour): within it, each address shut out
// is named at least once per delay an address stays shut out (its first blacklisting line in that
// delay is written, whatever the others), and the other lines are written at most
// kLignesJournalParMinute a minute, all entries together; the rest (and all lines once the share
// has no room) are counted, and the count, naming the addresses left out most, is journaled at the
// first decision, scoring or purge once the minute of the first of them is over: one line a minute
// at most, so no flood of addresses turns the journal over. Owned by the server module; main thread
// only.
#include <array>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "comm/securite/AdressesFrequentes.h"
#include "comm/securite/BorneJournalParMinute.h"
#include "comm/securite/Horloge.h"
#include "comm/securite/JournalSecurite.h"
#include "comm/securite/PartJournalParJour.h"
#include "foundation/support/ClassInfo.h"

struct TypeContexteActivation;

// The kinds of scored entries. The two first have their own settings; a client behind a relay is
// scored as a peer (the settings of EntiteMachine, which equal those of an address when only
// addresses are blacklisted) under its relay's address, and the failures of all the clients of a
// relay add up in one entry of the relay's address whose limit is MultiplicateurLimiteRelais times
// a peer's (exit value and delay of an address). That count never refuses the relay's address:
// it slows, then stops, the new clients of the relay (AccesNouveauxClientsRelayes).
enum TypeGenreEntiteABlacklister : Byte { EntiteIP = 0, EntiteMachine = 1, EntiteClientRelaye = 2, EntiteRelais = 3 };

// What the count of a relay's clients' failures lets new clients of that relay do: get their
// identifiers freely, slowly (from half its limit), or not at all (its limit reached, until the
// count leaves the blacklist after the exit delay of an address).
enum TypeAccesClientsRelayes : Byte { ACR_Libre = 0, ACR_Ralenti = 1, ACR_Refuse = 2 };

// The privilege kinds of address ranges (and the kinds of application they may forbid).
enum TypeParametreSecuriteClientServeur : Byte {
  ParametreSecuriteClientServeur_Erreur = 0,
  ParametreSecuriteClientServeur_Aucune = 1,
  ParametreSecuriteClientServeur_AdresseControlee = 2,
  ParametreSecuriteClientServeur_AdressePrivilegiee = 3,
  ParametreSecuriteClientServeur_AdresseInderdite = 4,
  ParametreSecuriteClientServeur_AdresseServeur = 5,
  ParametreSecuriteClientServeur_AdresseServeurHttp = 6,
  ParametreSecuriteClientServeur_AdresseRelais = 7,
  ParametreSecuriteClientServeur_AdresseServiceWeb = 8,
  ParametreSecuriteClientServeur_AdresseClient = 9,
};
constexpr int kNombreParametresSecurite = 10;

// One scored entry.
struct TypeBlackListageCSIP {
  Cardinal IP_1 = 0, IP_2 = 0, IP_3 = 0, IP_4 = 0;
  String IdentifiantMachine;  // empty for an address entry; the client's key for a relayed client
  TypeGenreEntiteABlacklister Entite = EntiteIP;
  bool EnBlacklist = false;
  Cardinal PointBlackList = 0;
  Cardinal NombreEntreeEnBlackList = 0;
  TDateTime DateDeDernierEvenement = 0;
};

// One declared event.
struct TypeBlackListageCSEvenement {
  String NomEvenement;
  bool Machine = false;
  bool Ip = false;
  Cardinal Malus = 0;
  Cardinal Bonus = 0;
};

class TClassBlackListageClientServeur : public TObject {
  DECLARE_CLASS(TClassBlackListageClientServeur, TObject)

 public:
  explicit TClassBlackListageClientServeur(THorloge AHorloge = HorlogeSysteme());

  // Settings (set by the security parameters).
  bool BLackListageUniquementParIP = false;  // machine entries neither scored nor consulted
  bool ModePasDeBlacklistage = false;
  bool GererParInterdiction = true;  // every address allowed unless forbidden (else only controlled ones)
  bool FiltrageDesApplications = false;
  Integer LimiteNombreEnregistrementBlackList = 500;
  std::array<Integer, 2> LimiteBlackListage{0, 0};  // by TypeGenreEntiteABlacklister; 0: never enters
  std::array<Integer, 2> ValeurSortieBlacklistage{0, 0};
  std::array<TDateTime, 2> DelaiSortieBlackList;  // 2 min for addresses, 1 min for machines
  TDateTime DelaiDePermanenceDansLaBlackListe;    // 10 min
  bool DesactiverLaBlackliste = false;
  // The limit of the count of a relay's clients, in limits of one peer.
  Integer MultiplicateurLimiteRelais = 10;
  String SeparateurPourAffichage = u";";
  static constexpr Cardinal NombreColonnePourAffichageBlackListIP = 5;
  static constexpr Cardinal NombreColonnePourAffichageBlackListMachine = 5;
  // The blacklisting and leaving lines journaled a minute, all entries together, besides the first
  // blacklisting of each address in the delay an address stays shut out.
  static constexpr Integer kLignesJournalParMinute = 10;
  // The bytes all the blacklist's lines (the counts aside) may take of the event journal a day:
  // an eighth of its room (11 files of 1,000,000 bytes), half at once, the other half coming back
  // through the day (TPartJournalParJour). What a line takes is reckoned as its texts in UTF-8 and
  // kOctetsParLigneJournal for the rest of an event's line (process, dates, markup).
  static constexpr Int64 kOctetsJournalParJour = 11'000'000 / 8;
  static constexpr Int64 kOctetsParLigneJournal = 120;
  // The addresses a count names, those left out most.
  static constexpr std::size_t kAdressesNommeesParCompte = 5;
  void SetOctetsJournalParJour(Int64 AOctets) { FPartJournal.SetOctetsParJour(AOctets); }

  // The journal written to; none (the default) means the one published in the service locator.
  void SetJournal(Ref<IEcritureJournalEvenements> AJournal) { FJournal = std::move(AJournal); }

  // Configuration.
  void DeclarerEvenement(const String& ANom, bool AMachine, bool AIp, Cardinal AMalus, Cardinal ABonus);
  // A range given end first is stored start first. Texts that are not addresses read as 0.0.0.0.
  void AutorisationPlageIP(const String& ADebut, const String& AFin, TypeParametreSecuriteClientServeur APrivilege);
  // Clients of AApplication are refused in the ranges of kind APrivilege (with the application filter).
  void InterdictionApplication(TypeParametreSecuriteClientServeur APrivilege, TypeParametreSecuriteClientServeur AApplication);
  void EffacerIP();
  void EffacerBlacklist();
  // In whitelist mode without any controlled or privileged range: raises
  // EErreurMiseEnServiceParametresSecuriteIncorrects.
  void ControlerParametresAvantActivation(const TypeContexteActivation& AContexte) const;

  // Decisions.
  bool AutoriserEvenement(const String& AAdresse, const String& AIdentifiantMachine, TDateTime& ADelai);
  // May the client AClient (its key) behind the relay of address AAdresseRelais go on: the relay's
  // address is allowed and the client's own entry is not blacklisted.
  bool AutoriserEvenementRelaye(const String& AAdresseRelais, const String& AClient, TDateTime& ADelai);
  // What new clients of the relay of address AAdresseRelais may do, by its clients' failures.
  TypeAccesClientsRelayes AccesNouveauxClientsRelayes(const String& AAdresseRelais);
  bool EstUneIPServeurAutorise(const String& AAdresse) const;
  bool EstUneIPServeurHttpAutorise(const String& AAdresse) const;
  bool EstUneIPRelaisAutorise(const String& AAdresse) const;
  bool EstUneIPServiceWebAutorise(const String& AAdresse) const;
  bool EstUneIPClientAutorise(const String& AAdresse) const;
  bool EstIPControlee(const String& AAdresse) const;
  bool EstIPPrivilegiee(const String& AAdresse) const;
  bool EstIPInterdite(const String& AAdresse) const;
  bool EstIPDansPlagesDeGenre(const String& AAdresse, TypeParametreSecuriteClientServeur AGenre) const;

  // Scoring: an undeclared event does nothing.
  void EnregistrerResultatEvenement(const String& ANomEvenement, const String& AAdresse, const String& AIdentifiantMachine,
                                    bool AEchec, const String& ALibelle);
  // An event of the client AClient (its key) behind the relay of address AAdresseRelais, scored as
  // a peer's (when the event scores addresses, or machines and machines are blacklisted) on the
  // client's own entry and on its relay's count; the relay's address entry is left alone.
  void EnregistrerResultatEvenementRelaye(const String& ANomEvenement, const String& AAdresseRelais, const String& AClient,
                                          bool AEchec, const String& ALibelle);
  void PurgerBlackList();

  // Listings, oldest entry first (both purge first). The machine name is escaped in the HTML.
  String ProduireChainePourAffichageBlackListIP();
  String ProduireChainePourAffichageHTMLBlackListIP();

  static bool EstAdresseIpValide(const String& AAdresse);
  // The four bytes, first first; all 0 when the text is not an IPv4 address.
  static std::array<Byte, 4> DecomposerAdresseIp(const String& AAdresse);

  // Told when an address entry enters the blacklist (AAdresse first byte highest; ADelai, the time
  // it stays there) and when it leaves it early or is forgotten while in it (ADelai 0), where another
  // thread keeps a copy of the addresses shut out (the TCP intake).
  std::function<void(Cardinal AAdresse, TDateTime ADelai)> SurExclusionAdresse;
  // The addresses whose entry is in the blacklist now (a privileged address never is), each with
  // the time it has left there.
  std::vector<std::pair<Cardinal, TDateTime>> AdressesExclues();
  // SurExclusionAdresse told again of every address entry in the blacklist once the ranges changed:
  // lifted (0) when its address is privileged now, else the time it has left there. O(entries).
  void ActualiserExclusions();
  // SurExclusionAdresse told that none is shut out any more (the blacklist was switched off).
  void LeverExclusions();

  // Reading the state.
  std::size_t NombreEntrees() const { return FEntrees.size(); }
  // The entry, or none.
  const TypeBlackListageCSIP* Entree(const String& AAdresse, const String& AIdentifiantMachine = String(),
                                     TypeGenreEntiteABlacklister AEntite = EntiteIP) const;
  // Oldest first.
  std::vector<TypeBlackListageCSIP> Entrees() const;
  const TypeBlackListageCSEvenement* Evenement(const String& ANom) const;
  std::size_t NombrePlages(TypeParametreSecuriteClientServeur AGenre) const;
  std::size_t NombreInterdictions() const { return FInterdictions.size(); }
  bool DrapeauTable(int APosition, Byte AValeur, TypeParametreSecuriteClientServeur AGenre) const;

 private:
  // Address (first byte highest), machine name or client's key, kind.
  struct TCle {
    Cardinal Adresse = 0;
    String Nom;
    TypeGenreEntiteABlacklister Entite = EntiteIP;
    auto operator<=>(const TCle&) const = default;
  };
  using TCleOrdre = std::pair<TDateTime, UInt64>;
  struct TEntree {
    TypeBlackListageCSIP Enregistrement;
    TCleOrdre Ordre;
  };
  struct TPlages {
    std::vector<std::pair<Cardinal, Cardinal>> Intervalles;  // sorted by start
    std::vector<Cardinal> FinMaximale;                        // the highest end up to each range
  };

  static Cardinal Adresse(const String& AAdresse);
  static TCle Cle(const TypeBlackListageCSIP& AEnregistrement);
  static TCle CleAdresse(Cardinal AAdresse) { return TCle{AAdresse, String(), EntiteIP}; }
  static TypeGenreEntiteABlacklister Genre(const TCle& ACle) { return ACle.Entite; }
  // The settings an entry of the kind goes by (EntiteIP or EntiteMachine), and its limit.
  static TypeGenreEntiteABlacklister Reglages(TypeGenreEntiteABlacklister AGenre) {
    return AGenre == EntiteMachine || AGenre == EntiteClientRelaye ? EntiteMachine : EntiteIP;
  }
  Integer Limite(TypeGenreEntiteABlacklister AGenre) const;

  bool EstDansUnePlage(Cardinal AAdresse, TypeParametreSecuriteClientServeur AGenre) const;
  bool DansPlagesDeGenre(Cardinal AAdresse, TypeParametreSecuriteClientServeur AGenre) const;
  bool EstAutorise(Cardinal AAdresse, const String& AIdentifiantMachine);
  bool EstBlackliste(const TCle& ACle);
  bool EstUneIPAutoriseePourApplication(const String& AAdresse, TypeParametreSecuriteClientServeur AGenre) const;
  void ComptabiliserPoints(const TCle& ACle, Int64 APoints, const String& ALibelle);

  TEntree* Chercher(const TCle& ACle);
  TEntree& Creer(const TCle& ACle, TDateTime ADate);
  void Dater(TEntree& AEntree, TDateTime ADate);
  void OublierPlusAncienneSiPerimee(TDateTime AMaintenant);
  void Oublier(const TCle& ACle);
  void RetirerPointsAdresse(Cardinal AAdresse, Cardinal APoints, bool ADater, TDateTime AMaintenant);
  void SortirDeBlacklist(TEntree& AEntree, bool ADater, TDateTime AMaintenant, const String& ALibelle);
  void EntrerEnBlacklist(TEntree& AEntree, const String& ALibelle);
  // SurExclusionAdresse told that the address entry ACle no longer shuts its address out.
  void SignalerLevee(const TCle& ACle, const TEntree& AEntree);
  // The time an address entry still shuts its address out at AMaintenant (0: it does not).
  TDateTime ResteExclusion(const TCle& ACle, const TEntree& AEntree, TDateTime AMaintenant) const;
  void Journaliser(const String& AInfos, const String& ALibelle, const TypeBlackListageCSIP& AEnregistrement);
  // The count of the lines left out, when it is due.
  void JournaliserCompteEchu();
  // Whether the address was not named by a blacklisting line in the delay an address stays shut
  // out (it is named now, AMaintenant).
  bool PremiereDeLAdresse(Cardinal AAdresse, TDateTime AMaintenant);
  void EcrireJournal(const String& AInfos, const String& ADetail);
  bool PerimeeDepuis(TDateTime ADate, TDateTime ADelai, TDateTime AMaintenant) const;

  THorloge FHorloge;
  Ref<IEcritureJournalEvenements> FJournal;
  TBorneJournalParMinute FBorneJournal{kLignesJournalParMinute};
  TPartJournalParJour FPartJournal{kOctetsJournalParJour};
  // The addresses of the lines left out since the last count.
  TAdressesFrequentes FAdressesNonEcrites;
  // The addresses named by a blacklisting line, and when (those older than the delay are forgotten
  // once the map has doubled since it was last cleared of them).
  std::map<Cardinal, TDateTime> FAdressesNommees;
  std::size_t FSeuilAdressesNommees = 4096;
  std::array<std::array<std::array<Byte, kNombreParametresSecurite>, 256>, 4> FTablePrivileges{};
  std::map<TCle, TEntree> FEntrees;
  std::map<TCleOrdre, TCle> FOrdre;  // oldest first; equal dates in the order they were set
  UInt64 FCompteurOrdre = 0;
  std::map<String, TypeBlackListageCSEvenement> FEvenements;  // by upper-case name
  std::array<TPlages, kNombreParametresSecurite> FPlages;
  std::vector<std::pair<TypeParametreSecuriteClientServeur, TypeParametreSecuriteClientServeur>> FInterdictions;
};
