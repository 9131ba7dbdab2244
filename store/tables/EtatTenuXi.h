#pragma once
// TEtatTenuXi: a table's articles as they were when it was made, while the table goes on changing.
// A long reading made between the passes of the main loop (an export written a slice at a time)
// reads them through it. Nothing is copied until an article changes: before an article that was
// there is modified, deleted or emptied out, or has a cancelled level restore or remove it, the
// table hands it to every held state, which keeps a copy of its record the first time. An article
// created since was not there. Made, read and destroyed on the main thread; a table destroyed first
// leaves it without articles (Vivante false).
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "foundation/support/Types.h"

struct TArticleXi_;
class TCustomXi;

class TEtatTenuXi {
 public:
  explicit TEtatTenuXi(TCustomXi& ATable);
  ~TEtatTenuXi();
  TEtatTenuXi(const TEtatTenuXi&) = delete;
  TEtatTenuXi& operator=(const TEtatTenuXi&) = delete;

  // The record of article N as it was; none when N was no article then, or the table is gone.
  const void* Donnees(Cardinal N) const;
  bool Vivante() const { return FTable != nullptr; }
  // The articles changed since, kept as they were.
  std::size_t NombreGardes() const { return FGardes.size(); }

 private:
  friend class TCustomXi;
  // Before AArticle changes: its record kept, the first time, when it was there.
  void AvantChangement(const TArticleXi_& AArticle);
  // The table goes: the copies are given back to it.
  void Liberer();

  TCustomXi* FTable;
  std::vector<bool> FPresents;                   // by article number - 1
  std::unordered_map<Cardinal, void*> FGardes;  // number -> its record as it was (a table buffer)
};
