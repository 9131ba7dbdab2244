#pragma once
// The network-database file: a fixed header, the "PARAM" section, one "DATA" section per named
// datum and one "CMD" section per recorded change appended at the end. Every value goes through
// the binary formatter (little-endian, no tags, UTF-8 strings); every section size is an int32
// written as a placeholder and patched once its content is written.
//
//   offset 0   u16 signature, u8 version 1, u8 sub-version 4
//   offset 4   uint32 product, uint32 application kind, uint32 country of the writer
//   offset 16  the version: int32 count n, then n uint32
//   20+4n      the 48-byte base header (count of data, flags, identifier as a short string)
//   68+4n      "PARAM", int32 size, parameters (none)
//   then       "DATA", name, class name, int32 size, content (one per datum)
//   then       "CMD", int32 size, the command by its alias (one per change)
//
// Sub-versions 0 to 3 of older writers are read, never written.
#include <memory>
#include <vector>

#include "foundation/serialisation/BinaryFormatter.h"
#include "foundation/serialisation/Resultat.h"
#include "foundation/serialisation/Version.h"
#include "store/netbase/CommandeModification.h"
#include "store/netbase/ProduitKelvane.h"

class TNetFormatter;
class TCommandeModification;

struct TypeEnteteNetFichier {
  Word Signature = 0;
  Byte VersionFichier = 0;
  Byte SousVersionFichier = 0;
};

// The 48-byte base header.
struct TypeEnteteNetBase {
  static constexpr Integer kTaille = 48;
  static constexpr Integer kLongueurIdentifiant = 38;
  Integer NombreNetDonnees = 0;
  Cardinal Flags = 0;
  std::string IdentifiantBase;  // single-byte characters, at most 38

  void VersOctets(Byte (&AOctets)[kTaille]) const;
  void DepuisOctets(const Byte (&AOctets)[kTaille]);
};

// The writer recorded in every header written by this process: product, application kind and
// country of distribution (the controller of the suite, distributed in France, by default).
struct TIdentiteEcrivainNetBase {
  Byte Produit = PKV_SV;
  Byte TypeLogiciel = 5;
  Byte Pays = kPaysDistributionFrance;
};
TIdentiteEcrivainNetBase& IdentiteEcrivainNetBase();

// What the file formatters ask of the database whose file they write or read: its file object
// (name and parameters) and the database behind it (version, identifier, flags and data).
struct IBaseFichierNet : IInterface {
  DECLARE_IID(IBaseFichierNet, "{5B1D9A57-3C2E-4F0A-8E6B-7D4C2A1F9E30}")
  virtual String GetNomFichier() = 0;
  // The version written in the header.
  virtual TypeVersion GetVersionApplication() = 0;
  // The identifier (a GUID text in braces); empty when the base hides it.
  virtual String GetIdentifiantBase() = 0;
  virtual Cardinal GetFlags() = 0;
  // The data, in the order they are written.
  virtual Integer NombreNetDonnees() = 0;
  virtual TObjetSerialisable* GetNetDonnee(Integer AIndice) = 0;
  virtual String NomNetDonnee(Integer AIndice) = 0;
  // The datum of that name (old names translated); none when the base no longer declares it.
  virtual TObjetSerialisable* GetNetDonneeParNom(const String& ANom) = 0;
  // The header read: the base takes the identifier, the flags, the product and the version read.
  virtual void EnteteLue(const TypeEnteteNetBase& AEntete, Byte AProduit, const TypeVersion& AVersion) = 0;
  // The content of the "PARAM" section (none in this program).
  virtual void EcrireParametres(IFormatter* AFormateur) = 0;
  virtual void LireParametres(IFormatter* AFormateur) = 0;
};

// The class-level part of a formatter class: its signature, product and constructor.
class TClasseNetFormatter {
 public:
  virtual const char16_t* Nom() const = 0;
  virtual Word Signature() const { return 0; }
  virtual TypeProduitKelvane Produit() const = 0;
  virtual bool GereEnteteNetBase() const { return false; }
  virtual bool AccepteSignature(Word ASignature, const String& AExtension, IFormatter* AFormateur) const { return false; }
  // A formatter over the stream (not owned), for that base (may be none).
  virtual std::unique_ptr<TNetFormatter> CreerSurFlux(TStream* AFlux, IBaseFichierNet* ABase) const = 0;
  // A formatter over the stream of an existing formatter, with its encoding; no base.
  std::unique_ptr<TNetFormatter> CreerSurFormateur(IFormatter* AFormateur) const;

 protected:
  virtual ~TClasseNetFormatter() = default;
};
using TNetFormatterClass = const TClasseNetFormatter*;

// Base of the file formatters: a binary formatter (UTF-8, stream not owned) that writes command
// classes under their aliases and reads an alias as its command class.
class TNetFormatter : public TBinaryFormatter {
  DECLARE_CLASS(TNetFormatter, TBinaryFormatter)

 public:
  TNetFormatter(TStream* AFlux, IBaseFichierNet* ABase);

  virtual TNetFormatterClass Classe() const = 0;
  IBaseFichierNet* Base() const { return FBase; }

  virtual Ref<IErreur> LireEnteteEtParametres(bool AEnteteSeule = false) { return nullptr; }
  virtual bool EstSectionDATA() { return false; }
  virtual Ref<IErreur> LireNetDonnee() { return nullptr; }
  virtual bool EstSectionCMD() { return false; }
  // The command read (owned by the caller).
  virtual std::unique_ptr<TCommandeModification> LireCommande() { return nullptr; }
  virtual void EcrireEnteteEtParametres() {}
  virtual Ref<IErreur> EcrireNetDonnee(TObjetSerialisable* ADonnee, const String& ANom) { return nullptr; }
  virtual void EcrireCommande(TCommandeModification* ACommande) {}
  // The name a datum written by an older version has now (the same in this program).
  virtual String TraduireNom(const String& ANom, const TypeVersion& AVersionLue) { return ANom; }
  // The version of the file (header only), and the class's product; 1, or -1 when the header
  // cannot be read. The stream position is kept.
  virtual Integer LireVersion(TypeVersion& AVersion, Byte& AProduit) { return -1; }

