"""Benchmark workloads of both programs: generated input files and the runs
made on them.

Every input is generated from a fixed seed by a small linear congruential
generator of our own, so the bytes do not depend on the Python version. Two
sets of tables live in their own folders, because Tindrel reads SPECASN.DAT
from its working folder:

  full/     full-capacity tables: 16,000 SPECASN.DAT entries in 4,000 UIDs,
            2,000 SAROAD codes, a mechanism of 1,200 model species, 2,000
            compounds and 5,000 assignment entries.
  quarter/  the same shapes at a quarter of each size.

Compound names are shared by both programs' tables; some hold a blank or a
comma (Tindrel quotes them) and some fill all 16 columns.

Inputs:
  full/medium.txt      2,000,000 database records (about 50 MB) in 20,000
                       profiles of 100 records.
  full/small.txt       its first 500,000 records (a quarter of the input).
  quarter/small.txt    500,000 records over the quarter tables.
  full/wide.OBX        4,000 profiles x 200 compound lines, names spread over
                       the whole compound table; quarter/wide.OBX likewise.
  */empty.txt          an empty file (runs that only load the tables).
  full/probe.txt       the first 50,000 records of medium.txt, and
  full/probe-wide.OBX  the first 200 profiles of wide.OBX: inputs small
                       enough to count instructions on (bench/instructions.py).
"""

import os

NL = "\r\n"
MEDIUM_RECORDS = 2_000_000
SMALL_RECORDS = MEDIUM_RECORDS // 4
RECORDS_PER_PROFILE = 100
WIDE_PROFILES = 4000
WIDE_LINES = 200
PROBE_RECORDS = 50_000
PROBE_PROFILES = 200


