#pragma once
// The debug loggers: TBaseDbgLogger writes into a TDbgStorage (memory, plus a nil storage) and
// gives what it holds back (Dump to the standard error, ToDebugString, ToDialog, ToMemo);
// TDbgIndenter indents blocks in one of three styles; TDbgTagLogger writes only about the objects
// tagged; DebugLogger() is the process-wide one, in the YAML style. Main thread.
#include <map>
#include <vector>

#include "application/diagnostic/Logger.h"

class TBaseDbgLogger : public TLogger {
 public:
  TBaseDbgLogger();
  // What was written, to the standard error.
  void Dump();
  // Forgets what was written.
  void Silent() { Clear(); }
  String ToDebugString() const { return FDbgStorage->Texte(); }
  // Shows what was written in an information box.
  void ToDialog();
  // Appends what was written, a line an element.
  void ToMemo(std::vector<String>& ALignes) const;

 protected:
  TDbgStorage* FDbgStorage;  // owned through FStorage
};

class TDbgIndenter : public TBaseDbgLogger {
 public:
  enum class TypeIndentStyle { indArrow, indXML, indYAML };

  void IndentArrow() { FIndentStyle = TypeIndentStyle::indArrow; }
  void IndentXML() { FIndentStyle = TypeIndentStyle::indXML; }
  void IndentYAML() { FIndentStyle = TypeIndentStyle::indYAML; }
  TypeIndentStyle IndentStyle() const { return FIndentStyle; }

  // Opens a block: "-> name", "<name>" or "name:" on its own line; what follows is indented.
  void push(const String& ANom);
  // Closes the last block ("</name>" in the XML style).
  void pop();
  void log(const String& ATexte);
  void log_(const String& ATexte);
  void logln(const String& ATexte);
  std::size_t Profondeur() const { return FBlockNames.size(); }

 protected:
  void Indenter();

  std::vector<String> FBlockNames;
  TypeIndentStyle FIndentStyle = TypeIndentStyle::indArrow;
};

class TDbgTagLogger : public TDbgIndenter {
 public:
  void Tag(const void* AObjet) { FTaggedObjects[AObjet] = true; }
  void Untag(const void* AObjet) { FTaggedObjects.erase(AObjet); }
  bool isTagged(const void* AObjet) const { return FTaggedObjects.count(AObjet) != 0; }
  bool isNotTagged(const void* AObjet) const { return !isTagged(AObjet); }
  void ClearTags() { FTaggedObjects.clear(); }

  // The same as the indenter's, only for a tagged object.
  void push(const void* AObjet, const String& ANom);
  void log(const void* AObjet, const String& ATexte);
  void log_(const void* AObjet, const String& ATexte);
  void logln(const void* AObjet, const String& ATexte);
  using TDbgIndenter::log;
  using TDbgIndenter::log_;
  using TDbgIndenter::logln;
  using TDbgIndenter::push;

 private:
  std::map<const void*, bool> FTaggedObjects;
};

class TDebugLogger : public TDbgTagLogger {
 public:
  TDebugLogger() { IndentYAML(); }
};

// The process-wide debug logger, made when the module starts.
TDebugLogger& DebugLogger();
