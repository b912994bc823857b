"""Prints what openpyxl finds in a workbook as JSON, so the tests compare it with what they wrote.

Run with Debian's /usr/bin/python3, which has python3-openpyxl; a missing module is an error.
"""
import datetime
import json
import sys

import openpyxl


def side(s):
    return {"style": s.style, "rgb": s.color.rgb if s.color is not None else None}


def cell(c):
    value = c.value
    if isinstance(value, (datetime.datetime, datetime.date)):
        value = value.isoformat()
    return {
        "value": value,
        "type": c.data_type,
        "numberFormat": c.number_format,
        "font": c.font.name,
        "size": c.font.sz,
        "border": {edge: side(getattr(c.border, edge)) for edge in ("left", "right", "top", "bottom")},
    }


def sheet(ws):
    return {
        "name": ws.title,
        "cells": {c.coordinate: cell(c) for row in ws.iter_rows() for c in row},
        "widths": {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth},
        "margins": {e: getattr(ws.page_margins, e) for e in ("left", "right", "top", "bottom")},
    }


book = openpyxl.load_workbook(sys.argv[1])
json.dump({"sheets": [sheet(ws) for ws in book.worksheets]}, sys.stdout, ensure_ascii=False)
