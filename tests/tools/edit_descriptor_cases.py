#!/usr/bin/env python3
"""Cases for the edit-descriptor cross-check table, and their verification.

  edit_descriptor_cases.py cases            > cases.txt   (input of the Fortran program)
  edit_descriptor_cases.py table < raw.txt  > edit_descriptors.txt

The "table" step recomputes every result of the Fortran run-time library with
exact rational arithmetic and keeps only the cases on which both agree; every
dropped case is listed on standard error. Cases where our routines are meant
to differ from Fortran are never generated, or are filtered out here:
  - writing: values that do not fit the field (Fortran writes asterisks, we
    write the number in full), negative values in 1PEw.d for the same reason,
    negative zero, infinities and NaN;
  - reading: anything other than plain decimal numbers (with or without a
    point, blanks, signs, exponents with E/D or a sign only, implied point),
    and values outside the float range.
The generator is seeded, so the table is reproducible.
"""

import math
import random
import re
import sys
from fractions import Fraction

WRITE_DESCRIPTORS = ["F7.4", "F9.7", "1PE10.4"]
READ_DESCRIPTORS = ["F7.2", "F8.3", "F7.3", "F10.8", "F50.0"]

SEED = 0x5EED1CE


# ---------------------------------------------------------------- floats ---

def bits_to_fraction(bits):
    sign = -1 if bits >> 31 else 1
    exp = (bits >> 23) & 0xFF
    mant = bits & 0x7FFFFF
    if exp == 0xFF:
        raise ValueError("not finite")
    if exp == 0:
        return sign * Fraction(mant, 1 << 149)
    m = (1 << 23) | mant
    e = exp - 150
    return sign * (Fraction(m * (1 << e)) if e >= 0 else Fraction(m, 1 << -e))


def fraction_to_bits(q, negative=None):
    """Nearest float to q, ties to even; None when beyond the float range."""
    if negative is None:
        negative = q < 0
    sign = 0x80000000 if negative else 0
    a = abs(q)
    if a == 0:
        return sign
    # e = floor(log2(a))
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if Fraction(2) ** e > a:
        e -= 1
    if Fraction(2) ** (e + 1) <= a:
        e += 1
    e = max(e, -126)
    scaled = a / Fraction(2) ** (e - 23)          # in [2^23, 2^24) when normal
    m = scaled.numerator // scaled.denominator
    rest = scaled - m
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and m % 2 == 1):
        m += 1
    if m == 1 << 24:
        m = 1 << 23
        e += 1
    if e > 127:
        return None
    if m < (1 << 23):                              # subnormal
        return sign | m
    return sign | ((e + 127) << 23) | (m - (1 << 23))


def is_finite(bits):
    return (bits >> 23) & 0xFF != 0xFF


def step(bits, n):
    """Float n steps away from a positive float, in magnitude."""
    b = bits + n
    if b < 0:
        return None
    return b if is_finite(b) and b < 0x7F800000 else None


def neighbours_of(t, spread=1):
    """Positive floats around the positive rational t: the two that bracket it
    (or t itself) and spread more on each side."""
    up = fraction_to_bits(t)
    if up is None:
        return []
    out = []
    below = up if bits_to_fraction(up) <= t else up - 1
    for k in range(-spread, spread + 2):
        b = step(below, k)
        if b is not None and b > 0:
            out.append(b)
    return out


# ------------------------------------------------------- exact writing ---

def round_half_away(q):
    """Nearest integer to the non-negative rational q, halves up."""
    n = q.numerator // q.denominator
    if q - n >= Fraction(1, 2):
        n += 1
    return n


def parse_descriptor(desc):
    m = re.fullmatch(r"(1P)?([FE])(\d+)\.(\d+)", desc)
    return m.group(2), int(m.group(3)), int(m.group(4))


def expected_fixed(bits, w, d):
    q = bits_to_fraction(bits)
    negative = bits >> 31 == 1
    n = round_half_away(abs(q) * 10 ** d)
    whole, frac = divmod(n, 10 ** d)
    text = (str(whole) if whole else "") + "." + str(frac).zfill(d)
    sign = "-" if negative else ""
    if whole == 0 and len(sign) + len(text) + 1 <= w:
        text = "0" + text
    text = sign + text
    return text.rjust(w) if len(text) <= w else None


