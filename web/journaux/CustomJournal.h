#pragma once
// TCustomJournal: a named text journal whose lines go to files chosen from a path template (the
// folder, then a period text, then the extension), whose total size on disk is capped, and which
// can be switched on and off and administered through IAdministrationJournal. Journals are
// registered by name in one process-wide registry (not counted: a journal leaves it when freed).
// The cap holds for the file being written too: a file that reaches it takes one line saying it
// is full, then nothing more. Descendants give the current file and write the lines. Main thread
// only.
#include <memory>
#include <vector>

#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/serialisation/Formatter.h"
#include "foundation/support/ChainesUtilitaires.h"
#include "foundation/support/Format.h"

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
  // current file too: a line that would take it past the cap (less kReserveJournalPlein) is not
  // written: LigneJournalPlein is written instead, and nothing more goes to that file; the next
  // period's file (or the file made again once deleted) starts afresh. Raises when the folder or
  // the file cannot be made or written.
  void EcrireDansFichier(const String& ATexte);
  // As many spaces as the indentation.
  String GetIndentation() const;
  Integer Indentation() const { return FIndentation; }
  void SetIndentation(Integer AIndentation) { FIndentation = AIndentation < 0 ? 0 : AIndentation; }
  Integer TailleMaxMio() const { return FTailleMaxMio; }
  const String& Template() const { return FTemplate; }

  // The formatter of the current file: its folder is created, and the size cap applied first when
  // the file does not exist yet. Raises when the folder or the file cannot be made.
  IFormatter* GetFormateur();

  // The header of a new file (empty here).
  virtual String GetEntete() { return String(); }
  // The text that ends every file, after its last line (none here).
  virtual String TexteFermeture() { return String(); }
  // The line that says the current file is full: the moment "dd/mm/yyyy hh:nn:ss", a space and
  // the message here.
  virtual String LigneJournalPlein(const String& AMessage);
  // Deletes the oldest files until the total is within the cap; true when one was deleted.
  virtual bool Purger();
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
  // The file found full: nothing more is written to it.
  String FFichierPlein;
};
