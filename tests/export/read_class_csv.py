#!/usr/bin/env python3
"""Reads a class CSV file the two ways the programme's Python lessons do, and prints what
each reader found as JSON: numpy's array and pandas' columns, dtypes and values (NaN as
null, numbers as repr so that every digit shows)."""
import json
import math
import sys

import numpy
import pandas


def cell(value):
    value = float(value)
    return None if math.isnan(value) else repr(value)


def main(path):
    array = numpy.genfromtxt(path, delimiter=';', skip_header=1)
    array = numpy.atleast_2d(array)
    frame = pandas.read_csv(path, sep=';')
    print(json.dumps({
        "numpy": [[cell(v) for v in row] for row in array.tolist()],
        "columns": list(frame.columns),
        "dtypes": [str(t) for t in frame.dtypes],
        "pandas": [[cell(v) for v in row] for row in frame.to_numpy(dtype=float).tolist()],
    }, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1])
