#pragma once
// TCustomNetTable: a network datum holding one record table. Its records are written and read
// through the serialiser of the record type, in a work container kept for the datum's lifetime;
// older file layouts are converted into the current record by the concrete datum.
#include <memory>

#include "foundation/invocation/SerialisateurParametre.h"
#include "store/netbase/NetDonnee.h"

class TBinaryFormatter;
class TMemoryStream;
class TChiffreurAES128;

class TCustomNetTable : public TCustomNetDonnee {
  DECLARE_CLASS(TCustomNetTable, TCustomNetDonnee)

 public:
  TCustomNetTable(TObject* ABase, const TBytes& AVersion, String ANom);
  ~TCustomNetTable() override;
  // The encryption flag, the serialiser, the work container and, with encryption, the stream,
  // formatter and cipher (the steps are virtual: they run once the object is constructed).
  void AfterConstruction() override;

  // Whether articles are stored encrypted: the process-wide switch (off).
  virtual void EstChiffree(bool& AChiffree);
  // The serialiser of the table's record type (CreerSerialisateurEnregistrement builds one).
  virtual void GetSerialisateurEnregistrement(bool AChiffrement, Ref<ISerialisateurParametre>& ASerialisateur) = 0;
  // Around the replay of one change; nothing by default.
  virtual void AvantRejeu(Integer AGenre, Cardinal ANumero) {}
  virtual void ApresRejeu(Integer AGenre, Cardinal ANumero) {}
  // The file-layout container into the current record (older layouts converted here). With
  // ADeplacer the container is a scratch one about to be refilled: its value may be taken rather
  // than copied, leaving it valid with unspecified contents.
  virtual void ConteneurVersEnregistrement(TConteneurParametre* AConteneur, void* AEnregistrement, Ref<IErreur>& AErreur,
                                           Integer AGenre, bool ADeplacer) = 0;
  virtual void EnregistrementVersConteneur(const void* AEnregistrement, TConteneurParametre* AConteneur, Ref<IErreur>& AErreur,
                                           Cardinal ANumero, bool AEnEcriture) = 0;
  virtual Cardinal GetNombreArticles() = 0;
  // After an article was created or modified from serialised data (AEnregistrement: its record in
  // the table); no error by default.
  virtual void ApresChargementArticle(TConteneurParametre* AValeurConteneur, Cardinal ANumero, Ref<IErreur>& AErreur,
                                      const void* AEnregistrement) {}

  void ConvertirLu(TConteneurParametre* AConteneur, void* AEnregistrement, Ref<IErreur>& AErreur, Integer AGenre,
                   bool ADeplacer = false) {
    ConteneurVersEnregistrement(AConteneur, AEnregistrement, AErreur, AGenre, ADeplacer);
  }
  // Resets the container's value first.
  void ConvertirAEcrire(const void* AEnregistrement, TConteneurParametre* AConteneur, Ref<IErreur>& AErreur, Cardinal ANumero,
                        bool AEnEcriture);
  // Further containers through the serialiser, named after the datum's class.
  TConteneurParametre* CreerConteneur();
  void DetruireConteneur(TConteneurParametre* AConteneur);

  static Ref<ISerialisateurParametre> CreerSerialisateurEnregistrement(PTypeInfo ATypeEnregistrement);

  bool Chiffrement() const { return FChiffrement; }
  const Ref<ISerialisateurParametre>& Serialisateur() const { return FSerialisateur; }
  TConteneurParametre* ConteneurTravail() const { return FConteneurTravail; }
  Integer TailleEnregistrement() const { return FSerialisateur ? FSerialisateur->TailleMemoire() : 0; }
  TChiffreurAES128* Chiffreur() const { return FChiffreur.get(); }
  TBinaryFormatter* FormateurChiffrement() const { return FFormateurChiffrement; }

 private:
  bool FChiffrement = false;
  Ref<ISerialisateurParametre> FSerialisateur;
  TConteneurParametre* FConteneurTravail = nullptr;
  TBinaryFormatter* FFormateurChiffrement = nullptr;
  std::unique_ptr<TMemoryStream> FFluxChiffrement;
  std::unique_ptr<TChiffreurAES128> FChiffreur;
};
