#pragma once
// The exceptions of the network database: each carries a result (its message is the result's).
#include "foundation/EResultat.h"

DECLARE_EXCEPTION(EExceptionNet, EResultat)
DECLARE_EXCEPTION(EExceptionDeserializationNetDonnee, EExceptionNet)
DECLARE_EXCEPTION(EExceptionLectureStream, EExceptionNet)
DECLARE_EXCEPTION(EExceptionLectureFichier, EExceptionNet)
DECLARE_EXCEPTION(EExceptionSerializationNetDonnee, EExceptionNet)
DECLARE_EXCEPTION(EExceptionEcritureFichier, EExceptionNet)
DECLARE_EXCEPTION(EExceptionEcritureCommande, EExceptionNet)
DECLARE_EXCEPTION(EExceptionSerialisationArticle, EExceptionNet)
DECLARE_EXCEPTION(EExceptionDeserialisationArticle, EExceptionNet)
