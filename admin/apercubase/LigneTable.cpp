/*
 * Keeps one row as three parallel lists: the values read, the values shown and the
 * invalid-reference marks. Init, AddChamp, RemoveChamp and ReleaseMemory change all three
 * together, so one column index is valid in each. Column indexes out of range never throw: reads
 * give a marker or false, and writes are ignored.
 */
#include "admin/apercubase/LigneTable.h"

#include "foundation/support/String.h"

TTypeSimple TypeSimpleDe(TTypeKind AKind) {
  switch (AKind) {
    case tkInteger:
    case tkInt64:
    case tkClassRef:
    case tkPointer:
      return TTypeSimple::TypeInteger;
    case tkChar:
    case tkWChar:
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      return TTypeSimple::TypeChaine;
    case tkFloat:
      return TTypeSimple::TypeDouble;
    default:
      return TTypeSimple::TypeAutre;
  }
}

void TypeLigneTable::Init(std::vector<String> AValeurs) {
  // The copy must come before the move on the next line, which empties AValeurs; the marks are
  // then sized from FChampsTable for the same reason.
  FChampsVue = AValeurs;
  FChampsTable = std::move(AValeurs);
  FRefInvalides.assign(FChampsTable.size(), false);
  Visible = true;
  Selectionnee = false;
}

String TypeLigneTable::GetStrChamp(int ACol) const {
  if (ACol < 0 || ACol >= int(FChampsTable.size())) return u"#ErrField";
  return Trim(FChampsTable[size_t(ACol)]);
}

String TypeLigneTable::GetStrVue(int ACol) const {
  if (ACol < 0 || ACol >= int(FChampsVue.size())) return u"#ErrView";
  return Trim(FChampsVue[size_t(ACol)]);
}

void TypeLigneTable::SetStrVue(int ACol, const String& ANouvelle) {
  if (ACol >= 0 && ACol < int(FChampsVue.size())) FChampsVue[size_t(ACol)] = Trim(ANouvelle);
}

bool TypeLigneTable::GetRefInvalide(int ACol) const {
  return ACol >= 0 && ACol < int(FRefInvalides.size()) && FRefInvalides[size_t(ACol)];
}

void TypeLigneTable::SetRefInvalide(int ACol) {
  if (ACol >= 0 && ACol < int(FRefInvalides.size())) FRefInvalides[size_t(ACol)] = true;
}

void TypeLigneTable::AddChamp(const String& AChamp, int APos) {
  // With three values, position 1 inserts between the first and the second, while -1, 3 and 7 all
  // append.
  const size_t pos = APos < 0 || APos > int(FChampsTable.size()) ? FChampsTable.size() : size_t(APos);
  FChampsTable.insert(FChampsTable.begin() + std::ptrdiff_t(pos), AChamp);
  FChampsVue.insert(FChampsVue.begin() + std::ptrdiff_t(pos), AChamp);
  FRefInvalides.insert(FRefInvalides.begin() + std::ptrdiff_t(pos), false);
}

void TypeLigneTable::RemoveChamp(int APos) {
  if (APos < 0 || APos >= int(FChampsTable.size())) return;
  FChampsTable.erase(FChampsTable.begin() + APos);
  FChampsVue.erase(FChampsVue.begin() + APos);
  FRefInvalides.erase(FRefInvalides.begin() + APos);
}

void TypeLigneTable::ReleaseMemory() {
  // Swapping with an empty temporary gives the memory back, where clear() would keep the capacity.
  // Afterwards the row has no columns.
  std::vector<String>().swap(FChampsTable);
  std::vector<String>().swap(FChampsVue);
  std::vector<bool>().swap(FRefInvalides);
}
