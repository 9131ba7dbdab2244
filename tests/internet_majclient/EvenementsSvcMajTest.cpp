// The update service's journal events turned back into objects from their elements, with their
// texts; its errors through a binary round trip, with their messages; the variable the service
// leaves when it starts the program again.
#include <gtest/gtest.h>

#include <cstdlib>

#include "comm/proxies/FormateurOctets.h"
#include "foundation/serialisation/EResultat.h"
#include "foundation/serialisation/FormatSerialisation.h"
#include "internet/majclient/ErreursSvcMaj.h"
#include "internet/majclient/EvenementsSvcMaj.h"
#include "internet/majclient/ParamClientSvcMaj.h"
#include "platform/xml/DomDocument.h"
#include "tests/commun/Leve.h"

namespace {

// The event of the element's "metainfo", read from it.
Ref<TEvenementSvcMaj> Lire(const String& AElement) {
  // A fresh document for each call, so nothing read from one element can carry over into the next.
  DomDocument document = DomDocument::Create();
  // This has to be EXPECT and not ASSERT: the function returns a value, and the ASSERT macros can
  // only leave a void function. After a failed load the reading below still runs.
  EXPECT_TRUE(document.loadXML(AElement)) << Utf8Encode(AElement);
  // The class passed is only the base of the events. The concrete class comes from the element's
  // "metainfo", and an element without one gives no object instead of an exception.
  Ref<IInterface> objet = TFSSerialisationXml::DeserialiserDepuisXml(document.documentElement(), TEvenementSvcMaj::StaticClass());
  // A dynamic_cast of a null pointer is null, so an element that names no class gives an empty
  // reference, which Libelle has to test before use.
  return Ref<TEvenementSvcMaj>(dynamic_cast<TEvenementSvcMaj*>(objet.get()));
}

// Folds the three possible outcomes into one string, so that a table can expect them in a single
// column: the event's text, "aucun" when no event came out, or the exception as "Class: message".
std::string Libelle(const String& AElement) {
  std::string texte;
  // Reading and text are both inside the lambda, so an exception from either one is caught. The
  // text leaves through the captured variable because the return value is taken by the error.
  const std::string erreur = LeveAvecClasse([&] {
    Ref<TEvenementSvcMaj> evenement = Lire(AElement);
    texte = evenement ? Utf8Encode(Ref<IEvenementJournal>(static_cast<IEvenementJournal*>(evenement.get()))->GetMessage())
                      : "aucun";
  });
  // "rien" is what LeveAvecClasse returns when nothing was raised. With any other value the text
  // was never assigned, and the error is the result.
  return erreur == "rien" ? texte : erreur;
}

// A serialisable object written by the binary formatter and read back.
template <class T>
Ref<T> AllerRetour(T* AObjet) {
  // Written and read by two separate formatters that share only the bytes handed over by Prendre,
  // so whatever the copy holds has really crossed in binary form.
  TFormateurOctets ecriture(nullptr);
  ecriture.Formateur()->EcrireObjet(AObjet, TFSTout::Classe());
  TFormateurOctets lecture(nullptr, ecriture.Prendre());
  // The object read comes with the reference the caller adopts.
  Ref<T> lu = Ref<T>::Adopt(dynamic_cast<T*>(lecture.Formateur()->LireObjet(TFSTout::Classe())));
  // No byte may be left over: a class that writes one field more than it reads would otherwise
  // pass unnoticed as long as its message came out right.
  EXPECT_EQ(lecture.Restant(), 0);
  return lu;
}

}  // namespace

