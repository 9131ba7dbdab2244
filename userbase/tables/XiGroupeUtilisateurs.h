#pragma once
// The user groups: unique name; built-in groups (the administration group remembered) that the
// services may neither modify nor delete.
#include "userbase/enregistrements/EnregistrementsBaseUtilisateurs.h"
#include "userbase/tables/XiBaseUtilisateurs.h"

class TXiBrisquel;

class TXiGroupeUtilisateurs_Base : public TXiAvecArticlesParDefaut<TypeGroupeUtilisateurs> {
  DECLARE_CLASS(TXiGroupeUtilisateurs_Base, TXiClientServeur_)

 public:
  // The online-account table is not owned.
  explicit TXiGroupeUtilisateurs_Base(TXiBrisquel* AXiBrisquel);
  // GA_Modif, automatic disconnection off after 7200 s, no application allowed, no right.
  void InitialiserArticle(TypeGroupeUtilisateurs& ARecord) override;
  void DeclarerReferencements() override;

  Cardinal NumeroGroupeAdministration() const { return NumeroRetenu(0); }
  void SetNumeroGroupeAdministration(Cardinal ANumero) { RetenirNumero(0, ANumero); }

  TIndexComparaison_* IndexNom() const { return FIndexNom; }
  TIndexComparaison_* IndexAutorisations() const { return FIndexAutorisations; }
  TIndexComparaison_* IndexBrisquel() const { return FIndexBrisquel; }

 private:
  TXiBrisquel* FXiBrisquel;
  TIndexComparaison_* FIndexNom;
  TIndexComparaison_* FIndexAutorisations;
  TIndexComparaison_* FIndexBrisquel;
};

class TXiGroupeUtilisateurs : public TXiGroupeUtilisateurs_Base {
  DECLARE_CLASS(TXiGroupeUtilisateurs, TXiGroupeUtilisateurs_Base)

 public:
  using TXiGroupeUtilisateurs_Base::TXiGroupeUtilisateurs_Base;
  Cardinal ChercherParNom(std::u16string_view ANom);
  // Whether the group's level is GA_Admin; EExceptionArticleInexistant for an unknown number.
  bool EstGroupeAdministration(Cardinal ANumero) const;
};
