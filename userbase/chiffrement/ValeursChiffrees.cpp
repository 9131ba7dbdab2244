/*
 * Turns encrypted logins and passwords of the V1 types into the current types, both through one
 * template that rebuilds the value from the old object's raw bytes.
 */
#include "userbase/chiffrement/LoginChiffre.h"
#include "userbase/chiffrement/MotDePasseChiffre.h"

namespace {

template <class T, class TAncien>
T Convertir(const TAncien& AAncien) {
  Byte octets[TAncien::Taille];
  AAncien.Octets(octets);
  T r;
  r.FValeurChiffree = ValeurChiffree::DepuisAncienFormat(octets, TAncien::Taille);
  // Nothing of AAncien decides the mode: every converted login or password gets this one.
  r.FModeComparaison = ModeComparaisonSansCasse;
  return r;
}

}  // namespace

TypeMotDePasseChiffre TypeMotDePasseChiffre::DepuisAncienFormat(const TypeMotDePasseChiffreV1& AAncien) {
  return Convertir<TypeMotDePasseChiffre>(AAncien);
}

TypeLoginChiffre TypeLoginChiffre::DepuisAncienFormat(const TypeLoginChiffreV1& AAncien) {
  return Convertir<TypeLoginChiffre>(AAncien);
}
