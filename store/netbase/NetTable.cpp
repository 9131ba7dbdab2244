#include "store/netbase/NetTable.h"

#include "foundation/chiffrement/ChiffreurAES128.h"
#include "foundation/serialisation/BinaryFormatter.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/ResourceString.h"
#include "foundation/invocation/SerialisateursParametres.h"
#include "foundation/support/Stream.h"
#include "store/netbase/ChiffrementTables.h"

RESOURCESTRING(NetTable_RS_CleChiffrementAbsente,
               u"Le chiffrement des tables est demandé sans clé de chiffrement dans les paramètres");
RESOURCESTRING(NetTable_RS_SerialisateurAbsent_S, u"Aucun sérialiseur d'enregistrement pour la table %s");

// One instance serves the whole process. Each table reads it in AfterConstruction, so the switch
// and the key must be set before the tables are created.
TypeParametresChiffrementTables& ParametresChiffrementTables() {
  static TypeParametresChiffrementTables parametres;
  return parametres;
}

TCustomNetTable::TCustomNetTable(TObject* ABase, const TBytes& AVersion, String ANom)
    : TCustomNetDonnee(ABase, std::move(ANom)) {
  SetVersion(AVersion);
}

void TCustomNetTable::AfterConstruction() {
  TCustomNetDonnee::AfterConstruction();
  EstChiffree(FChiffrement);
  GetSerialisateurEnregistrement(FChiffrement, FSerialisateur);
  if (!FSerialisateur) throw EInvalidOperation(NetTable_RS_SerialisateurAbsent_S, {ClassName()});
  FConteneurTravail = FSerialisateur->CreerConteneur(ClassName());
  if (FChiffrement) {
    const TypeParametresChiffrementTables& parametres = ParametresChiffrementTables();
    if (!parametres.Cle) throw EExceptionChiffrement(NetTable_RS_CleChiffrementAbsente);
    FFluxChiffrement = std::make_unique<TMemoryStream>();
    FFormateurChiffrement = Creer<TBinaryFormatter>(TEncoding::UTF8(), FFluxChiffrement.get(), false);
    FChiffreur = std::make_unique<TChiffreurAES128>(*parametres.Cle, CRYPT_MODE_CBC);
    FChiffreur->SetVecteurInitialisation(parametres.VecteurInitialisation);
  }
}

TCustomNetTable::~TCustomNetTable() {
  NotifierSuppression();
  // The container goes back to the serialiser that made it, while that serialiser is still held.
  // Either can be null when AfterConstruction did not reach its end.
  if (FConteneurTravail != nullptr && FSerialisateur) FSerialisateur->DetruireConteneur(FConteneurTravail, true);
  FConteneurTravail = nullptr;
  // The formatter goes before the stream it points to.
  if (FFormateurChiffrement != nullptr) FFormateurChiffrement->Free();
  FFormateurChiffrement = nullptr;
  FChiffreur.reset();
  FFluxChiffrement.reset();
}

void TCustomNetTable::EstChiffree(bool& AChiffree) { AChiffree = ParametresChiffrementTables().Actif; }

void TCustomNetTable::ConvertirAEcrire(const void* AEnregistrement, TConteneurParametre* AConteneur, Ref<IErreur>& AErreur,
                                       Cardinal ANumero, bool AEnEcriture) {
  // Without the reset, fields that the concrete conversion leaves alone would keep the values of
  // the previous article.
  FSerialisateur->ReinitialiserMemoire(AConteneur->AdresseValeur(), true);
  EnregistrementVersConteneur(AEnregistrement, AConteneur, AErreur, ANumero, AEnEcriture);
}

TConteneurParametre* TCustomNetTable::CreerConteneur() { return FSerialisateur->CreerConteneur(ClassName()); }

void TCustomNetTable::DetruireConteneur(TConteneurParametre* AConteneur) {
  if (AConteneur != nullptr) FSerialisateur->DetruireConteneur(AConteneur, true);
}

Ref<ISerialisateurParametre> TCustomNetTable::CreerSerialisateurEnregistrement(PTypeInfo ATypeEnregistrement) {
  return CreerSerialisateurParametre(ATypeEnregistrement);
}
