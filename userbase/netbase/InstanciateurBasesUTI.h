#pragma once
// IInstanciateurBasesUTI: what makes a user base pair, the object model and its network database,
// for an option word (0: the live base; 1: a temporary base, never saved at once). The caller
// owns the pair and frees the network database first. The services' instanciator implements it
// (it also registers the built-in article managers and the rights hook).
#include <memory>

#include "userbase/netbase/NetBaseUTI.h"

struct IInstanciateurBasesUTI : IInterface {
  DECLARE_IID(IInstanciateurBasesUTI, "{3F5A9C21-7E4B-4D86-A1C0-5B2E8D7F6A93}")
  virtual void CreerBases(Cardinal AOption, std::unique_ptr<TBaseXiUTI>& ABase, std::unique_ptr<TNetBaseUTI>& ANetBase) = 0;
};
