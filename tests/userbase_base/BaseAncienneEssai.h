#pragma once
// User-base files in the older layouts, written for the tests (users before 3.0.1, 3.0.2 and 3.0.3,
// groups before 3.0.1, 3.0.2 and 4.0.0, server profiles before 4): TNetBaseAncienne writes the
// layouts of the version it is given and that version in the header; EcrireBaseAncienne makes such
// a file of a base with the built-in articles and what the caller adds.
#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include "foundation/support/Hexa.h"
#include "store/netbase/NetFormatter.h"
#include "tests/userbase_base/ArticlesEssai.h"
#include "tests/userbase_base/InstanciateurEssai.h"
#include "userbase/chiffrement/AncienFormat.h"
#include "userbase/netbase/NetXiBaseUtilisateurs.h"

namespace essai {

// Writers of the older layouts, for building the file only.
class TEcrivainUtilisateurAncien : public TNetXiBaseUtilisateursType<TypeUtilisateur, TypeNetUtilisateurAvant_3_0_3> {
  DECLARE_CLASS(TEcrivainUtilisateurAncien, TNetXiBaseUtilisateurs)

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;

 protected:
  void VersStocke(const TypeUtilisateur& M, TypeNetUtilisateurAvant_3_0_3& S) override {
    S.Ident = M.Ident;
    S.GenreUtilisateur = static_cast<Cardinal>(M.GenreUtilisateur);
    S.Nom = M.Nom;
    Byte login[TypeLoginChiffreV1::Taille];
    TypeLoginChiffreV1::DepuisTexte(M.LoginUtilisateur.GetValeur(), 0x1234).Octets(login);
    S.LoginUtilisateurHexa = OctetsVersHexa(login, sizeof login);
    Byte motDePasse[TypeMotDePasseChiffreV1::Taille];
    TypeMotDePasseChiffreV1::DepuisTexte(u"ABC", 0x4321).Octets(motDePasse);
    S.MotDePasseHexa = OctetsVersHexa(motDePasse, sizeof motDePasse);
  }
  void DepuisStocke(const TypeNetUtilisateurAvant_3_0_3&, TypeUtilisateur&, TEtatConversion&) override {}
};

class TEcrivainGroupeAncien : public TNetXiBaseUtilisateursType<TypeGroupeUtilisateurs, TypeNetGroupeUtilisateursAvant_4_0_0> {
  DECLARE_CLASS(TEcrivainGroupeAncien, TNetXiBaseUtilisateurs)

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;

 protected:
  void VersStocke(const TypeGroupeUtilisateurs& M, TypeNetGroupeUtilisateursAvant_4_0_0& S) override {
    S.Ident = M.Ident;
    S.Nom = M.Nom;
    S.Autorisations = static_cast<Cardinal>(M.Autorisations);
    S.Droits = {1, 2};
    S.DeconnexionAuto = true;
    S.DelaiDeconnexion = 600;
    S.DroitsQUILLO = {3};
  }
  void DepuisStocke(const TypeNetGroupeUtilisateursAvant_4_0_0&, TypeGroupeUtilisateurs&, TEtatConversion&) override {}
};

// Each data server as a profile named after its base file (two may share it).
class TEcrivainProfilAncien : public TNetXiBaseUtilisateursType<TypeServeurDonnees, TypeNetProfilServeurAvant_4_0_0> {
  DECLARE_CLASS(TEcrivainProfilAncien, TNetXiBaseUtilisateurs)

 public:
  using TNetXiBaseUtilisateursType::TNetXiBaseUtilisateursType;

