"""What the DXF importer must tell of a real drawing, as ezdxf reads it: the TEXT entities it can only
turn to the nearest quarter turn, and the blocks whose entities on layer 0 stand, by DXF's convention,
on the layers of their inserts (an insert on layer 0 inside a block on that block's). Only what the
importer converts counts: the entities of the ENTITIES section (model space and the active paper
space) and of the blocks that are no layout.

usage: ezdxf_expect.py IN.DXF   (prints one JSON object:
  {"turned": N, "blocks": {"NAME": {"zero": N, "layers": ["LAYER", ...]}}, "layers": N}
  with the block names and layers in upper case; a block listed only when its inserts stand on a
  layer other than 0)
"""
import json
import math
import sys

import ezdxf
from ezdxf import recover

CONVERTED = {"LINE", "CIRCLE", "ARC", "SOLID", "TEXT"}
LAYOUTS = ("*MODEL_SPACE", "*PAPER_SPACE", "$MODEL_SPACE", "$PAPER_SPACE")


def off_quarter(angle):
    r = math.fmod(angle, 90.0)
    if r < 0:
        r += 90.0
    return 0.1 <= r <= 89.9


def on_layer_zero(entity):
    if not entity.dxf.hasattr("layer") or entity.dxf.layer != "0":
        return False
    kind = entity.dxftype()
    if kind == "POLYLINE":
        return not (entity.dxf.flags & (16 | 64))
    return kind in CONVERTED


def main():
    try:
        doc = ezdxf.readfile(sys.argv[1])
    except Exception:  # noqa: BLE001 -- a file ezdxf reads only in its recover mode (a layer name it refuses)
        doc, _ = recover.readfile(sys.argv[1])
    drawing = list(doc.modelspace()) + list(doc.layouts.active_layout())
    blocks = [b for b in doc.blocks if not b.name.upper().startswith(LAYOUTS)]
    turned = sum(1 for e in drawing + [e for b in blocks for e in b]
                 if e.dxftype() == "TEXT" and off_quarter(e.dxf.get("rotation", 0)))

    # Every insert: the block it places, the block it stands in (None for the drawing), its layer.
    inserts = [(e.dxf.name.upper(), None, e.dxf.get("layer", "0")) for e in drawing if e.dxftype() == "INSERT"]
    inserts += [(e.dxf.name.upper(), b.name.upper(), e.dxf.get("layer", "0"))
                for b in blocks for e in b if e.dxftype() == "INSERT"]
    resolved = {}

    def layers_of(name, seen=()):
        if name in resolved:
            return resolved[name]
        out = []
        for placed, holder, layer in inserts:
            if placed != name:
                continue
            if layer != "0" or holder is None:
                found = [layer]
            elif holder in seen:
                found = ["0"]
            else:
                found = layers_of(holder, seen + (name,)) or ["0"]
            out += [f for f in found if f.upper() not in [o.upper() for o in out]]
        resolved[name] = out
        return out

    told = {}
    for b in blocks:
        zero = sum(1 for e in b if on_layer_zero(e))
        layers = layers_of(b.name.upper())
        if zero and layers and [x.upper() for x in layers] != ["0"]:
            told[b.name.upper()] = {"zero": zero, "layers": sorted(x.upper() for x in layers)}
    print(json.dumps({"turned": turned, "blocks": told, "layers": len(doc.layers)}))


main()
