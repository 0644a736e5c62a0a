#pragma once

// Table capacities of both programs. Each one is a build option (CMake cache
// variables QT_MAXMS, QT_MAXSPC, ... in cmake/Capacities.cmake); the values
// below are the defaults. The overflow messages name the same limits
// whatever value a build chose.

#ifndef QT_MAXMS
#define QT_MAXMS 1200
#endif
#ifndef QT_MAXSPC
#define QT_MAXSPC 2000
#endif
#ifndef QT_MAXASN
#define QT_MAXASN 5000
#endif
#ifndef QT_PREP_MAXSPC
#define QT_PREP_MAXSPC 16000
#endif
#ifndef QT_MAXUID
#define QT_MAXUID 4000
#endif
#ifndef QT_MAXSAR
#define QT_MAXSAR 2000
#endif
#ifndef QT_MAXCMP
#define QT_MAXCMP 2000
#endif

namespace common::capacity {

// Quorvel: model species, compounds, assignment entries.
inline constexpr int kMaxMs = QT_MAXMS;
inline constexpr int kMaxSpc = QT_MAXSPC;
inline constexpr int kMaxAsn = QT_MAXASN;

// Tindrel: compound assignments, UID runs, SAROAD assignments, compounds of
// one profile.
inline constexpr int kPrepMaxSpc = QT_PREP_MAXSPC;
inline constexpr int kMaxUid = QT_MAXUID;
inline constexpr int kMaxSar = QT_MAXSAR;
inline constexpr int kMaxCmp = QT_MAXCMP;

static_assert(kMaxMs >= 4, "the model species table holds the four special model species");
static_assert(kMaxSpc > 0 && kMaxAsn > 0 && kPrepMaxSpc > 0 && kMaxUid > 0 && kMaxSar > 0 &&
                  kMaxCmp > 0,
              "every capacity must be positive");

}  // namespace common::capacity
