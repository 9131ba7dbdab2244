// The port check on each class of text, and the port entry over a field with the user's keys,
// left with a key or with a click elsewhere, which acts once the port is checked.
#include <gtest/gtest.h>

#include <filesystem>

#include "admin/publication/SaisiePort.h"
#include "platform/vcl/controles/Form.h"
#include "tests/admin_publication/PublicationEssai.h"
#include "tests/commun/MessagesEnregistres.h"
#include "tests/ui/lists/grille/SaisieEssai.h"
#include "ui/controls/boutons/KvbsSkinCtrls.h"
#include "ui/lists/grille/RoutinesSaisie.h"

namespace {

std::vector<String> Textes(TPileMessagesEnregistres& APile) {
  std::vector<String> textes;
  for (const TMessageAffiche& m : APile.Gestion->Recus) {
    EXPECT_EQ(m.Titre, u"");
    textes.push_back(m.Message);
  }
  APile.Gestion->Recus.clear();
  return textes;
}

struct TFichePort {
  TFichePort() : Champ(&Forme), Autre(&Forme) {
    Forme.SetBounds(0, 0, 320, 120);
    Champ.SetBounds(10, 10, 100, 19);
    Autre.SetBounds(10, 60, 100, 19);
    Forme.Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Forme.Handle()));
  }
  TScriptSaisie Script;
  TPileMessagesEnregistres Pile;
  TCustomForm Forme;
  TKvbsSkinPanelEdit Champ;
  TKvbsSkinPanelEdit Autre;
};

}  // namespace

TEST(SaisiePort, LaVerificationSelonLaClasseDuTexte) {
  TScriptSaisie script;
  TPileMessagesEnregistres pile;
  struct TCas {
    String Texte;
    TypeProtocolePort Protocole;
    bool SansAvertissement;
    bool Resultat;
    std::vector<String> Messages;
  };
  const TCas cas[] = {
      {u"80", PP_TCP, false, true, {u"80" + KAvertissementPortReserve}},
      {u"80", PP_TCP, true, true, {}},
      // The warning says TCP for a UDP port too.
      {u"137", PP_UDP, false, true, {u"137" + KAvertissementPortReserve}},
      {u"49151", PP_TCP, false, true, {u"49151" + KAvertissementPortReserve}},
      {u"49152", PP_UDP, false, true, {}},
      {u"49500", PP_TCP, false, true, {}},
      {u"65535", PP_TCP, false, true, {}},
      {u"65536", PP_TCP, true, false, {u"65536 n'est pas un numéro de port valide."}},
      {u"70000", PP_TCP, false, false, {u"70000 n'est pas un numéro de port valide."}},
      {u"0", PP_UDP, true, false, {u"0 n'est pas un numéro de port valide."}},
      {u"-3", PP_TCP, false, false, {u"-3 n'est pas un numéro de port valide."}},
      // Digits beyond any integer are a number too, refused rather than looked up as a service.
      {u"80000000000000000000", PP_TCP, false, false, {u"2147483647 n'est pas un numéro de port valide."}},
      // A name no service has is kept as typed, even with the no-warning flag.
      {u"nosuch", PP_TCP, true, true,
       {u"Impossible de trouver le service nosuch. Vérifier l'orthographe ou définir le service."}},
  };
  for (const TCas& c : cas) {
    EXPECT_EQ(VerifierPort(c.Texte, c.Protocole, c.SansAvertissement), c.Resultat) << Utf8Encode(c.Texte);
    EXPECT_EQ(Textes(pile), c.Messages) << Utf8Encode(c.Texte);
  }
  if (std::filesystem::exists("/etc/services")) {
    // A service of the machine is its port.
    EXPECT_TRUE(VerifierPort(u"http", PP_TCP, false));
    EXPECT_EQ(Textes(pile), std::vector<String>{u"80" + KAvertissementPortReserve});
  }
}

