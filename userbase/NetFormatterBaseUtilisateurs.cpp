#include "userbase/NetFormatterBaseUtilisateurs.h"

#include "foundation/support/ResourceString.h"
#include "store/netbase/NetException.h"
#include "userbase/ServicesBaseUtilisateurs.h"

RESOURCESTRING(NetFormatterBaseUtilisateurs_RS_MauvaisProduit, u"Fichier profils avec mauvais nom de produit");

namespace {

class TClasseNetFormatterBaseUtilisateurs : public TClasseNetFormatter {
 public:
  const char16_t* Nom() const override { return u"TNetFormatterBaseUtilisateurs"; }
  Word Signature() const override { return TNetFormatterBaseUtilisateurs::kSignature; }
  TypeProduitKelvane Produit() const override { return PKV_BASEUTILISATEUR; }
  bool GereEnteteNetBase() const override { return true; }
  bool AccepteSignature(Word ASignature, const String&, IFormatter*) const override { return ASignature == Signature(); }
  std::unique_ptr<TNetFormatter> CreerSurFlux(TStream* AFlux, IBaseFichierNet* ABase) const override {
    return std::make_unique<TNetFormatterBaseUtilisateurs>(AFlux, ABase);
  }
};

}  // namespace

TNetFormatterClass TNetFormatterBaseUtilisateurs::StaticClasse() {
  // Built on the first call and kept until the program ends, so callers share one descriptor and
  // must not free it.
  static const TClasseNetFormatterBaseUtilisateurs classe;
  return &classe;
}

Ref<IErreur> TNetFormatterBaseUtilisateurs::LireEnteteEtParametres(bool AEnteteSeule) {
  Ref<IErreur> resultat = TNetDatabaseFormatter::LireEnteteEtParametres(AEnteteSeule);
  // A header-only read returns before the product check, so its success does not mean the base
  // would accept the file.
  if (AEnteteSeule) return resultat;
  // A base without this interface is refused with the same message as a wrong product. The refusal
  // is thrown, while errors of the inherited read come back as the result, so callers must handle
  // both.
  Ref<INetBaseUtilisateurs> base = Supports<INetBaseUtilisateurs>(Base());
  if (!base || !base->EstGenreAutorise(ProduitEcrivain()))
    throw EExceptionLectureStream(CreerResultat<TErreur>(NetFormatterBaseUtilisateurs_RS_MauvaisProduit.Texte()));
  return resultat;
}
