#pragma once
// One row of the object-base browser: the values of an article's columns as read from its table
// and as shown (a converter may change the shown ones), whether it passes the filters, whether it
// is selected, and which of its cells were found to be invalid references. Main thread.
#include <vector>

#include "foundation/support/Types.h"
#include "foundation/types/TypeInfo.h"

// The kinds a column's values compare and convert as.
enum class TTypeSimple { TypeInteger, TypeChaine, TypeDouble, TypeAutre };
// Integer, 64-bit integer, class reference and pointer: integers; characters and strings: text;
// floating point: doubles; the rest: other.
TTypeSimple TypeSimpleDe(TTypeKind AKind);

class TypeLigneTable {
 public:
  Integer ChampTri = 0;
  bool Visible = true;
  bool Selectionnee = false;

  // Both lists take the values; visible, not selected, no invalid reference.
  void Init(std::vector<String> AValeurs);
  int NombreChamps() const { return int(FChampsTable.size()); }
  // The value read, trimmed; "#ErrField" for a column that does not exist.
  String GetStrChamp(int ACol) const;
  // The value shown, trimmed; "#ErrView" for a column that does not exist.
  String GetStrVue(int ACol) const;
  void SetStrVue(int ACol, const String& ANouvelle);
  bool GetRefInvalide(int ACol) const;
  void SetRefInvalide(int ACol);
  // Inserts a value at APos in both lists (appended past the end); removes the one at APos.
  void AddChamp(const String& AChamp, int APos);
  void RemoveChamp(int APos);
  const std::vector<String>& ChampsVue() const { return FChampsVue; }
  void ReleaseMemory();

 private:
  std::vector<String> FChampsTable;
  std::vector<String> FChampsVue;
  std::vector<bool> FRefInvalides;
};
