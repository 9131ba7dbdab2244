#pragma once
// Modification commands: every change of a network database is recorded as a serialisable command
// that names its target datum and carries what another copy of the base needs to repeat it, by
// Ident. A command is serialised once; the same bytes are appended to the base file's command
// section and broadcast. Command classes are stored under short aliases ("MA", "SB", "MP", "NO").
#include <memory>
#include <vector>

#include "foundation/serialisation/ObjetSerialisable.h"
#include "foundation/serialisation/Resultat.h"
#include "foundation/invocation/SerialisateurParametre.h"
#include "foundation/types/EnsembleDeBits.h"
#include "foundation/support/Types.h"

// What to do with the bytes of a serialised command.
enum TypeActionCommandeSerialisee : Byte { ACS_EcritureDansFichier = 0, ACS_DiffusionClient = 1 };
using TypeActionsCommandeSerialisee = TEnsemble<ACS_EcritureDansFichier, ACS_DiffusionClient>;

// One serialised command: the bytes of exactly one "CMD" entry of the base file.
struct TypeCommandeSerialisee {
  TBytes Flux;
  TypeActionsCommandeSerialisee Actions;
};

// The change kinds: creation, modification, deletion.
enum class TypeNetCommande : Byte { C = 0, M = 1, S = 2 };
constexpr Byte kGenreCreation = 0;
constexpr Byte kGenreModification = 1;
constexpr Byte kGenreSuppression = 2;

// The article side of a table datum, as article commands use it (the table datum implements it).
class INetXiCommandes {
 public:
  virtual String NomCible() = 0;
  virtual TConteneurParametre* CreerConteneurArticle() = 0;
  virtual void DetruireConteneurArticle(TConteneurParametre* AConteneur) = 0;
  // Copies article ANumero into the container and gives its Ident; 0 (nothing copied) when the
  // number is not in use.
  virtual Cardinal ArticleVersConteneur(Cardinal ANumero, TConteneurParametre* AConteneur) = 0;
  // The byte size of the table's record, as its serialiser gives it.
  virtual Integer TailleEnregistrement() = 0;
  virtual void EcrireCorpsArticle(IFormatter* AFormateur, TConteneurParametre* AConteneur) = 0;
  virtual void LireCorpsArticle(IFormatter* AFormateur, TConteneurParametre* AConteneur) = 0;
  // The Ident of an article; raises EExceptionArticleInexistant for a number without article.
  virtual Cardinal IdentDeNumero(Cardinal ANumero) = 0;
  // The number of the article holding that Ident; 0 when none.
  virtual Cardinal NumeroDIdent(Cardinal AIdent) = 0;
  virtual void RejouerModification(TConteneurParametre* AConteneur, Byte AGenre, Ref<IErreur>& AErreur, Cardinal AIdent) = 0;
  virtual void RejouerSuppressionBatch(const std::vector<Cardinal>& ANumeros, Ref<IErreur>& AErreur) = 0;

 protected:
  ~INetXiCommandes() = default;
};

// Asked of the serialisation context of a base: the datum of that name (none when the base has none).
struct IResolutionNetDonnee : IInterface {
  DECLARE_IID(IResolutionNetDonnee, "{0C3E5F0B-7B8A-4C1E-9E55-2E4D5B3A9F61}")
  virtual TObject* GetNetDonneeParNom(const String& ANom) = 0;
};

