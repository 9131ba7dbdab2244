/*
 * Carries the update service's errors across a serialised channel and turns them into text. Only
 * the data of an error is written, such as a version, a code or a drive; the sentence is built
 * from it when GetMessage is called, by whichever end calls it. Each reading method must mirror
 * its writing method, base part first and then the fields in the same order. The classes also have
 * to be declared to the meta-information, which the functions at the end do.
 */
#include "internet/majclient/ErreursSvcMaj.h"

#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "internet/majclient/EvenementsSvcMaj.h"

RESOURCESTRING(ErreursSvcMaj_RS_VersionIncorrecte_S, u"La version %s n'est pas disponible.");
RESOURCESTRING(ErreursSvcMaj_RS_VersionEnCours_S, u"La version %s est déjà en cours de téléchargement.");
RESOURCESTRING(ErreursSvcMaj_RS_EspaceDisqueInsuffisant_SD,
               u"Le téléchargement a été annulé. La place disponible sur le lecteur %s est insuffisante (%d Mo restants).");
RESOURCESTRING(ErreursSvcMaj_RS_TypeMimeNonValide, u"Le Type Mime n'est pas valide : %s ");
RESOURCESTRING(ErreursSvcMaj_RS_FichierNonSigne, u"Le fichier reçu n'est pas correctement signe. Code Erreur : %s");
RESOURCESTRING(ErreursSvcMaj_RS_ErreurInstallation,
               u"Un processus en exécution empêche le lancement de l'installation. %s ");

void TSvcMajErreurTexte::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TErreur::Serialiser(AFormateur, AFormat);
  AFormateur->EcrireString(FTexte);
}

void TSvcMajErreurTexte::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TErreur::Deserialiser(AFormateur, AFormat);
  AFormateur->LireString(FTexte);
}

// The subclass supplies the sentence through Modele and the base fills its single %s: with FTexte
// "5.2", the model of TSvcMajErreurVersionInexistante gives "La version 5.2 n'est pas disponible."
String TSvcMajErreurTexte::GetMessage() { return Format(Modele(), {FTexte}); }

String TSvcMajErreurVersionInexistante::Modele() const { return ErreursSvcMaj_RS_VersionIncorrecte_S; }
String TSvcMajErreurVersionEnCours::Modele() const { return ErreursSvcMaj_RS_VersionEnCours_S; }
String TSvcMajErreurFichierNonSigne::Modele() const { return ErreursSvcMaj_RS_FichierNonSigne; }
String TSvcMajErreurInstallation::Modele() const { return ErreursSvcMaj_RS_ErreurInstallation; }

void TSvcMajErreurConnecWinHttp::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TErreur::Serialiser(AFormateur, AFormat);
  AFormateur->EcrireLongInt(FCode);
}

void TSvcMajErreurConnecWinHttp::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TErreur::Deserialiser(AFormateur, AFormat);
  AFormateur->LireLongInt(FCode);
}

String TSvcMajErreurConnecWinHttp::GetMessage() {
  // The wording is borrowed from the event built on the same code, so the error and the event read
  // alike; the event lives only for this call.
  Ref<TEvenementErrConnecWinHttp> evenement(Creer<TEvenementErrConnecWinHttp>(FCode));
  return evenement->GetLibelle();
}

void TSvcMajErreurPlaceDisqueInsuffisante::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TErreur::Serialiser(AFormateur, AFormat);
  // The free space goes before the drive, the reverse of their order in the message; changing it
  // here means changing Deserialiser as well.
  AFormateur->EcrireLongInt(FPlaceLibreMo);
  AFormateur->EcrireString(FLecteur);
}

void TSvcMajErreurPlaceDisqueInsuffisante::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TErreur::Deserialiser(AFormateur, AFormat);
  AFormateur->LireLongInt(FPlaceLibreMo);
  AFormateur->LireString(FLecteur);
}

String TSvcMajErreurPlaceDisqueInsuffisante::GetMessage() {
  // The arguments follow the placeholders, %s then %d: "D:" and 120 end the sentence with "le
  // lecteur D: est insuffisante (120 Mo restants)."
  return Format(ErreursSvcMaj_RS_EspaceDisqueInsuffisant_SD.Texte(), {FLecteur, FPlaceLibreMo});
}

void TSvcMajErreurTypeMimeNonValide::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TErreur::Serialiser(AFormateur, AFormat);
  AFormateur->EcrireString(FTypeMime);
  // The whole response body travels with the error although GetMessage leaves it out, so that a
  // receiver can show the page that came in place of the download.
  AFormateur->EcrireString(FContenuReponse);
}

void TSvcMajErreurTypeMimeNonValide::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  TErreur::Deserialiser(AFormateur, AFormat);
  AFormateur->LireString(FTypeMime);
  AFormateur->LireString(FContenuReponse);
}

String TSvcMajErreurTypeMimeNonValide::GetMessage() {
  return Format(ErreursSvcMaj_RS_TypeMimeNonValide.Texte(), {FTypeMime});
}

// A new error class has to be added to this list, or DeclarerMetaInfosErreursSvcMaj will not
// declare it. TSvcMajErreurTexte is absent; only the classes that supply a model are listed.
std::vector<TClass> ClassesErreursSvcMaj() {
  return {TSvcMajErreurVersionInexistante::StaticClass(),    TSvcMajErreurVersionEnCours::StaticClass(),
          TSvcMajErreurConnecWinHttp::StaticClass(),         TSvcMajErreurPlaceDisqueInsuffisante::StaticClass(),
          TSvcMajErreurTypeMimeNonValide::StaticClass(),     TSvcMajErreurFichierNonSigne::StaticClass(),
          TSvcMajErreurInstallation::StaticClass()};
}

void DeclarerMetaInfosErreursSvcMaj() { DeclarerMetaInfosClasses(ClassesErreursSvcMaj()); }

void DeclarerMetaInfosClasses(const std::vector<TClass>& AClasses) {
  // Held for the whole loop, so that the test and the declaration of a class form one step under
  // the lock.
  TVerrouMetaInfo verrou;
  for (TClass classe : AClasses) {
    Ref<IMetaInfoClasse> meta = TSingletonMetaInfo::GetMetaInfoClasse(classe);
    // A class whose meta-information already offers IInstanciateur is left as it is, so a repeated
    // call or a duplicate in the list declares nothing twice.
    if (!Supports<IInstanciateur>(meta)) TObjetSerialisable::DeclarerInstanciateurs(classe, meta.get());
  }
}