 protected:
  void VersStocke(const TypeServeurDonnees& M, TypeNetProfilServeurAvant_4_0_0& S) override {
    S.Ident = M.Ident;
    S.Nom = M.FichierBase;
    S.PortTcpEcoute = u"49400";
    S.PosteHote = u"hote";
  }
  void DepuisStocke(const TypeNetProfilServeurAvant_4_0_0&, TypeServeurDonnees&, TEtatConversion&) override {}
};

// Fields as the older layouts store them, one after the other: u32 little-endian, a Boolean in
// one byte, a text as the formatter writes it, a byte string as its count then its bytes.
inline void U32(IFormatter* F, Cardinal AValeur) {
  const Byte b[4] = {Byte(AValeur), Byte(AValeur >> 8), Byte(AValeur >> 16), Byte(AValeur >> 24)};
  F->EcrireDonnees(b, 4);
}
// The byte written for true (a damaged file may hold any).
inline Byte GOctetVrai = 1;
inline void Booleen(IFormatter* F, bool AValeur) {
  const Byte b = AValeur ? GOctetVrai : 0;
  F->EcrireDonnees(&b, 1);
}
inline void ChaineOctets(IFormatter* F, const TByteDynArray& AValeur) {
  F->EcrireLongInt(static_cast<LongInt>(AValeur.size()));
  for (Byte b : AValeur) F->EcrireDonnees(&b, 1);
}

inline String LoginHexa(const String& ATexte) {
  Byte octets[TypeLoginChiffreV1::Taille];
  TypeLoginChiffreV1::DepuisTexte(ATexte, 0x5A17).Octets(octets);
  return OctetsVersHexa(octets, sizeof octets);
}
inline String MotDePasseHexa(const String& ATexte) {
  Byte octets[TypeMotDePasseChiffreV1::Taille];
  TypeMotDePasseChiffreV1::DepuisTexte(ATexte, 0x0BAD).Octets(octets);
  return OctetsVersHexa(octets, sizeof octets);
}

// What the writers of the layouts before 3.0.2 put in place of the values: each user's password
// is the upper-case of its login unless given here; a hexadecimal text given by name replaces the
// login's or the password's.
struct TValeursAnciennes {
  std::map<String, String> MotsDePasse;
  std::map<String, String> LoginsHexa;
  std::map<String, String> MotsDePasseHexa;
};

// The writers below write byte by byte; what the base reads back from its new file (through
// the stored record TS) is not used.
template <class TM, class TS>
class TEcrivainOctets : public TNetXiBaseUtilisateursType<TM, TS> {
 public:
  using TNetXiBaseUtilisateursType<TM, TS>::TNetXiBaseUtilisateursType;

 protected:
  void VersStocke(const TM&, TS&) override {}
  void DepuisStocke(const TS&, TM&, typename TNetXiBaseUtilisateursType<TM, TS>::TEtatConversion&) override {}
};

// Users before 3.0.1 (TS without the online account) or 3.0.2, written byte by byte.
template <class TS>
class TEcrivainUtilisateurAvant302 : public TEcrivainOctets<TypeUtilisateur, TS> {
  DECLARE_CLASS(TEcrivainUtilisateurAvant302, TNetXiBaseUtilisateurs)
  static constexpr bool FAvecBrisquel = requires(TS s) { s.IdentBrisquel; };

 public:
  TEcrivainUtilisateurAvant302(TNetBaseUTI* ABase, String ANom, TXiClientServeur_* ATable, TBaseXiUTI* AModele,
                               const TValeursAnciennes* AValeurs)
      : TEcrivainOctets<TypeUtilisateur, TS>(ABase, std::move(ANom), ATable, AModele), FValeurs(AValeurs) {}
  void EcrireCorpsArticle(IFormatter* F, TConteneurParametre* AConteneur) override {
    const TypeUtilisateur& u = *static_cast<const TypeUtilisateur*>(AConteneur->AdresseValeur());
    const String login = u.LoginUtilisateur.GetValeur();
    String motDePasse = UpperCase(login);
    if (auto it = FValeurs->MotsDePasse.find(u.Nom); it != FValeurs->MotsDePasse.end()) motDePasse = it->second;
    auto it = FValeurs->LoginsHexa.find(u.Nom);
    const String loginHexa = it != FValeurs->LoginsHexa.end() ? it->second : LoginHexa(login);
    it = FValeurs->MotsDePasseHexa.find(u.Nom);
    const String motDePasseHexa = it != FValeurs->MotsDePasseHexa.end() ? it->second : MotDePasseHexa(motDePasse);
    U32(F, u.Ident);
    U32(F, static_cast<Cardinal>(u.GenreUtilisateur));
    F->EcrireString(u.Nom);
    F->EcrireString(loginHexa);
    F->EcrireString(motDePasseHexa);
    Booleen(F, u.MDPModifiable);
    Booleen(F, u.AdminPotentiel);
    F->EcrireString(u.Email);
    F->EcrireString(u.IdentifiantLDAP);
    if (FAvecBrisquel) U32(F, this->IdentDeReference(this->BaseUTI()->XiBrisquel(), u.NumeroBrisquel, true));
  }

 private:
  const TValeursAnciennes* FValeurs;
};

// Groups before 3.0.1 or 3.0.2, written byte by byte: the one rights string is the group's
// planning rights.
template <class TS>
class TEcrivainGroupeAvant302 : public TEcrivainOctets<TypeGroupeUtilisateurs, TS> {
  DECLARE_CLASS(TEcrivainGroupeAvant302, TNetXiBaseUtilisateurs)
  static constexpr bool FAvecBrisquel = requires(TS s) { s.IdentBrisquel; };

