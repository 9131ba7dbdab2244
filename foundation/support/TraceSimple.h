#pragma once
// TTraceSimple: a small named trace file with an activation level. A line is written when the
// trace's level is at least the line's level (0 switches the trace off); with dates each line
// starts "dd/mm/yyyy hh:nn:ss:zzz : ". Lines go to the end of the file in UTF-8 with CR LF; the
// file is held under an exclusive lock while a line is added, and any failure loses the line
// without raising.
//
// Every trace belongs to one process-wide list: Create gives a trace that the list owns, Detruire
// frees one early, and the list frees what is left at program end (class finalisation). Main
// thread only.
#include <functional>

#include "foundation/support/ClassInfo.h"
#include "foundation/support/Format.h"
#include "foundation/support/Types.h"

class TTraceSimple : public TObject {
  DECLARE_CLASS(TTraceSimple, TObject)

 public:
  // ATracesControle: write the trace's own creation and activation lines.
  static TTraceSimple* Create(const String& ANomTrace, bool ATracesControle, Integer ANbNiveaux, bool ATraceDatee,
                              const String& ANomFichier);
  // Switches the trace off and frees it (nothing for none).
  static void Detruire(TTraceSimple* ATrace);
  // The trace of that name (exact comparison), or none.
  static TTraceSimple* ChercherTrace(const String& ANomTrace);
  // FormatterEtTracer on the trace of that name; nothing when there is none.
  static void FormatterEtTracer(const String& ANomTrace, std::u16string_view AFormatTrace, TArgs AArgs,
                                Integer ANiveau);
  // Frees every trace of the list.
  static void LibererTout();

  const String& GetNom() const { return FNomTrace; }
  const String& GetNomFichier() const { return FNomFichierTrace; }
  Integer GetNbNiveaux() const { return FNbNiveaux; }
  Integer GetNiveauActivation() const { return FNiveauActivation; }
  // Deletes the file.
  void Effacer();
  // A new level: with control lines, "Trace activée (%d)." or, for 0 and below, "Trace désactivée.".
  void Activer(Integer ANiveau);
  void Desactiver();
  void Indenter();
  void Desindenter();
  void Tracer(const String& ATrace, Integer ANiveau);
  void FormatterEtTracer(std::u16string_view AFormatTrace, TArgs AArgs, Integer ANiveau);
  void TracerSi(const String& ATrace, bool ACondition, Integer ANiveau);

  // The clock of the dated lines (Now by default), for tests.
  void SetHorloge(std::function<TDateTime()> AHorloge) { FHorloge = std::move(AHorloge); }

  ~TTraceSimple() override;

 private:
  TTraceSimple(const String& ANomTrace, bool ATracesControle, Integer ANbNiveaux, bool ATraceDatee,
               const String& ANomFichier);
  void EcrireLigne(const String& ATexte);

  String FNomTrace;
  String FNomFichierTrace;
  Integer FNbNiveaux;
  Integer FNiveauActivation = 0;
  Integer FNiveauIndentation = 0;
  bool FTraceDatee;
  bool FTracesControle;
  std::function<TDateTime()> FHorloge;
};
