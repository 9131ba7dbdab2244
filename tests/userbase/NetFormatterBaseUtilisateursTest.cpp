// The user base's file: signature 341, recognition by signature, product acceptance.
#include <gtest/gtest.h>

#include "foundation/support/Stream.h"
#include "store/netbase/NetException.h"
#include "userbase/NetFormatterBaseUtilisateurs.h"
#include "userbase/ServicesBaseUtilisateurs.h"

namespace {

// A user base with no data that accepts its own kind and the kinds of a 16-bit set.
class TNetBaseUtilisateursDouble : public TObjetInterfacable, public IBaseFichierNet, public INetBaseUtilisateurs {
  DECLARE_CLASS(TNetBaseUtilisateursDouble, TObjetInterfacable)
  INTERFACES(TNetBaseUtilisateursDouble, TObjetInterfacable, IBaseFichierNet, INetBaseUtilisateurs)

 public:
  Word GenresAcceptes = 0;
  // The product kind is checked against a bit set where bit n admits kind n. With the set at 0,
  // only the user base's own kind passes.
  bool EstGenreAutorise(Byte AGenre) override { return GenreProduitAutorise(AGenre, PKV_BASEUTILISATEUR, GenresAcceptes); }
  TypeVersion GetVersionApplication() override { return {12, 0, 2, 0}; }
  String GetNomFichier() override { return u"SrvLicSV.profils"; }
  String GetIdentifiantBase() override { return String(); }
  Cardinal GetFlags() override { return 0; }
  // With no data to list, the formatter has only the header and the parameters to deal with, and
  // the parameters are empty too.
  Integer NombreNetDonnees() override { return 0; }
  TObjetSerialisable* GetNetDonnee(Integer) override { return nullptr; }
  String NomNetDonnee(Integer) override { return String(); }
  TObjetSerialisable* GetNetDonneeParNom(const String&) override { return nullptr; }
  void EnteteLue(const TypeEnteteNetBase&, Byte, const TypeVersion&) override {}
  void EcrireParametres(IFormatter*) override {}
  void LireParametres(IFormatter*) override {}
};

}  // namespace

TEST(NetFormatterBaseUtilisateurs, HeaderRecognitionAndProduct) {
  TNetBaseUtilisateursDouble base;
  TMemoryStream flux;
  TNetFormatterBaseUtilisateurs::StaticClasse()->CreerSurFlux(&flux, &base)->EcrireEnteteEtParametres();
  // The signature is stored low byte first: 341 is 0x0155, hence 0x55 then 0x01.
  EXPECT_EQ(TBytes(flux.Bytes().begin(), flux.Bytes().begin() + 4), (TBytes{0x55, 0x01, 0x01, 0x04}));

  TListeNetFormatterClassBaseUtilisateurs liste;
  TBinaryFormatter f(nullptr, &flux, false);
  EXPECT_EQ(liste.ClassePourFormateur(&f, u".profils"), TNetFormatterBaseUtilisateurs::StaticClasse());
  // One byte is half a signature: the recognition must answer with no class instead of failing on
  // the short stream.
  TMemoryStream vide(TBytes{0x55});
  TBinaryFormatter fv(nullptr, &vide, false);
  EXPECT_EQ(liste.ClassePourFormateur(&fv, u".profils"), nullptr);

  // The writer's product (the controller's) is refused until the base accepts it.
  flux.SetPosition(0);
  // The same reader serves for the refused read and for the accepted one, so the stream is put
  // back to its start before each.
  auto lecteur = TNetFormatterBaseUtilisateurs::StaticClasse()->CreerSurFlux(&flux, &base);
  try {
    lecteur->LireEnteteEtParametres();
    // Reached only if the read raised nothing; the test must not pass without the refusal.
    FAIL();
  } catch (const EExceptionLectureStream& e) {
    EXPECT_EQ(e.Message(), u"Fichier profils avec mauvais nom de produit");
  }
  // Setting the bit of the writer's product is the only change between the two reads.
  base.GenresAcceptes = 1u << PKV_SV;
  flux.SetPosition(0);
  EXPECT_NO_THROW(lecteur->LireEnteteEtParametres());
}

TEST(NetFormatterBaseUtilisateurs, DetectsItsFiles) {
  TListeNetFormatterClassBaseUtilisateurs liste;
  TNetFormatterClass classe = nullptr;
  TypeVersion version;
  Byte produit = 0;
  // A file that does not exist is reported by a negative code, not by an exception.
  EXPECT_EQ(liste.DetecterFormat(u"/nonexistent/SrvLicSV.profils", classe, version, produit), -3);
}
