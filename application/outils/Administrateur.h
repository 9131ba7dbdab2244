#pragma once
// The administrator test of the administration tools: the process runs with the effective user
// root. Nothing is elevated automatically: an administrator starts the tool with sudo.

bool EstAdministrateurWindows();
// Tests only: forces the answer (false simulates an account without rights); Reinitialiser goes
// back to the effective user.
void DefinirTestAdministrateur(bool AAdministrateur);
void ReinitialiserTestAdministrateur();