class Lcg:
    """64-bit linear congruential generator; the high 32 bits are used."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF

    def next32(self):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) & 0xFFFFFFFFFFFFFFFF
        return self.state >> 32

    def below(self, n):
        return self.next32() % n

    def uniform(self, lo, hi):
        return lo + (hi - lo) * (self.next32() / 4294967296.0)

    def sample(self, n, k):
        """k distinct integers below n (partial Fisher-Yates)."""
        pool = list(range(n))
        for i in range(k):
            j = i + self.below(n - i)
            pool[i], pool[j] = pool[j], pool[i]
        return pool[:k]


class Sizes:
    def __init__(self, scale):
        self.spc_entries = 16000 // scale
        self.uids = 4000 // scale
        self.codes = 2000 // scale
        self.model_species = 1200 // scale
        self.compounds = 2000 // scale
        # Assigned compounds with 3 and with 4 model species: 5,000 entries at
        # full size; the other classes share the rest of the compounds.
        self.assigned3 = 1000 // scale
        self.assigned4 = 500 // scale


def compound_name(i):
    if i % 20 == 7:
        return "CMPD %04d" % i  # a blank: quoted by Tindrel
    if i % 50 == 13:
        return "CMPD,%04d" % i  # a comma: quoted by Tindrel
    if i % 25 == 3:
        return "LONGCOMPOUND%04d" % i  # all 16 columns
    return "CMPD-%04d" % i


def write(path, lines):
    with open(path, "w", newline="") as f:
        f.write("".join(lines))


def mechanism(folder, sizes, rnd):
    n_ms = sizes.model_species
    names = ["MS%04d" % i for i in range(n_ms - 4)]
    lines = ["Benchmark model species" + NL, "." + NL]
    for n in names:
        lines.append("%-16s   %7.2f%s" % (n, rnd.uniform(14.0, 300.0), NL))
    for n in ("NVOL", "NOASN", "UNKN", "NROG"):
        lines.append("%-16s   %7.2f%s" % (n, 1.0, NL))
    write(os.path.join(folder, "BNCHMS.DAT"), lines)

    lines = ["Benchmark assignments" + NL, "FORMAT=2 4" + NL, "." + NL]
    others = ("NOASN", "NROG", "NVOL", "UNKN")
    for c in range(sizes.compounds):
        name = compound_name(c)
        mw = rnd.uniform(16.0, 400.0)
        if c < sizes.assigned3 + sizes.assigned4:
            k = 3 if c < sizes.assigned3 else 4
            line = "%-16s%8.3f      1  " % (name, mw)
            for s in rnd.sample(len(names), k):
                line += "%-16s%7.3f " % (names[s], (0.5, 1.0, 1.0, 2.0)[rnd.below(4)])
            lines.append(line.rstrip() + NL)
        else:
            voc = 0 if c % 7 == 0 else 1
            lines.append("%-16s%8.3f      %d  %-16s  1.000%s" % (name, mw, voc, others[c % 4], NL))
    write(os.path.join(folder, "BNCHASN.DAT"), lines)


def tindrel_tables(folder, sizes, rnd):
    per_uid = sizes.spc_entries // sizes.uids
    lines = ["Benchmark compound assignments" + NL, "UID  Compound  Fraction" + NL, "." + NL]
    for u in range(sizes.uids):
        for _ in range(per_uid):
            c = rnd.below(sizes.compounds)
            lines.append("%-16s%-16s%s%s" % ("UID%05d" % u, compound_name(c), "0.25", NL))
    write(os.path.join(folder, "SPECASN.DAT"), lines)

    lines = ["Benchmark SAROAD codes" + NL, "Code UID" + NL, "." + NL]
    for s in range(sizes.codes):
        lines.append("%d UID%05d%s" % (43000 + s, rnd.below(sizes.uids), NL))
    write(os.path.join(folder, "BNCHSARID.DAT"), lines)


def mass_text(rnd):
    # Mostly plain decimals; some exponent forms and whole numbers.
    kind = rnd.below(100)
    value = rnd.uniform(0.001, 50.0)
    if kind < 2:
        return "%.3E" % value
    if kind < 3:
        return "%d" % int(value)
    return "%.4f" % value


def database(path, sizes, rnd, records):
    with open(path, "w", newline="") as f:
        out = []
        for r in range(records):
            code = 43000 + rnd.below(sizes.codes)
            out.append("PRF%05d  %d  %s%s" % (r // RECORDS_PER_PROFILE, code, mass_text(rnd), NL))
            if len(out) == 20000:
                f.write("".join(out))
                out = []
        f.write("".join(out))


def quoted(name):
    if any(ch in name for ch in " ,"):
        return '"' + name + '"'
    return name


def wide_profiles(path, sizes, rnd, profiles=WIDE_PROFILES, lines=WIDE_LINES):
    """A compound profile file of `profiles` profiles of `lines` compound
    lines each, names spread over the whole compound table."""
    with open(path, "w", newline="") as f:
        f.write("MULTI-PROF Input=wide.txt BNCH" + NL)
        out = []
        for p in range(profiles):
            out.append(".." + NL + "W%07d" % p + NL)
            for c in rnd.sample(sizes.compounds, lines):
                name = quoted(compound_name(c))
                name = name + " " if len(name) >= 16 else "%-16s" % name
                out.append("%s%10.4E%s" % (name, rnd.uniform(0.001, 50.0), NL))
            if len(out) > 20000:
                f.write("".join(out))
                out = []
        f.write("".join(out))


def head(source, target, lines):
    with open(source, "rb") as src:
        data = b"".join(src.readline() for _ in range(lines))
    with open(target, "wb") as dst:
        dst.write(data)


def generate(work):
    """Writes every input under `work` (skipped when already complete)."""
    stamp = os.path.join(work, "inputs-complete")
    if os.path.exists(stamp):
        return
    for scale, folder in ((1, "full"), (4, "quarter")):
        d = os.path.join(work, folder)
        os.makedirs(d, exist_ok=True)
        sizes = Sizes(scale)
        rnd = Lcg(20261216 + scale)
        mechanism(d, sizes, rnd)
        tindrel_tables(d, sizes, rnd)
        write(os.path.join(d, "empty.txt"), [])
        wide_profiles(os.path.join(d, "wide.OBX"), sizes, rnd)
        if scale == 1:
            database(os.path.join(d, "medium.txt"), sizes, rnd, MEDIUM_RECORDS)
            head(os.path.join(d, "medium.txt"), os.path.join(d, "small.txt"), SMALL_RECORDS)
            head(os.path.join(d, "medium.txt"), os.path.join(d, "probe.txt"), PROBE_RECORDS)
            head(os.path.join(d, "wide.OBX"), os.path.join(d, "probe-wide.OBX"),
                 1 + PROBE_PROFILES * (2 + WIDE_LINES))
        else:
            database(os.path.join(d, "small.txt"), sizes, rnd, SMALL_RECORDS)
    with open(stamp, "w") as f:
        f.write("ok\n")


class Run:
    """One program run: program name, arguments, working folder (relative to
    the work folder), and the files it writes there."""

    def __init__(self, name, program, args, folder, outputs):
        self.name = name
        self.program = program
        self.args = args
        self.folder = folder
        self.outputs = outputs


# In order: a run may read what an earlier one wrote.
RUNS = [
    Run("tindrel-medium", "Tindrel", ["medium.txt", "BNCH", "medium"], "full", ["medium.OBX"]),
    Run("tindrel-small", "Tindrel", ["small.txt", "BNCH", "small"], "full", ["small.OBX"]),
    Run("tindrel-quarter-small", "Tindrel", ["small.txt", "BNCH", "small"], "quarter", ["small.OBX"]),
    Run("tindrel-empty", "Tindrel", ["empty.txt", "BNCH", "empty"], "full", ["empty.OBX"]),
    Run("quorvel-medium", "Quorvel", ["medium.OBX", "BNCH", "medium"], "full",
        ["medium.GSP", "medium.CSV"]),
    Run("quorvel-small", "Quorvel", ["small.OBX", "BNCH", "small"], "full",
        ["small.GSP", "small.CSV"]),
    Run("quorvel-quarter-small", "Quorvel", ["small.OBX", "BNCH", "small"], "quarter",
        ["small.GSP", "small.CSV"]),
    Run("quorvel-wide", "Quorvel", ["wide.OBX", "BNCH", "wide"], "full", ["wide.GSP", "wide.CSV"]),
    Run("quorvel-quarter-wide", "Quorvel", ["wide.OBX", "BNCH", "wide"], "quarter",
        ["wide.GSP", "wide.CSV"]),
    Run("quorvel-empty", "Quorvel", ["empty.txt", "BNCH", "empty"], "full",
        ["empty.GSP", "empty.CSV"]),
    Run("tindrel-probe", "Tindrel", ["probe.txt", "BNCH", "probe"], "full", ["probe.OBX"]),
    Run("quorvel-probe", "Quorvel", ["probe.OBX", "BNCH", "probe"], "full",
        ["probe.GSP", "probe.CSV"]),
    Run("quorvel-probe-wide", "Quorvel", ["probe-wide.OBX", "BNCH", "probe-wide"], "full",
        ["probe-wide.GSP", "probe-wide.CSV"]),
]


def run_by_name(name):
    for r in RUNS:
        if r.name == name:
            return r
    raise KeyError(name)
