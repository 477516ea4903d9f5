"""Prints every filled cell of a workbook's first sheet as
address, kind, content and stored result (tab separated), then the chart anchors, and
lines for the number formats other than General, the column widths and the frozen
panes."""
import re
import sys
import zipfile

import openpyxl

path = sys.argv[1]
formulas = openpyxl.load_workbook(path, data_only=False).worksheets[0]
stored = openpyxl.load_workbook(path, data_only=True).worksheets[0]
for row in formulas.iter_rows():
    for cell in row:
        if cell.value is None:
            continue
        print(f"{cell.coordinate}\t{cell.data_type}\t{cell.value}\t{stored[cell.coordinate].value}")
with zipfile.ZipFile(path) as archive:
    for name in sorted(archive.namelist()):
        if re.fullmatch(r"xl/drawings/drawing\d+\.xml", name):
            for col, row in re.findall(r"<xdr:from><xdr:col>(\d+)</xdr:col>.*?<xdr:row>(\d+)</xdr:row>",
                                       archive.read(name).decode()):
                print(f"chart\t{chr(ord('A') + int(col))}{int(row) + 1}")
for row in formulas.iter_rows():
    for cell in row:
        if cell.value is not None and cell.number_format != "General":
            print(f"format\t{cell.coordinate}\t{cell.number_format}")
for letter, dimension in sorted(formulas.column_dimensions.items()):
    if dimension.customWidth:
        print(f"width\t{letter}\t{dimension.width}")
if formulas.freeze_panes:
    print(f"freeze\t{formulas.freeze_panes}")
