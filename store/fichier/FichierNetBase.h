#pragma once
// TFichierNetBase: the file of one network database. It knows the file's name and extension,
// opens it in a sharing mode, reads and writes the whole file through the formatter classes of
// its base, appends the serialised commands of each commit, flushes, copies and deletes it.
//
// Writing never truncates the live file: the whole image is serialised in memory, written to a
// new file beside it, flushed and renamed over it, then the folder is flushed; a failure at any
// step leaves the file as it was. An image that is already the file's content, byte for byte, is
// not written again (no new file, nothing flushed). Nor is it built: after a read that took the
// file in as it stands (every article, nothing else, no command) or a write, the file is known
// to hold the image of the data as they are; while no datum changes (each tells it by its
// EtatImage) and the header is the same, a write has nothing to do. Appended commands reach the disk before the commit returns. A
// command section cut short at the end of the file (a process stopped during an append) is not
// part of the base: reading leaves it out and, with write access, cuts it off.
//
// Written into a target in a sliced work (ExecutionEnTranches.h), the image is made a slice at a
// time: between two slices the base may change, and the image taken up again raises
// EImageChangee when it did (a datum, the header, or the open file it copies), so that nothing
// half old and half new leaves; a datum that cannot tell its state has its image made in one go.
// A write of the file itself is never sliced.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "foundation/support/ExecutionEnTranches.h"
#include "store/fichier/FichierReseau.h"
#include "store/fichier/JournalNetBase.h"
#include "store/netbase/NetDonnee.h"
#include "store/netbase/NetFormatter.h"
#include "store/netbase/NetXi.h"

class TNetBase;

// A sliced image of the base found the base changed when it was taken up again: the bytes made so
// far are not an image of any state. Not an Exception: the writers' handlers of their own failures
// let it through to whoever sliced the work.
class EImageChangee : public std::exception {
 public:
  const char* what() const noexcept override { return "the base changed during a sliced image"; }
};

class TFichierNetBase : public TObjetInterfacable, public INetEnvoiPartiel {
  DECLARE_CLASS(TFichierNetBase, TObjetInterfacable)
  INTERFACES(TFichierNetBase, TObjetInterfacable, INetEnvoiPartiel)

 public:
  // The file object of ABase (not owned); the extension carries its leading point.
  TFichierNetBase(TNetBase* ABase, String AExtension = String());
  ~TFichierNetBase() override;

  // Stores it and changes the full name's extension to it.
  void SetExtension(const String& AExtension);
  const String& GetExtension() const { return FExtension; }
  const String& GetNomFichier() const { return FNomFichier; }
  // Nothing for an empty name (false); with APrendreExtension a non-empty extension of the name
  // becomes the file's extension; the full name is the expanded name with the file's extension.
  bool SetNomFichier(const String& ANom, bool APrendreExtension, Ref<IErreur>& AResultat);
  bool EstFichierValide() const;
  bool FichierExiste() const;
  // Deletes the file when it exists; true when it did not exist.
  bool SupprimerFichier();
  TNetBase* GetNetBase() const { return FBase; }
  TFichierReseau* GetFichierReseau() const { return FFichier.get(); }
  // Puts AFichier in the place of the open file, which is handed back neither closed nor freed.
  std::unique_ptr<TFichierReseau> SetFichierReseau(std::unique_ptr<TFichierReseau> AFichier);
  // When that file exists, re-creates it empty; "Impossible de copier le fichier %s en %s"
  // (this file, that file) when it cannot be.
  bool ViderFichier(const String& ANomFichier, Ref<IErreur>& AResultat);
  // When the file exists and is open, hands its full name and open stream to the receiver and
  // answers true; false otherwise.
  bool TransmettreFichier(const std::function<void(const String&, TStream*, bool)>& AReceveur);
  TypeModeOuvertureFichier GetModeOuverture() const { return FMode; }

  // Closes any open file, then creates (folders included) or re-creates the file empty and
  // opens it in the mode. A failure raises EFCreateError or EFOpenError.
  void Creer(TypeModeOuvertureFichier AMode);
  // Nothing when a file is open. A missing file gives "Le fichier %s n'existe pas" (the file is
  // not created); a failed open "Impossible d'ouvrir le fichier %s"; true when open.
  bool Ouvrir(TypeModeOuvertureFichier AMode, bool AReessayer, Ref<IErreur>& AResultat);
  void Fermer();
  // Clears the flag of writes since the last flush and flushes the open file to disk
  // (EExceptionEcritureFichierPhysique on failure).
  void Flush();
  bool GetModifieDepuisFlush() const { return FModifieDepuisFlush; }
  // The size of the open stream, or of the file on disk when closed.
  Int64 GetTaille() const;
  // When the open file is not valid: without ARouvrir EExceptionEcritureFichier "Fichier ouvert
  // invalide"; with it, closes and opens again in the same mode ("RéOuverture fichier impossible").
  void VerifierFichierOuvert(bool ARouvrir);

  // Ignored when already registered; the data are written in registration order.
  void AjouterNetDonnee(TCustomNetDonnee* ADonnee);
  void RetirerNetDonnee(TCustomNetDonnee* ADonnee);
  const std::vector<TCustomNetDonnee*>& NetDonnees() const { return FDonnees; }

  // The journal beside the file (JournalNetBase.h): a read replays it after the file (not a read
  // from a stream), a whole write of the file ends it. Off by default.
  void ActiverJournal();
  TJournalNetBase* Journal() const { return FJournal.get(); }
  // Appends one commit's command sections to the journal, on the disk when it returns; raises
  // EExceptionEcritureFichier (no journal, no file open) or EExceptionEcritureFichierPhysique.
  void AjouterAuJournal(std::span<const Byte> ASections);

