#include "userbase/notification/NotificationChangementsBU.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

template <class H>
std::vector<H>& Liste() {
  static std::vector<H> liste;
  return liste;
}

template <class H>
void Ajouter(H ANotifieur) {
  Liste<H>().push_back(ANotifieur);
}

template <class H>
void Retirer(H ANotifieur) {
  std::vector<H>& liste = Liste<H>();
  const auto it = std::find_if(liste.begin(), liste.end(), [&](const H& AAutre) { return AAutre.Code == ANotifieur.Code; });
  if (it != liste.end()) liste.erase(it);
}

// The silenced tables and how many times each is silenced.
std::map<const void*, int>& Silencieuses() {
  static std::map<const void*, int> tables;
  return tables;
}

template <class H, class T>
void Notifier(T* ATable, TypeGenreModifBU AGenre, Cardinal AIdent) {
  if (ATable != nullptr && NotificationsTableSilencieuses(ATable)) return;
  // A handler that registers or removes pairs meanwhile changes the next notification only.
  const std::vector<H> copie = Liste<H>();
  for (const H& h : copie) h(AGenre, AIdent, ATable);
}

}  // namespace

void AjouterNotifieurChangementUtilisateurs(TypeNotifierChangementUtilisateurs ANotifieur) { Ajouter(ANotifieur); }
void RetirerNotifieurChangementUtilisateurs(TypeNotifierChangementUtilisateurs ANotifieur) { Retirer(ANotifieur); }
void NotifierChangementUtilisateurs(TXiUtilisateur* ATable, TypeGenreModifBU AGenre, Cardinal AIdent) {
  Notifier<TypeNotifierChangementUtilisateurs>(ATable, AGenre, AIdent);
}
std::size_t NombreNotifieursChangementUtilisateurs() { return Liste<TypeNotifierChangementUtilisateurs>().size(); }

void AjouterNotifieurChangementGroupes(TypeNotifierChangementGroupesUtilisateurs ANotifieur) { Ajouter(ANotifieur); }
void RetirerNotifieurChangementGroupes(TypeNotifierChangementGroupesUtilisateurs ANotifieur) { Retirer(ANotifieur); }
void NotifierChangementGroupes(TXiGroupeUtilisateurs* ATable, TypeGenreModifBU AGenre, Cardinal AIdent) {
  Notifier<TypeNotifierChangementGroupesUtilisateurs>(ATable, AGenre, AIdent);
}

void AjouterNotifieurChangementAffectations(TypeNotifierChangementAffectationsUtilisateurs ANotifieur) { Ajouter(ANotifieur); }
void RetirerNotifieurChangementAffectations(TypeNotifierChangementAffectationsUtilisateurs ANotifieur) { Retirer(ANotifieur); }
void NotifierChangementAffectations(TXiAffectationUtilisateur* ATable, TypeGenreModifBU AGenre, Cardinal AIdent) {
  Notifier<TypeNotifierChangementAffectationsUtilisateurs>(ATable, AGenre, AIdent);
}

void AjouterNotifieurChangementServeursDonnees(TypeNotifierChangementServeursDonnees ANotifieur) { Ajouter(ANotifieur); }
void RetirerNotifieurChangementServeursDonnees(TypeNotifierChangementServeursDonnees ANotifieur) { Retirer(ANotifieur); }
void NotifierChangementServeursDonnees(TXiServeurDonnees* ATable, TypeGenreModifBU AGenre, Cardinal AIdent) {
  Notifier<TypeNotifierChangementServeursDonnees>(ATable, AGenre, AIdent);
}

void AjouterNotifieurChangementServeursSecondaires(TypeNotifierChangementServeursSecondaires ANotifieur) { Ajouter(ANotifieur); }
void RetirerNotifieurChangementServeursSecondaires(TypeNotifierChangementServeursSecondaires ANotifieur) { Retirer(ANotifieur); }
void NotifierChangementServeursSecondaires(TXiServeurSecondaire* ATable, TypeGenreModifBU AGenre, Cardinal AIdent) {
  Notifier<TypeNotifierChangementServeursSecondaires>(ATable, AGenre, AIdent);
}

void SilencierNotificationsTable(const void* ATable) {
  if (ATable != nullptr) ++Silencieuses()[ATable];
}

void RetablirNotificationsTable(const void* ATable) {
  const auto it = Silencieuses().find(ATable);
  if (it != Silencieuses().end() && --it->second <= 0) Silencieuses().erase(it);
}

bool NotificationsTableSilencieuses(const void* ATable) { return Silencieuses().count(ATable) != 0; }

TSilenceNotificationsBU::TSilenceNotificationsBU(std::vector<const void*> ATables) : FTables(std::move(ATables)) {
  for (const void* t : FTables) SilencierNotificationsTable(t);
}

TSilenceNotificationsBU::~TSilenceNotificationsBU() {
  for (const void* t : FTables) RetablirNotificationsTable(t);
}
