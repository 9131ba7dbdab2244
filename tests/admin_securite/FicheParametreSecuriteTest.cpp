// The security parameters editor offscreen over a real connection security (its settings file in
// the test's folder) and a real server, active or not: the text it reads once, the whole text it
// hands over after every change, its ranges entered in the creation rows, its enabling.
#include "admin/securite/FicheParametreSecuriteClientServeur.h"
#include "foundation/support/Exception.h"
#include "platform/vcl/standard/Label.h"
#include "tests/admin_securite/SecuriteEssai.h"
#include "tests/commun/Leve.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvGroupBox.h"
#include "ui/controls/boutons/KvbsSkinCtrls.h"
#include "ui/controls/skins/GestionSkin.h"
#include "ui/lists/skinliste/KvSkinListe.h"

namespace {

// Opens the texts the tests build; the reader accepts only this version, and "version 2.0;" leaves
// the defaults in place. It is a bare character array, so it has to be wrapped in String before
// another literal can be added to it.
constexpr char16_t KVersion[] = u"version 1.0;";
// The settings without any range or rule: level 3, management by interdiction, filtering off. The
// last ";" is an empty entry that closes the list. Tests that need ranges cut this one character
// with substr, append the ranges, then put the ";" back: "...:0;;" becomes "...:0;" + "IP:...;" +
// ";".
const String KVide = u"version 1.0;NiveauSecurite:3;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;;";

String Plage(const char16_t* ADe, const char16_t* AA, const char16_t* AType, const char16_t* AInterdiction = u"Aucune") {
  return String(u"IP:") + ADe + u":" + AA + u":ParametreSecuriteClientServeur_" + AType + u":ParametreSecuriteClientServeur_" +
         AInterdiction + u";";
}

// A connection security that gives a fixed text and keeps what it receives, for the texts the
// real one never keeps (it checks every text before keeping it).
struct TSecuriteTexte : TObjetInterfacable, IAdminParametresSecuriteClientServeur {
  INTERFACES(TSecuriteTexte, TObjetInterfacable, IAdminParametresSecuriteClientServeur)

