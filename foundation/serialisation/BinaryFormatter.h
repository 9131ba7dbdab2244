#pragma once
// TBinaryFormatter: the binary encoding of the client/server wire and of the database files.
// Values follow one another, little-endian, with no tags, no alignment and no names; strings and
// streams are an int32 byte count then the bytes.
#include <vector>

#include "foundation/serialisation/CustomFormateur.h"

// The whole-stream transfers of the binary formatters (with the raw transfers, which every
// formatter also offers through IFormatter).
struct IBinaryFormatter : IInterface {
  DECLARE_IID(IBinaryFormatter, "{8108BB82-8C3D-43F2-9B13-B5E18CE1B96A}")
  virtual Integer EcrireDonnees(const void* ADonnees, Integer ATaille) = 0;
  virtual Integer LireDonnees(void* ADonnees, Integer ATaille) = 0;
  // The int32 size of the source then its whole content from its first byte.
  virtual Integer EcrireFlux(TStream* ASource) = 0;
  // The int32 count then that many bytes, appended to the target at its position.
  virtual Integer LireFlux(TStream* ACible) = 0;
};

class TBinaryFormatter : public TCustomFormateur, public IBinaryFormatter {
  DECLARE_CLASS(TBinaryFormatter, TCustomFormateur)
  INTERFACES(TBinaryFormatter, TCustomFormateur, IBinaryFormatter)

 public:
  TBinaryFormatter(const TEncoding* AEncodage = nullptr, TStream* AFlux = nullptr, bool AProprietaireFlux = false)
      : TCustomFormateur(AEncodage, AFlux, AProprietaireFlux) {}

  Integer EcrireBoolean(bool AValeur) override;
  Integer LireBoolean(bool& AValeur) override;
  Integer EcrireChar(char16_t AValeur) override;
  Integer LireChar(char16_t& AValeur) override;
  Integer EcrireShortInt(ShortInt AValeur) override;
  Integer LireShortInt(ShortInt& AValeur) override;
  Integer EcrireSmallInt(SmallInt AValeur) override;
  Integer LireSmallInt(SmallInt& AValeur) override;
  Integer EcrireInteger(Integer AValeur) override;
  Integer LireInteger(Integer& AValeur) override;
  Integer EcrireInt64(Int64 AValeur) override;
  Integer LireInt64(Int64& AValeur) override;
  Integer EcrireByte(Byte AValeur) override;
  Integer LireByte(Byte& AValeur) override;
  Integer EcrireWord(Word AValeur) override;
  Integer LireWord(Word& AValeur) override;
  Integer EcrireCardinal(Cardinal AValeur) override;
  Integer LireCardinal(Cardinal& AValeur) override;
  Integer EcrireSingle(float AValeur) override;
  Integer LireSingle(float& AValeur) override;
  Integer EcrireDouble(double AValeur) override;
  Integer LireDouble(double& AValeur) override;
  Integer EcrireExtended(long double AValeur) override;
  Integer LireExtended(long double& AValeur) override;
  Integer EcrireDateTime(TDateTime AValeur) override;
  Integer LireDateTime(TDateTime& AValeur) override;
  Integer EcrireString(const String& AValeur) override;
  Integer LireString(String& AValeur) override;
  Integer EcrireGUID(const TGUID& AValeur) override;
  Integer LireGUID(TGUID& AValeur) override;
  // Adds enumerations (ordinal as 4 bytes), sets (their storage bytes) and dynamic arrays (count
  // then elements) to the kinds of the base.
  Integer EcrireValeur(const void* AValeur, const TTypeInfo* AType) override;
  Integer LireValeur(void* AValeur, const TTypeInfo* AType) override;
  // One stream transfer.
  Integer EcrireDonnees(const void* ADonnees, Integer ATaille) override;
  Integer LireDonnees(void* ADonnees, Integer ATaille) override;
  // Whether EcrireDonnees and LireDonnees move the bytes alone, framing none: n values of s bytes
  // are then read as well by one call for n * s bytes.
  virtual bool DonneesSansCadre() const { return true; }
  // Sections leave no trace in the plain encoding.
  Integer DebutEcritureSection(const String& ANom) override { return 0; }
  Integer DebutLectureSection(const String& ANom) override { return 0; }
  Integer FinEcritureSection() override { return 0; }
  Integer FinLectureSection() override { return 0; }

  // A field written straight from a record: Taille bytes at Offset as EcrireDonnees writes them,
  // or (Taille -1) the String at Offset as EcrireString writes it.
  struct TChampDirect {
    Integer Offset;
    Integer Taille;
  };
  // A 4-byte marker then the fields of the record, placed straight into the buffer of a plain
  // file stream: the bytes EcrireCardinal and the writes above would give, for a caller that
  // knows this formatter's writes to be the ones of this class. False, and nothing written, when
  // that cannot be done at once (another stream or encoding, no room left in the buffer, a text
  // that is not ASCII): the record is then written the usual way.
  bool EcrireEnregistrementDirect(Cardinal AMarqueur, const void* ARecord, const std::vector<TChampDirect>& AChamps);

  // The only two operations that touch the stream.
  virtual Integer EcrireTampon(const void* ATampon, Integer ATaille);
  virtual Integer LireTampon(void* ATampon, Integer ATaille);
  Integer EcrireFlux(TStream* ASource) override;
  Integer LireFlux(TStream* ACible) override;

 protected:
  // After a broken length: nothing further in the current stream can be read in step.
  void AbandonnerFlux();
  // An int32 straight through EcrireTampon / LireTampon (counts and sizes, never prefixed).
  Integer EcrireEntierBrut(Integer AValeur);
  Integer LireEntierBrut(Integer& AValeur);

 private:
  template <class T>
  Integer EcrireEntier(T AValeur);
  template <class T>
  Integer LireEntier(T& AValeur);
  template <class TBits, class T>
  Integer LireParBits(T& AValeur);
};
