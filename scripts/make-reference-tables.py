#!/usr/bin/env python3
"""Writes the reference colours of the monitoring patterns, or checks the committed copies.

    make-reference-tables.py DIRECTORY          write the three tables into DIRECTORY
    make-reference-tables.py --check DIRECTORY  exit 1 unless the tables there match

Needs the colour-science package (`pip install colour-science`), which ships both published
data sets and the conversions. The plug-in itself never runs Python: the tables are committed
as C initialiser lists. --check exits 77 (a skipped test) when colour-science is missing.

How each table is derived (DIRECTORY/README.md says the same for readers of the tables):

* colorChecker_sat_col [18][9][3]: the 18 chromatic patches of the 24-patch chart (rows 1 to 3
  of the chart, left to right; the neutral row is left out), from colour-science's
  "ColorChecker24 - After November 2014" xyY values (D50). Each patch is adapted from D50 to
  the ACES white with CAT02 and converted to linear AP1. Column j scales the patch's chroma
  about its own AP1 luminance Y by k = 1.25 ** (j - 4): c_j = Y + k (c - Y), so column 4 is
  the published patch, columns 0 to 3 are paler (k = 0.41, 0.51, 0.64, 0.8) and 5 to 8 more
  saturated (k = 1.25, 1.56, 1.95, 2.44); every column keeps the patch's luminance. The
  result is encoded to ACEScct.
* munsell_sat_light_hue [4][11][10][3]: Munsell renotation colours (colour-science's
  renotation data, Illuminant C) for the chromas 1, 2, 3 and 4 (first index), the values 1 to
  9 in eleven steps of 0.8 (second index, darkest first) and the ten hues 2.5R, 2.5YR, 2.5Y,
  2.5GY, 2.5G, 2.5BG, 2.5B, 2.5PB, 2.5P and 2.5RP (last index), adapted from C to the ACES
  white with CAT02, converted to linear AP1 and encoded to ACEScct. The value steps and odd
  chromas fall between renotation entries; colour-science interpolates them.
* munsellGreen_sat_light_hue: the same for ten hues in steps of 2.5 from 5Y to 7.5G (5Y,
  7.5Y, 10Y, 2.5GY, 5GY, 7.5GY, 10GY, 2.5G, 5G, 7.5G), where foliage and greens live.

Numbers are written with 7 significant digits; --check compares within 1e-5 so that a newer
colour-science release with last-digit differences in its interpolation still passes.
"""

import argparse
import os
import re
import sys
import warnings

FILES = {
    "colorChecker_sat_col": "ColorCheckerSatCol.inc",
    "munsell_sat_light_hue": "MunsellSatLightHue.inc",
    "munsellGreen_sat_light_hue": "MunsellGreenSatLightHue.inc",
}

CHART_NAME = "ColorChecker24 - After November 2014"
CHART_CHROMATIC_PATCHES = 18
CHART_SATURATION_STEP = 1.25
CHART_PUBLISHED_COLUMN = 4
CHART_COLUMNS = 9

MUNSELL_CHROMAS = [1, 2, 3, 4]
MUNSELL_VALUES = [1.0 + 0.8 * i for i in range(11)]
MUNSELL_HUES = ["2.5R", "2.5YR", "2.5Y", "2.5GY", "2.5G", "2.5BG", "2.5B", "2.5PB", "2.5P", "2.5RP"]
MUNSELL_GREEN_HUES = ["5Y", "7.5Y", "10Y", "2.5GY", "5GY", "7.5GY", "10GY", "2.5G", "5G", "7.5G"]

# The working encoding's luminance weights (AP1 primaries, ACES white).
AP1_LUMINANCE = (0.27222872, 0.67408174, 0.053689517)

TOLERANCE = 1e-5
SKIPPED = 77


def load_colour():
    warnings.filterwarnings("ignore")
    try:
        import colour  # noqa: F401
    except ImportError:
        return None
    import colour
    return colour