def decimal_exponent(a):
    """floor(log10(a)) for a positive rational a."""
    e = math.floor(math.log10(a.numerator) - math.log10(a.denominator))
    while Fraction(10) ** e > a:
        e -= 1
    while Fraction(10) ** (e + 1) <= a:
        e += 1
    return e


def expected_exponent(bits, w, d):
    if bits >> 31:
        return None                 # needs w + 1 columns in 1PE10.4
    q = bits_to_fraction(bits)
    if q == 0:
        m, e = 0, 0
    else:
        e = decimal_exponent(q)
        m = round_half_away(q / Fraction(10) ** (e - d))
        if m == 10 ** (d + 1):
            m, e = 10 ** d, e + 1
    whole, frac = divmod(m, 10 ** d)
    if abs(e) >= 100:
        return None
    text = "%d.%sE%s%02d" % (whole, str(frac).zfill(d), "-" if e < 0 else "+", abs(e))
    return text.rjust(w) if len(text) <= w else None


def expected_write(desc, bits):
    if not is_finite(bits) or bits == 0x80000000:
        return None
    kind, w, d = parse_descriptor(desc)
    return expected_fixed(bits, w, d) if kind == "F" else expected_exponent(bits, w, d)


# ------------------------------------------------------- exact reading ---

NUMBER = re.compile(r"([+-]?)(\d*)(\.?)(\d*)(?:[EeDd]([+-]?\d+)|([+-]\d+))?")


def expected_read(field, d):
    """32-bit pattern of the nearest float to the field's value, or None when
    the field is outside the plain-number cases or the float range."""
    s = field.replace(" ", "")
    if s == "":
        return 0
    m = NUMBER.fullmatch(s)
    if not m:
        return None
    sign, ipart, point, fpart, exp1, exp2 = m.groups()
    if not ipart and not fpart:
        return None
    if point:
        mant = Fraction(int(ipart + fpart or "0"), 10 ** len(fpart))
    else:
        mant = Fraction(int(ipart + fpart), 10 ** d)
    exp = int(exp1 or exp2 or "0")
    value = mant * Fraction(10) ** exp
    if value != 0 and not (Fraction(1, 10 ** 45) <= value <= Fraction(34, 10) * 10 ** 38):
        return None
    return fraction_to_bits(value, negative=(sign == "-"))


# ------------------------------------------------------- write cases ---

def random_bits(rng, lo_exp, hi_exp):
    return (rng.randint(lo_exp, hi_exp) << 23) | rng.getrandbits(23)


def signed(rng, bits, negative_share):
    return bits | 0x80000000 if rng.random() < negative_share else bits


