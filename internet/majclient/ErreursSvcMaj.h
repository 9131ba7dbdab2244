#pragma once
// The errors the update service answers with: serialisable error results that cross the pipe
// inside EResultat and are recreated here by their class name. Each writes its own fields after
// those of TErreur (integers as LongInt, texts as String) and computes its message from them,
// whatever message the base error carries. Counted objects.
#include <vector>

#include "foundation/serialisation/Resultat.h"

// The HTML answer a proxy sent in place of a download.
struct IErreurTypeMimeNonValide : IInterface {
  DECLARE_IID(IErreurTypeMimeNonValide, "{78D86EC1-8609-4030-9B20-338C6A8262D1}")
  virtual String GetContenuReponse() = 0;
};

// The errors that carry one text, shown through their own resource string.
class TSvcMajErreurTexte : public TErreur {
  DECLARE_CLASS(TSvcMajErreurTexte, TErreur)

 public:
  TSvcMajErreurTexte() = default;
  explicit TSvcMajErreurTexte(String ATexte) : FTexte(std::move(ATexte)) {}
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  String GetMessage() override;
  const String& Texte() const { return FTexte; }

 protected:
  virtual String Modele() const = 0;

 private:
  String FTexte;
};

#define ERREUR_SVCMAJ_TEXTE_(T)                             \
  class T : public TSvcMajErreurTexte {                     \
    DECLARE_CLASS(T, TSvcMajErreurTexte)                    \
                                                            \
   public:                                                  \
    using TSvcMajErreurTexte::TSvcMajErreurTexte;           \
    T() = default;                                          \
                                                            \
   protected:                                               \
    String Modele() const override;                         \
  };
// The version asked for does not exist.
ERREUR_SVCMAJ_TEXTE_(TSvcMajErreurVersionInexistante)
// The version is being downloaded already.
ERREUR_SVCMAJ_TEXTE_(TSvcMajErreurVersionEnCours)
// The file received is not properly signed (its error code).
ERREUR_SVCMAJ_TEXTE_(TSvcMajErreurFichierNonSigne)
// A running process prevents the installation (details).
ERREUR_SVCMAJ_TEXTE_(TSvcMajErreurInstallation)
#undef ERREUR_SVCMAJ_TEXTE_

// The HTTP client of the service could not connect: the text of TEvenementErrConnecWinHttp.
class TSvcMajErreurConnecWinHttp : public TErreur {
  DECLARE_CLASS(TSvcMajErreurConnecWinHttp, TErreur)

 public:
  TSvcMajErreurConnecWinHttp() = default;
  explicit TSvcMajErreurConnecWinHttp(Integer ACode) : FCode(ACode) {}
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  String GetMessage() override;
  Integer Code() const { return FCode; }

 private:
  Integer FCode = 0;
};

// Not enough room on the drive for the download.
class TSvcMajErreurPlaceDisqueInsuffisante : public TErreur {
  DECLARE_CLASS(TSvcMajErreurPlaceDisqueInsuffisante, TErreur)

 public:
  TSvcMajErreurPlaceDisqueInsuffisante() = default;
  TSvcMajErreurPlaceDisqueInsuffisante(Integer APlaceLibreMo, String ALecteur)
      : FPlaceLibreMo(APlaceLibreMo), FLecteur(std::move(ALecteur)) {}
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  String GetMessage() override;
  Integer PlaceLibreMo() const { return FPlaceLibreMo; }
  const String& Lecteur() const { return FLecteur; }

 private:
  Integer FPlaceLibreMo = 0;
  String FLecteur;
};

// The download server answered with another MIME type (a proxy's page, say).
class TSvcMajErreurTypeMimeNonValide : public TErreur, public IErreurTypeMimeNonValide {
  DECLARE_CLASS(TSvcMajErreurTypeMimeNonValide, TErreur)
  INTERFACES(TSvcMajErreurTypeMimeNonValide, TErreur, IErreurTypeMimeNonValide)

 public:
  TSvcMajErreurTypeMimeNonValide() = default;
  TSvcMajErreurTypeMimeNonValide(String ATypeMime, String AContenuReponse)
      : FTypeMime(std::move(ATypeMime)), FContenuReponse(std::move(AContenuReponse)) {}
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  String GetMessage() override;
  String GetContenuReponse() override { return FContenuReponse; }
  const String& TypeMime() const { return FTypeMime; }

 private:
  String FTypeMime;
  String FContenuReponse;
};

// The seven classes.
std::vector<TClass> ClassesErreursSvcMaj();
// Declares the meta-information and factories of the seven classes, so that the channel
// recreates them by name. Calling it again changes nothing.
void DeclarerMetaInfosErreursSvcMaj();
// Declares the factories of serialisable classes that have none yet.
void DeclarerMetaInfosClasses(const std::vector<TClass>& AClasses);
