// The hosting information of the built controller through its SOAP administration services:
// refused while the installation has no hosting number, then kept in the settings file once it
// has one, and read back by the next run (which writes the whole record again with its change).
#include "tests/e2e/ConsoleControleurEssai.h"

using namespace e2e;

namespace {

class InfosHebergement : public ControleurSV {
 protected:
  pid_t Demarrer(const std::string& AErreurs) {
    const pid_t p = Lancer({}, FRacine + "/" + AErreurs);
    EXPECT_TRUE(AttendreConsole(FConsole)) << Lire(FRacine + "/" + AErreurs);
    return p;
  }
  void Arreter(pid_t AProcessus) {
    ASSERT_EQ(::kill(AProcessus, SIGTERM), 0);
    EXPECT_EQ(Attendre(AProcessus), 0);
  }
  std::string Hebergement(const std::string& AOperation, const std::string& AParametres) {
    return AppelAdmin(FConsole, "ISWInfosHebergement", AOperation, AParametres);
  }
  static std::string Date(const std::string& ANom, const std::string& AValeur) {
    return "<" + ANom + " xsi:type=\"xsd:dateTime\">" + AValeur + "</" + ANom + ">";
  }
  std::string Parametres() const { return Lire(DossierApplication(false) / "ControleurSV.xcfg"); }

  int FConsole = PortLibre();
};

}  // namespace

TEST_F(InfosHebergement, RefuseesSansNumeroDHebergePuisRelues) {
  PoserParametres(false, SectionConsole(FConsole));
  pid_t controleur = Demarrer("erreurs1");
  // No hosting number yet: every change of the record is a fault, and nothing is written.
  const struct {
    const char* Operation;
    std::string Parametres;
  } refuses[] = {
      {"SetDateEcheanceHebergement", Date("ADateEcheance", "2027-03-15T12:00:00")},
      {"SetDateEcheanceCertificat", Date("ADateEcheance", "2027-04-01T12:00:00")},
      {"NotifierMessage", ParametreTexte("AMessage", "Avant") + Date("ADateFinValidite", "2027-01-01T08:00:00")},
  };
  for (const auto& r : refuses) {
    const std::string reponse = Hebergement(r.Operation, r.Parametres);
    ASSERT_TRUE(EnFaute(reponse)) << r.Operation << ": " << reponse << "\n" << Lire(FRacine + "/erreurs1");
    EXPECT_NE(ValeurDe(reponse, "faultstring").find("Aucune information d&apos;hébergement"), std::string::npos) << reponse;
  }
  EXPECT_EQ(Parametres().find("INFOSHEBERGEMENT"), std::string::npos);

  ASSERT_TRUE(Reussi(Hebergement("SetNumeroHeberge", ParametreTexte("ANumeroHeberge", "H-42"))));
  ASSERT_TRUE(Reussi(Hebergement("SetDateEcheanceHebergement", Date("ADateEcheance", "2027-03-15T12:00:00"))));
  EXPECT_NE(Parametres().find("<DATEECHEANCEHEBERGEMENT>2027-03-15T00:00:00</DATEECHEANCEHEBERGEMENT>"),
            std::string::npos)
      << Parametres();
  Arreter(controleur);

  // The next run reads the record back: its change keeps what the first run wrote.
  controleur = Demarrer("erreurs2");
  ASSERT_TRUE(Reussi(Hebergement("NotifierMessage", ParametreTexte("AMessage", "Maintenance samedi") +
                                                        Date("ADateFinValidite", "2027-02-01T08:30:00"))));
  ASSERT_TRUE(Reussi(Hebergement("SetDateEcheanceCertificat", Date("ADateEcheance", "2027-04-01T12:00:00"))));
  const std::string parametres = Parametres();
  EXPECT_NE(parametres.find("<NUMEROHEBERGE>H-42</NUMEROHEBERGE>"), std::string::npos) << parametres;
  EXPECT_NE(parametres.find("<DATEECHEANCEHEBERGEMENT>2027-03-15T00:00:00</DATEECHEANCEHEBERGEMENT>"), std::string::npos)
      << parametres;
  EXPECT_NE(parametres.find("<DATEECHEANCECERTIFICAT>2027-04-01T00:00:00</DATEECHEANCECERTIFICAT>"), std::string::npos);
  EXPECT_NE(parametres.find("<STRMESSAGE>Maintenance samedi</STRMESSAGE>"), std::string::npos);
  EXPECT_NE(parametres.find("<DATEFINVALIDITE>2027-02-01T08:30:00</DATEFINVALIDITE>"), std::string::npos);
  Arreter(controleur);
}
