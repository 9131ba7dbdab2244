#pragma once
// TCustomJournal: a named text journal whose lines go to files chosen from a path template (the
// folder, then a period text, then the extension), whose total size on disk is capped, and which
// can be switched on and off and administered through IAdministrationJournal. Journals are
// registered by name in one process-wide registry (not counted: a journal leaves it when freed).
// The cap holds for the file being written too: a file may take the cap divided by
// PartsDuPlafond (the files of the days before keep the rest), and one that reaches that takes
// one line saying it is full, then nothing more; the administration journal is told once.
// Descendants give the current file and write the lines. Main thread only.
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/serialisation/Formatter.h"
#include "foundation/support/ChainesUtilitaires.h"
#include "foundation/support/Format.h"
#include "web/journaux/PartBorneeJournal.h"

class TCacheFormateurFichierTexte;

// Room kept at the end of a capped file for the line that says it is full.
inline constexpr Int64 kReserveJournalPlein = 4096;

struct IActivationJournal : IInterface {
  DECLARE_IID(IActivationJournal, "{214C857C-2E3E-4001-B64D-3859441078DE}")
  virtual bool GetActif() = 0;
  virtual void SetActif(bool AActif) = 0;
};

struct IAdministrationJournal : IActivationJournal {
  DECLARE_IID(IAdministrationJournal, "{3D3B7DF5-EEE6-4505-8581-F4B51070238A}")
  virtual String GetNom() = 0;
  virtual String GetTypeMime() = 0;
  // The names (no folder) of the journal's files, ascending.
  virtual TArrayString GetListeFichiers() = 0;
  // The template's folder, the period, the template's extension.
  virtual String GetCheminFichier(const String& APeriode) = 0;
  virtual String GetNomFichierCourant() = 0;
  // Never raises; closes the file first when it is the one open.
  virtual void SupprimerFichier(const String& APeriode) = 0;
  virtual void SetTailleMaxMio(Integer ATailleMaxMio) = 0;
  virtual bool EstAdministrable() = 0;
};

class TCustomJournal : public TObjetInterfacable, public IAdministrationJournal {
  DECLARE_CLASS(TCustomJournal, TObjetInterfacable)
  INTERFACES(TCustomJournal, TObjetInterfacable, IActivationJournal, IAdministrationJournal)

 public:
  // Registers the journal under its name, in place of an earlier one of that name. The template
  // is a full path with an empty base name ("/var/lib/.../Journaux/Communication/.log").
  TCustomJournal(const String& ANom, const String& ATemplate, bool AActif, Integer ATailleMaxMio, bool AAdministrable);

  // The journal registered under that name (exact comparison), or none.
  static Ref<TCustomJournal> Chercher(const String& ANom);

  // When active: EcrireLigne.
  void Ecrire(const String& ATexte);
  // When active: the formatted text through Ecrire.
  void EcrireFormat(std::u16string_view AFormat, TArgs AArgs);
  // One line through the formatter of the current file; with a closing text, written over the
  // closing text that ends the file, then the closing text again. The size cap holds for the
  // current file too: a line that would take it past PlafondFichier (less kReserveJournalPlein)
  // is not written: LigneDuJournal is written instead, the administration journal says once
  // that the file is full (and since when), and nothing more goes to that file; the next period's
  // file (or the file made again once deleted) starts afresh. Raises when the folder or the file
  // cannot be made or written.
  void EcrireDansFichier(const String& ATexte);
  // As many spaces as the indentation.
  String GetIndentation() const;
  Integer Indentation() const { return FIndentation; }
  void SetIndentation(Integer AIndentation) { FIndentation = AIndentation < 0 ? 0 : AIndentation; }
  Integer TailleMaxMio() const { return FTailleMaxMio; }
  const String& Template() const { return FTemplate; }

  // The lines of one event, written while it lives. An event of the bounded share (ABornee: a
  // caller not admitted, a peer not logged in...) is written only while TPartBorneeJournal lets
  // it for its source (ASource, TPartBorneeJournal::SourceDAdresse; one source when empty), its
  // part of a day's file being a quarter of what the current file may hold, half at once and half
  // renewed through the day, and never the last quarter of the file (what the file held when this
  // journal first wrote to it counts, so that a restart gives it no room the others need); the
  // others are counted. Before any event, when it is due, one line
  // (LigneDuJournal(MessageNonEcrits)) tells how many were left out and since when; the owner of
  // the journal also calls EcrireCompteEchu on a timer, so that the line comes when it is due
  // whether an event comes or not. The other events are always written (within the file's cap).
  // A refusal (PE_Refus: a peer's identification or password refused) takes nothing of the share:
  // it is written while TPartBorneeJournal::PrendreRefus lets it for its source, and while the file
  // has more than its last eighth left (kept for the others), whatever the others spent; the
  // others are counted with the events of the share. A failed try on an existing account
  // (PE_EchecCompte, ACompte naming it) is written as a refusal, else by the account's own part
  // (TEssaisComptes) while the file has more than its last sixteenth left (kept for the others),
  // and is named in the count. ASousCle: the address a relay gave for its peer, ASource being the
  // relay's.
  enum TypePartEvenement : Byte { PE_Libre, PE_Bornee, PE_Refus, PE_EchecCompte };
  class TEvenementOuvert {
   public:
    TEvenementOuvert(TCustomJournal& AJournal, bool ABornee, const String& ASource = String())
        : TEvenementOuvert(AJournal, ABornee ? PE_Bornee : PE_Libre, ASource) {}
    TEvenementOuvert(TCustomJournal& AJournal, TypePartEvenement APart, const String& ASource,
                     const String& ASousCle = String(), const String& ACompte = String())
        : FJournal(AJournal), FEcrire(AJournal.OuvrirEvenement(APart, ASource, ASousCle, ACompte)) {}
    ~TEvenementOuvert() { FJournal.FEnPartBornee = false; }
    TEvenementOuvert(const TEvenementOuvert&) = delete;
    TEvenementOuvert& operator=(const TEvenementOuvert&) = delete;
    bool Ecrire() const { return FEcrire; }

