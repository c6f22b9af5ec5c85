"""Prints what openpyxl reads of a workbook, as JSON, for the workbook tests to compare."""
import json
import sys

import openpyxl


def color(c):
    if c is None or c.type != "rgb" or not isinstance(c.rgb, str):
        return ""
    rgb = c.rgb[-6:].upper()
    return "" if rgb == "000000" else "#" + rgb


def main(path):
    book = openpyxl.load_workbook(path)
    sheets = []
    for ws in book.worksheets:
        cells = []
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                kind = "number" if isinstance(cell.value, (int, float)) and not isinstance(cell.value, bool) else "text"
                fill = cell.fill.fgColor if cell.fill is not None and cell.fill.fill_type == "solid" else None
                side = cell.border.left if cell.border is not None else None
                cells.append({
                    "row": cell.row,
                    "column": cell.column,
                    "type": kind,
                    "value": cell.value if kind == "number" else str(cell.value),
                    "bold": bool(cell.font.b),
                    "size": float(cell.font.sz or 11),
                    "fontColor": color(cell.font.color),
                    "fill": color(fill) if fill is not None else "",
                    "numberFormat": "" if cell.number_format == "General" else cell.number_format,
                    "border": color(side.color) if side is not None and side.style else "",
                })
        widths = {}
        for letter, dim in ws.column_dimensions.items():
            if dim.customWidth and dim.width:
                for c in range(dim.min, dim.max + 1):
                    widths[str(c)] = dim.width
        sheets.append({"name": ws.title, "cells": cells, "widths": widths})
    json.dump(sheets, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