def to_acescct(colour, xyY, illuminant):
    ap1 = colour.RGB_COLOURSPACES["ACEScg"]
    cct = colour.RGB_COLOURSPACES["ACEScct"]
    linear = colour.XYZ_to_RGB(colour.xyY_to_XYZ(xyY), ap1, illuminant=illuminant,
                               chromatic_adaptation_transform="CAT02")
    return linear, cct


def chart_table(colour):
    chart = colour.CCS_COLOURCHECKERS[CHART_NAME]
    patches = list(chart.data.values())[:CHART_CHROMATIC_PATCHES]
    rows = []
    for xyY in patches:
        linear, cct = to_acescct(colour, xyY, chart.illuminant)
        luminance = sum(w * c for w, c in zip(AP1_LUMINANCE, linear))
        row = []
        for j in range(CHART_COLUMNS):
            k = CHART_SATURATION_STEP ** (j - CHART_PUBLISHED_COLUMN)
            scaled = [luminance + k * (c - luminance) for c in linear]
            row.append([float(v) for v in cct.cctf_encoding(scaled)])
        rows.append(row)
    return rows


def munsell_table(colour, hues):
    illuminant_c = colour.CCS_ILLUMINANTS["CIE 1931 2 Degree Standard Observer"]["C"]
    table = []
    for chroma in MUNSELL_CHROMAS:
        block = []
        for value in MUNSELL_VALUES:
            row = []
            for hue in hues:
                xyY = colour.munsell_colour_to_xyY("%s %.1f/%d" % (hue, value, chroma))
                linear, cct = to_acescct(colour, xyY, illuminant_c)
                row.append([float(v) for v in cct.cctf_encoding(linear)])
            block.append(row)
        table.append(block)
    return table


def tables(colour):
    return {
        "colorChecker_sat_col": chart_table(colour),
        "munsell_sat_light_hue": munsell_table(colour, MUNSELL_HUES),
        "munsellGreen_sat_light_hue": munsell_table(colour, MUNSELL_GREEN_HUES),
    }


def number(value):
    return "%.7gf" % value


def initialiser(nested, depth=0):
    indent = "    " * depth
    if not isinstance(nested[0], list):
        return indent + "{" + ", ".join(number(v) for v in nested) + "}"
    inner = ",\n".join(initialiser(item, depth + 1) for item in nested)
    return indent + "{\n" + inner + "\n" + indent + "}"


def file_text(name, nested):
    body = initialiser(nested)
    # The outer braces belong to the declaration that includes this file.
    body = body[body.index("{") + 1:body.rindex("}")].strip("\n")
    return ("// %s: ACEScct reference colours. Generated by scripts/make-reference-tables.py;\n"
            "// edit that, not this file. How they are derived: README.md beside this file.\n"
            % name) + body + "\n"


def numbers_of(text):
    text = "\n".join(line for line in text.splitlines() if not line.lstrip().startswith("//"))
    return [float(n) for n in re.findall(r"-?\d+(?:\.\d*)?(?:[eE][-+]?\d+)?", text)]


def flatten(nested):
    if not isinstance(nested, list):
        return [nested]
    return [v for item in nested for v in flatten(item)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("directory", help="where the tables are written, or compared with --check")
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    args = parser.parse_args()

    colour = load_colour()
    if colour is None:
        print("colour-science is not installed: the reference tables are not checked "
              "(pip install colour-science to check them)")
        return SKIPPED if args.check else 1

    failed = False
    for name, nested in tables(colour).items():
        path = os.path.join(args.directory, FILES[name])
        if not args.check:
            with open(path, "w", encoding="ascii") as out:
                out.write(file_text(name, nested))
            continue
        try:
            with open(path, encoding="ascii") as committed:
                actual = numbers_of(committed.read())
        except OSError as error:
            print("cannot read %s: %s" % (path, error), file=sys.stderr)
            return 1
        expected = flatten(nested)
        worst = max((abs(a - e) for a, e in zip(actual, expected)), default=0.0)
        if len(actual) != len(expected) or worst > TOLERANCE:
            print("%s differs from what scripts/make-reference-tables.py writes (%d numbers, %d expected, "
                  "largest difference %g); regenerate it" % (path, len(actual), len(expected), worst),
                  file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
