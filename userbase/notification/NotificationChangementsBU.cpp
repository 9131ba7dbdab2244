#include "userbase/notification/NotificationChangementsBU.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "store/modele/TransactionBase.h"
#include "userbase/notification/AssociationTransactionsNotificationsBU.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"
#include "userbase/tables/XiUtilisateur.h"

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

// AIsoler: a failing handler is skipped (the others still hear of the change); otherwise its
// exception ends the notification and goes to the caller.
template <class H, class T>
void Diffuser(T* ATable, TypeGenreModifBU AGenre, Cardinal AIdent, bool AIsoler) {
  // A handler that registers or removes pairs meanwhile changes the next notification only.
  const std::vector<H> copie = Liste<H>();
  for (const H& h : copie) {
    if (!AIsoler) {
      h(AGenre, AIdent, ATable);
      continue;
    }
    try {
      h(AGenre, AIdent, ATable);
    } catch (...) {
      // Delivered after a commit, which never fails: the handler's trouble stays its own.
    }
  }
}

// Above zero while the notifications held by a committed transaction are delivered: the
// transaction is still the current one then, and what the handlers notify goes at once.
int& ProfondeurDiffusion() {
  static int profondeur = 0;
  return profondeur;
}

// The notifications a transaction holds, in the order they were made. Its commit hands them to
// the parent transaction or, at the outermost level, delivers them; its rollback drops them.
class TNotificationsEnAttenteBU : public TInfosTransactionSupplementaire {
 public:
  static constexpr const char16_t* kNom = u"NotificationsChangementsBU";

  explicit TNotificationsEnAttenteBU(ITransactionBase* ATransaction)
      : TInfosTransactionSupplementaire(kNom), FTransaction(ATransaction) {}

  // The holder of ATransaction, added to it the first time.
  static TNotificationsEnAttenteBU& De(ITransactionBase& ATransaction) {
    if (auto* info = dynamic_cast<TNotificationsEnAttenteBU*>(ATransaction.GetInfoSupplementaire(kNom))) return *info;
    auto info = std::make_unique<TNotificationsEnAttenteBU>(&ATransaction);
    TNotificationsEnAttenteBU& resultat = *info;
    ATransaction.AjouterInfosSupplementaires({info.get()});
    info.release();
    return resultat;
  }

  void Ajouter(std::function<void()> ALivraison) { FFile.push_back(std::move(ALivraison)); }

  void Annuler(bool) override { FFile.clear(); }

  void Valider() override {
    std::vector<std::function<void()>> file;
    file.swap(FFile);
    if (file.empty()) return;
    try {
      if (Ref<ITransactionBase> parente = FTransaction->GetTransactionParente()) {
        std::vector<std::function<void()>>& suite = De(*parente).FFile;
        suite.insert(suite.end(), std::make_move_iterator(file.begin()), std::make_move_iterator(file.end()));
        return;
      }
    } catch (...) {
      // A commit never fails: what cannot be handed on is lost, the base stays committed.
      return;
    }
    ++ProfondeurDiffusion();
    for (const auto& livraison : file) {
      try {
        livraison();
      } catch (...) {
        // Only copying the handler list can fail here: the next notifications still go.
      }
    }
    --ProfondeurDiffusion();
  }

 private:
  ITransactionBase* FTransaction;  // the holder of this object
  std::vector<std::function<void()>> FFile;
};

template <class H, class T>
void Notifier(T* ATable, TypeGenreModifBU AGenre, Cardinal AIdent) {
  if (ATable != nullptr && NotificationsTableSilencieuses(ATable)) return;
  if (ATable != nullptr && ProfondeurDiffusion() == 0) {
    IBaseTrans* fournisseur = FournisseurTransactionsTable(ATable);
    if (Ref<ITransactionBase> transaction = fournisseur != nullptr ? fournisseur->GetTransactionCourante() : nullptr) {
      // A simulation only tries its changes: they reach no handler, committed or not.
      if (transaction->EstSimulation()) return;
      TNotificationsEnAttenteBU::De(*transaction).Ajouter([ATable, AGenre, AIdent] { Diffuser<H>(ATable, AGenre, AIdent, true); });
      return;
    }
  }
  Diffuser<H>(ATable, AGenre, AIdent, false);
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