  Integer EcrireMetaInfo(IMetaInfo* AMetaInfo) override;
  Integer LireMetaInfo(Ref<IMetaInfo>& AMetaInfo) override;

 private:
  IBaseFichierNet* FBase;
};

class TNetDatabaseFormatter : public TNetFormatter {
  DECLARE_CLASS(TNetDatabaseFormatter, TNetFormatter)

 public:
  using TNetFormatter::TNetFormatter;

  static TNetFormatterClass StaticClasse();
  TNetFormatterClass Classe() const override { return StaticClasse(); }

  // The file header, the base header and "PARAM" (raises EExceptionLectureStream).
  Ref<IErreur> LireEnteteEtParametres(bool AEnteteSeule = false) override;
  // A "DATA" string follows; when none does, the data sections read must number as written.
  bool EstSectionDATA() override;
  // One data section into the datum of that name; a datum the base no longer declares is skipped
  // with a warning result.
  Ref<IErreur> LireNetDonnee() override;
  bool EstSectionCMD() override;
  std::unique_ptr<TCommandeModification> LireCommande() override;
  void EcrireEnteteEtParametres() override;
  Ref<IErreur> EcrireNetDonnee(TObjetSerialisable* ADonnee, const String& ANom) override;
  // At the end of the stream: "CMD", size, the command by its alias in the commands format
  // (failures raise EExceptionEcritureCommande).
  void EcrireCommande(TCommandeModification* ACommande) override;
  Integer LireVersion(TypeVersion& AVersion, Byte& AProduit) override;

  const TypeEnteteNetFichier& EnteteNetFichier() const { return FEnteteNetFichier; }
  const TypeEnteteNetBase& EnteteNetBase() const { return FEnteteNetBase; }
  const TypeVersion& Version() const { return FVersion; }
  Byte ProduitEcrivain() const { return FProduitEcrivain; }
  Byte TypeLogicielEcrivain() const { return FTypeLogicielEcrivain; }
  Byte PaysDistribution() const { return FPaysDistribution; }
  Integer NombreSectionsLues() const { return FNombreSectionsLues; }

 protected:
  // Writes int32 0 and gives its position.
  Int64 EcrirePlaceholder();
  // Writes (end - placeholder - 4) at the placeholder and returns to the end.
  void PatcherTaille(Int64 APosition);
  // A string section name where expected ("PARAM", "DATA", "CMD").
  bool LireSignatureSection(const String& AAttendue);

 private:
  void LireEntete();
  void LireBlocNomProduit();
  void LireParametres();

  TypeEnteteNetFichier FEnteteNetFichier;
  Byte FProduitEcrivain = 0;
  Byte FTypeLogicielEcrivain = 0;
  Byte FPaysDistribution = 0;
  TypeVersion FVersion;
  TypeEnteteNetBase FEnteteNetBase;
  Integer FNombreSectionsLues = 0;
};

// The product a product name of an old header stands for ("SOLVARA" 4...), case ignored.
Byte ProduitDuNom(std::u16string_view ANom);

// The formatter classes of one kind of database: the one that writes new files and those that
// read (recognised by the u16 signature at the start of a file).
class TListeNetFormatterClass : public TObjetInterfacable {
  DECLARE_CLASS(TListeNetFormatterClass, TObjetInterfacable)

 public:
  TListeNetFormatterClass(TNetFormatterClass AEcriture, std::vector<TNetFormatterClass> ALecture)
      : FClasseEcriture(AEcriture), FClassesLecture(std::move(ALecture)) {}

  TNetFormatterClass GetClasseEcriture() const { return FClasseEcriture; }
  // The first reader class accepting the stream's signature (0 for a stream of at most one
  // byte); none when no class does. The position is kept.
  TNetFormatterClass ClassePourFormateur(IFormatter* AFormateur, const String& AExtension) const;
  // -1 when no class accepts the signature, else the reader's answer (1, or -1 for an unreadable
  // header).
  Integer LireVersionFichier(IFormatter* AFormateur, const String& AExtension, TNetFormatterClass& AClasse,
                             TypeVersion& AVersion, Byte& AProduit) const;
  // -3 when the file does not exist, -2 when it cannot be opened or read, else as
  // LireVersionFichier. Never raises.
  Integer DetecterFormat(const String& ANomFichier, TNetFormatterClass& AClasse, TypeVersion& AVersion,
                         Byte& AProduit) const;

 private:
  TNetFormatterClass FClasseEcriture;
  std::vector<TNetFormatterClass> FClassesLecture;
};

// Serialises commands into the bytes of one "CMD" section (as appended to the file and
// broadcast), and reads such bytes back into a command.
class TLectureEcritureCommandesModifications {
 public:
  TLectureEcritureCommandesModifications(TNetFormatterClass AClasse, Ref<IContexteSerialisation> AContexte);

  TypeCommandeSerialisee SerialiserCommande(TCommandeModification* ACommande);
  // The command of one "CMD" entry; raises EExceptionLectureStream when the bytes are not
  // exactly one readable entry.
  std::unique_ptr<TCommandeModification> DeserialiserCommande(const TBytes& AFlux);

 private:
  TNetFormatterClass FClasse;
  Ref<IContexteSerialisation> FContexte;
};
