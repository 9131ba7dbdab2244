#pragma once
// TDeclarationFichiersInternet: the published web files of one instance, read from their
// declarations, and their contents. In resource mode (the switch "declarations in resources")
// declarations and files are the program's embedded files, named after their paths, and a file
// whose bytes do not give its declared version code is altered: listed, never served. In disk
// mode they come from the search folders and scripts and style sheets may be reduced on the fly.
// Only declared entries are ever looked for: a name that no declaration gives reaches nothing.
// Missing and altered files are collected, not raised. Main thread only.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "foundation/objets/ObjetInterfacable.h"
#include "web/fichiers/UtilitaireDeclarationFichiersInternet.h"

class TMemoryStream;
class TTraceSimple;

class TDeclarationFichiersInternet : public TUtilitaireDeclarationFichiersInternet {
 public:
  // Reads the declarations at once (a space name declared twice raises, as does a declared
  // version code that is not 64 hexadecimal digits).
  TDeclarationFichiersInternet(const String& AChemin, const String& ANomInstance, const String& ANomFichier);
  ~TDeclarationFichiersInternet() override;

  // Raises the message of incorrect files when there are some.
  virtual void Verifier();
  // The published entry of that relative path (case and separators do not matter), or none.
  TInfosPublicationFichierEspaces* GetFichier(const String& ANom);
  // The content of a published file for a space, owned by the caller, or none.
  virtual std::unique_ptr<TMemoryStream> GetStreamFichier(const String& ANomFichier, Byte AEspace);
  // The content of a merged file for a space: its members' texts, each followed by CR LF.
  virtual std::unique_ptr<TMemoryStream> GetStreamFichierRegroupe(const String& ANom, Byte AEspace);
  // The version code of a file, or of a merged file for a space.
  virtual String GetCRC32Fichier(TInfosPublicationFichierEspaces* AFichier, Byte AEspace);

  bool ExisteFichiersIncorrects() const { return !FListeFichiersManquants.empty() || !FListeFichiersAlteres.empty(); }
  String GetMessageFichiersIncorrects() const;
  const std::vector<String>& GetFichiersManquants() const { return FListeFichiersManquants; }
  const std::vector<String>& GetFichiersAlteres() const { return FListeFichiersAlteres; }
  // Whether the entry is served by itself under the current merging switches.
  static bool EstPublie(const TInfosPublicationFichierEspaces& AFichier);
  // Every entry, in declaration order.
  std::vector<TInfosPublicationFichierEspaces*> GetEntrees();

 protected:
  DomDocument OuvrirDocument(const String& ACheminRelatif, const String& AVersionAttendue) override;
  void EnregistrerFichier(const String& ACheminRelatif, const String& ACodeVersion, const TypeFiltreInfosFichier& AFiltre,
                          bool AEspacesAjoutes) override;
  void Vider() override;
  // With the diagnostic switch, reloads when the resource switch or the debug mode changed.
  void VerifierMode();
  // The bytes of a file (embedded, checked, or from disk, reduced when asked); none when missing
  // or altered.
  std::optional<std::string> ContenuFichier(const TInfosPublicationFichierEspaces& AFichier);
  // The members of a merged file for a space, in declaration order.
  std::vector<TInfosPublicationFichierEspaces*> Membres(const TInfosPublicationFichierEspaces& ARegroupement,
                                                        Byte AEspace);
  // The first search folder's copy of the file, or empty.
  String ChercherSurDisque(const String& ACheminRelatif) const;

  std::map<String, TPossede<TInfosPublicationFichierEspaces>> FListeFichiers;
  std::vector<String> FListeFichiersManquants;
  std::vector<String> FListeFichiersAlteres;
  bool FDeclarationsEnRessource = true;
  TTraceSimple* FTraceOffuscation = nullptr;  // owned by the list of traces
};