 public:
  explicit TSecuriteTexte(const String& ATexte) : TObjetInterfacable(true), Texte(ATexte) {}
  String GetParametres() override { return Texte; }
  String GetInfosSurveillance() override { return String(); }
  // Texte is left as it was: GetParametres goes on giving the starting text, and what the screen
  // handed over is found in Recus alone.
  void SetParametres(const String& ATexte) override { Recus.push_back(ATexte); }
  bool GetModePasDeBlacklistage() override { return false; }
  void SetModePasDeBlacklistage(bool) override {}
  bool GetModeBlacklistageMachine() override { return false; }
  void SetModeBlacklistageMachine(bool) override {}
  // Fixed at 3 whatever level Texte holds.
  Integer GetNiveauSecurite() override { return 3; }
  void SetNiveauSecurite(Integer) override {}
  String Texte;
  // The texts received, in order of arrival. Empty means that the screen handed nothing over;
  // comparing the whole vector also proves how many times it did.
  std::vector<String> Recus;
};

// Adds to the common screen tests two ways of opening the editor and the gestures of a user on its
// lists and boxes. Whatever the editor must read has to be in place before it is opened, because
// it reads its text only once.
class EditeurSecurite : public SecuriteEcran {
 protected:
  // The editor over that stand-in in place of the real connection security.
  TFicheParametreSecuriteClientServeur& EditeurSur(const Ref<TSecuriteTexte>& ASecurite) {
    // The real connection security is registered under the same iid, so it is removed before the
    // other is added. Both steps come before Ouvrir, since the editor being opened must already
    // find ASecurite.
    TSingletonDictionnaireExtensions::SupprimerExtension(IAdminParametresSecuriteClientServeur::iid);
    TSingletonDictionnaireExtensions::AjouterExtension(IAdminParametresSecuriteClientServeur::iid,
                                                       static_cast<IAdminParametresSecuriteClientServeur*>(ASecurite.get()));
    return Ouvrir<TFicheParametreSecuriteClientServeur>();
  }
  // The editor over a stored text (none: the settings of a new controller).
  TFicheParametreSecuriteClientServeur& Editeur(const String& ATexte = String()) {
    // With an empty text SetParametres is not called at all: the editor then opens on what the
    // connection security already holds.
    if (!ATexte.empty()) Securite->SetParametres(ATexte);
    return Ouvrir<TFicheParametreSecuriteClientServeur>();
  }
  // Two rows of an editor list hold no range, so RowCount is 2 for an empty list and 3 for a list
  // of one range, which gives 1 here. The ranges themselves start at row 1.
  static int Lignes(TKvSkinListe* AListe) { return AListe->Liste().RowCount() - 2; }
  // Enters ADe then AA in the creation row of AListe ("" for an entry left with Escape).
  void Saisir(TKvSkinListe* AListe, const char* ADe, const char* AA) {
    for (const char* adresse : {ADe, AA}) {
      // A null AA means that the entry is expected to end on ADe, for instance because that
      // address is refused: no key is prepared for a second field that would not open.
      if (adresse == nullptr) break;
      if (*adresse == 0) {
        Script.Touche(Qt::Key_Escape);
        break;
      }
      Script.Taper(adresse).Touche(Qt::Key_Return);
    }
    // Called last: the keys must already be in the script when the creation loop starts, since it
    // is this loop that takes them.
    AListe->Liste().BoucleCreation({0, 1});
  }
  // A click released over a box: its state changes, then the release.
  static void Cliquer(TKvCustomCBRB& ABoite) {
    // A point near the top left corner, inside the box whatever its width. mouseClick sends both
    // the press and the release, unlike a state set from code.
    QTest::mouseClick(ABoite.Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  }
};

TEST_F(EditeurSecurite, AScreenWithoutRangeOrRuleWritesTheLevelTheTwoBooleansAndTheFinalPair) {
  // The stored text gives only the level; the two booleans expected next come from the defaults of
  // the editor.
  TFicheParametreSecuriteClientServeur& e = Editeur(u"version 1.0;NiveauSecurite:3;");
  EXPECT_EQ(e.TexteParametres(), KVide);
  // Nothing handed over by the reading itself.
  EXPECT_EQ(Securite->GetParametres(), u"version 1.0;NiveauSecurite:3;");
  // Setting the value from code counts as a change: the whole text is handed over at once, now
  // with the booleans that the stored text lacked.
  e.TrackBarNiveauSecurite->SetValue(4);
  EXPECT_EQ(Securite->GetParametres(),
            u"version 1.0;NiveauSecurite:4;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;;");
  // The connection security gives the level on its own too, which shows that it has taken the new
  // text into account and not merely stored it.
  EXPECT_EQ(Securite->GetNiveauSecurite(), 4);
  EXPECT_TRUE(Boites.Boites->Boites.empty());
}

TEST_F(EditeurSecurite, LevelOneShowsDisabledInRedAndBoldWithItsDescriptions) {
  TFicheParametreSecuriteClientServeur& e = Editeur(u"version 1.0;NiveauSecurite:1;");
  EXPECT_EQ(e.TrackBarNiveauSecurite->Value(), 1);
  // TColor holds red in its low byte, so 255 is pure red.
  EXPECT_EQ(e.QuilloPanelTexteNiveauDesactive->Font.Color, TColor(255));
  EXPECT_TRUE(e.QuilloPanelTexteNiveauDesactive->Font.Style & fsBold);
  EXPECT_FALSE(e.QuilloPanelTexteNiveauMoyen->Font.Style & fsBold);
  EXPECT_EQ(e.LabelTitreTexteNiveauSecurite->Caption(), u"Désactivé");
  EXPECT_EQ(e.LabelProtectionDesIdentifiants->Caption(), u"- Aucune protection des identifiants et mots de passe");
  EXPECT_EQ(e.LabeljournalisationSaturation->Caption(), u"- Aucune journalisation de la saturation du serveur");
  EXPECT_EQ(e.LabelLimitationDuNombreDeTentative->Caption(),
            u"- Aucune protection contre les tentatives de saturation du serveur (dénis de service)");
  // Two rows means no range in any of the three lists (see Lignes).
  for (TKvSkinListe* liste : {e.QuilloStringListAdressesPrivilegieesClient, e.QuilloStringListAdresseInterditeCLient,
                              e.QuilloStringListSaisissezIPPosteServeur})
    EXPECT_EQ(liste->Liste().RowCount(), 2);
  // The text says nothing of FiltrageDesApplications, which is off by default. The group is
  // therefore unchecked, and its list and rule boxes are disabled with it.
  EXPECT_FALSE(e.GroupBoxAdresseServeur->CBChecked());
  EXPECT_FALSE(e.QuilloStringListSaisissezIPPosteServeur->Enabled());
  EXPECT_FALSE(e.CheckBoxsolvaraNetPourServeurClient->Enabled());

  // Each level's title and lines, the name of the level in bold, "Désactivé" black past level 1.
  const struct {
    // Level 1 is left out because its wording has another form, checked above. Starting from 1,
    // each value of the table is then a real change of the track bar.
    int Niveau;
    const char16_t* Titre;
    const char16_t* Protection;
    const char16_t* Limitation;
  } niveaux[] = {{2, u"Niveau faible", u"(1 minute de blocage après 5 essais)", u"(200)"},
                 {3, u"Niveau moyen", u"(1 minute de blocage après 3 essais)", u"(100)"},
                 {4, u"Niveau élevé", u"(5 minutes de blocage après 3 essais)", u"(50)"}};
  // In the order of the levels: index 0 is level 1, index 3 is level 4.
  TLabel* noms[] = {e.QuilloPanelTexteNiveauDesactive, e.QuilloPanelTexteNiveauFaible, e.QuilloPanelTexteNiveauMoyen,
                    e.QuilloPanelTexteNiveauEleve};
  for (const auto& n : niveaux) {
    e.TrackBarNiveauSecurite->SetValue(n.Niveau);
    EXPECT_EQ(e.LabelTitreTexteNiveauSecurite->Caption(), n.Titre);
    EXPECT_EQ(e.LabelProtectionDesIdentifiants->Caption(),
              String(u"- Protection des identifiants et mots de passe des utilisateurs ") + n.Protection);
    EXPECT_EQ(e.LabelLimitationDuNombreDeTentative->Caption(),
              String(u"- Limitation du nombre de tentatives de connexion UDP par seconde ") + n.Limitation);
    // Exactly one name is bold at a time: for level 3, i + 1 == 3 holds for index 2 only. The
    // conversion to bool is needed because the masked style gives the value of the flag, not 1.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bool(noms[i]->Font.Style & fsBold), i + 1 == n.Niveau) << n.Niveau;
    EXPECT_EQ(e.QuilloPanelTexteNiveauDesactive->Font.Color, TColor(clBlack));
    // Each step of the track bar reaches the connection security without any validation by the
    // user.
    EXPECT_EQ(Securite->GetNiveauSecurite(), n.Niveau);
  }
  // Read after the loop, so at level 4; level 1 had the "Aucune journalisation" wording.
  EXPECT_EQ(e.LabeljournalisationSaturation->Caption(),
            u"- Journalisation de la saturation du serveur et des dernières connexions toutes les 10 minutes");
}

TEST_F(EditeurSecurite, ARuleEntryChecksItsBoxAddsNoRowAndIsWrittenBack) {
  // Written exactly as the editor writes it: level, both booleans, entries, closing ";". This is
  // what allows the strict comparison of the round trip at the end.
  const String texte = String(KVersion) + u"NiveauSecurite:2;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:1;" +
                       Plage(u"", u"", u"AdresseServeur", u"AdresseClient") + u";";
  TFicheParametreSecuriteClientServeur& e = Editeur(texte);
  EXPECT_TRUE(e.CheckBoxsolvaraNetPourServeurClient->Checked());
  EXPECT_FALSE(e.CheckBoxsolvaraNetPourServeurServeurhttp->Checked());
  EXPECT_FALSE(e.CheckBoxsolvaraNetPourServeurInterdireServiceweb->Checked());
  // An entry without addresses is a rule: it goes to its check box and must not show as an empty
  // range in the server list.
  EXPECT_EQ(Lignes(e.QuilloStringListSaisissezIPPosteServeur), 0);
  EXPECT_TRUE(e.GroupBoxAdresseServeur->CBChecked());
  // The hidden group is never checked.
  EXPECT_FALSE(e.GroupBoxadressesolvaranet->CBChecked());
  // The list is enabled because filtering is on in the text, not because it holds anything.
  EXPECT_TRUE(e.QuilloStringListSaisissezIPPosteServeur->Enabled());
  EXPECT_EQ(e.TexteParametres(), texte);
}

TEST_F(EditeurSecurite, EveryRangeAndRuleIsKeptInTheOrderOfTheKindsWhateverTheScreenShows) {
  // Ranges of every kind (relay ranges have no list), the rules of the hidden group, an unknown
  // kind, a range held twice.
  const String texte = String(KVersion) + u"NiveauSecurite:3;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;" +
                       Plage(u"10.0.0.1", u"10.0.0.5", u"AdresseServeur") + Plage(u"192.168.1.1", u"192.168.1.9", u"AdresseInderdite") +
                       Plage(u"172.16.0.1", u"172.16.0.1", u"AdresseRelais") + Plage(u"10.1.0.1", u"10.1.0.2", u"AdresseControlee") +
                       Plage(u"10.2.0.1", u"10.2.0.2", u"AdressePrivilegiee") + Plage(u"10.2.0.1", u"10.2.0.2", u"AdressePrivilegiee") +
                       Plage(u"", u"", u"AdresseServiceWeb", u"AdresseClient") + Plage(u"", u"", u"AdresseServeur", u"AdresseServeurHttp") + u";";
  TFicheParametreSecuriteClientServeur& e = Editeur(texte);
  // The text holds this range twice, but reading it keeps one, so there is one row and, further
  // down, one entry in the text written.
  EXPECT_EQ(Lignes(e.QuilloStringListAdressesPrivilegieesClient), 1);
  // Management is by interdiction, so the list shows the "AdresseInderdite" range. The
  // "AdresseControlee" one is held in the table without being shown.
  EXPECT_EQ(Lignes(e.QuilloStringListAdresseInterditeCLient), 1);
  EXPECT_EQ(Lignes(e.QuilloStringListSaisissezIPPosteServeur), 1);
  // Filtering is off: the server list is disabled yet still filled, so that its range is not lost
  // when the text is written.
  EXPECT_FALSE(e.QuilloStringListSaisissezIPPosteServeur->Enabled());
  EXPECT_TRUE(e.CheckBoxsolvaraNetPourServeurServeurhttp->Checked());
  EXPECT_TRUE(e.CheckBoxServicewebInterdireClient->Checked());
  // The ranges by kind, then the rules in their fixed order; filtering off, the server ranges and
  // the rules stay.
  const String attendu = String(KVersion) + u"NiveauSecurite:3;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;" +
                         Plage(u"10.1.0.1", u"10.1.0.2", u"AdresseControlee") + Plage(u"10.2.0.1", u"10.2.0.2", u"AdressePrivilegiee") +
                         Plage(u"192.168.1.1", u"192.168.1.9", u"AdresseInderdite") + Plage(u"10.0.0.1", u"10.0.0.5", u"AdresseServeur") +
                         Plage(u"172.16.0.1", u"172.16.0.1", u"AdresseRelais") +
                         Plage(u"", u"", u"AdresseServeur", u"AdresseServeurHttp") +
                         Plage(u"", u"", u"AdresseServiceWeb", u"AdresseClient") + u";";
  // The expected text holds the same entries as the one read, less the duplicate, in the order of
  // the writer. Comparing the whole text catches a kind that is dropped because no list shows it,
  // such as the relay range.
  EXPECT_EQ(e.TexteParametres(), attendu);

  // Switching to authorisation shows the controlled ranges; the text keeps both sets.
  Cliquer(*e.RadioButtonadresseautorisation);
  EXPECT_TRUE(e.RadioButtonadresseautorisation->Checked());
  // One list serves both modes: its kind changes with the radio button, from the forbidden ranges
  // to the controlled ones.
  EXPECT_EQ(e.TypeListe(e.QuilloStringListAdresseInterditeCLient), Cardinal(ParametreSecuriteClientServeur_AdresseControlee));
  // A row number is not an index in the table, which holds the ranges of every kind; PlageDeLigne
  // makes the conversion. Row 1 is the first range shown.
  EXPECT_EQ(e.Table().Article(e.PlageDeLigne(e.QuilloStringListAdresseInterditeCLient, 1)).IP1, u"10.1.0.1");
  String autorisation = attendu;
  // "GererParInterdiction:1" is 22 characters long and is replaced by as many, so only the digit
  // changes. Everything else must be the same as before the click.
  autorisation.replace(autorisation.find(u"GererParInterdiction:1"), 22, u"GererParInterdiction:0");
  EXPECT_EQ(Securite->GetParametres(), autorisation);
}

TEST_F(EditeurSecurite, AnUnreadableOrOddTextKeepsTheDefaultsOrReadsWhatItCan) {
  // Tests the reader and the writer directly, without a screen. The same settings and table go
  // through all the cases below, so a value left by one case is still there for the next.
  TypeReglagesParametresSecurite reglages;
  TXiEnregistrementParametreSecuriteClientServeur table;
  // Every rule is set beforehand: only then does finding them unchecked prove that the reader
  // clears them, even for a text it refuses.
  reglages.Regles.fill(true);
  // Not the version: nothing read, the rules unchecked all the same.
  EXPECT_FALSE(LireTexteParametresSecurite(u"version 2.0;NiveauSecurite:1;", reglages, table));
  EXPECT_EQ(reglages.Niveau, 3);
  EXPECT_EQ(reglages.Regles, (std::array<bool, 5>{}));
  // The reading stops at the first empty entry.
  EXPECT_TRUE(LireTexteParametresSecurite(u"version 1.0;;NiveauSecurite:1;", reglages, table));
  // The level 1 placed after the empty entry is not reached. The reader still returns true: its
  // result accepts the version and does not promise that every entry was read.
  EXPECT_EQ(reglages.Niveau, 3);
  // An unknown name reads as 0 and is written back as the error kind.
  EXPECT_TRUE(LireTexteParametresSecurite(u"version 1.0;IP:1.2.3.4:1.2.3.5:Inconnu:ParametreSecuriteClientServeur_Aucune;", reglages,
                                          table));
  // Looks for the single entry and not the whole text: the addresses are kept, and only the
  // unknown kind is replaced by "Erreur".
  EXPECT_NE(ConstruireTexteParametresSecurite(reglages, table).find(Plage(u"1.2.3.4", u"1.2.3.5", u"Erreur")), String::npos);
  // A level that is no integer ends the reading with the conversion error.
  EXPECT_EQ(Leve([&] { LireTexteParametresSecurite(u"version 1.0;BOOLEAN:GererParInterdiction:0;NiveauSecurite:x;BOOLEAN:FiltrageDesApplications:1;",
                                                   reglages, table); }),
            "'x' n'est pas une valeur entière correcte");
  // GererParInterdiction:0 comes before the faulty level and was already applied when the error
  // left the reader; FiltrageDesApplications:1 comes after it and was not. A caller that catches
  // the error therefore holds settings read in part.
  EXPECT_FALSE(reglages.GererParInterdiction);
  EXPECT_FALSE(reglages.FiltrageDesApplications);
}

TEST_F(EditeurSecurite, ATextOfAnotherVersionLeavesTheDefaultsWrittenWholeAtTheFirstChange) {
  // Each value here differs from its default (level 3, interdiction 1), so showing the defaults
  // proves that nothing of this text was used.
  Ref<TSecuriteTexte> securite(Creer<TSecuriteTexte>(u"version 2.0;NiveauSecurite:1;BOOLEAN:GererParInterdiction:0;"));
  TFicheParametreSecuriteClientServeur& e = EditeurSur(securite);
  EXPECT_EQ(e.TrackBarNiveauSecurite->Value(), 3);
  EXPECT_TRUE(e.RadioButtonadresseinterdiction->Checked());
  // Opening the editor must not replace the stored text; only a change by the user does.
  EXPECT_TRUE(securite->Recus.empty());
  e.TrackBarNiveauSecurite->SetValue(2);
  // One text exactly, with the new level and the defaults for the rest. A text of another version
  // can thus be replaced, unlike a text whose reading fails with an error.
  EXPECT_EQ(securite->Recus, std::vector<String>{
                                 u"version 1.0;NiveauSecurite:2;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;;"});
  // The editor belongs to the test object, which outlives this function. It is closed here, while
  // the local reference to the connection security still exists.
  Fiche.reset();
}

TEST_F(EditeurSecurite, ARangeEnteredInTheCreationRowIsAddedAndHandedOverAtOnce) {
  const struct {
    const char* De;
    // Null when "De" is refused or cancelled, since no second field follows. An empty string is an
    // entry cancelled on "A".
    const char* A;
    bool Cree;
    // Null when no message box is expected, as for a range created or an entry cancelled.
    const char16_t* Message;
  } cas[] = {
      {"10.0.0.1", "10.0.0.9", true, nullptr},
      // "A" may equal "De": the entry starts from "De".
      {"10.0.0.7", "10.0.0.7", true, nullptr},
      // An unreadable "A" drops the "De" too.
      {"10.0.0.1", "10.0.0.x", false, u"Adresse invalide"},
      {"10.0.0.300", nullptr, false, u"Adresse invalide"},
      // A range ending before its start is refused.
      {"10.0.0.9", "10.0.0.1", false, u"La plage 10.0.0.9 - 10.0.0.1 est refusée : l'adresse de fin doit suivre l'adresse de début."},
      {"10.0.1.0", "10.0.0.255", false, u"La plage 10.0.1.0 - 10.0.0.255 est refusée : l'adresse de fin doit suivre l'adresse de début."},
      // Cancelled entries change nothing.
      {"", nullptr, false, nullptr},
      {"10.0.0.1", "", false, nullptr},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(std::string(c.De) + " " + (c.A != nullptr ? c.A : "-"));
    // The previous editor is closed first, then the stored text and the list of messages are put
    // back to empty, so that the row, the text and the message checked below come from this case
    // alone.
    Fiche.reset();
    Securite->SetParametres(KVide);
    Boites.Boites->Boites.clear();
    TFicheParametreSecuriteClientServeur& e = Ouvrir<TFicheParametreSecuriteClientServeur>();
    TKvSkinListe* liste = e.QuilloStringListAdressesPrivilegieesClient;
    // Null is tested first because a std::string cannot be built from it. The comparison goes
    // through std::string because == on two char pointers would compare their addresses and not
    // their text.
    if (c.A != nullptr && *c.A != 0 && std::string(c.A) == c.De) {
      // Enter alone keeps the "De" the entry starts with.
      Script.Taper(c.De).Touche(Qt::Key_Return).Touche(Qt::Key_Return);
      liste->Liste().BoucleCreation({0, 1});
    } else {
      Saisir(liste, c.De, c.A);
    }
    // However the entry ends, no "De" may wait for the next one: a refused or cancelled "A" drops
    // it as a created range does.
    EXPECT_TRUE(e.AdressePendante().empty());
    EXPECT_EQ(Lignes(liste), c.Cree ? 1 : 0);
    // Also built for the refused cases, where it is not used; hence the empty text in place of a
    // null "A". The decoded strings live until the end of the call, so their c_str() stays valid
    // inside Plage.
    const String plage = Plage(Utf8Decode(c.De).c_str(), c.A != nullptr ? Utf8Decode(c.A).c_str() : u"", u"AdressePrivilegiee");
    if (c.Cree) {
      // The new range goes between the last boolean and the closing ";" of KVide.
      EXPECT_EQ(Securite->GetParametres(), KVide.substr(0, KVide.size() - 1) + plage + u";");
    } else {
      EXPECT_EQ(Securite->GetParametres(), KVide);
    }
    if (c.Message == nullptr) {
      EXPECT_TRUE(Boites.Boites->Boites.empty());
    } else {
      // ASSERT and not EXPECT: without a box, the reads of element 0 below would go out of range.
      ASSERT_EQ(Boites.Boites->Boites.size(), 1u);
      EXPECT_EQ(Boites.Boites->Boites[0].second, c.Message);
      EXPECT_EQ(Boites.Boites->Boites[0].first, u"Création impossible !");
    }
  }
}

TEST_F(EditeurSecurite, ARangeHeldTwiceIsNotAddedButTheTextIsAppliedAndADeletionHandsItOver) {
  const String texte = KVide.substr(0, KVide.size() - 1) + Plage(u"10.0.0.1", u"10.0.0.9", u"AdressePrivilegiee") +
                       Plage(u"10.0.0.20", u"10.0.0.29", u"AdressePrivilegiee") + u";";
  TFicheParametreSecuriteClientServeur& e = Editeur(texte);
  TKvSkinListe* liste = e.QuilloStringListAdressesPrivilegieesClient;
  // The same two addresses as the first range of the text.
  Saisir(liste, "10.0.0.1", "10.0.0.9");
  EXPECT_EQ(Lignes(liste), 2);
  EXPECT_EQ(Securite->GetParametres(), texte);
  // The range on the first selected row goes.
  liste->Liste().SelectionnerLigne(2);
  liste->Liste().Suppression();
  EXPECT_EQ(Lignes(liste), 1);
  // The deletion is written at once, without any other change, and leaves the first range
  // untouched.
  EXPECT_EQ(Securite->GetParametres(), KVide.substr(0, KVide.size() - 1) + Plage(u"10.0.0.1", u"10.0.0.9", u"AdressePrivilegiee") + u";");
}

TEST_F(EditeurSecurite, WhileTheControllerIsActiveNothingCanBeChanged) {
  // The server is active before the editor opens, so the controls must come up disabled from the
  // start.
  Activer();
  const String texte = KVide.substr(0, KVide.size() - 1) + Plage(u"10.0.0.1", u"10.0.0.9", u"AdressePrivilegiee") + u";";
  TFicheParametreSecuriteClientServeur& e = Editeur(texte);
  // The type of the list is written out because the controls are of different classes, from which
  // the compiler could not deduce a common one.
  for (TWinControl* c : std::initializer_list<TWinControl*>{
           e.TrackBarNiveauSecurite, e.RadioButtonadresseinterdiction, e.RadioButtonadresseautorisation, e.GroupBoxAdresseServeur,
           e.GroupBoxPrivilegiees, e.GroupBoxAddressesControlees, e.CheckBoxsolvaraNetPourServeurClient,
           e.CheckBoxsolvaraNetPourServeurServeurhttp, e.CheckBoxsolvaraNetPourServeurInterdireServiceweb})
    EXPECT_FALSE(c->Enabled());
  TKvSkinListe* liste = e.QuilloStringListAdressesPrivilegieesClient;
  // Both options are tested in a single mask: neither creation nor deletion may remain.
  EXPECT_EQ(liste->Liste().QuilloOptions() & (AvecCreation | AvecSuppression), 0);
  // Neither an entry nor a deletion.
  liste->Liste().BoucleCreation({0, 1});
  liste->Liste().SelectionnerLigne(1);
  EXPECT_FALSE(liste->Liste().RequeteSuppression({0, 2}));
  EXPECT_EQ(Lignes(liste), 1);
  // Opening the editor and the refused attempts must leave the stored text as it was, to the
  // character.
  EXPECT_EQ(Securite->GetParametres(), texte);

  // Deactivated, the screen is enabled again by its next refresh.
  TypeContexteDesactivation contexte{};
  ASSERT_TRUE(Serveur->Desactiver(contexte, true));
  // Deactivating the server does not reach the open screen by itself in this test; this call makes
  // it read the state again.
  e.Actualiser();
  EXPECT_TRUE(e.TrackBarNiveauSecurite->Enabled());
  EXPECT_TRUE(e.GroupBoxAdresseServeur->Enabled());
  // Still disabled with the server stopped, because filtering is off in the text: a rule box needs
  // both conditions.
  EXPECT_FALSE(e.CheckBoxsolvaraNetPourServeurClient->Enabled());
  EXPECT_EQ(liste->Liste().QuilloOptions() & (AvecCreation | AvecSuppression), AvecCreation | AvecSuppression);
}

TEST_F(EditeurSecurite, ABoxChangedWithTheKeyboardAppliesOnlyWithTheNextChange) {
  // Filtering is on, otherwise the rule boxes would be disabled and could not take the key.
  const String texte = String(KVersion) + u"NiveauSecurite:3;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:1;;";
  TFicheParametreSecuriteClientServeur& e = Editeur(texte);
  TKvSkinCheckBox& client = *e.CheckBoxsolvaraNetPourServeurClient;
  client.SetFocus();
  QTest::keyClick(client.Handle(), Qt::Key_Space);
  EXPECT_TRUE(client.Checked());
  // The box is checked on the screen while the stored text has not moved: the two differ until
  // another change is applied.
  EXPECT_EQ(Securite->GetParametres(), texte);
  // The next applied change carries it.
  Cliquer(*e.CheckBoxsolvaraNetPourServeurServeurhttp);
  // Both rules are written, in the fixed order of the writer: SV Serveur for the Http server comes
  // before the one for the client, although the client box was checked first.
  EXPECT_EQ(Securite->GetParametres(), texte.substr(0, texte.size() - 1) + Plage(u"", u"", u"AdresseServeur", u"AdresseServeurHttp") +
                                           Plage(u"", u"", u"AdresseServeur", u"AdresseClient") + u";");
  // The filter's own box applies and disables the rules.
  e.GroupBoxAdresseServeur->SetCBChecked(false);
  // Only the boolean is looked for next, because the rules stay in the text when filtering goes
  // off.
  EXPECT_FALSE(client.Enabled());
  EXPECT_NE(Securite->GetParametres().find(u"FiltrageDesApplications:0"), String::npos);
}

TEST_F(EditeurSecurite, ATextThatCannotBeReadIsShownAndNeverOverwritten) {
  // The level fails on the first entry after the version, so the range that follows is not read.
  Ref<TSecuriteTexte> securite(Creer<TSecuriteTexte>(u"version 1.0;NiveauSecurite:x;" + Plage(u"10.0.0.1", u"10.0.0.2", u"AdressePrivilegiee")));
  TFicheParametreSecuriteClientServeur& e = EditeurSur(securite);
  ASSERT_EQ(Boites.Boites->Boites.size(), 1u);
  EXPECT_EQ(Boites.Boites->Boites[0].second, u"'x' n'est pas une valeur entière correcte");
  EXPECT_FALSE(e.TexteLu());
  // A change would write a text without what could not be read: nothing is handed over.
  e.TrackBarNiveauSecurite->SetValue(1);
  EXPECT_TRUE(securite->Recus.empty());
  Fiche.reset();
}

TEST_F(EditeurSecurite, TheEditorMatchesItsReference) {
  const String texte = String(KVersion) + u"NiveauSecurite:4;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:1;" +
                       Plage(u"10.0.0.1", u"10.0.0.9", u"AdressePrivilegiee") + Plage(u"192.168.1.1", u"192.168.1.9", u"AdresseInderdite") +
                       Plage(u"10.0.5.1", u"10.0.5.2", u"AdresseServeur") + Plage(u"", u"", u"AdresseServeur", u"AdresseClient") + u";";
  // Set before the editor is created, which reads it at that moment.
  Securite->SetParametres(texte);
  Ref<IGestionSkin> gestion(Creer<TGestionSkinOutils>(nullptr));
  TJeuxCouleurs azur;
  ASSERT_TRUE(gestion->ChercherJeuCouleurs(u"Azur", azur));
  // The colour set is chosen before CreerFiche, so that the editor is created with it.
  gestion->SetJeuCouleurs(1, azur);
  std::unique_ptr<TWinControl> composant = gestion->CreerFiche([this](TWinControl*) -> std::unique_ptr<TWinControl> {
    return CreerFicheParametreSecuriteClientServeur(&Forme);
  });
  // Checks the type of what CreerFiche gives back before anything is drawn.
  ASSERT_NE(dynamic_cast<TFicheParametreSecuriteClientServeur*>(composant.get()), nullptr);
  // A fixed size, since the capture is compared with a stored picture.
  composant->SetBounds(0, 0, 824, 462);
  Forme.Show();
  // A window not yet exposed may not have been painted: the capture has to wait for it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Forme.Handle()));
  // An empty result means that the picture matches; otherwise the returned text shows in the
  // failure.
  EXPECT_EQ(ComparerAReference(Forme.Capturer(), "editeur-parametres-securite.png"), "");
}

}  // namespace