// The commands format: a command writes and reads itself through this interface.
struct IFSFichierCommandes : IInterface {
  DECLARE_IID(IFSFichierCommandes, "{E6ADD6D5-013E-48E1-A802-9EACCB18B426}")
  virtual void EcrireCorpsCommande(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual void LireCorpsCommande(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
};

class TFSFichierCommandes
    : public TFSAvecRepli<IFSFichierCommandes, &IFSFichierCommandes::EcrireCorpsCommande,
                          &IFSFichierCommandes::LireCorpsCommande> {
 public:
  static TypeClasseFormatSerialisation Classe();

 protected:
  using TFSAvecRepli::TFSAvecRepli;
};

// Aliases of command classes: the short meta-information name under which a class is stored.
// Declared once per class (its alias meta-information is registered with its GUID).
void DeclarerAliasCommande(TClass AClasse, const String& AAlias, const TGUID& AGuid);
// The alias meta-information of a class meta-information; none when the class has no alias.
Ref<IMetaInfo> AliasDeMetaInfo(IMetaInfo* AMetaInfo);
// The class meta-information an alias meta-information stands for; none when it is no alias.
Ref<IMetaInfo> MetaInfoDAlias(IMetaInfo* AMetaInfo);

#define ENREGISTRER_ALIAS_COMMANDE(T, AAlias, AGuid)                                                   \
  [[maybe_unused]] static const bool SOLVARA_CONCAT(gAliasCommande_, __COUNTER__) =                       \
      (::MetaInfoClasse<T>(), ::DeclarerAliasCommande(T::StaticClass(), AAlias, TGUID::FromString(u"" AGuid)), true);

class TCommandeModification;

// Lets a modification command reach the datum's AppliquerCommande (every command answers it).
struct ICommandeModification : IInterface {
  DECLARE_IID(ICommandeModification, "{3E9C1A7D-54B2-4F8E-A6D0-91C7B3E2F458}")
  virtual TCommandeModification* Commande() = 0;
};

class TCommandeModification : public TObjetSerialisable, public IFSFichierCommandes, public ICommandeModification {
  DECLARE_CLASS(TCommandeModification, TObjetSerialisable)
  INTERFACES(TCommandeModification, TObjetSerialisable, IFSFichierCommandes, ICommandeModification)

 public:
  TCommandeModification() = default;
  explicit TCommandeModification(TObject* ACible) : FCible(ACible) {}

  // A command is only ever written in the commands format: the full form writes nothing.
  void Serialiser(IFormatter*, TypeClasseFormatSerialisation) override {}
  void Deserialiser(IFormatter*, TypeClasseFormatSerialisation) override {}

  // The target datum's name.
  void EcrireCorpsCommande(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // Reads the name and resolves it through the formatter's serialisation context; a name that is
  // no datum of the receiving base is refused (EReadError): such a command has no target.
  void LireCorpsCommande(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  TCommandeModification* Commande() override { return this; }

  TObject* Cible() const { return FCible; }
  const String& NomCible() const { return FNomCible; }
  const TypeActionsCommandeSerialisee& Actions() const { return FActions; }
  void SetActions(const TypeActionsCommandeSerialisee& AActions) { FActions = AActions; }

 protected:
  // The target's name when writing.
  virtual String NomCibleAEcrire();
  TObject* FCible = nullptr;
  String FNomCible;
  TypeActionsCommandeSerialisee FActions;
};

// Commands on the articles of a table datum.
class TCommandeModificationArticle : public TCommandeModification {
  DECLARE_CLASS(TCommandeModificationArticle, TCommandeModification)

 public:
  TCommandeModificationArticle() = default;
  TCommandeModificationArticle(INetXiCommandes* ATable, TObject* ACible);

  virtual void Appliquer(INetXiCommandes* ATable, Ref<IErreur>& AErreur) = 0;
  // The table datum of the target (none when the target is not one).
  INetXiCommandes* Table() const;

 protected:
  String NomCibleAEcrire() override;
  INetXiCommandes* FTable = nullptr;
};

// One article as a command carries it: its Ident and its record in a container of the table's
// record serialiser.
class TArticleNetXiSerialise : public TObjetSerialisable {
  DECLARE_CLASS(TArticleNetXiSerialise, TObjetSerialisable)

 public:
  // With ANumero, the article is copied at once (Ident 0 when the number is not in use).
  TArticleNetXiSerialise(INetXiCommandes* ATable, Cardinal ANumero = 0);
  ~TArticleNetXiSerialise() override;

  // Boolean false, the uint32 Ident, the int32 record size, then the record body.
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // The record size read is ignored (writer and reader may differ).
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  Cardinal Ident() const { return FIdent; }
  TConteneurParametre* Conteneur() const { return FConteneur; }

 private:
  INetXiCommandes* FTable;
  TConteneurParametre* FConteneur;
  Cardinal FIdent = 0;
};

// One creation, modification or deletion ("MA").
class TCommandeModificationArticleElementaire : public TCommandeModificationArticle {
  DECLARE_CLASS(TCommandeModificationArticleElementaire, TCommandeModificationArticle)

 public:
  TCommandeModificationArticleElementaire() = default;
  // Snapshots the article at once: a deletion command is made while the article still exists.
  TCommandeModificationArticleElementaire(INetXiCommandes* ATable, TObject* ACible, Cardinal ANumero, Byte AGenre);
  ~TCommandeModificationArticleElementaire() override;

  // Name, int32 genre, int32 length of the article block, the block.
  void EcrireCorpsCommande(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void LireCorpsCommande(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  Byte GetGenre() const { return FGenre; }
  // Both decode the article block read, on first use.
  Cardinal GetIdent();
  TConteneurParametre* GetConteneurArticle();
  void Appliquer(INetXiCommandes* ATable, Ref<IErreur>& AErreur) override;

 private:
  TArticleNetXiSerialise* Article();
  Byte FGenre = 0;
  std::unique_ptr<TArticleNetXiSerialise> FArticle;
  TBytes FOctetsArticle;
  const TEncoding* FEncodageLu = nullptr;
};

// The deletion of several articles ("SB").
class TCommandeSuppressionArticlesBatch : public TCommandeModificationArticle {
  DECLARE_CLASS(TCommandeSuppressionArticlesBatch, TCommandeModificationArticle)

 public:
  TCommandeSuppressionArticlesBatch() = default;
  TCommandeSuppressionArticlesBatch(INetXiCommandes* ATable, TObject* ACible, std::vector<Cardinal> ANumeros);

  // Name, int32 count, then the current Ident of each article number.
  void EcrireCorpsCommande(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // The Idents read become the receiving table's numbers; those without article are dropped and
  // counted.
  void LireCorpsCommande(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // Deletes the numbers held; Idents that had no article are reported in the error.
  void Appliquer(INetXiCommandes* ATable, Ref<IErreur>& AErreur) override;

  const std::vector<Cardinal>& Numeros() const { return FNumeros; }
  Integer NombreIdentsInconnus() const { return FNombreIdentsInconnus; }

 private:
  std::vector<Cardinal> FNumeros;
  Integer FNombreIdentsInconnus = 0;
};