TEST(SaisiePort, LaSaisieOteLesEspacesEtVerifie) {
  struct TCas {
    const char* Nom;
    std::function<void(TScriptSaisie&)> Gestes;
    bool Resultat;
    String Port;
    size_t NbMessages;
  };
  const TCas cas[] = {
      {"spaces around and inside", [](TScriptSaisie& s) { s.Taper(" 5 0 1 0 0 ").Touche(Qt::Key_Return); }, true, u"50100", 0},
      {"a port out of range", [](TScriptSaisie& s) { s.Taper("70000").Touche(Qt::Key_Return); }, false, u"70000", 1},
      {"a reserved port", [](TScriptSaisie& s) { s.Taper("80").Touche(Qt::Key_Return); }, true, u"80", 1},
      {"a service not found", [](TScriptSaisie& s) { s.Taper("no such").Touche(Qt::Key_Return); }, true, u"nosuch", 1},
      {"unchanged", [](TScriptSaisie& s) { s.Touche(Qt::Key_Return); }, false, u"49300", 0},
      {"Escape", [](TScriptSaisie& s) { s.Taper("50000").Touche(Qt::Key_Escape); }, false, u"49300", 0},
  };
  for (const TCas& c : cas) {
    TFichePort fiche;
    c.Gestes(fiche.Script);
    String port = u"49300";
    EXPECT_EQ(SaisirPort(port, PP_TCP, &fiche.Champ, fiche.Champ.ClientRect(), false), c.Resultat) << c.Nom;
    EXPECT_EQ(port, c.Port) << c.Nom;
    EXPECT_EQ(fiche.Pile.Gestion->Recus.size(), c.NbMessages) << c.Nom;
    EXPECT_FALSE(TSingletonGestionSaisies::EstEnSaisie()) << c.Nom;
  }
}

TEST(SaisiePort, UnClicPendantUneAutreSaisieNeFaitQueLaTerminer) {
  TFichePort fiche;
  std::u16string autre = u"abc";
  bool resultatAutre = false;
  bool resultatPort = true;
  String port = u"49300";
  // While the other field's entry runs, the port field is clicked: that entry is ended (validated,
  // its text kept) and no port entry opens.
  fiche.Script.Taper("d").Puis([&] {
    resultatPort = SaisirPort(port, PP_TCP, &fiche.Champ, fiche.Champ.ClientRect(), false);
  });
  TypeToucheDeValidation touche = TypeToucheDeValidation::tvAucune;
  resultatAutre = SaisirTexteSurPlace(&fiche.Autre, fiche.Autre.ClientRect(), 30, false, true, nullptr, touche, autre, nullptr, true);
  EXPECT_FALSE(resultatPort);
  EXPECT_EQ(port, u"49300");
  EXPECT_TRUE(resultatAutre);
  EXPECT_EQ(autre, u"abcd");
}

TEST(SaisiePort, LeClicQuiQuitteLeChampAgitApresLaVerificationSaufPourUnPortRefuse) {
  const struct {
    const char* Nom;
    const char* Texte;
    bool Resultat;
    size_t NbMessages;
    int Clics;
  } cas[] = {
      {"a reserved port, after its warning", "80", true, 1, 1},
      {"a port of the dynamic range", "50100", true, 0, 1},
      {"unchanged", "49300", false, 0, 1},
      // The user reads why and types again: the click does not act on the old port.
      {"a port out of range", "70000", false, 1, 0},
  };
  for (const auto& c : cas) {
    TFichePort fiche;
    int clics = 0;
    fiche.Autre.OnClick = [&](TWinControl*) { ++clics; };
    // The text selected at the start is typed over.
    fiche.Script.Taper(c.Texte).Puis([&] { QTest::mouseClick(fiche.Autre.ClientHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); });
    String port = u"49300";
    EXPECT_EQ(SaisirPort(port, PP_TCP, &fiche.Champ, fiche.Champ.ClientRect(), false), c.Resultat) << c.Nom;
    // The click comes after the message, once the caller had the port.
    EXPECT_EQ(fiche.Pile.Gestion->Recus.size(), c.NbMessages) << c.Nom;
    EXPECT_EQ(clics, 0) << c.Nom;
    fiche.Script.Application.ProcessMessages();
    EXPECT_EQ(clics, c.Clics) << c.Nom;
  }
}
