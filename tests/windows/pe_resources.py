"""The resources of a Windows program (PE32+), read from its file as the loader finds them: the
resource directory of the optional header's data directories, three levels deep (type, name,
language). Every offset and size is checked against the file before it is used."""

import struct

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24


class FormatError(Exception):
    pass


class PeFile:
    def __init__(self, data):
        self.data = data
        if self.read("<2s", 0)[0] != b"MZ":
            raise FormatError("no MZ header")
        pe = self.read("<I", 0x3C)[0]
        if self.read("<4s", pe)[0] != b"PE\0\0":
            raise FormatError("no PE signature")
        machine, sections, _, _, _, optional_size, _ = self.read("<HHIIIHH", pe + 4)
        optional = pe + 24
        if self.read("<H", optional)[0] != 0x20B:
            raise FormatError("not a 64-bit program")
        self.machine = machine
        # PE32+: the data directories start 112 bytes into the optional header; the resources
        # are the third.
        directories = self.read("<I", optional + 108)[0]
        if directories < 3:
            raise FormatError("no resource directory")
        self.resource_rva, self.resource_size = self.read("<II", optional + 112 + 2 * 8)
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            name, virtual_size, rva, raw_size, raw_offset = self.read("<8sIIII", table + 40 * i)
            self.sections.append((name.rstrip(b"\0").decode("ascii", "replace"), rva, max(virtual_size, raw_size),
                                  raw_size, raw_offset))

    def read(self, layout, offset):
        size = struct.calcsize(layout)
        if offset < 0 or offset + size > len(self.data):
            raise FormatError(f"read of {size} bytes at {offset} beyond the file's {len(self.data)}")
        return struct.unpack_from(layout, self.data, offset)

    def file_offset(self, rva, length):
        for _, start, virtual_size, raw_size, raw_offset in self.sections:
            if start <= rva and rva + length <= start + min(virtual_size, raw_size):
                return raw_offset + rva - start
        raise FormatError(f"{length} bytes at RVA {rva:#x} lie in no section's file bytes")

    def bytes_at(self, rva, length):
        offset = self.file_offset(rva, length)
        return self.data[offset:offset + length]

    def resources(self):
        """{(type, name, language): bytes}, names and types as numbers or strings."""
        if self.resource_rva == 0:
            return {}
        base = self.file_offset(self.resource_rva, self.resource_size)
        found = {}
        for type_id, type_dir in self._entries(base, 0):
            for name_id, name_dir in self._entries(base, type_dir):
                for language, leaf in self._entries(base, name_dir):
                    if leaf & 0x80000000:
                        raise FormatError("a directory where a resource belongs")
                    rva, size, _, _ = self.read("<IIII", base + leaf)
                    found[(type_id, name_id, language)] = self.bytes_at(rva, size)
        return found

    def _entries(self, base, offset):
        if offset & 0x80000000 == 0 and offset != 0:
            raise FormatError("a resource where a directory belongs")
        directory = base + (offset & 0x7FFFFFFF)
        _, _, _, _, named, numbered = self.read("<IIHHHH", directory)
        for i in range(named + numbered):
            name, target = self.read("<II", directory + 16 + 8 * i)
            if name & 0x80000000:
                length = self.read("<H", base + (name & 0x7FFFFFFF))[0]
                start = base + (name & 0x7FFFFFFF) + 2
                key = self.data[start:start + 2 * length].decode("utf-16-le")
            else:
                key = name
            yield key, target


def of_type(resources, kind):
    """The resources of one type: {name: bytes}, whatever their language."""
    return {name: data for (type_id, name, _), data in resources.items() if type_id == kind}


def icon_group(data):
    """An RT_GROUP_ICON's rows: (width, height, bits, icon id); 256 is written as 0."""
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1 or len(data) < 6 + 14 * count:
        raise FormatError("not an icon group")
    rows = []
    for i in range(count):
        width, height, _, _, _, bits, _, icon = struct.unpack_from("<BBBBHHIH", data, 6 + 14 * i)
        rows.append((width or 256, height or 256, bits, icon))
    return rows


def icon_size(data):
    """The width and height an RT_ICON picture really has: a PNG's header or a bitmap's (whose
    height counts the mask too)."""
    if data.startswith(b"\x89PNG\r\n\x1a\n"):
        width, height = struct.unpack_from(">II", data, 16)
        return width, height
    header, width, height = struct.unpack_from("<Iii", data, 0)
    if header != 40:
        raise FormatError("an icon picture that is neither PNG nor a bitmap")
    return width, height // 2


def version_info(data):
    """An RT_VERSION's fixed part and strings: ((file version), (product version), {name: text})."""
    strings = {}
    fixed = None

    def block(offset, end):
        nonlocal fixed
        length, value_length, kind = struct.unpack_from("<HHH", data, offset)
        if length == 0 or offset + length > end:
            raise FormatError("a version block beyond its parent")
        key_end = offset + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[offset + 6:key_end].decode("utf-16-le")
        value = (key_end + 2 + 3) & ~3
        if key == "VS_VERSION_INFO" and value_length:
            signature, _, ms, ls, pms, pls = struct.unpack_from("<IIIIII", data, value)
            if signature != 0xFEEF04BD:
                raise FormatError("no VS_FIXEDFILEINFO")
            fixed = ((ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF), (pms >> 16, pms & 0xFFFF, pls >> 16, pls & 0xFFFF))
        children = value + (value_length * (2 if kind == 1 else 1))
        children = (children + 3) & ~3
        if kind == 1 and value_length and key not in ("StringFileInfo", "VarFileInfo"):
            text = data[value:value + 2 * value_length].decode("utf-16-le").rstrip("\0")
            strings[key] = text
        child = children
        while child < offset + length:
            child = (block(child, offset + length) + 3) & ~3
        return offset + length

    block(0, len(data))
    if fixed is None:
        raise FormatError("no fixed version information")
    return fixed[0], fixed[1], strings
