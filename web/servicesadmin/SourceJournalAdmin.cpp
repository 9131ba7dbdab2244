#include "web/servicesadmin/SourceJournalAdmin.h"

#include "foundation/objets/ObjetInterfacable.h"

namespace {

class TSourceJournalAdmin : public TObjetInterfacable, public ISourceJournalEvenements {
  DECLARE_CLASS(TSourceJournalAdmin, TObjetInterfacable)
  INTERFACES(TSourceJournalAdmin, TObjetInterfacable, ISourceJournalEvenements)

 public:
  explicit TSourceJournalAdmin(Ref<IAdminJournalEvenement> AJournal)
      : TObjetInterfacable(true), FJournal(std::move(AJournal)) {}

  DomDocument GetPage(const TArrayString& ACategories, Integer APage) override {
    if (!FJournal) return DomDocument();
    // The journal builds every page in a new document: the viewer may keep and change it.
    const DomNode racine = FJournal->GetPage(ACategories, APage);
    return racine ? racine.ownerDocument() : DomDocument();
  }

  // Known to this file only: reached through Ref alone.
  ~TSourceJournalAdmin() override = default;

 private:
  Ref<IAdminJournalEvenement> FJournal;
};

}  // namespace

Ref<ISourceJournalEvenements> CreerSourceJournalAdmin(Ref<IAdminJournalEvenement> AJournal) {
  return Ref<ISourceJournalEvenements>(Creer<TSourceJournalAdmin>(std::move(AJournal)));
}
