#pragma once
// The controller's connection settings: before the section of the settings file is read, the
// values that older controllers kept in the registry (key CleRegistre, user and machine hives,
// the hive saved last winning) are taken over; the XML values then override them, and when the
// registry held a port the section is written back with all five settings. The registry is only
// read. A stored "Derniere Sauvegarde" that is no date raises EConvertError to the caller.
#include "userbase/parametres/StockageParametresConnexionServeur.h"

class TStockageParametresConnexionControleur : public TStockageParametresConnexionServeur {
  DECLARE_CLASS(TStockageParametresConnexionControleur, TStockageParametresConnexionServeur)

 public:
  static constexpr char16_t CleRegistre[] = u"Software\\Kelvane\\Solvara\\Controleur\\Connexion";

  using TStockageParametresConnexionServeur::TStockageParametresConnexionServeur;

 protected:
  ~TStockageParametresConnexionControleur() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
  void LireParametres(IParametresConnexionServeur& AServeur) override;
};
