#!/usr/bin/env python3
"""Rewrites JSON content files in the project's layout: two-space indent, and any object or array
that fits in 100 columns kept on one line. usage: scripts/jsonfmt.py FILE..."""
import json, os, sys, tempfile

WIDTH = 100


def fmt(v, indent, lead=0):
    """`lead`: characters already on the line before the value (its key)."""
    flat = json.dumps(v, ensure_ascii=False, separators=(", ", ": "))
    if indent + lead + len(flat) <= WIDTH or not isinstance(v, (dict, list)) or not v:
        return flat
    pad = " " * (indent + 2)
    if isinstance(v, dict):
        items = []
        for k, x in v.items():
            key = json.dumps(k, ensure_ascii=False) + ": "
            items.append(pad + key + fmt(x, indent + 2, len(key)))
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + fmt(x, indent + 2) for x in v]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def main(args):
    if not args or args[0] in ("--help", "-h"):
        print(__doc__.strip())
        return 0 if args else 2
    for path in args:
        if path.startswith("-"):
            print("jsonfmt.py: unknown option %s (jsonfmt.py --help shows the usage)" % path,
                  file=sys.stderr)
            return 2
    for path in args:
        try:
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
        except (OSError, ValueError) as e:
            sys.exit("jsonfmt.py: %s: %s" % (path, e))
        text = fmt(data, 0) + "\n"
        # Written beside and renamed over: a failure never leaves the file half written.
        fd, tmp = tempfile.mkstemp(dir=os.path.dirname(path) or ".", suffix=".tmp")
        try:
            with os.fdopen(fd, "w", encoding="utf-8") as f:
                f.write(text)
            os.chmod(tmp, os.stat(path).st_mode & 0o777)
            os.replace(tmp, path)
        except BaseException:
            os.unlink(tmp)
            raise
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