  // Appends the commands meant for the file and flushes them to disk; raises
  // EExceptionEcritureFichier on failure. The file counts as written afterwards, even on failure.
  void EcrireCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes);
  // Reads the open file (from a copy in memory): header, data (the descriptions of the data read
  // are added to ALus), then the commands, each applied to its datum. Raises as described in
  // TNetBase::LireBase.
  void Lire(std::vector<String>& ALus, Ref<IErreur>& AResultat);
  // Writes the whole base: into ACible as one stream (int32 count then the bytes) when given,
  // else into the file (see above). With AReessayer, a physical failure reopens the file and
  // writes once more. Raises EExceptionEcritureFichier or EExceptionEcritureFichierPhysique.
  void Ecrire(IBinaryFormatter* ACible, Ref<IErreur>& AResultat, bool AReessayer);
  // The whole file as one stream into the formatter, opening it read-only meanwhile when closed.
  // Sliced, into a memory stream at its end: copied a few megabytes a slice.
  void EcrireDansFormateur(IBinaryFormatter* AFormateur);
  // The next sliced image into a target (Ecrire or EcrireDansFormateur) is that of the base as it
  // is when it begins, whatever changes between two slices: the tables are written from held
  // states (TNetXi::Tenir), the file copied as it stands while its commits go to the journal.
  // What it cannot hold still raises EImageChangee (the header, a file written again, a table in
  // a transaction). Asked just before the writing, which takes it back at once.
  void TenirProchaineImage(bool ATenir = true) { FTenirProchaineImage = ATenir; }
  // Whether the last image into a target was held so, and changes made since it began are not
  // in it (false for an image made in one go: nothing could change meanwhile).
  bool DerniereImageTenue() const { return FDerniereImageTenue; }
  // From disk (ADepuisDisque), a copy of the file replacing any file of that name; otherwise a
  // copy of the open stream. "Impossible de copier le fichier %s en %s" on failure.
  bool CopierSous(const String& ANomFichier, bool ADepuisDisque, Ref<IErreur>& AResultat);

  // Partial sending: the data follow the switch, the file object's own switch stays apart.
  void DebutEnvoiPartiel() override;
  void FinEnvoiPartiel() override;
  bool GetEnvoiPartiel() override { return FEnvoiPartiel; }
  void SetEnvoiPartiel(bool AValeur) override;

 private:
  // EExceptionEcritureFichierPhysique titled ATitre when the file is open for reading only.
  void VerifierEcriturePermise(const String& ATitre);
  // The new file that will replace the file (EExceptionEcritureFichierPhysique titled ATitre
  // when it cannot be made, or the file is open for reading only).
  std::unique_ptr<TRemplacementFichier> CreerFichierRemplacant(const String& ATitre);
  // Puts it in the file's place (the same exception on failure) and opens it in the file's mode.
  void EcrireDansFichier(TRemplacementFichier& ARemplacement, const String& ATitre);
  void EnvoiPartielDonnees(bool AValeur);
  // The section at APosition is a command cut short by the end of the stream.
  static bool EstCommandeTronquee(TStream* AFlux, Int64 APosition);
  // What the image of the base depends on: the data's states and the header's bytes; none when
  // a datum cannot tell.
  struct TEtatImage {
    std::vector<std::uint64_t> Donnees;
    TBytes Entete;
    bool operator==(const TEtatImage&) const = default;
  };
  std::optional<TEtatImage> EtatImage(TNetFormatterClass AClasse);
  // In a sliced work, the check made on each coming back that the image's state is the one it
  // began from, and that AAutre (when given) still holds: else EImageChangee. A state that cannot
  // be told makes the rest of the image in one go (ASansPause). Nothing outside a sliced work.
  void VerifierEntrePauses(TNetFormatterClass AClasse, std::function<bool()> AAutre,
                           std::optional<TExecutionEnTranches::TAutourDesPauses>& AVerification,
                           std::optional<TExecutionEnTranches::TSansPause>& ASansPause);

  // Around the slices of a held image: its tables' held states, set as the tables' writing
  // source while a slice runs; false when one could not be held.
  bool TenirDonnees(std::vector<std::pair<TNetXi*, std::unique_ptr<TNetXi::TEtatTenu>>>& ATenus,
                    std::optional<TExecutionEnTranches::TAutourDesPauses>& AAutour);

  bool FEnvoiPartiel = false;
  bool FTenirProchaineImage = false, FDerniereImageTenue = false;
  String FExtension;
  String FNomFichier;
  std::vector<TCustomNetDonnee*> FDonnees;
  bool FModifieDepuisFlush = false;
  // The state whose image the file holds, when known.
  std::optional<TEtatImage> FImageFichier;
  TNetBase* FBase;
  TypeModeOuvertureFichier FMode = GOF_Aucun;
  std::unique_ptr<TFichierReseau> FFichier;
  std::unique_ptr<TJournalNetBase> FJournal;
};

// The file object of the user base: extension ".profils".
class TNetFichierParametresUtilisateurs : public TFichierNetBase {
  DECLARE_CLASS(TNetFichierParametresUtilisateurs, TFichierNetBase)

 public:
  explicit TNetFichierParametresUtilisateurs(TNetBase* ABase) : TFichierNetBase(ABase, u".profils") {}
};
