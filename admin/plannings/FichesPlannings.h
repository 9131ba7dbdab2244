#pragma once
// The plannings tab's screen registered with the main window's views (done once the library is loaded).
void EnregistrerFichesPlannings();
