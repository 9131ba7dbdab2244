#pragma once
// An import format: what an import window set up (the source's settings, the options, the mapping
// of the active table), kept as one property tree read from and written to an XML file whose root
// is "IMPORT". The tree lives as long as the object: every read fills it, every write stores it
// whole, so what no view writes (another table's part, the directory queries) is written back.
// Files are replaced whole, readable by their owner only. Main thread.
#include <memory>

#include "foundation/support/Types.h"

class TCorrespondanceImport;
class TProprietes;
class TViewImportBase;
class TViewImportSimulation;

class TImportExportSauvegardeFormat {
 public:
  TImportExportSauvegardeFormat();
  ~TImportExportSauvegardeFormat();
  TImportExportSauvegardeFormat(const TImportExportSauvegardeFormat&) = delete;
  TImportExportSauvegardeFormat& operator=(const TImportExportSauvegardeFormat&) = delete;

  // Reads the file into the tree (a missing, unreadable or malformed file leaves the tree as it
  // was and shows its error unless AInitialisation; another root than "IMPORT" is ignored), then
  // the views and the mapping from the tree. Any of the three may be none.
  void LireLesParametresDImport(const String& AFileName, TViewImportBase* AViewBase, TViewImportSimulation* AViewSource,
                                TCorrespondanceImport* ACorresp, bool AInitialisation);
  // The active table's part of the tree again: the mapping, then the view's table options.
  void LireLaCorrespondance(TViewImportBase* AViewBase, TViewImportSimulation* AViewSource, TCorrespondanceImport* ACorresp);
  // The views and the mapping into the tree ("GENERAL" emptied first), then the tree into the file;
  // false, the error shown, when the file could not be written.
  bool EcrireLesParametresDImport(const String& AFile, TViewImportBase* AViewBase, TViewImportSimulation* AViewSource,
                                  const TCorrespondanceImport* ACorresp);

  TProprietes& Proprietes() { return *FProprietes; }

 private:
  // The "GENERAL" sub-tree, added empty when missing.
  const TProprietes& General();

  std::unique_ptr<TProprietes> FProprietes;
};