 public:
  using TEcrivainOctets<TypeGroupeUtilisateurs, TS>::TEcrivainOctets;
  void EcrireCorpsArticle(IFormatter* F, TConteneurParametre* AConteneur) override {
    const TypeGroupeUtilisateurs& g = *static_cast<const TypeGroupeUtilisateurs*>(AConteneur->AdresseValeur());
    U32(F, g.Ident);
    F->EcrireString(g.Nom);
    U32(F, static_cast<Cardinal>(g.Autorisations));
    ChaineOctets(F, g.Droits[GCM_QUILLO]);
    Booleen(F, g.DeconnexionAuto);
    U32(F, g.DelaiDeconnexion);
    if (FAvecBrisquel) U32(F, this->IdentDeReference(this->BaseUTI()->XiBrisquel(), g.NumeroBrisquel, true));
  }
};

// A base that writes the layouts of the version it is given, and that version in the header.
class TNetBaseAncienne : public TNetBaseUTI {
  DECLARE_CLASS(TNetBaseAncienne, TNetBaseUTI)

 public:
  TNetBaseAncienne(Ref<IPersonnalisationNetBase> APersonnalisation, TBaseXiUTI* AModele, TypeVersion AVersion,
                   const TValeursAnciennes* AValeurs)
      : TNetBaseUTI(std::move(APersonnalisation), AModele), FVersionEcrite(std::move(AVersion)), FValeurs(AValeurs) {}
  TypeVersion GetVersionApplication() override { return FVersionEcrite; }
  // The new file is read back whatever product it was written for.
  bool EstGenreAutorise(Byte) override { return true; }

 protected:
  void CreerNetDonnees() override {
    const bool avant301 = TypeVersion::Comparer(FVersionEcrite, TypeVersion({3, 0, 1})) < 0;
    const bool avant302 = TypeVersion::Comparer(FVersionEcrite, TypeVersion({3, 0, 2})) < 0;
    if (!avant301) CreerNetTable<TNetBrisquelUTI>(u"Brisquel", BaseUTI()->XiBrisquel());
    CreerNetTable<TEcrivainProfilAncien>(u"ProfilServeur", BaseUTI()->XiServeursDonnees());
    if (avant301) {
      CreerNetTable<TEcrivainUtilisateurAvant302<TypeNetUtilisateurAvant_3_0_1>>(u"Utilisateur", BaseUTI()->XiUtilisateurs(), FValeurs);
      CreerNetTable<TEcrivainGroupeAvant302<TypeNetGroupeUtilisateursAvant_3_0_1>>(u"GroupeUtilisateurs", BaseUTI()->XiGroupes());
    } else if (avant302) {
      CreerNetTable<TEcrivainUtilisateurAvant302<TypeNetUtilisateurAvant_3_0_2>>(u"Utilisateur", BaseUTI()->XiUtilisateurs(), FValeurs);
      CreerNetTable<TEcrivainGroupeAvant302<TypeNetGroupeUtilisateursAvant_3_0_2>>(u"GroupeUtilisateurs", BaseUTI()->XiGroupes());
    } else {
      CreerNetTable<TEcrivainUtilisateurAncien>(u"Utilisateur", BaseUTI()->XiUtilisateurs());
      CreerNetTable<TEcrivainGroupeAncien>(u"GroupeUtilisateurs", BaseUTI()->XiGroupes());
    }
    CreerNetTable<TNetAffectationUtilisateur>(u"AffectationUtilisateur", BaseUTI()->XiAffectations(), false);
  }

 private:
  TypeVersion FVersionEcrite;
  const TValeursAnciennes* FValeurs;
};

// The product recorded in the headers written while it lives.
class TProduitEcrit {
 public:
  explicit TProduitEcrit(Byte AProduit) : FAvant(IdentiteEcrivainNetBase().Produit) { IdentiteEcrivainNetBase().Produit = AProduit; }
  ~TProduitEcrit() { IdentiteEcrivainNetBase().Produit = FAvant; }

 private:
  Byte FAvant;
};

// A file of the version and product given at AChemin, in the layouts of that version: the built-in
// articles, then what ARemplir adds to the base.
inline void EcrireBaseAncienne(const String& AChemin, const TypeVersion& AVersion, TInstanciateurBasesEssai& AInstanciateur,
                               const TValeursAnciennes& AValeurs, const std::function<void(TBaseXiUTI&)>& ARemplir,
                               Byte AProduit = 4) {
  const TProduitEcrit produit(AProduit);
  std::unique_ptr<TBaseXiUTI> base(Creer<TBaseXiUTI>(Byte(1), 1u));
  DeclarerGestionnairesArticlesInitiauxControleur(
      *base, Ref<ICreationArticlesUtilisateurs>(
                 Creer<TCreationArticlesUtilisateursTables>(base->XiUtilisateurs(), base->XiGroupes())));
  std::unique_ptr<TNetBaseAncienne> net(Creer<TNetBaseAncienne>(
      Ref<IPersonnalisationNetBase>(static_cast<IPersonnalisationNetBase*>(&AInstanciateur)), base.get(), AVersion,
      &AValeurs));
  net->CreerBase(AChemin, {GOF_LectureEcriture});
  ARemplir(*base);
  net->EcrireBase();
  net.reset();
}

}  // namespace essai
