#pragma once
// The library options read by the lower layers: a plain process-wide record, all switches off by
// default. The option set "Options Librairies" (foundation/parametres) binds its fields to the
// paths of its option file ("xi.verifindexes"...) and applies the file at start-up.
#include "foundation/support/Types.h"

// Behaviour on a failed assertion: standard, breakpoint, dialogue.
enum TypeOptionAssert : Byte { cAssertStd, cAssertAsmInt3, cAssertDialogue };

struct TypeOptionsLibrairies {
  // Debug mode: menus and details; adds the table class and details to the store's exception texts.
  bool Debug = false;
  // Developer checks of the application frame: converter failures propagate, result messages
  // carry their details. Set by the debug options, not by this set's file.
  bool VerificationsDeveloppeur = false;
  struct TypeTrace {
    bool Actif = false;
  } Trace;
  struct TypeXi {
    bool DebugXi = false;
    bool DecalageNumeros = false;
    bool VerifXiModifie = false;
    // Comparison indexes verify their order after each change.
    bool VerifIndexes = false;
    bool IgnoreCheckCurrent = true;
  } Xi;
  struct TypeAssertions {
    TypeOptionAssert Asm_Int_3 = cAssertStd;
  } Assertions;
  struct TypeNetBase {
    bool AffichageTrace = false;
    bool VerificationPostLecture = false;
    bool BoiteCheckTransactionClient = false;
    bool NouvelleBaseCommeExemple = false;
  } NetBase;
  struct TypeDatabase {
    bool CoutVerificateurs = false;
  } Database;
  struct TypeResultatBase {
    bool Tracer = false;
    bool TracerPileAppel = false;
    Integer ProfondeurPileAppels = -1;
  } ResultatBase;
  struct TypeServeurHttp {
    bool TracesThreadEcoute = false;
    bool ActiverKeepAlive = true;
  } ServeurHttp;
  struct TypeReseau {
    Cardinal TaillePaquetsFlux = 64;
    Cardinal TraceChargementBase = 0;
    bool TraceEvenementsCommunication = false;
  } Reseau;
  struct TypeGestionTransfertFlux {
    bool CalculEmpreinteFluxComplet = false;
    bool TraceCalculFluxMinimal = false;
  } GestionTransfertFlux;
  struct TypeGuiKelvane {
    Cardinal DelaiEditabiliteDoubleClicMultilignes = 160;
  } GuiKelvane;
  struct TypeLancementADistance {
    bool PauseAvantLancementCopieLocale = false;
    bool Simuler = false;
  } LancementADistance;
};

// The process-wide library options.
TypeOptionsLibrairies& OptionsLibrairies();
