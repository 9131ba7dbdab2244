#pragma once
// The harness of the printer target's tests: before the widget application (offscreen, 96 dpi) is
// made, a cupsd of the test run with a cups-pdf queue "SolvaraEssai", the server's default, becomes
// the process's print server (CUPS_SERVER). Where no such server can run, Serveur() is none and
// RaisonSansServeur() says why.
#include <string>

namespace essai {
class TCupsdEssai;
}

constexpr const char* kFileEssai = "SolvaraEssai";

essai::TCupsdEssai* Serveur();
std::string RaisonSansServeur();