// The hour is held in minutes since midnight: 545 is 9 x 60 + 5 and gives 9:05, 1209 is 20 x 60 +
// 9 and gives 20:09, with the minutes padded to two digits. It appears only when majAuto and
// heureFixe are both true; with majAuto false the text is the deactivation, even though heureFixe
// is true. The class name is matched without regard to case, as the two spellings of
// TEvenementChangOpt show.
TEST(EvenementsSvcMaj, TexteDUnElementSelonSaClasse) {
  // For the language downloads, natureevenement picks the sentence: 0 success, 1 failure, 2
  // unexpected error, and a value outside these, such as 7, gives an empty text. The HTTP code is
  // added in brackets only when codehttp is not empty.
  const struct {
    const char16_t* Element;
    // Either the text of the event, "aucun", or the error raised, as Libelle returns them.
    const char* Texte;
  } cas[] = {
      {u"<E metainfo=\"TEVENEMENTNOUVELLEVERSION\" produit=\"SLV\" version=\"2015.0.1\"/>",
       "SLV – La nouvelle version 2015.0.1 est disponible."},
      {u"<E metainfo=\"TEvenementChangOpt\" produit=\"SLV\" majAuto=\"True\" heureFixe=\"-1\" horaire=\"545\"/>",
       "SLV – Activation de la mise à jour silencieuse à 9:05."},
      {u"<E metainfo=\"TEVENEMENTCHANGOPT\" produit=\"SLV\" majAuto=\"True\" heureFixe=\"True\" horaire=\"1209\"/>",
       "SLV – Activation de la mise à jour silencieuse à 20:09."},
      {u"<E metainfo=\"TEVENEMENTCHANGOPT\" produit=\"SLV\" majAuto=\"1\" heureFixe=\"false\" horaire=\"0\"/>",
       "SLV – Activation de la mise à jour automatique."},
      {u"<E metainfo=\"TEVENEMENTCHANGOPT\" produit=\"SLV\" majAuto=\"False\" heureFixe=\"True\" horaire=\"1\"/>",
       "SLV – Désactivation de la mise à jour automatique."},
      // The version attribute fills the first placeholder.
      {u"<E metainfo=\"TEVENEMENTTRACEINFO\" produit=\"A\" version=\"B\"/>",
       "Le produit B a interrogé le serveur de téléchargement. La réponse est : A."},
      {u"<E metainfo=\"TEVENEMENTERRSOAPSERVEUR\" message=\"M\" produit=\"P\"/>", "P – Erreur SOAP : M."},
      {u"<E metainfo=\"TEVENEMENTPLACEDISPONIBLEINSUFFISANTE\" produit=\"P\" placelibre=\"12\" lecteur=\"C:\"/>",
       "P : Téléchargement annulé - La place disponible sur le lecteur C: est insuffisante (12 Mo restant)"},
      {u"<E metainfo=\"TEVENEMENTTYPEMIMEINVALID\" produit=\"P\" typeMime=\"text/html\" message=\"&lt;p&gt;\"/>",
       "P – Type MIME Invalide : text/html  - Contenu de la réponse : <p>"},
      {u"<E metainfo=\"TEVENEMENTECHECSERVICENT\" servNT=\"S\" etat=\"3\"/>",
       "S – Echec de l'arrêt du service Windows. Etat actuel : 3."},
      {u"<E metainfo=\"TEVENEMENTRELSERVNT\" servNT=\"S\" etat=\"3\"/>", "Relancement du service Windows : S."},
      {u"<E metainfo=\"TEVENEMENTERRCONNECWINHTTP\" codeErreur=\"-12029\"/>",
       "Connexion internet impossible. Erreur http -12029."},
      // Read back, the reason of a failed stop is not there.
      {u"<E metainfo=\"TEVENEMENTECHECKILLPROC\" processus=\"p\" raison=\"r\"/>",
       "p – L'arrêt du processus a échoué : ."},
      // Fixed texts, whatever the element holds.
      {u"<E metainfo=\"TEVENEMENTTIMEOUT\" timeOut=\"30\" produit=\"x\"/>", "L'installation a échoué : délai dépassé."},
      {u"<E metainfo=\"TEVENEMENTDEMARRAGE\" produit=\"x\"/>", "Démarrage de Mise à jour automatique."},
      {u"<E metainfo=\"TEVENEMENTPERTINTER\"/>", "Pas de connexion internet."},
      // A missing text attribute is empty.
      {u"<E metainfo=\"TEVENEMENTENREPROD\"/>", " – Mise à jour automatique : premier référencement."},
      {u"<E metainfo=\"TEVENEMENTREFUSARRET\" produit=\"P\" message=\"M\" chemin=\"C\"/>",
       "P - Refus d'installation pour raisons produits : M dans le chemin C "},
      {u"<E metainfo=\"TEVENEMENTTELECHARGEMENTLANGUE\" natureevenement=\"0\" url=\"u\" fichier=\"f\"/>",
       "Téléchargement réussi de u vers f"},
      {u"<E metainfo=\"TEVENEMENTTELECHARGEMENTLANGUE\" natureevenement=\"1\" url=\"u\" chaineerreur=\"e\" codehttp=\"\"/>",
       "Echec téléchargement de u. Message d'erreur : e"},
      {u"<E metainfo=\"TEVENEMENTTELECHARGEMENTLANGUE\" natureevenement=\"1\" url=\"u\" chaineerreur=\"e\" codehttp=\"404\"/>",
       "Echec téléchargement de u. Message d'erreur : e (code 404)"},
      {u"<E metainfo=\"TEVENEMENTTELECHARGEMENTLANGUE\" natureevenement=\"2\" chaineerreur=\"e\"/>",
       "Erreur inattendue lors du téléchargement de langues supplémentaires. Message d'erreur : e"},
      {u"<E metainfo=\"TEVENEMENTTELECHARGEMENTLANGUE\" natureevenement=\"7\"/>", ""},
      // What is not a number or a Boolean is refused while the journal is read.
      {u"<E metainfo=\"TEVENEMENTCHANGOPT\" produit=\"SLV\" majAuto=\"True\" heureFixe=\"True\" horaire=\"9h\"/>",
       "EConvertError: '9h' n'est pas une valeur entière correcte"},
      {u"<E metainfo=\"TEVENEMENTCHANGOPT\" produit=\"SLV\" majAuto=\"oui\" heureFixe=\"True\" horaire=\"1\"/>",
       "EConvertError: 'oui' n'est pas une valeur booléenne"},
      {u"<E metainfo=\"TEVENEMENTERRIMP\"/>", "EConvertError: '' n'est pas une valeur entière correcte"},
      {u"<E produit=\"SLV\"/>", "aucun"},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the element is printed to tell which
  // row failed.
  for (const auto& c : cas) EXPECT_EQ(Libelle(c.Element), c.Texte) << Utf8Encode(c.Element);
}

// The events are created with no attribute set, so this also requires that what a class writes by
// default can be read back; an empty number, for one, would be refused.
TEST(EvenementsSvcMaj, ChaqueClasseSeReconstruitParSonNomAvecSesAttributs) {
  const std::vector<TClass> classes = ClassesEvenementsSvcMaj();
  // Adding or removing an event class means changing this count.
  EXPECT_EQ(classes.size(), 48u);
  for (TClass classe : classes) {
    SCOPED_TRACE(Utf8Encode(classe->ClassName()));
    DomDocument document = DomDocument::Create();
    // The element is attached to the document as its root before being filled.
    DomNode element = document.node().appendChild(document.createElement(u"EVENT"));
    // The static_cast is unchecked: it relies on each class of the list deriving from
    // TEvenementSvcMaj.
    Ref<IInterface> source = Ref<IInterface>(static_cast<TEvenementSvcMaj*>(classe->CreerInstance())->AsIInterface());
    TFSSerialisationXml::SerialiserDansXml(element, source.get());
    EXPECT_EQ(element.getAttribute(u"metainfo"), classe->NomMeta());
    Ref<IInterface> lu = TFSSerialisationXml::DeserialiserDepuisXml(element, TEvenementSvcMaj::StaticClass());
    // ASSERT because the next check dereferences the object; a failure here ends the test for the
    // remaining classes too.
    ASSERT_TRUE(lu);
    // Goes from the interface back to the object to compare the exact class, since a mere
    // descendant or the base would also satisfy the reading above.
    EXPECT_EQ(dynamic_cast<TObject*>(static_cast<IEvenementJournal*>(Supports<IEvenementJournal>(lu).get()))->ClassType(),
              classe);
  }
}

// heureFixe is deliberately left unset: it must still be written, as "False", in its place between
// majAuto and horaire. Booleans are written as True or False, although reading also takes forms
// such as -1 and 1.
TEST(EvenementsSvcMaj, LesAttributsSontEcritsDansLOrdreDeLaTable) {
  Ref<TEvenementChangOpt> evenement(Creer<TEvenementChangOpt>());
  evenement->DefinirTexte(u"produit", u"SLV");
  evenement->DefinirBooleen(u"majAuto", true);
  evenement->DefinirEntier(u"horaire", 545);
  DomDocument document = DomDocument::Create();
  DomNode element = document.node().appendChild(document.createElement(u"E"));
  // Called on the event itself, this writes the attributes alone; the "metainfo" seen in the
  // previous test is added by TFSSerialisationXml.
  evenement->SerialiserDansXml(element);
  // The whole element is searched for, from its opening to "/>", so an extra attribute or another
  // order fails.
  EXPECT_EQ(document.xml().find(u"<E produit=\"SLV\" majAuto=\"True\" heureFixe=\"False\" horaire=\"545\"/>") !=
                String::npos,
            true)
      << Utf8Encode(document.xml());
  // A name outside the class's table raises instead of being ignored, so a misspelt attribute
  // cannot be lost silently.
  EXPECT_EQ(Leve([&] { evenement->DefinirTexte(u"autre", u"x"); }),
            "L'événement TEvenementChangOpt n'a pas d'attribut autre.");
}

// The errors cross as fields and the message is worked out again from them on the copy: 12 and
// "C:" must come back for the sentence to be the same.
TEST(ErreursSvcMaj, AllerRetourBinaireEtMessageCalcule) {
  Ref<IResultat> disque = CreerResultat<TSvcMajErreurPlaceDisqueInsuffisante>(12, u"C:");
  Ref<TSvcMajErreurPlaceDisqueInsuffisante> lu =
      AllerRetour(dynamic_cast<TSvcMajErreurPlaceDisqueInsuffisante*>(disque.get()));
  ASSERT_TRUE(lu);
  EXPECT_EQ(Utf8Encode(lu->GetMessage()),
            "Le téléchargement a été annulé. La place disponible sur le lecteur C: est insuffisante (12 Mo restants).");

  Ref<IResultat> mime = CreerResultat<TSvcMajErreurTypeMimeNonValide>(u"text/html", u"<html>proxy</html>");
  Ref<TSvcMajErreurTypeMimeNonValide> mimeLu = AllerRetour(dynamic_cast<TSvcMajErreurTypeMimeNonValide*>(mime.get()));
  ASSERT_TRUE(mimeLu);
  EXPECT_EQ(mimeLu->TypeMime(), u"text/html");
  // The content of the response does not appear in the message, so only reading it through its
  // interface shows that it crossed.
  EXPECT_EQ(Supports<IErreurTypeMimeNonValide>(Ref<IResultat>(InterfaceResultat(mimeLu.get())))->GetContenuReponse(), u"<html>proxy</html>");

  const struct {
    Ref<IResultat> Erreur;
    const char* Message;
  } cas[] = {
      {CreerResultat<TSvcMajErreurVersionInexistante>(u"12.1"), "La version 12.1 n'est pas disponible."},
      {CreerResultat<TSvcMajErreurVersionEnCours>(u"12.1"), "La version 12.1 est déjà en cours de téléchargement."},
      {CreerResultat<TSvcMajErreurConnecWinHttp>(12029), "Connexion internet impossible. Erreur http 12029."},
      {disque, "Le téléchargement a été annulé. La place disponible sur le lecteur C: est insuffisante (12 Mo restants)."},
      {mime, "Le Type Mime n'est pas valide : text/html "},
      {CreerResultat<TSvcMajErreurFichierNonSigne>(u"0x800B0100"),
       "Le fichier reçu n'est pas correctement signe. Code Erreur : 0x800B0100"},
      {CreerResultat<TSvcMajErreurInstallation>(u"p.exe"),
       "Un processus en exécution empêche le lancement de l'installation. p.exe "},
  };
  // Ties the table to the list of error classes: a class added there without a row here fails.
  EXPECT_EQ(ClassesErreursSvcMaj().size(), std::size(cas));
  for (const auto& c : cas) {
    // Raised as the exception that carries them, and after crossing as bytes.
    EXPECT_EQ(Utf8Encode(EResultat(c.Erreur).Message()), c.Message);
    // Read back as the base TErreur, so the right message shows that the concrete class was
    // rebuilt from the bytes.
    Ref<TErreur> lu = AllerRetour(dynamic_cast<TErreur*>(c.Erreur.get()));
    ASSERT_TRUE(lu);
    EXPECT_EQ(Utf8Encode(lu->GetMessage()), c.Message);
  }
}

// The environment belongs to the whole process, hence the final unsetenv, which keeps the variable
// from reaching other tests.
TEST(RelanceParSvcMaj, LaVariableDuServiceEstLueVraieJusquAEtreEffacee) {
  ::setenv("RelanceParSvcMaj", "1", 1);
  EXPECT_TRUE(EstRelanceParSvcMaj());
  EffacerRelanceParSvcMaj();
  EXPECT_FALSE(EstRelanceParSvcMaj());
  ::unsetenv("RelanceParSvcMaj");
  // Checked again with the variable certainly absent: that too must read as false.
  EXPECT_FALSE(EstRelanceParSvcMaj());
}