   private:
    TCustomJournal& FJournal;
    bool FEcrire;
  };
  // The bound of a value in the event being written: APleine, or ABornee in the bounded share.
  std::size_t Borne(std::size_t APleine, std::size_t ABornee) const { return FEnPartBornee ? ABornee : APleine; }
  // The clock of the bounded share's minutes (the steady clock by default).
  void SetHorlogePartBornee(TPartBorneeJournal::TypeHorloge AHorloge) { FPart = TPartBorneeJournal(std::move(AHorloge)); }
  // The text of the line that tells the events of the bounded share left out.
  virtual String MessageNonEcrits(Integer ANombre, const String& ADepuis);
  // How long after the first event left out its count is due while the share has no room
  // (TPartBorneeJournal::kIntervallePartPrise unless set); an hour once the file has no room left
  // for refusals or failed tries either.
  void SetIntervalleComptePartPrise(std::chrono::seconds AIntervalle) { FIntervallePartPrise = AIntervalle; }
  // The line that tells the events of the bounded share left out, when it is due now, or at once
  // with AMaintenant (the journal's owner stops), while the journal is on; never raises.
  void EcrireCompteEchu(bool AMaintenant = false);
  // Events of the bounded share left out and not told yet.
  bool CompteEnAttente() const { return FPart.NonEcrits() > 0; }
  // ANombre lines the owner leaves out itself (while the journal is on; of ASource, ASousCle when
  // known): told in the same count.
  void Ecarter(Integer ANombre, const String& ASource = String(), const String& ASousCle = String());
  // The refusals all sources together may write a second (TPartBorneeJournal::SetRefusParSeconde).
  void SetRefusParSeconde(double ARefusParSeconde) { FPart.SetRefusParSeconde(ARefusParSeconde); }

  // The bytes the current file may hold: the cap divided by PartsDuPlafond; 0 without a cap.
  Int64 PlafondFichier();
  // When the file (a full path) was found full by this journal; nothing when it was not.
  std::optional<TDateTime> PleinDepuis(const String& AFichier) const;

  // The formatter of the current file: its folder is created, and the size cap applied first when
  // the file does not exist yet. Raises when the folder or the file cannot be made.
  IFormatter* GetFormateur();

  // The header of a new file (empty here).
  virtual String GetEntete() { return String(); }
  // The text that ends every file, after its last line (none here).
  virtual String TexteFermeture() { return String(); }
  // A line of the journal's own (the file is full, events of the bounded share were left out):
  // the moment "dd/mm/yyyy hh:nn:ss", a space and the message here.
  virtual String LigneDuJournal(const String& AMessage);
  // Deletes the oldest files until the total is within the cap, less the share of the file about
  // to start when the cap is shared (PartsDuPlafond above 1); true when one was deleted.
  virtual bool Purger();
  // Into how many shares the cap is cut for the current file (1: the one file takes it all).
  virtual Integer PartsDuPlafond() { return 1; }
  virtual void EcrireLigne(const String& ATexte) = 0;

  bool GetActif() override { return FActif; }
  void SetActif(bool AActif) override { FActif = AActif; }
  String GetNom() override { return FNom; }
  TArrayString GetListeFichiers() override;
  String GetCheminFichier(const String& APeriode) override;
  // The template itself, here.
  String GetNomFichierCourant() override { return FTemplate; }
  void SupprimerFichier(const String& APeriode) override;
  void SetTailleMaxMio(Integer ATailleMaxMio) override { FTailleMaxMio = ATailleMaxMio; }
  bool EstAdministrable() override { return FAdministrable; }

 public:
  ~TCustomJournal() override;

 private:
  std::unique_ptr<TCacheFormateurFichierTexte> FCache;
  String FNom;
  String FTemplate;
  bool FActif;
  Integer FTailleMaxMio;
  bool FAdministrable;
  Integer FIndentation = 0;
  bool OuvrirEvenement(TypePartEvenement APart, const String& ASource, const String& ASousCle, const String& ACompte);
  bool PartPrise();
  // The file has no room left for refusals: its last eighth is the others'; for failed tries on
  // accounts: its last sixteenth.
  bool RefusPris();
  bool EchecComptePris();
  // The delay of the count due (TPartBorneeJournal::CompteEchu).
  std::chrono::seconds DelaiCompte();

  TPartBorneeJournal FPart;
  bool FEnPartBornee = false;
  std::chrono::seconds FIntervallePartPrise = TPartBorneeJournal::kIntervallePartPrise;
  // The current file as last written (or found when first written after a start), and its size.
  String FFichierPart;
  Int64 FOctetsFichier = 0;
  // The file found full, and when: nothing more is written to it.
  String FFichierPlein;
  TDateTime FPleinDepuis = 0;
};
