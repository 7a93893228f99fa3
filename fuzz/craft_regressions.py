#!/usr/bin/env python3
"""Writes the hand-made reproducers in tests/fuzz/regressions/.

The fuzzer found these faults in inputs of a few hundred bytes that its
minimiser could not shrink; each file here is the smallest table that shows
the same fault, built from the file formats directly so that it does not
depend on the engine that has the fault. Run from anywhere:

    python3 fuzz/craft_regressions.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "fuzz", "regressions")

FT_INTEGER, FT_DATE, FT_DATETIME, FT_BLOB = 3, 9, 11, 15
WIDTH = {FT_INTEGER: 4, FT_DATE: 8, FT_DATETIME: 8, FT_BLOB: 0}  # a date keeps its int32 day number in 8 bytes

FLAG_READ_ONLY, FLAG_WITH_IDX, FLAG_WITH_BLOBS = 1, 2, 4


def short_string(text, capacity=20):
    raw = text.encode("latin-1")
    return bytes([len(raw)]) + raw.ljust(capacity, b"\0")


def data_file(fields, records, change_stamp, record_count=None):
    """fields: [(name, type)]; records: [(id, [slot bytes or None])]; the
    header counts record_count of them (all by default)"""
    head = struct.pack("<i", max((r[0] for r in records), default=0))
    head += short_string("id") + b"\0" * 3
    count = len(records) if record_count is None else record_count
    head += struct.pack("<iii", len(fields), count, 0)
    head += struct.pack("<d", 2.0) + bytes([0, 0, 0, 0]) + struct.pack("<i", change_stamp)
    assert len(head) == 56
    for name, ftype in fields:
        head += short_string(name) + bytes([ftype, 0, 0]) + struct.pack("<i", WIDTH[ftype]) + b"\0" * 4
    null_bytes = (len(fields) + 7) // 8
    trailer = max(32, null_bytes + 17)
    body = b""
    for rid, values in records:
        image = b""
        nulls = 0
        for i, ((_, ftype), value) in enumerate(zip(fields, values)):
            if value is None:
                nulls |= 1 << i
                value = b"\0" * WIDTH[ftype]
            image += value
        image += struct.pack("<i", rid) + nulls.to_bytes(null_bytes, "little")
        body += image.ljust(len(image) - 4 - null_bytes + trailer, b"\0")
    return head + body


def index_file(change_stamp, indexes, record_count):
    """indexes: [(name, field number or -1, order as physRecNo list)]"""
    out = struct.pack("<iid", change_stamp, len(indexes), 2.0)
    for name, field, _ in indexes:
        out += short_string(name) + struct.pack("<ii", 1, field) + bytes([1, 0, 0, 0])
    if record_count:
        for _, _, order in indexes:
            out += struct.pack("<%di" % len(order), *order)
    return out


def lzo_literal_stream(data):
    """An LZO1X stream that holds data as one literal run (up to 238 bytes)."""
    assert len(data) <= 238
    return bytes([17 + len(data)]) + data + bytes([0x11, 0, 0])


def harness_input(flags, dat, idx=b"", selector=0, text=b"", bif=b"", bdf=b""):
    header = bytes([flags]) + len(dat).to_bytes(3, "little") + len(idx).to_bytes(3, "little")
    header += len(bif).to_bytes(3, "little") + bytes([selector, len(text)])
    return header + text + dat + idx + bif + bdf


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
    print(name, len(data), "bytes")


def main():
    os.makedirs(OUT, exist_ok=True)
    one_int = [("a", FT_INTEGER)]

    # The index file's order for "@id" is a true permutation with the right
    # change stamp, but not sorted (IDs 2, 1 in the order 0, 1). The cursor
    # finds its record again by a halving search for its ID, misses, and
    # Next starts over at the first record: the walk never ends.
    records = [(2, [None]), (1, [None])]
    write("idx-order-unsorted-next-never-ends.bin",
          harness_input(FLAG_WITH_IDX,
                        data_file(one_int, records, 2),
                        index_file(2, [("@id", -1, [0, 1]), ("@a", 0, [0, 1])], 2)))

    # Three records with the same ID and no index file (the indexes are
    # sorted anew). Next finds "its" record by ID and lands on the middle
    # one every time: the walk repeats the last record for ever.
    records = [(1, [None])] * 3
    write("duplicate-ids-next-never-ends.bin",
          harness_input(0, data_file(one_int, records, 3)))

    # IDs 1, 1, 2: from the first record Next finds the second by the shared
    # ID and moves on to the third; the second record is never shown.
    records = [(1, [None]), (1, [None]), (2, [None])]
    write("duplicate-ids-walk-skips-record.bin",
          harness_input(FLAG_READ_ONLY, data_file(one_int, records, 3)))

    # A date-time slot holding 1e300 ms: reading it as text converts the day
    # number to int out of range (undefined behaviour).
    write("datetime-slot-1e300-to-int.bin",
          harness_input(FLAG_READ_ONLY,
                        data_file([("t", FT_DATETIME)], [(1, [struct.pack("<d", 1e300)])], 1)))

    # A date slot holding INT32_MIN: the day arithmetic overflows int.
    write("date-slot-int-min-overflows.bin",
          harness_input(FLAG_READ_ONLY,
                        data_file([("d", FT_DATE)], [(1, [struct.pack("<iI", -2**31, 0)])], 1)))


    # A BLOB index image that claims 2^31-1 rows of zero BLOB fields: the
    # size check multiplies by the fields per row and passes, and the rows
    # are allocated (48 GiB) before the row count is compared with the
    # table's record count. 64 bytes of .bif.
    image = struct.pack("<iiiid", 512, 0, 0, 2**31 - 1, 2.0)
    bif = struct.pack("<i", len(image)) + lzo_literal_stream(image)
    write("bif-zero-fields-huge-row-count.bin",
          harness_input(FLAG_READ_ONLY | FLAG_WITH_BLOBS,
                        data_file([("b", FT_BLOB)], [], 0), bif=bif))


    # The other way round: no rows, 2^31-1 BLOB fields per row. Zero rows
    # pass the size check, but the row every row is copied from is made
    # with all its fields (128 GiB) before the rows are.
    image = struct.pack("<iiiid", 512, 0, 2**31 - 1, 0, 2.0)
    bif = struct.pack("<i", len(image)) + lzo_literal_stream(image)
    write("bif-zero-rows-huge-fields-per-row.bin",
          harness_input(FLAG_READ_ONLY | FLAG_WITH_BLOBS,
                        data_file([("b", FT_BLOB)], [], 0), bif=bif))

    # A header whose record count is one low (a flipped bit), lastAutoInc
    # saying all three IDs were handed out: the writable open cut the third
    # record off the file for good.
    records = [(1, [struct.pack("<i", 10)]), (2, [struct.pack("<i", 20)]), (3, [struct.pack("<i", 30)])]
    write("record-count-one-low-cuts-last-record.bin",
          harness_input(0, data_file(one_int, records, 3, record_count=2)))


if __name__ == "__main__":
    main()
