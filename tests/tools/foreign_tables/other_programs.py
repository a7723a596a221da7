"""Tables that other programs write, made at test time: Python's dbf package (dBASE III,
FoxPro and Visual FoxPro, with memos and deleted records), GDAL's DBF writer and LibreOffice's
dBASE export.
"""
import datetime
import os
import random
import subprocess

HIGH = "éüßñ€"


def _dbf_tables(folder):
    import dbf

    rng = random.Random(16)
    specs = {
        "db3": "name C(20); amount N(12,2); count N(6,0); when D; ok L; notes M",
        "fp": "name C(20); amount N(12,2); ratio F(12,4); when D; ok L; notes M",
        "vfp": "name C(20); amount N(12,2); cnt I; price Y; stamp T; ratio B; when D; ok L; notes M",
    }
    paths = []
    for kind, spec in specs.items():
        path = os.path.join(folder, "dbf_%s.dbf" % kind)
        table = dbf.Table(path, spec, dbf_type=kind, codepage="cp1252")
        table.open(dbf.READ_WRITE)
        for i in range(1, 201):
            name = "" if i % 10 == 0 else ("n%d %s" % (i, HIGH[i % 5] * (i % 4)))[:20].rstrip()
            amount = None if i % 9 == 0 else round(rng.uniform(-99999, 99999), 2)
            when = None if i % 8 == 0 else datetime.date(1990, 1, 1) + datetime.timedelta(days=i * 37)
            ok = None if i % 6 == 0 else (i % 2 == 0)
            size = 5000 if i == 100 else rng.randint(0, 300)
            notes = "".join(rng.choice("abc xyz,.-\n" + HIGH) for _ in range(size))
            if kind == "db3":
                row = (name, amount, rng.randint(-99999, 999999), when, ok, notes)
            elif kind == "fp":
                row = (name, amount, round(rng.uniform(-999, 999), 4), when, ok, notes)
            else:
                stamp = datetime.datetime(2000, 1, 1, 0, 0, 0) + datetime.timedelta(seconds=i * 86400 * 3 + i * 3671)
                row = (name, amount, rng.randint(-2**31, 2**31 - 1), round(rng.uniform(-1e6, 1e6), 4),
                       stamp, rng.uniform(-1e9, 1e9), when, ok, notes)
            table.append(row)
        # Some records deleted, as a user deletes them without packing the table.
        for i, record in enumerate(table):
            if i % 7 == 3:
                dbf.delete(record)
        table.close()
        paths.append(path)
    return paths


WORDS = ["Мир дому", "Žluťoučký kůň", "Große Straße", "Ελλάδα", "Çağrı", "Þórður", "Ñandú",
         "Æble på øen", "ภาษาไทย", "naïve café"]


def _code_page_tables(folder):
    """Texts in the code pages the dbf package names in the header (language-driver bytes
    0x01, 0x02, 0x1F, 0x26, 0xC8, ...), and GDAL's tables in code pages 866 and 1251."""
    import dbf
    from osgeo import gdal, ogr

    paths = []
    for page in ("cp437", "cp850", "cp852", "cp865", "cp861", "cp866", "cp874", "cp1250",
                 "cp1251", "cp1253", "cp1254", "mac_roman"):
        path = os.path.join(folder, "dbf_text_%s.dbf" % page)
        table = dbf.Table(path, "word C(30)", dbf_type="db3", codepage=page)
        table.open(dbf.READ_WRITE)
        for word in WORDS:
            try:
                word.encode(page)
            except UnicodeEncodeError:
                continue
            table.append((word,))
        table.close()
        paths.append(path)
    gdal.PushErrorHandler("CPLQuietErrorHandler")
    for ldid in (38, 201):
        path = os.path.join(folder, "gdal_text_%d.dbf" % ldid)
        source = ogr.GetDriverByName("ESRI Shapefile").CreateDataSource(path)
        layer = source.CreateLayer("gdal_text_%d" % ldid, geom_type=ogr.wkbNone,
                                   options=["ENCODING=LDID/%d" % ldid])
        layer.CreateField(ogr.FieldDefn("WORD", ogr.OFTString))
        for word in ("Мир дому", "Привет, мир", "Ёлка"):
            feature = ogr.Feature(layer.GetLayerDefn())
            feature.SetField("WORD", word)
            layer.CreateFeature(feature)
        source = None
        paths.append(path)
    gdal.PopErrorHandler()
    return paths


def _gdal_tables(folder):
    from osgeo import ogr

    path = os.path.join(folder, "gdal_places.dbf")
    driver = ogr.GetDriverByName("ESRI Shapefile")
    source = driver.CreateDataSource(path)
    # GDAL's default language driver, 0x57, and texts that its Latin-1 recoding keeps.
    layer = source.CreateLayer("gdal_places", geom_type=ogr.wkbNone)
    letters = "éüßñä"
    for name, kind, width, precision in (("NAME", ogr.OFTString, 40, 0), ("POP", ogr.OFTInteger, 9, 0),
                                         ("BIGPOP", ogr.OFTInteger64, 15, 0), ("AREA", ogr.OFTReal, 18, 5),
                                         ("FOUNDED", ogr.OFTDate, 0, 0)):
        definition = ogr.FieldDefn(name, kind)
        if width:
            definition.SetWidth(width)
        if precision:
            definition.SetPrecision(precision)
        layer.CreateField(definition)
    rng = random.Random(7)
    for i in range(1, 151):
        feature = ogr.Feature(layer.GetLayerDefn())
        feature.SetField("NAME", "Ort %d %s" % (i, letters[i % 5] * (i % 3)))
        if i % 11:
            feature.SetField("POP", rng.randint(0, 99999999))
        feature.SetField("BIGPOP", rng.randint(0, 10**14))
        feature.SetField("AREA", round(rng.uniform(0, 99999), 5))
        if i % 13:
            feature.SetField("FOUNDED", 1200 + i, 1 + i % 12, 1 + i % 28, 0, 0, 0, 0)
        layer.CreateFeature(feature)
    source = None  # closes and writes the files
    return [path]


def _libreoffice_tables(folder):
    """A spreadsheet saved as dBASE by LibreOffice, in Windows ANSI and in code page 850. Its
    header names no code page: the one it was saved in is given to both readers."""
    rng = random.Random(11)
    lines = ["NAME,QTY,PRICE,WHEN,OK"]
    for i in range(1, 61):
        lines.append('"Zeile %d %s",%d,%.2f,%04d-%02d-%02d,%s' % (
            i, "äöüßé"[:i % 6], rng.randint(-5000, 5000), rng.uniform(-1000, 1000), 1950 + i,
            1 + i % 12, 1 + i % 28, "TRUE" if i % 2 else "FALSE"))
    csv = os.path.join(folder, "calc.csv")
    with open(csv, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    tables = []
    # Text encodings by LibreOffice's numbers: 1 Windows-1252, 4 IBM 850.
    for name, number, page in (("calc_ansi", 1, "cp1252"), ("calc_dos", 4, "cp850")):
        out = os.path.join(folder, name)
        os.makedirs(out)
        subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(folder, "lo-profile"),
                        "--headless", "--infilter=CSV:44,34,76,1,,0,false,true,true",
                        "--convert-to", "dbf:dBase:%d" % number, "--outdir", out, csv],
                       check=True, capture_output=True, timeout=300)
        tables.append((os.path.join(out, "calc.dbf"), {"encoding": page}))
    return tables


def make(folder):
    programs = _dbf_tables(folder) + _gdal_tables(folder) + _code_page_tables(folder)
    tables = [(path, "same") for path in programs]
    return tables + _libreoffice_tables(folder)
