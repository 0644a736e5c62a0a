// Whether the line and name scans take their SSE2 forms (every x86-64
// build) or their portable forms (other machines, and a build with the
// QT_SCALAR_SCANS option, which CI's ThreadSanitizer build uses so that the
// whole suite runs them too).
#pragma once

#if defined(__SSE2__) && !defined(QT_SCALAR_SCANS)
#define COMMON_SSE2 1
#include <emmintrin.h>
#endif
