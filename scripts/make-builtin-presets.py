#!/usr/bin/env python3
"""Writes the built-in look presets of every DRT flavour with the plug-in itself.

Each look is a set of named parameter values. For each flavour the renderer loads the bundle,
sets the values (scaled for the flavour, below) and exports the look through the plug-in's own
"Export Preset"; the script then adds the root member "drtTarget" that names the flavour's
folder. Tune a look here and run the script again:

    scripts/make-builtin-presets.py [--render build/tools/ondrelle-render/ondrelle-render]
                                    [--bundle build/vexa.ondrelle.1.5.ofx.bundle] [--out resources/presets]
                                    [--previews DIR] [--look NAME]...

--previews also renders each preset on the built-in chart as DIR/<flavour>/<look>.png.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

# Values on top of the defaults. Hues in degrees, saturations and blends as the parameters take them.
LOOKS = {
    "neutral filmic contrast": {
        "contrast_contrast": 1.20, "contrast_shoulderRolloff": 0.35, "contrast_toeRolloff": 0.25,
        "contrast_lumaBlend": 0.3,
    },
    "warm print": {
        "contrast_contrast": 1.10, "contrast_shoulderRolloff": 0.4, "contrast_blackOffset": 0.97,
        "dominantColors_highSat": 0.15, "dominantColors_highHue": 40.0,
        "dominantColors_medSat": 0.06, "dominantColors_medHue": 45.0,
        "dominantColors_lowSat": 0.2, "dominantColors_lowHue": 30.0,
        "tf3D_globalColorBoost": 0.92,
    },
    "cool night": {
        "contrast_contrast": 1.10, "contrast_exposure": -0.6, "contrast_toeRolloff": 0.3,
        "dominantColors_highSat": 0.15, "dominantColors_highHue": 200.0,
        "dominantColors_medSat": 0.20, "dominantColors_medHue": 215.0,
        "dominantColors_lowSat": 0.9, "dominantColors_lowHue": 220.0,
        "tf3D_globalColorBoost": 0.8,
    },
    "bleach bypass": {
        "contrast_contrast": 1.30, "contrast_shoulderRolloff": 0.2,
        "effects_enabled": True, "effects_bleachBypass": 0.5, "effects_bleachHighlights": 0.6,
        "effects_bleachShadows": 0.6, "effects_bleachChroma": 0.5,
        "tf3D_globalColorBoost": 0.85,
    },
    "soft pastel": {
        "contrast_contrast": 0.85, "contrast_blackOffset": 1.08, "contrast_whiteOffset": 0.97,
        "contrast_toeRolloff": -0.3,
        "dominantColors_globalTintEnabled": True, "dominantColors_globalTintSat": 0.08,
        "dominantColors_globalTintHue": 330.0,
        "tf3D_globalColorBoost": 0.8, "tf3D_globalLowSat": 0.3,
    },
    "teal and orange": {
        "contrast_contrast": 1.15,
        "dominantColors_highSat": 0.30, "dominantColors_highHue": 35.0,
        "dominantColors_lowSat": 1.0, "dominantColors_lowHue": 190.0,
        "tf3D_skinSat": 0.2, "tf3D_globalColorBoost": 1.15,
        "tf3D_cDeltaHue": 0.05, "tf3D_bDeltaHue": -0.05, "tf3D_yDeltaHue": -0.02,
    },
    "rich skin": {
        "contrast_contrast": 1.08, "contrast_shoulderRolloff": 0.3,
        "tf3D_skinDensity": 0.35, "tf3D_skinSat": 0.25, "tf3D_skinHue": -0.02,
        "tf3D_lipsDensity": 0.2, "tf3D_lipsSat": 0.2,
    },
    "high-key commercial": {
        "contrast_exposure": 0.5, "contrast_contrast": 1.05, "contrast_shoulderRolloff": 0.6,
        "contrast_blackOffset": 1.04, "tf3D_globalColorBoost": 1.2, "tf3D_gEnhancer": 0.04,
        "dominantColors_highSat": 0.08, "dominantColors_highHue": 50.0,
    },
    "faded film": {
        "contrast_contrast": 0.92, "contrast_blackOffset": 1.12, "contrast_shoulderRolloff": 0.5,
        "dominantColors_lowSat": 0.5, "dominantColors_lowHue": 160.0, "dominantColors_lowOffset": 0.2,
        "tf3D_globalColorBoost": 0.85, "tf3D_globalCD": 0.15,
    },
}

# What each display transform does to a look: ACES 1.3's output transform already adds contrast
# and saturation, DaVinci's RCM adds less than ACES 2.0. The looks are tuned on ACES 2.0; the
# others take their departures from neutral scaled by these factors.
FLAVOURS = {
    "aces13": {"contrast": 0.8, "colour": 0.85},
    "aces20": {"contrast": 1.0, "colour": 1.0},
    "rcm": {"contrast": 1.15, "colour": 1.1},
}
CONTRAST_PARAMS = {"contrast_contrast": 1.0}
COLOUR_PARAMS = {"tf3D_globalColorBoost": 1.0}


def flavoured(values, flavour):
    out = {}
    for name, value in values.items():
        if name in CONTRAST_PARAMS:
            neutral = CONTRAST_PARAMS[name]
            value = neutral + (value - neutral) * FLAVOURS[flavour]["contrast"]
        elif name in COLOUR_PARAMS:
            neutral = COLOUR_PARAMS[name]
            value = neutral + (value - neutral) * FLAVOURS[flavour]["colour"]
        out[name] = value
    return out


def text_of(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    return "%.6f" % value


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--render", default=os.path.join(root, "build/tools/ondrelle-render/ondrelle-render"))
    parser.add_argument("--bundle", default=os.path.join(root, "build/vexa.ondrelle.1.5.ofx.bundle"))
    parser.add_argument("--out", default=os.path.join(root, "resources/presets"))
    parser.add_argument("--previews")
    parser.add_argument("--look", action="append", help="only this look (repeatable)")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as scratch:
        env = dict(os.environ, XDG_DATA_HOME=scratch, LC_ALL="C")
        for flavour in FLAVOURS:
            folder = os.path.join(args.out, flavour)
            os.makedirs(folder, exist_ok=True)
            for look, values in LOOKS.items():
                if args.look and look not in args.look:
                    continue
                target = os.path.join(folder, look + ".xml")
                command = [args.render, "--bundle", args.bundle, "--quiet", "--drt", flavour]
                for name, value in flavoured(values, flavour).items():
                    command += ["--set", "%s=%s" % (name, text_of(value))]
                command += ["--export-preset", target]
                if args.previews:
                    os.makedirs(os.path.join(args.previews, flavour), exist_ok=True)
                    command += ["--out", os.path.join(scratch, "look.pfm"),
                                "--preview", os.path.join(args.previews, flavour, look + ".png")]
                subprocess.run(command, check=True, env=env)
                with open(target, encoding="utf-8") as f:
                    text = f.read()
                member = '    <Member Name="drtTarget">%s</Member>\n' % flavour
                text = re.sub(r'(    <Member Name="dateAndTimeOfCreation">[^\n]*\n)', lambda m: m.group(1) + member,
                              text, count=1)
                with open(target, "w", encoding="utf-8") as f:
                    f.write(text)
                print("wrote", target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