def fixed_write_cases(rng, d, top):
    """Cases for Fw.d whose values stay below top in magnitude."""
    top_exp = 127 + math.ceil(math.log2(top))
    out = []
    # Random bit patterns, mostly where the digits are significant.
    for _ in range(1400):
        out.append(signed(rng, random_bits(rng, 127 - 4 * d - 4, top_exp - 1), 0.3))
    for _ in range(100):
        out.append(signed(rng, random_bits(rng, 0, 127 - 4 * d - 4), 0.5))
    scale = 10 ** d
    limit = top * scale
    # Floats around halfway points (2j+1)/2 * 10^-d, j spread over all scales.
    for _ in range(350):
        j = int(10 ** rng.uniform(0, math.log10(limit)))
        for b in neighbours_of(Fraction(2 * j + 1, 2 * scale)):
            out.append(signed(rng, b, 0.3))
    # Halfway points that are exact binary values: odd multiples of
    # 2^-(d+1) (5^d divides the numerator of (2j+1)/(2*10^d)).
    unit = Fraction(1, 2 ** (d + 1))
    odd_max = int(top / unit)
    for _ in range(500):
        o = rng.randrange(1, odd_max, 2)
        if rng.random() < 0.3:
            o = rng.randrange(1, min(odd_max, 64), 2)   # small ones: 0.03125, ...
        out.extend(signed(rng, b, 0.3) for b in neighbours_of(o * unit))
    # Halfway points just below powers of ten (0.00095, ..., 0.99995,
    # 9.99995, ...), where rounding up carries into a new digit.
    for k in range(-d, 3):
        t = Fraction(10) ** k - Fraction(1, 2 * scale)
        if t > 0:
            for b in neighbours_of(t, spread=3):
                out.extend([b, b | 0x80000000])
    for v in ["0.99999", "9.99995", "99.99995", "9.999999", "0.9999999", "0.99999999"]:
        b = fraction_to_bits(Fraction(v))
        out.extend([b, b | 0x80000000])
    # Powers of two and their neighbours.
    for k in range(-40, math.ceil(math.log2(top))):
        for b in neighbours_of(Fraction(2) ** k):
            out.extend([b, b | 0x80000000])
    # Integers, and tiny values that round to (minus) zero or to one unit.
    out.extend(fraction_to_bits(Fraction(i)) for i in range(0, int(top)))
    out.extend(fraction_to_bits(Fraction(-i)) for i in range(1, int(top) // 10))
    for b in [1, 2, 0x7FFFFF, 0x800000, 0x800001]:
        out.extend([b, b | 0x80000000])
    return out


def exponent_write_cases(rng, d):
    out = []
    # Random bit patterns over all positive finite floats.
    for _ in range(2000):
        out.append(rng.randint(1, 0x7F7FFFFF))
    # Floats around halfway points (2m+1)/2 * 10^(e-d), all exponents.
    for _ in range(300):
        e = rng.randint(-45, 38)
        m = rng.randrange(10 ** d, 10 ** (d + 1))
        out.extend(neighbours_of(Fraction(2 * m + 1, 2) * Fraction(10) ** (e - d)))
    # Halfway points that are exact binary values, e.g. 0.00390625, 1.03125,
    # 12345.5, 123455.
    ties = []
    for e in range(-d - 1, 15):
        for _ in range(200):
            m = rng.randrange(10 ** d, 10 ** (d + 1))
            if e < d:
                # 2m+1 must be an odd multiple of 5^(d-e).
                f = 5 ** (d - e)
                lo, hi = 2 * 10 ** d, 2 * 10 ** (d + 1)
                odds = [o for o in range(1, hi // f + 1, 2) if lo <= o * f < hi]
                if not odds:
                    break
                m = (rng.choice(odds) * f - 1) // 2
            t = Fraction(2 * m + 1, 2) * Fraction(10) ** (e - d)
            b = fraction_to_bits(t)
            if b is not None and bits_to_fraction(b) == t:
                ties.append(b)
    rng.shuffle(ties)
    for b in ties[:400]:
        out.extend([step(b, -1), b, step(b, 1)])
    # Carries into the exponent: 9.99995E+e, and 0.00999996.
    for e in range(-45, 39):
        t = Fraction(10) ** e * (10 - Fraction(5, 10 ** (d + 1)))
        out.extend(neighbours_of(t, spread=2))
    out.append(fraction_to_bits(Fraction("0.00999996")))
    # Powers of two and of ten, with neighbours.
    for k in range(-149, 128):
        out.append(fraction_to_bits(Fraction(2) ** k))
    for k in range(-45, 39):
        out.extend(neighbours_of(Fraction(10) ** k))
    # The ends of the range: around 1e38, the largest float, the smallest
    # normal and subnormal floats.
    for _ in range(150):
        out.append(fraction_to_bits(Fraction(rng.uniform(1e37, 3.4e38))))
        out.append(fraction_to_bits(Fraction(rng.uniform(1e-39, 1e-37))))
    for b in [0x7F7FFFFF, 0x7F7FFFFE, 0x00800000, 0x007FFFFF, 0x00800001, 1, 2, 3, 0]:
        out.append(b)
    return out


def write_cases(rng):
    cases = {}
    cases["F7.4"] = fixed_write_cases(rng, 4, 100)
    cases["F9.7"] = fixed_write_cases(rng, 7, 10)
    cases["1PE10.4"] = exponent_write_cases(rng, 4)
    return cases


# -------------------------------------------------------- read cases ---

def digits(rng, n):
    return "".join(rng.choice("0123456789") for _ in range(n))


def sprinkle_blanks(rng, text, room):
    """Inserts up to room blanks at random places inside text."""
    chars = list(text)
    for _ in range(rng.randint(0, room)):
        chars.insert(rng.randint(1, max(1, len(chars) - 1)), " ")
    return "".join(chars)


def decimal_parts(q, places):
    """Non-negative rational q truncated to places decimals, as the digits
    before the point (empty for 0) and the digits after it."""
    n = q.numerator * 10 ** places // q.denominator
    whole, frac = divmod(n, 10 ** places)
    return (str(whole) if whole else ""), (str(frac).zfill(places) if places else "")


def scientific_text(q, sig):
    """Positive rational q with sig significant digits (truncated) as
    d.ddd...E<exp>, and the exponent."""
    e = decimal_exponent(q)
    n = q * Fraction(10) ** (sig - 1 - e)
    s = str(n.numerator // n.denominator)
    return s[0] + "." + s[1:] + "E" + str(e), e


def mantissa_text(rng, w, with_point):
    n = rng.randint(1, max(1, w))
    ds = digits(rng, n)
    if rng.random() < 0.3:
        ds = ds.lstrip("0") or "0"
    if with_point:
        p = rng.randint(0, len(ds))
        return ds[:p] + "." + ds[p:]
    return ds


def exponent_text(rng, max_digits):
    style = rng.random()
    value = str(rng.randint(0, 10 ** rng.randint(1, max_digits) - 1))
    if style < 0.35:
        return rng.choice("EeDd") + rng.choice(["", "+", "-"]) + value
    if style < 0.5:
        return rng.choice("ED") + rng.choice(["", "+", "-"]) + value.zfill(2)
    return rng.choice("+-") + value                       # 1.5-3 style


def midpoint_after(bits):
    return (bits_to_fraction(bits) + bits_to_fraction(bits + 1)) / 2


def read_field_cases(rng, w, d):
    wide = w > 20           # the wide field holds its text right-aligned
    out = []

    def sign():
        return rng.choice(["", "", "", "+", "-", "-"])

    def add(text):
        if len(text) <= w:
            left = w - len(text) if wide else rng.randint(0, w - len(text))
            out.append(" " * left + text + " " * (w - len(text) - left))

    room = min(w, 12)
    # Plain numbers with a point, then without (point implied d from right).
    for _ in range(700):
        s = sign()
        add(s + mantissa_text(rng, room - len(s) - 1, True))
    for _ in range(500):
        s = sign()
        add(s + mantissa_text(rng, room - len(s), False))
    # Blanks inside the number, between sign and digits, and in the exponent.
    for _ in range(500):
        s = sign()
        text = s + mantissa_text(rng, room - len(s) - 2, rng.random() < 0.5)
        if rng.random() < 0.4:
            text += exponent_text(rng, 1)
        add(sprinkle_blanks(rng, text, max(0, min(w, 16) - len(text))))
    # Exponents: E, D (either case) or a sign alone; with and without point.
    for _ in range(700):
        s = sign()
        e = exponent_text(rng, 2)
        add(s + mantissa_text(rng, room - len(s) - len(e) - 1, rng.random() < 0.6) + e)
    # All blank.
    add("")

    # As many digits as the field holds, on both sides of the midpoint
    # between two neighbouring floats (in the narrow fields only the widest
    # one gets close to it); also without the point where the implied point
    # puts it in the same place.
    for _ in range(300):
        mid = midpoint_after(random_bits(rng, 127 - 20, 127 + (40 if wide else 16)))
        ip, _ = decimal_parts(mid, 0)
        places = min(w - len(ip) - 2, 40)
        if places < 0:
            continue
        s = rng.choice(["", "-"])
        for q in (mid, mid + Fraction(1, 10 ** places)):
            ip, fp = decimal_parts(q, places)
            add(s + ip + "." + fp)
            if places == d > 0:
                add(s + ((ip + fp).lstrip("0") or "0"))

    if wide:
        # Long mantissas near midpoints over the whole float range, in
        # scientific form: below the midpoint, above it, and exactly on it
        # when its digits fit.
        for _ in range(500):
            mid = midpoint_after(rng.randint(0x00800000, 0x7F7FFFFE))
            sig = rng.randint(9, 40)
            t, e = scientific_text(mid, sig)
            add(t)
            ip, fp = decimal_parts(Fraction(t.split("E")[0]) + Fraction(1, 10 ** (sig - 1)), sig - 1)
            add(ip + "." + fp + "E" + str(e))
            for extra in range(sig + 1, 46):
                t2, _ = scientific_text(mid, extra)
                if Fraction(t2.split("E")[0]) * Fraction(10) ** e == mid:
                    add(t2)
                    break
        # Whole numbers from 2^24 to 2^100, where midpoints are integers.
        for _ in range(300):
            n = int(midpoint_after(random_bits(rng, 127 + 24, 127 + 100)))
            for k in (-1, 0, 1):
                add(str(n + k))
        # Subnormal results.
        for _ in range(60):
            t, _ = scientific_text(midpoint_after(rng.randint(1, 0x007FFFFE)), rng.randint(6, 30))
            add(t)
    else:
        # Every column a digit (or the point).
        for _ in range(200):
            add(digits(rng, w))
            p = rng.randint(0, w - 1)
            ds = digits(rng, w - 1)
            add(ds[:p] + "." + ds[p:])
    return out


def read_cases(rng):
    cases = {}
    for desc in READ_DESCRIPTORS:
        _, w, d = parse_descriptor(desc)
        cases[desc] = read_field_cases(rng, w, d)
    return cases


# ---------------------------------------------------------------- main ---

def emit_cases():
    rng = random.Random(SEED)
    for desc, bits_list in write_cases(rng).items():
        seen = set()
        for b in bits_list:
            if b is None or b in seen or expected_write(desc, b) is None:
                continue
            seen.add(b)
            print("W %s %08x" % (desc, b))
    for desc, fields in read_cases(rng).items():
        _, _, d = parse_descriptor(desc)
        seen = set()
        for f in fields:
            if f in seen or expected_read(f, d) is None:
                continue
            seen.add(f)
            print("R %s |%s|" % (desc, f))


LINE = re.compile(r"([WR]) (\S+) (\S+) \|(.*)\|")


def emit_table():
    kept = {}
    dropped = []
    for raw in sys.stdin.read().splitlines():
        m = LINE.fullmatch(raw)
        if not m:
            sys.exit("unexpected line from the Fortran program: %r" % raw)
        kind, desc, hexval, text = m.groups()
        if kind == "W":
            bits = int(hexval, 16)
            exact = expected_write(desc, bits)
            if exact != text:
                dropped.append("W %s %s gfortran |%s| exact |%s|" % (desc, hexval, text, exact))
                continue
            kept.setdefault(desc, []).append("W %s %s |%s|" % (desc, hexval.lower(), text))
        else:
            _, _, d = parse_descriptor(desc)
            exact = expected_read(text, d)
            got = None if hexval == "ERR" else int(hexval, 16)
            same = got is not None and (got == exact or (got & 0x7FFFFFFF) == 0 == (exact & 0x7FFFFFFF))
            if not same:
                dropped.append("R %s |%s| gfortran %s exact %08x" % (desc, text, hexval, exact))
                continue
            kept.setdefault(desc, []).append("R %s %08x |%s|" % (desc, got, text))

    print("# Numeric edit descriptors as the Fortran run-time library (gfortran)")
    print("# handles them, each result confirmed with exact rational arithmetic.")
    print("# Generated by tests/tools/make_edit_descriptor_table.sh; do not edit.")
    print("#")
    print("# W <desc> <bits> |<text>|   float with 32-bit pattern <bits>, written with")
    print("#                            <desc> (halfway cases away from zero)")
    print("# R <desc> <bits> |<field>|  field read with <desc> (blanks ignored) gives")
    print("#                            the float <bits> (the sign of a zero is not checked)")
    for desc in WRITE_DESCRIPTORS + READ_DESCRIPTORS:
        for line in kept.get(desc, []):
            print(line)
    for desc in WRITE_DESCRIPTORS + READ_DESCRIPTORS:
        print("%-8s %5d cases" % (desc, len(kept.get(desc, []))), file=sys.stderr)
    print("%d cases dropped (gfortran differs from exact arithmetic)" % len(dropped), file=sys.stderr)
    for line in dropped:
        print("  dropped: " + line, file=sys.stderr)


if __name__ == "__main__":
    if len(sys.argv) != 2 or sys.argv[1] not in ("cases", "table"):
        sys.exit(__doc__)
    emit_cases() if sys.argv[1] == "cases" else emit_table()
