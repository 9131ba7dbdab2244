#include "internet/assistance/ParametresAssistance.h"

TypeParametresAssistance& ParametresAssistance() {
  static TypeParametresAssistance parametres;
  return parametres;
}
