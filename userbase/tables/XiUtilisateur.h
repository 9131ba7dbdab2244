#pragma once
// The users: the login unique with case and accents ignored, (name, first name) unique; built-in
// users (the supervisor and the guest remembered) that the services may neither modify nor delete.
#include "userbase/enregistrements/EnregistrementsBaseUtilisateurs.h"
#include "userbase/tables/XiBaseUtilisateurs.h"

class TXiBrisquel;

class TXiUtilisateur_Base : public TXiAvecArticlesParDefaut<TypeUtilisateur> {
  DECLARE_CLASS(TXiUtilisateur_Base, TXiClientServeur_)

 public:
  // The comparison mode of the login index.
  static constexpr Cardinal ModeIndexLogin = ModeComparaisonSansCasseNiAccents;

  // The online-account table is not owned.
  explicit TXiUtilisateur_Base(TXiBrisquel* AXiBrisquel);
  // GU_Standard, the login and the password set from the empty text, may be made an
  // administrator, may not change the password.
  void InitialiserArticle(TypeUtilisateur& ARecord) override;
  void DeclarerReferencements() override;

  Cardinal NumeroSuperviseur() const { return NumeroRetenu(0); }
  void SetNumeroSuperviseur(Cardinal ANumero) { RetenirNumero(0, ANumero); }
  Cardinal NumeroInvite() const { return NumeroRetenu(1); }
  void SetNumeroInvite(Cardinal ANumero) { RetenirNumero(1, ANumero); }

  TIndexComparaison_* IndexLogin() const { return FIndexLogin; }
  TIndexComparaison_* IndexNomPrenom() const { return FIndexNomPrenom; }
  TIndexComparaison_* IndexGenre() const { return FIndexGenre; }
  TIndexComparaison_* IndexBrisquel() const { return FIndexBrisquel; }
  TIndexComparaison_* IndexIdentifiantCAS() const { return FIndexIdentifiantCAS; }

 private:
  TXiBrisquel* FXiBrisquel;
  TIndexComparaison_* FIndexLogin;
  TIndexComparaison_* FIndexNomPrenom;
  TIndexComparaison_* FIndexGenre;
  TIndexComparaison_* FIndexBrisquel;
  TIndexComparaison_* FIndexIdentifiantCAS;
};

class TXiUtilisateur : public TXiUtilisateur_Base {
  DECLARE_CLASS(TXiUtilisateur, TXiUtilisateur_Base)

 public:
  using TXiUtilisateur_Base::TXiUtilisateur_Base;

  // The user of the login (case and accents ignored by the index); a login not of mode 3 must
  // also equal the stored one under the OR of both modes. 0 when none.
  Cardinal ChercherParLogin(const TypeLoginChiffre& ALogin);
  Cardinal ChercherParLogin(std::u16string_view ALogin) { return ChercherParLogin(TypeLoginChiffre::DepuisTexte(ALogin)); }
  bool EstAdminPotentiel(Cardinal ANumero) const;
  // The user's login; the login set from the empty text for an unknown user (false).
  bool LoginDeNumero(Cardinal ANumero, TypeLoginChiffre& ALogin) const;
  bool LoginDIdent(Cardinal AIdent, TypeLoginChiffre& ALogin);
  // "civility name first name" trimmed when the name is set, else the clear login; empty for an
  // unknown user (and for a login that cannot be read).
  String NomAffichage(Cardinal ANumero) const;
  static bool EstSuperUtilisateur(const TypeUtilisateur& ARecord) { return ARecord.GenreUtilisateur == GU_SuperUtilisateur; }
};
