# Writes, as klayout does, a CIF file of layers whose names share their first four characters and of
# texts that need quoting, on several layers, run as: klayout -b -r klayout_constructs.py -rd cif=OUT.CIF
import pya

layout = pya.Layout()
layout.dbu = 0.01  # one CIF unit of 0.01 um: "DS 1 1 1"
top = layout.create_cell("TOP")
for i in range(1, 6):
    li = layout.layer(pya.LayerInfo("METAL%d" % i))
    top.shapes(li).insert(pya.Box(0, 1000 * i, 500 * i, 1000 * i + 300))
    top.shapes(li).insert(pya.Text({1: "VDD", 2: "two words", 3: "semi;colon", 4: "it's 'quoted'", 5: "C:\\TEMP"}[i],
                                   pya.Trans(pya.Vector(10 * i, 1000 * i + 10))))
options = pya.SaveLayoutOptions()
options.format = "CIF"
layout.write(str(cif), options)
