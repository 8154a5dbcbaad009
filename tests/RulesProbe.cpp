// Compiled against the rules library alone by the layering tests: with
// PELAGRIX_PROBE_QT defined it includes a Qt header, which must not build.

#ifdef PELAGRIX_PROBE_QT
#include <QString>
#endif

#include "platform/NumberReading.h"

int RulesProbe()
{
    return ReadLeadingInt("42");
}
